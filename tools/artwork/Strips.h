#pragma once

#include "Image.h"
#include "TextPainter.h"

namespace artwork {

// One function per strip; frames are stacked top to bottom, frame 1 first.
// The background comes back empty (width 0) when a caption would cover a
// control, another caption or leave the panel; the reason goes to standard error.
Image DrawBackground(const TextPainter& text);
Image DrawButtonStrip();
// The meter face without its needle; the meter and clip-light strips both use
// it, so a clip light is drawn on exactly the face around it.
Image DrawVuFace(const TextPainter& text);
Image DrawVuMeterStrip(const Image& face);
Image DrawLedStrip(const Image& face);
Image DrawKnobStrip();
Image DrawRecorderStrip();

// The panel as the editor would first show it: background, one frame of every
// strip at its control's place and the program-drawn texts at their defaults.
struct PreviewFrames {
  int knobFrame = 37;
  int meterFrame = 1;
  int ledFrame = 1;
  int recorderFrame = 1;
};
Image DrawPreview(const TextPainter& text, const Image& background, const Image& button, const Image& led,
                  const Image& vuMeter, const Image& knob, const Image& recorders, const PreviewFrames& frames);

}  // namespace artwork

/*
 * Composites a preview of the whole editor panel into one image the size of the panel. The
 * background is painted first. Then a single frame of each control strip is cut out at its
 * control's position, and the texts the program draws at run time are centred in their fields the
 * way the editor places them. Frame numbers come from the caller's PreviewFrames, except for the
 * switches, which use fixed default frames.
 */
#include "EditorLayout.h"
#include "Shapes.h"
#include "Strips.h"

namespace artwork {

namespace {

// Strips stack their frames vertically with frame 1 at the top, so the strip is shifted up by
// (frame - 1) frame heights and clipped to one frame's rectangle to hide its neighbours; for frame
// 37 of a strip 40 high, the source sits 1440 above y.
void PaintFrame(cairo_t* cr, const Image& strip, const layout::StripSize& size, int frame, double x, double y) {
  SavedState state(cr);
  cairo_rectangle(cr, x, y, size.width, size.height);
  cairo_clip(cr);
  cairo_set_source_surface(cr, strip.Surface(), x, y - static_cast<double>((frame - 1) * size.height));
  cairo_paint(cr);
}

// Text as the editor centres it in a rectangle (font box centred vertically).
void CentredText(cairo_t* cr, const TextPainter& text, const std::string& s, const Box& r, double size) {
  SavedState state(cr);
  cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(cr);
  const TextSpec spec{size, Weight::kRegular, 0.0, Align::kCentre};
  // Adding half the cap height to the vertical centre puts capitals in the middle of the box: a
  // field from 10 to 30 with a cap height of 6 gets its baseline at 23.
  const double baseline = (r.top + r.bottom) / 2.0 + text.CapHeight(cr, spec) / 2.0;
  cairo_set_source_rgb(cr, 64 / 255.0, 64 / 255.0, 64 / 255.0);
  text.Draw(cr, s, (r.left + r.right) / 2.0, baseline, spec);
}

}  // namespace

Image DrawPreview(const TextPainter& text, const Image& background, const Image& button, const Image& led,
                  const Image& vuMeter, const Image& knob, const Image& recorders, const PreviewFrames& frames) {
  using namespace layout;
  Image image(kPanelWidth, kPanelHeight);
  Context cr(image);
  cairo_set_source_surface(cr, background.Surface(), 0, 0);
  cairo_paint(cr);
  PaintFrame(cr, knob, kKnob, frames.knobFrame, kInputKnob.left, kInputKnob.top);
  PaintFrame(cr, knob, kKnob, frames.knobFrame, kOutputKnob.left, kOutputKnob.top);
  // Defaults: auto input off, compensation on, hiss on, bypass off.
  PaintFrame(cr, button, kButton, 1, kAutoInputSwitch.left, kAutoInputSwitch.top);
  PaintFrame(cr, button, kButton, 2, kCompensationSwitch.left, kCompensationSwitch.top);
  PaintFrame(cr, button, kButton, 2, kHissSwitch.left, kHissSwitch.top);
  PaintFrame(cr, button, kButton, 1, kBypassSwitch.left, kBypassSwitch.top);
  CentredText(cr, text, "+0 VU", kAutoInputLevelField, 9);
  CentredText(cr, text, "+0 dB", kBiasField, 9);
  CentredText(cr, text, "No group", kGroupField, 9);
  CentredText(cr, text, "Japan 15 IPS", kDeckField, 9);
  CentredText(cr, text, "-76dB", kHissLevelField, 9);
  PaintFrame(cr, vuMeter, kVuMeter, frames.meterFrame, kLeftMeter.left, kLeftMeter.top);
  PaintFrame(cr, vuMeter, kVuMeter, frames.meterFrame, kRightMeter.left, kRightMeter.top);
  PaintFrame(cr, led, kLed, frames.ledFrame, kLeftClipLight.left, kLeftClipLight.top);
  PaintFrame(cr, led, kLed, frames.ledFrame, kRightClipLight.left, kRightClipLight.top);
  PaintFrame(cr, recorders, kRecorders, frames.recorderFrame, kDeckPicture.left, kDeckPicture.top);
  CentredText(cr, text, "0.0 dB", kInputKnobText, 15);
  CentredText(cr, text, "0.0 dB", kOutputKnobText, 15);
  CentredText(cr, text, "v1.1.3", kVersionLabel, 15);
  return image;
}

}  // namespace artwork

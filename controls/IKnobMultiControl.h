#pragma once

#include "controls/IKnobControl.h"
#include "graphics/BitmapStrip.h"

// A knob drawn from one frame of a strip chosen by its value.
class IKnobMultiControl : public IKnobControl {
 public:
  IKnobMultiControl(IPlugBase* plugin, int x, int y, int paramIndex, const BitmapStrip& strip,
                    ChannelBlend blend = ChannelBlend{kBlendAlpha, 1.0f});

  bool Draw(IGraphics& graphics) override;
  const BitmapStrip& Strip() const { return strip; }

 protected:
  BitmapStrip strip;  // the bitmap is borrowed from the process-wide store
};

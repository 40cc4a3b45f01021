#pragma once

#include "controls/IControl.h"
#include "graphics/BitmapStrip.h"

// A picture drawn from one frame of a strip chosen by the value: the
// background, meters, clip lights and the machine picture.
class IBitmapControl : public IControl {
 public:
  IBitmapControl(IPlugBase* plugin, int x, int y, int paramIndex, const BitmapStrip& strip, int blendMethod);
  // Display only: no parameter.
  IBitmapControl(IPlugBase* plugin, int x, int y, const BitmapStrip& strip, int blendMethod);

  bool Draw(IGraphics& graphics) override;
  const BitmapStrip& Strip() const { return strip; }

 protected:
  BitmapStrip strip;  // the bitmap is borrowed from the process-wide store
};

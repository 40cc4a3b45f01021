/*
 * Sizes the control to one frame of its strip placed at (x, y), and draws the strip frame that
 * matches its value using the control's current blend weight.
 */
#include "controls/IBitmapControl.h"

#include "controls/FrameChoice.h"
#include "graphics/IGraphics.h"

IBitmapControl::IBitmapControl(IPlugBase* plugin, int x, int y, int paramIndex, const BitmapStrip& newStrip,
                               int blendMethod)
    : IControl(plugin, FrameRect(newStrip, x, y), paramIndex, ChannelBlend{blendMethod, 1.0f}), strip(newStrip) {}

// Parameter index -1 leaves the control unbound.
IBitmapControl::IBitmapControl(IPlugBase* plugin, int x, int y, const BitmapStrip& newStrip, int blendMethod)
    : IBitmapControl(plugin, x, y, -1, newStrip, blendMethod) {}

bool IBitmapControl::Draw(IGraphics& graphics) {
  const ChannelBlend blend = Blend();
  return graphics.DrawBitmapFrame(strip, rect, FrameForValue(strip.frames, Value()), &blend);
}

/*
 * Gives the knob a rectangle one strip frame in size, placed at (x, y). On each draw it shows the
 * frame that FrameForValue picks for the current value, using the control's blend.
 */
#include "controls/IKnobMultiControl.h"

#include "controls/FrameChoice.h"
#include "graphics/IGraphics.h"

IKnobMultiControl::IKnobMultiControl(IPlugBase* plugin, int x, int y, int paramIndex, const BitmapStrip& newStrip,
                                     ChannelBlend blend)
    : IKnobControl(plugin, FrameRect(newStrip, x, y), paramIndex, blend), strip(newStrip) {}

bool IKnobMultiControl::Draw(IGraphics& graphics) {
  const ChannelBlend blend = Blend();
  return graphics.DrawBitmapFrame(strip, rect, FrameForValue(strip.frames, Value()), &blend);
}

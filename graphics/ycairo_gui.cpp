/*
 * Clips the canvas's shared cairo context to one control's rectangle while that control draws:
 * BeginDraw must come before drawing, and EndDraw after it.
 */
#include "graphics/ycairo_gui.h"

#include <cairo.h>

#include "controls/IControl.h"
#include "graphics/ycairo_canvas.h"

ycairo_gui::ycairo_gui(ycairo_canvas* newCanvas, IControl* newControl)
    : controlRect(newControl->GetRect()), canvas(newCanvas), control(newControl) {}

bool ycairo_gui::BeginDraw() {
  surface = canvas ? canvas->Surface() : nullptr;
  context = canvas ? canvas->Context() : nullptr;
  if (!context) return false;
  // Drops any leftover path so that only the control's rectangle forms the clip.
  cairo_new_path(context);
  cairo_rectangle(context, controlRect.left, controlRect.top, controlRect.right - controlRect.left,
                  controlRect.bottom - controlRect.top);
  cairo_clip(context);
  return true;
}

void ycairo_gui::EndDraw() {
  if (context) cairo_reset_clip(context);
}

#pragma once

#include "graphics/Rect.h"

class IControl;
class ycairo_canvas;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

// The part of a cairo-drawn control that limits the instance's shared cairo
// context to the control's rectangle while the control draws.
//
// Threads: user-interface thread, inside the graphics core's DrawArea.
class ycairo_gui {
 public:
  ycairo_gui(ycairo_canvas* canvas, IControl* control);
  ycairo_gui(const ycairo_gui&) = delete;
  ycairo_gui& operator=(const ycairo_gui&) = delete;

  // Fetches the canvas's context and clips it to the control's whole
  // rectangle; false while the canvas is not bound (nothing to draw into).
  bool BeginDraw();
  // Lifts the clip so the next control starts from the whole surface.
  void EndDraw();

  cairo_t* Context() const { return context; }
  cairo_surface_t* Surface() const { return surface; }
  ycairo_canvas* Canvas() const { return canvas; }

 protected:
  ~ycairo_gui() = default;

 private:
  const Rect& controlRect;
  ycairo_canvas* canvas;
  cairo_surface_t* surface = nullptr;
  cairo_t* context = nullptr;
  IControl* control;
};

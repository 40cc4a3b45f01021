#include "EditorLayout.h"
#include "Shapes.h"
#include "Strips.h"

namespace artwork {

namespace {

constexpr double kBezel = 34.0;  // dark surround, centred in the frame
constexpr double kCap = 27.0;    // the amber square itself

// Dark bezel the square sits in; identical in both frames.
void Bezel(cairo_t* cr, double frameTop) {
  const double x = (layout::kButton.width - kBezel) / 2.0;
  const double y = frameTop + (layout::kButton.height - kBezel) / 2.0;
  SoftShadowRoundedRect(cr, x, y, kBezel, kBezel, 5, 2.5, 0.35);
  RoundedRectPath(cr, x, y, kBezel, kBezel, 5);
  FillLit(cr, x, y, x + kBezel, y + kBezel, FromBytes(70, 70, 76), FromBytes(18, 18, 20));
  cairo_new_path(cr);
  RoundedRectPath(cr, x + 0.5, y + 0.5, kBezel - 1, kBezel - 1, 4.5);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
  cairo_stroke(cr);
  // Inner well, lit from the top left so its upper-left wall is in shadow.
  const double wx = x + 3, wy = y + 3, ww = kBezel - 6;
  RoundedRectPath(cr, wx, wy, ww, ww, 3.5);
  FillLit(cr, wx, wy, wx + ww, wy + ww, FromBytes(8, 8, 9), FromBytes(40, 40, 44));
  cairo_new_path(cr);
}

void OffSquare(cairo_t* cr, double frameTop) {
  const double x = (layout::kButton.width - kCap) / 2.0;
  const double y = frameTop + (layout::kButton.height - kCap) / 2.0;
  RoundedRectPath(cr, x, y, kCap, kCap, 2.5);
  FillLit(cr, x, y, x + kCap, y + kCap, FromBytes(206, 128, 30), FromBytes(160, 88, 14));
  cairo_new_path(cr);
  // A bevel on the plastic: lit top-left edge, dark bottom-right edge.
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 1, 0.9, 0.7, 0.45);
  cairo_move_to(cr, x + 0.5, y + kCap - 2);
  cairo_line_to(cr, x + 0.5, y + 0.5);
  cairo_line_to(cr, x + kCap - 2, y + 0.5);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0.25, 0.1, 0, 0.5);
  cairo_move_to(cr, x + kCap - 0.5, y + 2);
  cairo_line_to(cr, x + kCap - 0.5, y + kCap - 0.5);
  cairo_line_to(cr, x + 2, y + kCap - 0.5);
  cairo_stroke(cr);
}

void LitSquare(cairo_t* cr, double frameTop) {
  const double x = (layout::kButton.width - kCap) / 2.0;
  const double y = frameTop + (layout::kButton.height - kCap) / 2.0;
  const double cx = x + kCap / 2.0, cy = y + kCap / 2.0;
  // Light spilling into the well around the square.
  cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, kCap * 0.3, cx, cy, kCap * 0.75);
  cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.75, 0.3, 0.55);
  cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.6, 0.1, 0.0);
  cairo_set_source(cr, glow);
  RoundedRectPath(cr, x - 3, y - 3, kCap + 6, kCap + 6, 3.5);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // The lit plastic: brightest in the middle.
  RoundedRectPath(cr, x, y, kCap, kCap, 2.5);
  cairo_pattern_t* body = cairo_pattern_create_radial(cx - 2, cy - 2, 1, cx, cy, kCap * 0.72);
  AddStop(body, 0.0, FromBytes(255, 246, 200));
  AddStop(body, 0.55, FromBytes(255, 214, 110));
  AddStop(body, 1.0, FromBytes(246, 170, 50));
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  // The rim: a bright bezel ring just inside the edge.
  RoundedRectPath(cr, x + 1.0, y + 1.0, kCap - 2, kCap - 2, 2);
  cairo_set_line_width(cr, 2.0);
  cairo_set_source_rgba(cr, 1.0, 0.97, 0.82, 0.9);
  cairo_stroke(cr);
  RoundedRectPath(cr, x + 0.5, y + 0.5, kCap - 1, kCap - 1, 2.5);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 0.55, 0.28, 0.0, 0.55);
  cairo_stroke(cr);
}

}  // namespace

Image DrawButtonStrip() {
  const layout::StripSize& s = layout::kButton;
  Image image(s.width, s.height * s.frames);
  Context cr(image);
  for (int frame = 0; frame < s.frames; ++frame) {
    const double top = static_cast<double>(frame * s.height);
    SavedState clip(cr);
    cairo_rectangle(cr, 0, top, s.width, s.height);
    cairo_clip(cr);
    Bezel(cr, top);
    if (frame == 0) {
      OffSquare(cr, top);
    } else {
      LitSquare(cr, top);
    }
  }
  return image;
}

}  // namespace artwork

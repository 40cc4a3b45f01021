/*
 * Colour arithmetic and cairo drawing primitives shared by the strip painters. Path builders only
 * add a closed sub-path and leave the caller to fill or stroke it. The two gradient fills keep the
 * path, so callers either clear it before the next shape or reuse it for an outline, as Screw
 * does. Shadow helpers shift by a fraction of the spread along kShadowDx and kShadowDy. Each
 * gradient pattern is destroyed once set as the source, since the context holds its own reference.
 */
#include "Shapes.h"

#include <cmath>

namespace artwork {

// Linear blend: t 0 gives a and t 1 gives b; t is not clamped.
Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

Rgb Scaled(Rgb c, double factor) {
  // Each channel is clamped to [0, 1], so brightening saturates: an amber red byte of 255 scaled
  // by 1.08 stays at 1.0 while green and blue still rise.
  auto clamp = [](double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v); };
  return {clamp(c.r * factor), clamp(c.g * factor), clamp(c.b * factor)};
}

Rgb FromBytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0}; }

void SetColour(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void AddStop(cairo_pattern_t* pattern, double offset, Rgb c, double alpha) {
  cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, alpha);
}

void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // The corner radius is capped at half the shorter side so opposite corners never overlap: radius
  // 5 on a rectangle 6 high becomes 3.
  const double r = std::fmin(radius, std::fmin(w, h) / 2.0);
  // A new sub-path avoids a line joining it to the previous shape's end; the corners run clockwise
  // from the top right, and cairo_arc adds the straight sides between them.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -kPi / 2.0, 0.0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0.0, kPi / 2.0);
  cairo_arc(cr, x + r, y + h - r, r, kPi / 2.0, kPi);
  cairo_arc(cr, x + r, y + r, r, kPi, 1.5 * kPi);
  cairo_close_path(cr);
}

void CirclePath(cairo_t* cr, double cx, double cy, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, cx, cy, radius, 0.0, 2.0 * kPi);
  cairo_close_path(cr);
}

void SoftShadowRoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius, double spread,
                           double alpha) {
  // Layers are drawn from largest to smallest, each adding alpha/steps, so they pile up toward the
  // full alpha near the shape: spread 2.5 gives 4 layers growing by 2.5, 1.875, 1.25 and 0.625.
  const int steps = static_cast<int>(std::ceil(spread)) + 1;
  for (int i = steps; i >= 1; --i) {
    const double grow = spread * i / steps;
    RoundedRectPath(cr, x + kShadowDx * spread * 0.6 - grow, y + kShadowDy * spread * 0.6 - grow, w + 2 * grow,
                    h + 2 * grow, radius + grow);
    cairo_set_source_rgba(cr, 0, 0, 0, alpha / steps);
    cairo_fill(cr);
  }
}

void SoftShadowCircle(cairo_t* cr, double cx, double cy, double radius, double spread, double alpha) {
  const double sx = cx + kShadowDx * spread * 0.6;
  const double sy = cy + kShadowDy * spread * 0.6;
  // Gradients pad by default, so everything inside radius - spread gets the full alpha, and the
  // shadow fades out by radius + spread.
  cairo_pattern_t* p = cairo_pattern_create_radial(sx, sy, std::fmax(0.0, radius - spread), sx, sy, radius + spread);
  cairo_pattern_add_color_stop_rgba(p, 0.0, 0, 0, 0, alpha);
  cairo_pattern_add_color_stop_rgba(p, 0.5, 0, 0, 0, alpha * 0.45);
  cairo_pattern_add_color_stop_rgba(p, 1.0, 0, 0, 0, 0.0);
  cairo_set_source(cr, p);
  CirclePath(cr, sx, sy, radius + spread);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void RecessedRoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  // Lit lower-right lip, one pixel outside.
  RoundedRectPath(cr, x - 0.5, y - 0.5, w + 2.0, h + 2.0, radius + 1.0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_set_line_width(cr, 1.0);
  cairo_stroke(cr);
  // Dark upper-left wall.
  RoundedRectPath(cr, x - 1.5, y - 1.5, w + 2.0, h + 2.0, radius + 1.0);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_stroke(cr);
}

void GrooveRoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
  cairo_set_line_width(cr, 1.0);
  // A lit copy one unit right and down, with the dark line drawn over it.
  RoundedRectPath(cr, x + 1.0, y + 1.0, w, h, radius);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
  cairo_stroke(cr);
  RoundedRectPath(cr, x, y, w, h, radius);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.38);
  cairo_stroke(cr);
}

void Screw(cairo_t* cr, double cx, double cy, double radius, double slotAngle) {
  SoftShadowCircle(cr, cx, cy, radius, 1.5, 0.35);
  CirclePath(cr, cx, cy, radius);
  // FillLit keeps the circle, so the same path is then stroked as the rim.
  FillLit(cr, cx - radius, cy - radius, cx + radius, cy + radius, FromBytes(236, 236, 238), FromBytes(128, 128, 134));
  cairo_set_line_width(cr, 0.8);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_stroke(cr);
  // The slot: dark cut with a lit lower edge.
  const double dx = std::cos(slotAngle) * radius * 0.8;
  const double dy = std::sin(slotAngle) * radius * 0.8;
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 1.2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  // The highlight is drawn first, shifted by (0.5, 0.7), and the dark cut goes over it; the slot
  // spans 80% of the diameter.
  cairo_move_to(cr, cx - dx + 0.5, cy - dy + 0.7);
  cairo_line_to(cr, cx + dx + 0.5, cy + dy + 0.7);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0.15, 0.15, 0.17, 0.9);
  cairo_move_to(cr, cx - dx, cy - dy);
  cairo_line_to(cr, cx + dx, cy + dy);
  cairo_stroke(cr);
  // Line cap is context state; restoring cairo's default butt cap keeps later strokes square.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void FillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom) {
  cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
  AddStop(p, 0.0, top);
  AddStop(p, 1.0, bottom);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

void FillLit(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb lit, Rgb shade) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
  AddStop(p, 0.0, lit);
  AddStop(p, 1.0, shade);
  cairo_set_source(cr, p);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(p);
}

}  // namespace artwork

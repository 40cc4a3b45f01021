#include <cmath>

#include "EditorLayout.h"
#include "Shapes.h"
#include "Strips.h"

namespace artwork {

namespace {

constexpr double kCentre = 60.0;
constexpr double kSkirt = 37.0;
constexpr double kCap = 30.0;
constexpr double kDotRadius = 3.2;
constexpr double kDotDistance = 22.0;
constexpr double kFirstDeg = -150.0;  // about seven o'clock
constexpr double kSpanDeg = 300.0;    // to about five o'clock
constexpr double kLightDeg = -135.0;  // direction of the light, seen from the centre (maths angle)

// Brightness of spun metal around the cap: two broad reflections facing each
// other across the centre, the one towards the light stronger.
double SpunBrightness(double angle) {
  const double towardsLight = angle - kLightDeg * kPi / 180.0;
  return 0.70 + 0.17 * std::cos(2.0 * towardsLight) + 0.07 * std::cos(towardsLight);
}

// Conical shading through a mesh of thin wedges (cairo has no conical gradient).
void SpunCap(cairo_t* cr) {
  constexpr int kWedges = 72;
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  for (int i = 0; i < kWedges; ++i) {
    const double a0 = 2.0 * kPi * i / kWedges, a1 = 2.0 * kPi * (i + 1) / kWedges;
    const double b0 = SpunBrightness(a0), b1 = SpunBrightness(a1);
    cairo_mesh_pattern_begin_patch(mesh);
    cairo_mesh_pattern_move_to(mesh, kCentre, kCentre);
    cairo_mesh_pattern_line_to(mesh, kCentre + kCap * std::cos(a0), kCentre + kCap * std::sin(a0));
    cairo_mesh_pattern_line_to(mesh, kCentre + kCap * std::cos(a1), kCentre + kCap * std::sin(a1));
    cairo_mesh_pattern_line_to(mesh, kCentre, kCentre);
    cairo_mesh_pattern_set_corner_color_rgb(mesh, 0, b0, b0, b0 * 1.02);
    cairo_mesh_pattern_set_corner_color_rgb(mesh, 1, b0, b0, b0 * 1.02);
    cairo_mesh_pattern_set_corner_color_rgb(mesh, 2, b1, b1, b1 * 1.02);
    cairo_mesh_pattern_set_corner_color_rgb(mesh, 3, b1, b1, b1 * 1.02);
    cairo_mesh_pattern_end_patch(mesh);
  }
  CirclePath(cr, kCentre, kCentre, kCap);
  cairo_set_source(cr, mesh);
  cairo_fill(cr);
  cairo_pattern_destroy(mesh);
  // Chamfer on the cap's edge: lit towards the light, dark away from it.
  cairo_pattern_t* edge = cairo_pattern_create_linear(kCentre - kCap, kCentre - kCap, kCentre + kCap, kCentre + kCap);
  cairo_pattern_add_color_stop_rgba(edge, 0.0, 1, 1, 1, 0.95);
  cairo_pattern_add_color_stop_rgba(edge, 0.5, 0.6, 0.6, 0.6, 0.4);
  cairo_pattern_add_color_stop_rgba(edge, 1.0, 0.1, 0.1, 0.12, 0.8);
  cairo_set_source(cr, edge);
  cairo_set_line_width(cr, 1.4);
  CirclePath(cr, kCentre, kCentre, kCap - 0.7);
  cairo_stroke(cr);
  cairo_pattern_destroy(edge);
}

// The darker, ribbed skirt below the cap.
void Skirt(cairo_t* cr) {
  SoftShadowCircle(cr, kCentre, kCentre, kSkirt, 5.0, 0.55);
  CirclePath(cr, kCentre, kCentre, kSkirt);
  FillLit(cr, kCentre - kSkirt, kCentre - kSkirt, kCentre + kSkirt, kCentre + kSkirt, FromBytes(150, 150, 156),
          FromBytes(40, 40, 44));
  cairo_new_path(cr);
  constexpr int kRibs = 64;
  cairo_set_line_width(cr, 1.2);
  for (int i = 0; i < kRibs; ++i) {
    const double a = 2.0 * kPi * (i + 0.5) / kRibs;
    const double lightness = 0.5 + 0.5 * std::cos(a - kLightDeg * kPi / 180.0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.25 + 0.2 * (1.0 - lightness));
    cairo_move_to(cr, kCentre + (kCap + 1.5) * std::cos(a), kCentre + (kCap + 1.5) * std::sin(a));
    cairo_line_to(cr, kCentre + (kSkirt - 0.5) * std::cos(a), kCentre + (kSkirt - 0.5) * std::sin(a));
    cairo_stroke(cr);
  }
  CirclePath(cr, kCentre, kCentre, kSkirt - 0.5);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.6);
  cairo_stroke(cr);
  // Shadow the cap casts on the skirt.
  SoftShadowCircle(cr, kCentre, kCentre, kCap, 2.0, 0.45);
}

// The indicator: a dark dot sunk into the cap, at an angle clockwise from twelve.
void Dot(cairo_t* cr, double degrees) {
  const double a = degrees * kPi / 180.0;
  const double x = kCentre + kDotDistance * std::sin(a);
  const double y = kCentre - kDotDistance * std::cos(a);
  CirclePath(cr, x + 0.4, y + 0.6, kDotRadius + 0.6);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_fill(cr);
  CirclePath(cr, x, y, kDotRadius);
  cairo_pattern_t* dot = cairo_pattern_create_radial(x + 0.8, y + 0.8, 0.3, x, y, kDotRadius);
  cairo_pattern_add_color_stop_rgb(dot, 0.0, 0.30, 0.10, 0.06);
  cairo_pattern_add_color_stop_rgb(dot, 1.0, 0.08, 0.06, 0.06);
  cairo_set_source(cr, dot);
  cairo_fill(cr);
  cairo_pattern_destroy(dot);
}

}  // namespace

Image DrawKnobStrip() {
  const layout::StripSize& s = layout::kKnob;
  Image body(s.width, s.height);
  {
    Context cr(body);
    Skirt(cr);
    SpunCap(cr);
  }
  return DrawFrames(s.width, s.height, s.frames, [&](const Context& cr, int frame) {
    // The light stays put while the knob turns: only the dot moves.
    cairo_set_source_surface(cr, body.Surface(), 0, 0);
    cairo_paint(cr);
    Dot(cr, kFirstDeg + kSpanDeg * frame / (s.frames - 1));
  });
}

}  // namespace artwork

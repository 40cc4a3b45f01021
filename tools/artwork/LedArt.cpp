#include "EditorLayout.h"
#include "Shapes.h"
#include "Strips.h"

namespace artwork {

namespace {

// The clip light's place on the meter face.
constexpr int kFaceX = 19;
constexpr int kFaceY = 92;
constexpr double kLens = 6.2;

// One light at brightness 0 (dark) to 1 (fully lit), centred in a 16 x 16 frame.
void Light(cairo_t* cr, double brightness) {
  const double c = layout::kLed.width / 2.0;
  const Rgb dark = FromBytes(84, 14, 12);
  const Rgb lit = FromBytes(255, 44, 30);
  const Rgb hot = FromBytes(255, 214, 190);
  // Glow spilling over the socket rim.
  cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, kLens * 0.6, c, c, 8.0);
  cairo_pattern_add_color_stop_rgba(glow, 0.0, 1.0, 0.2, 0.1, 0.7 * brightness);
  cairo_pattern_add_color_stop_rgba(glow, 1.0, 1.0, 0.2, 0.1, 0.0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  // The lens: a red dome, its centre heating up towards white as it lights.
  const Rgb rim = Mix(dark, lit, brightness);
  const Rgb centre = Mix(Mix(dark, lit, brightness), hot, brightness * brightness * 0.8);
  cairo_pattern_t* lens = cairo_pattern_create_radial(c - 0.8, c - 0.8, 0.5, c, c, kLens);
  AddStop(lens, 0.0, centre);
  AddStop(lens, 0.6, Mix(rim, centre, 0.3));
  AddStop(lens, 1.0, Scaled(rim, 0.7));
  cairo_set_source(cr, lens);
  CirclePath(cr, c, c, kLens);
  cairo_fill(cr);
  cairo_pattern_destroy(lens);
  // Reflection of the light source on the dome, top left.
  cairo_pattern_t* spot = cairo_pattern_create_radial(c - 2.2, c - 2.4, 0.2, c - 2.2, c - 2.4, 2.6);
  cairo_pattern_add_color_stop_rgba(spot, 0.0, 1, 1, 1, 0.85);
  cairo_pattern_add_color_stop_rgba(spot, 1.0, 1, 1, 1, 0.0);
  cairo_set_source(cr, spot);
  CirclePath(cr, c - 2.2, c - 2.4, 2.6);
  cairo_fill(cr);
  cairo_pattern_destroy(spot);
}

}  // namespace

Image DrawLedStrip(const Image& face) {
  const layout::StripSize& s = layout::kLed;
  return DrawFrames(s.width, s.height, s.frames, [&](const Context& cr, int frame) {
    // The meter face around the light, so the frame is whole whichever way it is blended.
    cairo_set_source_surface(cr, face.Surface(), -kFaceX, -kFaceY);
    cairo_paint(cr);
    Light(cr, static_cast<double>(frame) / (s.frames - 1));
  });
}

}  // namespace artwork

#pragma once

#include <cairo.h>

namespace artwork {

struct Rgb {
  double r;
  double g;
  double b;
};

constexpr double kPi = 3.14159265358979323846;

// Light falls from the top left on every strip: shadows go this way.
constexpr double kShadowDx = 1.0;
constexpr double kShadowDy = 1.5;

Rgb Mix(Rgb a, Rgb b, double t);
Rgb Scaled(Rgb c, double factor);
Rgb FromBytes(int r, int g, int b);

void SetColour(cairo_t* cr, Rgb c, double alpha = 1.0);
void AddStop(cairo_pattern_t* pattern, double offset, Rgb c, double alpha = 1.0);

void RoundedRectPath(cairo_t* cr, double x, double y, double w, double h, double radius);
void CirclePath(cairo_t* cr, double cx, double cy, double radius);

// Soft shadows without blur filters: stacked, growing shapes of low alpha.
void SoftShadowRoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius, double spread,
                           double alpha);
void SoftShadowCircle(cairo_t* cr, double cx, double cy, double radius, double spread, double alpha);

// A recess cut into the panel: dark upper-left inner edge, lit lower-right lip.
void RecessedRoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A groove line pair (dark line with a lit line under/right of it).
void GrooveRoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);

// A slotted panel screw lit from the top left.
void Screw(cairo_t* cr, double cx, double cy, double radius, double slotAngle);

// Top-to-bottom linear gradient fill of the current path, keeping the path.
void FillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom);
// Diagonal gradient following the light (top left to bottom right), keeping the path.
void FillLit(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb lit, Rgb shade);

}  // namespace artwork

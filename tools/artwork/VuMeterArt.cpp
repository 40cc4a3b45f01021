/*
 * Draws the VU meter artwork in two steps: DrawVuFace paints the still parts (bezel, cream face
 * with its shadows, printed scale, clip light socket and glass sheen) once into an image, and
 * DrawVuMeterStrip builds a filmstrip whose frames each repaint that image and then draw the
 * needle and pivot hood over it. The ticks, labels and needle all go through AngleOfPosition and
 * PointAt, so a needle position from 0 to 1 lands at the same angle everywhere. The scale marks
 * get their positions from VuNeedlePosition. The sheen is part of the face image, so in each frame
 * the needle is drawn over it.
 */
#include <cmath>

#include "EditorLayout.h"
#include "Shapes.h"
#include "Strips.h"
#include "VuScale.h"

namespace artwork {

namespace {

constexpr double kFaceInset = 5.0;
constexpr double kPivotX = 125.0;
constexpr double kPivotY = 168.0;
constexpr double kScaleRadius = 122.0;
constexpr double kLabelRadius = 133.0;
constexpr double kNeedleLength = 128.0;  // ends short of the numbers
constexpr double kSweepDeg = 44.0;  // either side of vertical, at the stops

const Rgb kCream = FromBytes(249, 241, 212);
const Rgb kCreamDeep = FromBytes(232, 219, 178);
const Rgb kScaleInk = FromBytes(34, 30, 26);
const Rgb kScaleRed = FromBytes(200, 30, 24);

// Position 0 is the left stop at -kSweepDeg, 1 is the right stop and 0.5 is vertical; the result
// is in radians. Example: 0.25 gives -22 degrees.
double AngleOfPosition(double position) { return (-kSweepDeg + 2.0 * kSweepDeg * position) * kPi / 180.0; }

// The angle runs clockwise from straight up around the pivot, and y is subtracted because screen y
// grows downward. Example: angle 0 at radius 122 gives (125, 46).
void PointAt(double radius, double angle, double& x, double& y) {
  x = kPivotX + radius * std::sin(angle);
  y = kPivotY - radius * std::cos(angle);
}

void Bezel(cairo_t* cr) {
  const double w = layout::kVuMeter.width, h = layout::kVuMeter.height;
  RoundedRectPath(cr, 0, 0, w, h, 4);
  FillLit(cr, 0, 0, w, h, FromBytes(58, 58, 62), FromBytes(14, 14, 16));
  // Starts a fresh path so the stroke outlines only the inner rectangle, inset by half a pixel so
  // the 1 px line falls on pixel centres.
  cairo_new_path(cr);
  RoundedRectPath(cr, 0.5, 0.5, w - 1, h - 1, 3.5);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
  cairo_stroke(cr);
}

void Face(cairo_t* cr) {
  const double x = kFaceInset, y = kFaceInset;
  const double w = layout::kVuMeter.width - 2 * kFaceInset, h = layout::kVuMeter.height - 2 * kFaceInset;
  RoundedRectPath(cr, x, y, w, h, 2);
  cairo_pattern_t* face = cairo_pattern_create_linear(0, y, 0, y + h);
  AddStop(face, 0.0, kCream);
  AddStop(face, 1.0, kCreamDeep);
  cairo_set_source(cr, face);
  cairo_fill(cr);
  cairo_pattern_destroy(face);
  // The bezel's lip throws a shadow onto the top and left of the face.
  cairo_pattern_t* top = cairo_pattern_create_linear(0, y, 0, y + 9);
  // The shadow starts at 45% alpha and fades to nothing over 9 px; the left one is weaker (35%)
  // and narrower (7 px).
  cairo_pattern_add_color_stop_rgba(top, 0.0, 0.2, 0.15, 0.05, 0.45);
  cairo_pattern_add_color_stop_rgba(top, 1.0, 0.2, 0.15, 0.05, 0.0);
  cairo_set_source(cr, top);
  cairo_rectangle(cr, x, y, w, 9);
  cairo_fill(cr);
  cairo_pattern_destroy(top);
  cairo_pattern_t* left = cairo_pattern_create_linear(x, 0, x + 7, 0);
  cairo_pattern_add_color_stop_rgba(left, 0.0, 0.2, 0.15, 0.05, 0.35);
  cairo_pattern_add_color_stop_rgba(left, 1.0, 0.2, 0.15, 0.05, 0.0);
  cairo_set_source(cr, left);
  cairo_rectangle(cr, x, y, 7, h);
  cairo_fill(cr);
  cairo_pattern_destroy(left);
}

void Arc(cairo_t* cr, double radius, double from, double to, double width, Rgb colour) {
  cairo_set_line_width(cr, width);
  SetColour(cr, colour);
  cairo_new_path(cr);
  // cairo measures angles from the +x axis, so subtracting pi/2 turns the meter's from-vertical
  // angle into cairo's. Increasing angles run clockwise on screen, so from must be the left end.
  // Example: -44 degrees becomes -134 degrees.
  cairo_arc(cr, kPivotX, kPivotY, radius, from - kPi / 2.0, to - kPi / 2.0);
  cairo_stroke(cr);
}

void Tick(cairo_t* cr, double position, double inner, double outer, double width, Rgb colour) {
  double x0, y0, x1, y1;
  PointAt(inner, AngleOfPosition(position), x0, y0);
  PointAt(outer, AngleOfPosition(position), x1, y1);
  cairo_set_line_width(cr, width);
  SetColour(cr, colour);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

struct ScaleMark {
  double vu;
  const char* label;
};

// The printed scale: 20 up to 3 VU, the part from 0 up in red.
void Scale(cairo_t* cr, const TextPainter& text) {
  // The 0 VU position splits the black part of the arc from the red part.
  const double zero = VuNeedlePosition(0.0);
  const double left = AngleOfPosition(VuNeedlePosition(-20.0));
  const double right = AngleOfPosition(VuNeedlePosition(3.0));
  Arc(cr, kScaleRadius, left, AngleOfPosition(zero), 1.2, kScaleInk);
  Arc(cr, kScaleRadius, AngleOfPosition(zero), right, 1.2, kScaleRed);
  // A 5 px red band centred 3 px outside the thin arc, reaching out to radius 127.5.
  Arc(cr, kScaleRadius + 3.0, AngleOfPosition(zero), right, 5.0, kScaleRed);

  static constexpr ScaleMark kMarks[] = {{-20, "20"}, {-10, "10"}, {-7, "7"}, {-5, "5"}, {-3, "3"}, {-2, "2"},
                                         {-1, "1"},   {0, "0"},    {1, "1"},  {2, "2"},  {3, "3"}};
  const TextSpec label{10.0, Weight::kBold, 0.0, Align::kCentre};
  // Labels are centred across by Align::kCentre and dropped by half a cap height, so the middle of
  // each digit sits on the label point at radius 136.
  const double capHalf = text.CapHeight(cr, label) / 2.0;
  for (const ScaleMark& m : kMarks) {
    const double p = VuNeedlePosition(m.vu);
    const Rgb ink = m.vu >= 0 ? kScaleRed : kScaleInk;
    // Every tick starts at radius 115, and red ticks reach 2 px further out than black ones.
    Tick(cr, p, kScaleRadius - 7.0, kScaleRadius + (m.vu >= 0 ? 5.5 : 3.5), 1.4, ink);
    double x, y;
    PointAt(kLabelRadius + 3.0, AngleOfPosition(p), x, y);
    SetColour(cr, ink);
    text.Draw(cr, m.label, x, y + capHalf, label);
  }
  // Half steps between the marks below -3, where the scale is wide enough.
  for (double vu : {-15.0, -8.5, -6.0, -4.0, -2.5, -1.5, -0.5, 0.5, 1.5, 2.5}) {
    // Minor ticks run only from radius 118 to the arc itself.
    Tick(cr, VuNeedlePosition(vu), kScaleRadius - 4.0, kScaleRadius, 1.0, vu >= 0 ? kScaleRed : kScaleInk);
  }
  SetColour(cr, kScaleInk);
  text.Draw(cr, "VU", kPivotX, 92, TextSpec{17.0, Weight::kBold, 1.0, Align::kCentre});
}

// Where the clip light sits on the face (the light is placed at this offset
// inside the meter).
constexpr double kClipX = 19.0;
constexpr double kClipY = 92.0;

void ClipLightSocket(cairo_t* cr, const TextPainter& text) {
  // Centre of the LED's rectangle at the clip offset. An 8 px lit ring with a 6.8 px dark well
  // leaves a 1.2 px rim, and the PEAK baseline is 16.5 px below the centre.
  const double cx = kClipX + layout::kLed.width / 2.0, cy = kClipY + layout::kLed.height / 2.0;
  CirclePath(cr, cx, cy, 8.0);
  FillLit(cr, cx - 8, cy - 8, cx + 8, cy + 8, FromBytes(60, 56, 50), FromBytes(200, 190, 160));
  cairo_new_path(cr);
  CirclePath(cr, cx, cy, 6.8);
  cairo_set_source_rgb(cr, 0.12, 0.1, 0.09);
  cairo_fill(cr);
  SetColour(cr, kScaleInk);
  text.Draw(cr, "PEAK", cx, cy + 16.5, TextSpec{6.0, Weight::kBold, 0.6, Align::kCentre});
}

void PivotHood(cairo_t* cr) {
  const double y = layout::kVuMeter.height - kFaceInset;
  cairo_new_path(cr);
  // The upper half of a radius-26 circle centred 2 px below the face's bottom edge, closed along
  // its diameter; in cairo's angles, pi to 2 pi passes through straight up.
  cairo_arc(cr, kPivotX, y + 2, 26, kPi, 2 * kPi);
  cairo_close_path(cr);
  FillVertical(cr, y - 26, y, FromBytes(70, 68, 66), FromBytes(20, 20, 20));
  cairo_new_path(cr);
  // The highlight covers only the upper-left part of the hood's rim, from 1.05 pi to 1.6 pi.
  cairo_arc(cr, kPivotX, y + 2, 25.5, kPi * 1.05, kPi * 1.6);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
  cairo_stroke(cr);
}

void Glass(cairo_t* cr) {
  const double x = kFaceInset, y = kFaceInset;
  const double w = layout::kVuMeter.width - 2 * kFaceInset;
  // The sheen fades from 22% white to nothing over 60 px and fills only the area above a curve
  // that drops from 22 px on the right to 58 px on the left.
  cairo_pattern_t* sheen = cairo_pattern_create_linear(0, y, 0, y + 60);
  cairo_pattern_add_color_stop_rgba(sheen, 0.0, 1, 1, 1, 0.22);
  cairo_pattern_add_color_stop_rgba(sheen, 1.0, 1, 1, 1, 0.0);
  cairo_set_source(cr, sheen);
  cairo_new_path(cr);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w, y);
  cairo_line_to(cr, x + w, y + 22);
  cairo_curve_to(cr, x + w * 0.6, y + 36, x + w * 0.3, y + 44, x, y + 58);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_pattern_destroy(sheen);
}

void Needle(cairo_t* cr, double position) {
  const double angle = AngleOfPosition(position);
  double tipX, tipY, baseX, baseY;
  PointAt(kNeedleLength, angle, tipX, tipY);
  // The needle starts at radius 48, not at the pivot.
  PointAt(48.0, angle, baseX, baseY);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  // Shadow on the face, away from the light.
  cairo_set_line_width(cr, 1.6);
  cairo_set_source_rgba(cr, 0.25, 0.2, 0.1, 0.25);
  // The shadow is offset 2.5 px right and 3 px down and is wider than the needle.
  cairo_move_to(cr, baseX + 2.5, baseY + 3.0);
  cairo_line_to(cr, tipX + 2.5, tipY + 3.0);
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.25);
  cairo_set_source_rgb(cr, 0.06, 0.06, 0.07);
  cairo_move_to(cr, baseX, baseY);
  cairo_line_to(cr, tipX, tipY);
  cairo_stroke(cr);
  // Puts the cap back to butt so the hood and any later strokes on the context keep square ends.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

}  // namespace

Image DrawVuFace(const TextPainter& text) {
  Image face(layout::kVuMeter.width, layout::kVuMeter.height);
  Context cr(face);
  // Each layer paints over the ones before it, so this order sets what covers what.
  Bezel(cr);
  Face(cr);
  Scale(cr, text);
  ClipLightSocket(cr, text);
  Glass(cr);
  return face;
}

Image DrawVuMeterStrip(const Image& face) {
  const layout::StripSize& s = layout::kVuMeter;
  return DrawFrames(s.width, s.height, s.frames, [&](const Context& cr, int frame) {
    cairo_set_source_surface(cr, face.Surface(), 0, 0);
    cairo_paint(cr);
    // The clip keeps the needle's shadow and the hood inside the face; the hood's circle reaches
    // below the face, so the clip cuts it off flat.
    cairo_rectangle(cr, kFaceInset, kFaceInset, s.width - 2 * kFaceInset, s.height - 2 * kFaceInset);
    cairo_clip(cr);
    // Frames step evenly from the left stop to the right stop. Example: 101 frames give steps of
    // 0.01.
    Needle(cr, static_cast<double>(frame) / (s.frames - 1));
    PivotHood(cr);
  });
}

}  // namespace artwork

/*
 * Renders the editor's background image in stacked layers, each painted over the last: brushed
 * metal, then a lighting gradient with a raised edge, corner screws, dark meter cut-outs, dashed
 * knob scales, the right-hand group frame with its grooves, the picture recess and recessed yellow
 * fields. Captions and the title are then drawn through a CaptionLedger, which records each
 * caption's box as returned by the text painter. When any caption leaves the panel, covers a
 * keep-out box or overlaps another caption, every such fault is printed to stderr and an empty 0×0
 * image is returned instead of the artwork.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "BrushedMetal.h"
#include "EditorLayout.h"
#include "Shapes.h"
#include "Strips.h"

namespace artwork {

namespace {

const Rgb kInk = FromBytes(38, 39, 44);
const Rgb kFieldYellow = FromBytes(250, 221, 96);
const Rgb kFieldYellowDeep = FromBytes(236, 190, 52);
const Rgb kAccent = FromBytes(196, 116, 18);

// The right-hand group: bypass, group, deck and machine picture.
constexpr Box kRightGroupFrame{541, 14, 741, 436};

constexpr TextSpec kCaption{10.5, Weight::kBold, 1.2, Align::kLeft};

// The box stored here is the one Engrave returns for the drawn text, so the checks work on actual
// painted extents.
struct Caption {
  std::string text;
  Box box;
};

// Every caption drawn, so the layout can be checked once the panel is done.
class CaptionLedger {
 public:
  // The ledger keeps the context pointer and a reference to the painter, so it must not outlive
  // either of them.
  CaptionLedger(cairo_t* context, const TextPainter& painter) : cr(context), text(painter) {}

  // Caption vertically centred on y.
  void Centred(const std::string& caption, double x, double y, Align align, const TextSpec& base = kCaption) {
    TextSpec spec = base;
    spec.align = align;
    // The baseline sits half a cap height below y and is rounded to a whole pixel. For example, y
    // = 100 with a cap height of 7.5 gives 103.75, which rounds to 104.
    const double baseline = std::round(y + text.CapHeight(cr, spec) / 2.0);
    At(caption, x, baseline, spec);
  }

  void At(const std::string& caption, double x, double baseline, const TextSpec& spec, Rgb ink = kInk) {
    captions.push_back({caption, text.Engrave(cr, caption, x, baseline, spec, ink)});
  }

  // Reports captions that cover a control, another caption or leave the panel.
  bool LayoutHolds() const {
    bool holds = true;
    const Box panel{0, 0, layout::kPanelWidth, layout::kPanelHeight};
    // The loop does not stop at the first fault, so one run reports every problem. Comparing only
    // pairs with j > i checks each pair of captions once.
    for (std::size_t i = 0; i < captions.size(); ++i) {
      const Caption& c = captions[i];
      if (c.box.left < panel.left || c.box.top < panel.top || c.box.right > panel.right ||
          c.box.bottom > panel.bottom) {
        std::fprintf(stderr, "caption \"%s\" leaves the panel\n", c.text.c_str());
        holds = false;
      }
      for (const Box& keepOut : layout::kKeepOut) {
        if (c.box.Overlaps(keepOut)) {
          std::fprintf(stderr, "caption \"%s\" covers the control at (%g, %g)\n", c.text.c_str(), keepOut.left,
                       keepOut.top);
          holds = false;
        }
      }
      for (std::size_t j = i + 1; j < captions.size(); ++j) {
        if (c.box.Overlaps(captions[j].box)) {
          std::fprintf(stderr, "captions \"%s\" and \"%s\" overlap\n", c.text.c_str(), captions[j].text.c_str());
          holds = false;
        }
      }
    }
    return holds;
  }

 private:
  cairo_t* cr;
  const TextPainter& text;
  std::vector<Caption> captions;
};

double CentreX(const Box& b) { return (b.left + b.right) / 2.0; }
double CentreY(const Box& b) { return (b.top + b.bottom) / 2.0; }

void LightPanel(cairo_t* cr) {
  // The diagonal gradient runs from 16% white at the top left, through clear at 45%, to 14% black
  // at the bottom right, and is painted over the whole panel.
  cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, layout::kPanelWidth, layout::kPanelHeight);
  cairo_pattern_add_color_stop_rgba(light, 0.0, 1, 1, 1, 0.16);
  cairo_pattern_add_color_stop_rgba(light, 0.45, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(light, 1.0, 0, 0, 0, 0.14);
  cairo_set_source(cr, light);
  cairo_paint(cr);
  cairo_pattern_destroy(light);
  // Raised edge of the panel: lit top and left, shaded bottom and right.
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  // Coordinates on half pixels make a 1-pixel cairo line cover exactly one pixel column or row
  // instead of blurring across two.
  cairo_move_to(cr, 0.5, layout::kPanelHeight - 1.0);
  cairo_line_to(cr, 0.5, 0.5);
  cairo_line_to(cr, layout::kPanelWidth - 1.0, 0.5);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_move_to(cr, layout::kPanelWidth - 0.5, 1.0);
  cairo_line_to(cr, layout::kPanelWidth - 0.5, layout::kPanelHeight - 0.5);
  cairo_line_to(cr, 1.0, layout::kPanelHeight - 0.5);
  cairo_stroke(cr);
}

void CornerScrews(cairo_t* cr) {
  // Each screw sits 9.5 units in from its corner with radius 4.5; the last argument differs from
  // screw to screw.
  Screw(cr, 9.5, 9.5, 4.5, 0.6);
  Screw(cr, layout::kPanelWidth - 9.5, 9.5, 4.5, 2.1);
  Screw(cr, 9.5, layout::kPanelHeight - 9.5, 4.5, 1.2);
  Screw(cr, layout::kPanelWidth - 9.5, layout::kPanelHeight - 9.5, 4.5, 2.6);
}

// The meters sit in dark cut-outs slightly larger than their faces.
void MeterWindow(cairo_t* cr, const Box& meter) {
  // The cut-out reaches 2 units beyond the meter on every side. For example, a 100 × 200 meter
  // gets a 104 × 204 recess at (left − 2, top − 2).
  const double x = meter.left - 2, y = meter.top - 2, w = meter.right - meter.left + 4,
               h = meter.bottom - meter.top + 4;
  RoundedRectPath(cr, x, y, w, h, 5);
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.09);
  cairo_fill(cr);
  RecessedRoundedRect(cr, x, y, w, h, 5);
}

void FieldBox(cairo_t* cr, const Box& field) {
  const double w = field.right - field.left, h = field.bottom - field.top;
  // The recess is drawn first and the yellow vertical gradient fills the same rounded path over
  // it. new_path then clears that path so the shadow strokes below start fresh.
  RecessedRoundedRect(cr, field.left, field.top, w, h, 2.5);
  RoundedRectPath(cr, field.left, field.top, w, h, 2.5);
  FillVertical(cr, field.top, field.bottom, kFieldYellow, kFieldYellowDeep);
  cairo_new_path(cr);
  // Inner shadow along the top and left walls of the recess.
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 0.35, 0.22, 0.0, 0.45);
  cairo_move_to(cr, field.left + 0.5, field.bottom - 2.0);
  cairo_line_to(cr, field.left + 0.5, field.top + 0.5);
  cairo_line_to(cr, field.right - 2.0, field.top + 0.5);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 1, 1, 0.85, 0.5);
  cairo_move_to(cr, field.left + 1.5, field.bottom - 0.5);
  cairo_line_to(cr, field.right - 0.5, field.bottom - 0.5);
  cairo_line_to(cr, field.right - 0.5, field.top + 1.5);
  cairo_stroke(cr);
}

// The scale sweeps 300° starting at -150°, which runs from seven o'clock through twelve to five
// o'clock.
constexpr double kKnobScaleStartDeg = -150.0;
constexpr double kKnobScaleSpanDeg = 300.0;

// Point at an angle measured clockwise from twelve o'clock.
void Polar(double cx, double cy, double radius, double degrees, double& x, double& y) {
  // Because screen y grows downward, the cosine term is subtracted, which makes angles run
  // clockwise. For example, 90° gives (cx + r, cy).
  const double a = degrees * kPi / 180.0;
  x = cx + radius * std::sin(a);
  y = cy - radius * std::cos(a);
}

// Dashed scale around a level knob, marked every 6 dB from -18 to +18.
void KnobScale(cairo_t* cr, const TextPainter& text, const Box& knob) {
  const double cx = CentreX(knob), cy = CentreY(knob);
  // 24 dashes across 36 dB and 300° gives 1.5 dB and 12.5° per dash. Every fourth dash is major (6
  // dB), and dash 12 is the 0 dB mark drawn in the accent colour.
  constexpr int kSteps = 24;  // 1.5 dB per dash
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (int i = 0; i <= kSteps; ++i) {
    const bool major = i % 4 == 0;
    const double deg = kKnobScaleStartDeg + kKnobScaleSpanDeg * i / kSteps;
    double x0, y0, x1, y1;
    Polar(cx, cy, major ? 41.0 : 42.5, deg, x0, y0);
    Polar(cx, cy, major ? 48.5 : 46.5, deg, x1, y1);
    cairo_set_line_width(cr, major ? 1.7 : 1.1);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    // Each dash is first drawn in light, offset by (0.6, 0.8), and then in ink at its true place,
    // which makes it look engraved.
    cairo_move_to(cr, x0 + 0.6, y0 + 0.8);
    cairo_line_to(cr, x1 + 0.6, y1 + 0.8);
    cairo_stroke(cr);
    SetColour(cr, i == kSteps / 2 ? kAccent : kInk, 0.9);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    cairo_stroke(cr);
  }
  static const char* const kMarks[] = {"-18", "-12", "-6", "0", "+6", "+12", "+18"};
  const TextSpec numeral{8.0, Weight::kRegular, 0.0, Align::kCentre};
  const double capHalf = text.CapHeight(cr, numeral) / 2.0;
  for (int i = 0; i < 7; ++i) {
    // The seven numerals sit 50° apart at radius 55, outside the longest dash, which ends at 48.5.
    const double deg = kKnobScaleStartDeg + kKnobScaleSpanDeg * i / 6.0;
    double x, y;
    Polar(cx, cy, 55.0, deg, x, y);
    text.Engrave(cr, kMarks[i], x, std::round(y + capHalf), numeral, kInk, 0.6);
  }
}

// A dark line with a light line one pixel below it makes a cut groove on the metal.
void HorizontalGroove(cairo_t* cr, double left, double right, double y) {
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
  cairo_move_to(cr, left, y + 0.5);
  cairo_line_to(cr, right, y + 0.5);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_move_to(cr, left, y + 1.5);
  cairo_line_to(cr, right, y + 1.5);
  cairo_stroke(cr);
}

// The frame, with grooves setting bypass, group and deck apart.
void RightGroupFrame(cairo_t* cr) {
  const Box& f = kRightGroupFrame;
  // The frame is inset half a unit for a crisp 1-pixel stroke. The grooves at y = 95 and y = 164
  // stop 12 units short of each side.
  GrooveRoundedRect(cr, f.left + 0.5, f.top + 0.5, f.right - f.left - 1, f.bottom - f.top - 1, 7);
  HorizontalGroove(cr, f.left + 12, f.right - 12, 95);
  HorizontalGroove(cr, f.left + 12, f.right - 12, 164);
}

// Machine picture window: a dark recess the picture fills exactly.
void PictureWindow(cairo_t* cr) {
  const Box& p = layout::kDeckPicture;
  // As with the meters, the recess extends 2 units past the picture on each side, here with corner
  // radius 4.
  RoundedRectPath(cr, p.left - 2, p.top - 2, p.right - p.left + 4, p.bottom - p.top + 4, 4);
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.09);
  cairo_fill(cr);
  RecessedRoundedRect(cr, p.left - 2, p.top - 2, p.right - p.left + 4, p.bottom - p.top + 4, 4);
}

void Captions(CaptionLedger& captions) {
  using namespace layout;
  const TextSpec channel{12.0, Weight::kBold, 0.0, Align::kCentre};
  captions.Centred("L", CentreX(kLeftMeter), kLeftMeter.bottom + 12, Align::kCentre, channel);
  captions.Centred("R", CentreX(kRightMeter), kRightMeter.bottom + 12, Align::kCentre, channel);

  captions.Centred("INPUT", CentreX(kInputKnob), kInputKnob.top - 14, Align::kCentre);
  captions.Centred("OUTPUT", CentreX(kOutputKnob), kOutputKnob.top - 14, Align::kCentre);

  // All switch captions on the left start at the same x, 10 units right of the auto-input switch.
  // Field captions are right-aligned 7 units left of their fields.
  const double right = kAutoInputSwitch.right + 10;
  captions.Centred("AUTO INPUT", right, CentreY(kAutoInputSwitch), Align::kLeft);
  captions.Centred("LEVEL", kAutoInputLevelField.left - 7, CentreY(kAutoInputLevelField), Align::kRight);
  // A two-line caption is made of two captions 13 units apart, centred on the switch.
  captions.Centred("OUTPUT", right, CentreY(kCompensationSwitch) - 6.5, Align::kLeft);
  captions.Centred("COMPENSATION", right, CentreY(kCompensationSwitch) + 6.5, Align::kLeft);
  captions.Centred("BIAS", kBiasField.left - 7, CentreY(kBiasField), Align::kRight);
  captions.Centred("HISS", right, CentreY(kHissSwitch), Align::kLeft);
  captions.Centred("LEVEL", kHissLevelField.left - 7, CentreY(kHissLevelField), Align::kRight);

  captions.Centred("BYPASS", kBypassSwitch.left - 10, CentreY(kBypassSwitch), Align::kRight);
  captions.Centred("GROUP", kGroupField.left - 8, CentreY(kGroupField), Align::kRight);
  captions.Centred("DECK", kDeckField.left - 8, CentreY(kDeckField), Align::kRight);
}

void Title(CaptionLedger& captions) {
  const TextSpec name{34.0, Weight::kBold, 0.5, Align::kLeft};
  // The title and tagline use fixed baselines rather than layout boxes, so the ledger's checks are
  // what keep them clear of the controls.
  captions.At("Spoolex", 26, 392, name, FromBytes(30, 31, 36));
  const TextSpec tagline{8.5, Weight::kBold, 2.2, Align::kLeft};
  captions.At("ANALOGUE TAPE MACHINE", 160, 391, tagline, kAccent);
}

}  // namespace

Image DrawBackground(const TextPainter& text) {
  using namespace layout;
  Image image(kBackground.width, kBackground.height);
  // The metal is painted straight into the image before the cairo context is made over it, so
  // every later layer is drawn on top of it.
  PaintBrushedMetal(image, 0, 0, kBackground.width, kBackground.height,
                    {FromBytes(202, 203, 206), 0.018, 0.012, 0x5900'1E7Bull});
  Context cr(image);
  LightPanel(cr);
  CornerScrews(cr);
  MeterWindow(cr, kLeftMeter);
  MeterWindow(cr, kRightMeter);
  KnobScale(cr, text, kInputKnob);
  KnobScale(cr, text, kOutputKnob);
  RightGroupFrame(cr);
  PictureWindow(cr);
  for (const Box& field : kFields) FieldBox(cr, field);

  CaptionLedger captions(cr, text);
  Captions(captions);
  Title(captions);
  // A layout fault yields a 0×0 image rather than the painted one, so a caller can tell failure
  // from success by the image size.
  if (!captions.LayoutHolds()) return Image(0, 0);
  return image;
}

}  // namespace artwork

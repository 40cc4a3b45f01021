/*
 * Draws the recorder picture strip, with one tape machine per frame from a table of four, each on
 * the same dark display backdrop. Each machine function paints back to front using fixed
 * coordinates inside a square frame. It starts with the floor shadow and body panels, then meters,
 * keys and knobs, then the tape line, the reels that cover its ends and the head block with its
 * guides. Small helpers build these parts from the shared shape and colour functions. Several
 * helpers rely on FillLit and FillVertical keeping the path and clear it before the next shape.
 */
#include <cmath>

#include "EditorLayout.h"
#include "Shapes.h"
#include "Strips.h"

namespace artwork {

namespace {

// Side of the square frame; Backdrop fills it, and its floor band covers the bottom 30 units.
constexpr double kSize = 180.0;

// Look of one reel; Reel draws every machine's reels from these five values.
struct ReelStyle {
  Rgb flange;
  int windows;         // cut-outs in the flange
  double windowSize;   // 0..1 of the space between hub and rim
  bool roundWindows;   // round holes, or wedge windows between spokes
  double tapeFill;     // radius of the tape pack, 0..1 of the reel
};

const Rgb kTape = FromBytes(78, 48, 30);

// Dark display window with a soft spot of light from the top left and a floor.
void Backdrop(cairo_t* cr) {
  cairo_rectangle(cr, 0, 0, kSize, kSize);
  // The radial gradient runs from a small bright circle near the top left out to a circle larger
  // than the frame, so the light falls off toward the bottom-right corner.
  cairo_pattern_t* p = cairo_pattern_create_radial(54, 40, 10, 70, 70, 170);
  AddStop(p, 0.0, FromBytes(92, 96, 104));
  AddStop(p, 1.0, FromBytes(22, 23, 27));
  cairo_set_source(cr, p);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
  cairo_rectangle(cr, 0, 150, kSize, 30);
  cairo_pattern_t* floor = cairo_pattern_create_linear(0, 150, 0, 180);
  // The band is transparent at its top and 35% black at the bottom edge.
  cairo_pattern_add_color_stop_rgba(floor, 0.0, 0, 0, 0, 0.0);
  cairo_pattern_add_color_stop_rgba(floor, 1.0, 0, 0, 0, 0.35);
  cairo_set_source(cr, floor);
  cairo_fill(cr);
  cairo_pattern_destroy(floor);
}

// Shadow a machine standing on the floor throws back and to the right.
void FloorShadow(cairo_t* cr, double left, double right, double floorY) {
  SavedState state(cr);
  // Translating before scaling keeps the offset in pixels while the unit circle becomes an ellipse
  // of half-height 6. For JapaneseDeck (14, 166, 152) it is centred at x 95 with a half-width of
  // 84. The gradient is defined after the scale, so it stretches with the ellipse.
  cairo_translate(cr, (left + right) / 2.0 + 5.0, floorY);
  cairo_scale(cr, (right - left) / 2.0 + 8.0, 6.0);
  cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(p, 0.0, 0, 0, 0, 0.6);
  cairo_pattern_add_color_stop_rgba(p, 1.0, 0, 0, 0, 0.0);
  cairo_set_source(cr, p);
  CirclePath(cr, 0, 0, 1);
  cairo_fill(cr);
  cairo_pattern_destroy(p);
}

void Panel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb lit, Rgb shade) {
  RoundedRectPath(cr, x, y, w, h, radius);
  // The gradient ends at 60% of the width and 120% of the height, so the lit colour stays in the
  // top-left corner and the rest leans toward shade.
  FillLit(cr, x, y, x + w * 0.6, y + h * 1.2, lit, shade);
  // FillLit keeps its path; without this the outline below would also stroke the filled shape's
  // edge, half a unit off.
  cairo_new_path(cr);
  // The outline is inset by half a unit so the one-unit line lands on whole pixels; a lit edge
  // then runs up the left side and along the top.
  RoundedRectPath(cr, x + 0.5, y + 0.5, w - 1, h - 1, radius);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
  cairo_stroke(cr);
  cairo_move_to(cr, x + 1.5, y + h - 2);
  cairo_line_to(cr, x + 1.5, y + 1.5);
  cairo_line_to(cr, x + w - 2, y + 1.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_stroke(cr);
}

void Reel(cairo_t* cr, double cx, double cy, double r, const ReelStyle& style) {
  SoftShadowCircle(cr, cx, cy, r, 2.5, 0.5);
  // Tape pack behind the flange, seen through its windows.
  const double pack = r * style.tapeFill;
  CirclePath(cr, cx, cy, pack);
  cairo_pattern_t* tape = cairo_pattern_create_radial(cx - pack * 0.3, cy - pack * 0.3, 1, cx, cy, pack);
  AddStop(tape, 0.0, Scaled(kTape, 1.5));
  AddStop(tape, 1.0, Scaled(kTape, 0.8));
  cairo_set_source(cr, tape);
  cairo_fill(cr);
  cairo_pattern_destroy(tape);
  // Flange with its windows cut out (even-odd fill).
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  CirclePath(cr, cx, cy, r);
  const double hub = r * 0.24;
  const double inner = hub + 2.0, outer = r - 2.5;
  // Windows start at the top (-π/2) and are spaced evenly, so three windows sit at -90°, 30° and
  // 150°. Each is another sub-path inside the rim circle, so the even-odd rule turns it into a
  // hole that shows the pack.
  for (int i = 0; i < style.windows; ++i) {
    const double a = 2.0 * kPi * i / style.windows - kPi / 2.0;
    if (style.roundWindows) {
      // Round holes sit halfway across the ring between hub and rim: for r 30, inner 9.2 and outer
      // 27.5 give a centre distance of 18.35 and a hole radius of 9.15 × windowSize.
      const double d = (inner + outer) / 2.0;
      CirclePath(cr, cx + d * std::cos(a), cy + d * std::sin(a), (outer - inner) / 2.0 * style.windowSize);
    } else {
      // Wedges cover windowSize of their share of the circle: three windows at 0.8 give a 96°
      // outer arc, closed by a narrower 57.6° arc run backwards near the hub.
      const double half = kPi / style.windows * style.windowSize;
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, cy, outer, a - half, a + half);
      cairo_arc_negative(cr, cx, cy, inner + 2.0, a + half * 0.6, a - half * 0.6);
      cairo_close_path(cr);
    }
  }
  cairo_pattern_t* flange = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
  // The flange is slightly translucent, so the tape pack also shows faintly through it.
  AddStop(flange, 0.0, Scaled(style.flange, 1.25), 0.92);
  AddStop(flange, 0.5, style.flange, 0.88);
  AddStop(flange, 1.0, Scaled(style.flange, 0.6), 0.92);
  cairo_set_source(cr, flange);
  cairo_fill(cr);
  cairo_pattern_destroy(flange);
  // The fill rule is state on the context; restoring it keeps later fills from punching holes.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
  CirclePath(cr, cx, cy, r - 0.5);
  cairo_set_line_width(cr, 1.0);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
  cairo_stroke(cr);
  // Hub and spindle.
  CirclePath(cr, cx, cy, hub);
  FillLit(cr, cx - hub, cy - hub, cx + hub, cy + hub, FromBytes(225, 225, 230), FromBytes(90, 90, 96));
  // FillLit left the hub path in place; it is cleared so the spindle fill does not repaint the
  // hub.
  cairo_new_path(cr);
  CirclePath(cr, cx, cy, hub * 0.35);
  cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
  cairo_fill(cr);
}

// Tape from the supply reel under the two guides to the take-up reel; drawn
// before the reels, whose flanges cover it.
void TapePath(cairo_t* cr, double leftReelX, double rightReelX, double reelY, double leftGuideX,
              double rightGuideX, double guideY) {
  cairo_set_line_width(cr, 1.4);
  SetColour(cr, Scaled(kTape, 0.8));
  cairo_move_to(cr, leftReelX, reelY);
  // The guide rollers have radius 3.2, so the tape runs along their undersides; its ends at the
  // reel centres are hidden by the reels drawn afterwards.
  cairo_line_to(cr, leftGuideX, guideY + 3.2);
  cairo_line_to(cr, rightGuideX, guideY + 3.2);
  cairo_line_to(cr, rightReelX, reelY);
  cairo_stroke(cr);
}

void GuideRoller(cairo_t* cr, double cx, double cy) {
  CirclePath(cr, cx, cy, 3.2);
  FillLit(cr, cx - 3, cy - 3, cx + 3, cy + 3, FromBytes(240, 240, 244), FromBytes(110, 110, 116));
  cairo_new_path(cr);
  CirclePath(cr, cx, cy, 1.0);
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.22);
  cairo_fill(cr);
}

// Head block with the tape guides either side of it.
void HeadBlock(cairo_t* cr, double cx, double top, double w, double h, Rgb colour) {
  // Guides sit 6 units outside each side of the block and 1 below its top, matching the callers'
  // TapePath guide points. For example, a block at 90 with width 30 and top 95 gives guides at 69
  // and 111, y 96.
  GuideRoller(cr, cx - w / 2.0 - 6.0, top + 1.0);
  GuideRoller(cr, cx + w / 2.0 + 6.0, top + 1.0);
  Panel(cr, cx - w / 2.0, top, w, h, 2, Scaled(colour, 1.3), Scaled(colour, 0.7));
  // Three head gaps sit at the block's centre and quarter points, each rising 2 above its top
  // edge.
  for (int i = -1; i <= 1; ++i) {
    cairo_rectangle(cr, cx + i * w / 4.0 - 2, top - 2, 4, 3);
    cairo_set_source_rgb(cr, 0.75, 0.75, 0.78);
    cairo_fill(cr);
  }
}

// Small needle meter with a lit face.
void MiniMeter(cairo_t* cr, double x, double y, double w, double h, Rgb face, double needle) {
  // The bezel is one unit larger than the face on every side.
  RoundedRectPath(cr, x - 1, y - 1, w + 2, h + 2, 1.5);
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.08);
  cairo_fill(cr);
  cairo_rectangle(cr, x, y, w, h);
  FillVertical(cr, y, y + h, Scaled(face, 1.08), Scaled(face, 0.85));
  cairo_new_path(cr);
  cairo_set_line_width(cr, 0.6);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.7);
  // The scale arc is centred below the face at 1.3 × height with radius 0.95 × height, so only its
  // top shows; it spans -144° to -36°, and the red zone covers its last 21.6°.
  cairo_arc(cr, x + w / 2, y + h * 1.3, h * 0.95, -kPi * 0.8, -kPi * 0.2);
  cairo_stroke(cr);
  cairo_set_source_rgba(cr, 0.8, 0.1, 0.05, 0.9);
  cairo_arc(cr, x + w / 2, y + h * 1.3, h * 0.95, -kPi * 0.32, -kPi * 0.2);
  cairo_stroke(cr);
  // needle is an angle in radians from straight up, with negative values tilting left; the needle
  // pivots at the bottom centre and reaches 0.85 × height.
  const double a = -kPi / 2.0 + needle;
  cairo_set_line_width(cr, 0.8);
  cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
  cairo_move_to(cr, x + w / 2, y + h - 0.5);
  cairo_line_to(cr, x + w / 2 + h * 0.85 * std::cos(a), y + h - 0.5 + h * 0.85 * std::sin(a));
  cairo_stroke(cr);
}

void KeyRow(cairo_t* cr, double x, double y, int count, double w, double h, double gap, Rgb colour) {
  for (int i = 0; i < count; ++i) {
    // Keys step by width plus gap: six keys 10 wide with a gap of 2.5, starting at x 82, end at
    // 154.5.
    const double kx = x + i * (w + gap);
    RoundedRectPath(cr, kx, y, w, h, 1);
    FillVertical(cr, y, y + h, Scaled(colour, 1.5), colour);
    cairo_new_path(cr);
  }
}

void SmallKnob(cairo_t* cr, double cx, double cy, double r, Rgb colour) {
  SoftShadowCircle(cr, cx, cy, r, 1.2, 0.4);
  CirclePath(cr, cx, cy, r);
  FillLit(cr, cx - r, cy - r, cx + r, cy + r, Scaled(colour, 1.6), Scaled(colour, 0.6));
  cairo_new_path(cr);
}

void Caster(cairo_t* cr, double cx, double bottom) {
  // A 3 by 3 stem sits above a wheel of radius 2.8 centred 2.5 above bottom, so the wheel reaches
  // 0.3 past it.
  cairo_rectangle(cr, cx - 1.5, bottom - 7, 3, 3);
  cairo_set_source_rgb(cr, 0.5, 0.5, 0.52);
  cairo_fill(cr);
  CirclePath(cr, cx, bottom - 2.5, 2.8);
  cairo_set_source_rgb(cr, 0.07, 0.07, 0.07);
  cairo_fill(cr);
}

// Wide, low silver deck with a black control strip and amber-lit meters.
void JapaneseDeck(cairo_t* cr) {
  FloorShadow(cr, 14, 166, 152);
  const Rgb silver = FromBytes(205, 207, 212);
  Panel(cr, 12, 40, 156, 110, 4, Scaled(silver, 1.12), Scaled(silver, 0.72));
  // Black lower strip with meters and piano keys.
  Panel(cr, 16, 112, 148, 34, 2, FromBytes(52, 52, 56), FromBytes(18, 18, 20));
  const Rgb amber = FromBytes(255, 196, 110);
  MiniMeter(cr, 22, 117, 24, 15, amber, -0.3);
  MiniMeter(cr, 50, 117, 24, 15, amber, -0.1);
  KeyRow(cr, 82, 120, 6, 10, 10, 2.5, FromBytes(40, 40, 44));
  SmallKnob(cr, 24, 140, 2.5, FromBytes(160, 160, 166));
  SmallKnob(cr, 34, 140, 2.5, FromBytes(160, 160, 166));
  const ReelStyle metal{FromBytes(200, 202, 208), 3, 0.85, true, 0.78};
  TapePath(cr, 48, 132, 74, 69, 111, 96);
  // The reels go after the tape line so its ends vanish under the flanges, and before the head
  // block so its guides stay on top.
  Reel(cr, 48, 74, 30, metal);
  Reel(cr, 132, 74, 30, metal);
  HeadBlock(cr, 90, 95, 30, 12, FromBytes(30, 30, 34));
}

// Studio console on casters: grey-blue transport on top, meters and cabinet below.
void AmericanConsole(cairo_t* cr) {
  FloorShadow(cr, 28, 152, 168);
  const Rgb grey = FromBytes(124, 136, 150);
  // The cabinet goes first; the electronics panel from y 88 to 114 and then the transport from 14
  // to 90 overlap the edge above each.
  Panel(cr, 30, 112, 120, 52, 2, Scaled(grey, 0.9), Scaled(grey, 0.55));  // cabinet
  for (double x : {36.0, 90.0}) {
    // Two door outlines, 52 by 40, are placed one unit into each half of the cabinet.
    RoundedRectPath(cr, x + 1, 118, 52, 40, 2);
    cairo_set_line_width(cr, 1.0);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.35);
    cairo_stroke(cr);
  }
  Caster(cr, 38, 170);
  Caster(cr, 142, 170);
  Panel(cr, 26, 88, 128, 26, 2, FromBytes(70, 74, 80), FromBytes(34, 36, 40));  // electronics
  const Rgb white = FromBytes(240, 240, 232);
  MiniMeter(cr, 38, 93, 26, 16, white, -0.25);
  MiniMeter(cr, 116, 93, 26, 16, white, -0.05);
  KeyRow(cr, 72, 96, 4, 7, 6, 2.5, FromBytes(170, 40, 30));
  SmallKnob(cr, 80, 108, 2.4, FromBytes(30, 30, 30));
  SmallKnob(cr, 100, 108, 2.4, FromBytes(30, 30, 30));
  Panel(cr, 20, 14, 140, 76, 3, Scaled(grey, 1.25), Scaled(grey, 0.75));  // transport
  const ReelStyle nab{FromBytes(214, 216, 220), 3, 0.8, false, 0.82};
  TapePath(cr, 52, 128, 46, 67, 113, 69);
  Reel(cr, 52, 46, 29, nab);
  Reel(cr, 128, 46, 29, nab);
  HeadBlock(cr, 90, 68, 34, 12, FromBytes(60, 62, 66));
}

// Grey deck with teak cheeks, smoked head cover and big black knobs.
void SwissDeck(cairo_t* cr) {
  FloorShadow(cr, 22, 158, 158);
  const Rgb teak = FromBytes(150, 86, 44);
  Panel(cr, 22, 22, 12, 134, 3, Scaled(teak, 1.15), Scaled(teak, 0.7));
  Panel(cr, 146, 22, 12, 134, 3, Scaled(teak, 1.15), Scaled(teak, 0.7));
  // Each cheek gets two grain curves, each a gentle S from top to bottom.
  for (double x : {25.0, 29.0, 149.0, 153.0}) {  // wood grain
    cairo_move_to(cr, x, 26);
    cairo_curve_to(cr, x + 1.5, 70, x - 1.5, 110, x + 0.5, 152);
    cairo_set_line_width(cr, 0.6);
    cairo_set_source_rgba(cr, 0.25, 0.12, 0.04, 0.45);
    cairo_stroke(cr);
  }
  const Rgb grey = FromBytes(186, 188, 186);
  Panel(cr, 34, 24, 112, 130, 1, Scaled(grey, 1.1), Scaled(grey, 0.72));
  // The darker control section overlays the bottom 48 units of the grey body.
  Panel(cr, 34, 106, 112, 48, 1, FromBytes(120, 122, 122), FromBytes(80, 82, 84));
  const Rgb face = FromBytes(236, 236, 230);
  MiniMeter(cr, 42, 112, 28, 17, face, -0.2);
  MiniMeter(cr, 74, 112, 28, 17, face, -0.35);
  SmallKnob(cr, 118, 120, 7.5, FromBytes(36, 36, 38));
  SmallKnob(cr, 50, 143, 4.5, FromBytes(36, 36, 38));
  SmallKnob(cr, 66, 143, 4.5, FromBytes(36, 36, 38));
  KeyRow(cr, 82, 138, 5, 9, 9, 2, FromBytes(60, 60, 62));
  const ReelStyle dark{FromBytes(70, 72, 76), 6, 0.75, false, 0.7};
  TapePath(cr, 62, 118, 56, 68, 112, 88);
  Reel(cr, 62, 56, 25, dark);
  Reel(cr, 118, 56, 25, dark);
  // With no head block here, the guides are drawn alone; the smoked cover drawn next hides the
  // tape between them.
  GuideRoller(cr, 68, 88);
  GuideRoller(cr, 112, 88);
  // Smoked head cover.
  RoundedRectPath(cr, 74, 82, 32, 16, 3);
  cairo_set_source_rgba(cr, 0.12, 0.1, 0.1, 0.85);
  cairo_fill(cr);
  RoundedRectPath(cr, 75, 83, 30, 5, 2);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
  cairo_fill(cr);
}

// Tall multitrack on casters with a meter bridge of many small meters.
void AmericanMultitrack(cairo_t* cr) {
  FloorShadow(cr, 26, 154, 170);
  const Rgb beige = FromBytes(196, 182, 156);
  const Rgb brown = FromBytes(92, 66, 46);
  Panel(cr, 30, 112, 120, 54, 2, Scaled(brown, 1.1), Scaled(brown, 0.6));  // cabinet
  // Twelve cards at a 9.3 step from x 36; the last ends at 145.3, inside the cabinet's right edge
  // of 150.
  for (int i = 0; i < 12; ++i) {  // channel cards
    cairo_rectangle(cr, 36 + i * 9.3, 118, 7, 42);
    cairo_set_source_rgba(cr, 0.85, 0.8, 0.7, 0.25);
    cairo_fill(cr);
    CirclePath(cr, 39.5 + i * 9.3, 124, 1.5);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_fill(cr);
  }
  Caster(cr, 36, 172);
  Caster(cr, 144, 172);
  Panel(cr, 24, 44, 132, 70, 3, Scaled(beige, 1.12), Scaled(beige, 0.7));  // transport
  const ReelStyle wide{FromBytes(200, 204, 210), 3, 0.8, false, 0.85};
  TapePath(cr, 56, 124, 74, 69, 111, 97);
  Reel(cr, 56, 74, 26, wide);
  Reel(cr, 124, 74, 26, wide);
  HeadBlock(cr, 90, 96, 30, 13, FromBytes(50, 48, 46));
  // Meter bridge on two posts: 24 track meters in two rows.
  for (double x : {40.0, 136.0}) {
    cairo_rectangle(cr, x, 38, 4, 7);
    cairo_set_source_rgb(cr, 0.2, 0.18, 0.16);
    cairo_fill(cr);
  }
  Panel(cr, 18, 8, 144, 32, 2, FromBytes(66, 58, 50), FromBytes(30, 26, 22));
  // Each meter a lit window with its needle; too small for a printed scale.
  const Rgb lit = FromBytes(250, 236, 190);
  for (int row = 0; row < 2; ++row) {
    for (int i = 0; i < 12; ++i) {
      // Twelve windows per row at an 11.6 step from x 22; the last ends at 158.6, inside the
      // bridge's edge at 162.
      const double x = 22 + i * 11.6, y = 12 + row * 14;
      cairo_rectangle(cr, x, y, 9, 10);
      FillVertical(cr, y, y + 10, lit, Scaled(lit, 0.82));
      cairo_new_path(cr);
      // (5i + 3·row) mod 9 gives a fixed spread of needles from 0.5 rad left to 0.3 rad right of
      // vertical; i 1 in the top row gives 5, which is a vertical needle.
      const double a = -kPi / 2.0 - 0.5 + 0.1 * ((i * 5 + row * 3) % 9);
      cairo_set_line_width(cr, 0.7);
      cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
      cairo_move_to(cr, x + 4.5, y + 9.5);
      cairo_line_to(cr, x + 4.5 + 8 * std::cos(a), y + 9.5 + 8 * std::sin(a));
      cairo_stroke(cr);
    }
  }
}

}  // namespace

Image DrawRecorderStrip() {
  const layout::StripSize& s = layout::kRecorders;
  // The table order fixes which machine appears in which frame of the strip.
  void (*const machines[])(cairo_t*) = {JapaneseDeck, AmericanConsole, SwissDeck, AmericanMultitrack};
  return DrawFrames(s.width, s.height, s.frames, [&](const Context& cr, int frame) {
    Backdrop(cr);
    // The backdrop is repainted for each frame before the machine is drawn over it.
    machines[frame](cr);
  });
}

}  // namespace artwork

/*
 * Drives the editor's graphics core through a TestGraphics, a TestPlug and RecordingControls that
 * append what they receive to a shared event log. The fixture owns one plug, one graphics object
 * bound to it and that log. Add hands back raw pointers to controls the graphics object then owns,
 * so tests can change them later. The tests cover bitmap creation and resizing, control numbering,
 * strip loading and frame drawing, text measuring and drawing, dirty collection and redraw, idle
 * pacing, mouse and key routing, parameter prompts and value updates. Draw and scratch bitmaps
 * exist only after CreateDrawBitmaps, so drawing tests call it first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "controls/IBitmapControl.h"
#include "graphics/IGraphics.h"
#include "graphics/StripList.h"
#include "graphics/TextFormat.h"
#include "tests/graphics/EditorTestDoubles.h"

namespace {

using Log = std::vector<std::string>;

class GraphicsCore : public ::testing::Test {
 protected:
  // Adds a recording control and returns it.
  RecordingControl* Add(const Rect& rect, int paramIndex = -1) {
    auto control = std::make_unique<RecordingControl>(&plug, rect, paramIndex, &events);
    // The raw pointer is taken before the move empties the unique_ptr. It stays valid for as long
    // as graphics owns the control.
    RecordingControl* raw = control.get();
    graphics.AddControl(std::move(control));
    return raw;
  }
  // Calls SetClean twice on every control. Tests that need a clean start use this, or the same
  // double call on a single control.
  void CleanAll() {
    for (int i = 0; i < graphics.NControls(); ++i) {
      graphics.GetControl(i)->SetClean();
      graphics.GetControl(i)->SetClean();
    }
  }

  // Declared before graphics, so the plug is already built when graphics takes its address in its
  // initialiser.
  TestPlug plug;
  TestGraphics graphics{&plug};
  Log events;
};

TEST_F(GraphicsCore, ConstructionDefaults) {
  // The fixture's graphics object keeps the default frame rate of 0, which becomes 30. An explicit
  // 60 is kept as given.
  EXPECT_EQ(graphics.FPS(), 30) << "fps 0 becomes 30";
  EXPECT_EQ(TestGraphics(&plug, 10, 10, 60).FPS(), 60);
  EXPECT_EQ(graphics.MouseCapture(), -1);
  EXPECT_EQ(graphics.DrawBitmap(), nullptr) << "bitmaps exist only once attached";
  graphics.CreateDrawBitmaps();
  ASSERT_NE(graphics.DrawBitmap(), nullptr);
  // Once created, the draw bitmap takes the editor's default size of 760 by 450, while the scratch
  // bitmap starts with width 0.
  EXPECT_EQ(graphics.DrawBitmap()->GetWidth(), 760);
  EXPECT_EQ(graphics.DrawBitmap()->GetHeight(), 450);
  ASSERT_NE(graphics.ScratchBitmap(), nullptr);
  EXPECT_EQ(graphics.ScratchBitmap()->GetWidth(), 0);
}

TEST_F(GraphicsCore, ResizeRecreatesTheBitmapsAndTellsThePlugin) {
  graphics.CreateDrawBitmaps();
  // Resize stores the new width, rebuilds the draw bitmap at 300 by 200 and sends the plug exactly
  // one resize notice.
  graphics.Resize(300, 200);
  EXPECT_EQ(graphics.Width(), 300);
  EXPECT_EQ(graphics.DrawBitmap()->GetWidth(), 300);
  EXPECT_EQ(graphics.DrawBitmap()->GetHeight(), 200);
  EXPECT_EQ(plug.Count("resize 300x200"), 1);
}

TEST_F(GraphicsCore, AddControlNumbersAndSetBackgroundShiftsEarlierControls) {
  RecordingControl* a = Add({10, 10, 20, 20});
  RecordingControl* b = Add({30, 30, 40, 40});
  EXPECT_EQ(a->Index(), 0);
  EXPECT_EQ(b->Index(), 1);
  // AddControl returns the new control's index, here 2 for the third control.
  EXPECT_EQ(graphics.AddControl(std::make_unique<RecordingControl>(&plug, Rect{0, 0, 1, 1}, -1, &events)), 2);

  // SetBackground builds an IBitmapControl from the strip and inserts it at index 0. Every earlier
  // control moves up one, so a and b go from 0 and 1 to 1 and 2, and the count becomes 4. The
  // expectations tie the id offset 450 to the background's height: its rect is {0,0,4,450},
  // unbound (-1), opaque and one frame.
  graphics.SetBackground(kTallStrip + 450, "bkg.png");
  ASSERT_EQ(graphics.NControls(), 4);
  EXPECT_EQ(a->Index(), 1);
  EXPECT_EQ(b->Index(), 2);
  EXPECT_EQ(graphics.GetControl(1), a);
  auto* background = dynamic_cast<IBitmapControl*>(graphics.GetControl(0));
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->Index(), 0);
  EXPECT_EQ(background->ParamIndex(), -1);
  EXPECT_EQ(background->Blend().method, kBlendOpaque);
  EXPECT_EQ(background->GetRect(), (Rect{0, 0, 4, 450}));
  EXPECT_EQ(background->Strip().frames, 1);
}

TEST_F(GraphicsCore, EachResourceIsDecodedOncePerProcessButEveryCallMakesAStrip) {
  // LoadCount counts decodes per resource id across all TestGraphics objects. A second graphics
  // object with another name and frame count therefore reuses the same bitmap, while each call
  // still adds one strip to the process-wide StripList. The expectations tie the id offset 84 to
  // the strip's height, with width 4.
  constexpr int id = kTallStrip + 84;
  const int stripsBefore = StripList::Instance().Count();
  const BitmapStrip first = graphics.LoadBitmapStrip(id, "button.png", 2, false);
  TestGraphics other(&plug);
  const BitmapStrip second = other.LoadBitmapStrip(id, "another name", 3, false);
  EXPECT_EQ(TestGraphics::LoadCount(id), 1);
  EXPECT_EQ(first.bitmap, second.bitmap);
  EXPECT_EQ(first.width, 4);
  EXPECT_EQ(first.height, 84);
  EXPECT_EQ(first.frames, 2);
  EXPECT_EQ(second.frames, 3);
  EXPECT_EQ(StripList::Instance().Count(), stripsBefore + 2);

  // A resource that cannot be loaded gives an empty strip, and is not tried again.
  const BitmapStrip missing = graphics.LoadBitmapStrip(4242, "missing.png", 1, false);
  EXPECT_EQ(missing.bitmap, nullptr);
  EXPECT_EQ(missing.width, 0);
  // A second request for the failed id still leaves its count at 1, so the failure is remembered.
  graphics.LoadBitmapStrip(4242, "missing.png", 1, false);
  EXPECT_EQ(TestGraphics::LoadCount(4242), 1);
}

// One row of the frame table: the strip to load, the frame to draw, and the x,y offset inside the
// strip that this frame should come from.
struct FrameCase {
  const char* name;
  int resource;
  int frames;
  bool horizontal;
  int frame;
  int offsetX;
  int offsetY;
};

TEST_F(GraphicsCore, DrawBitmapFrameReadsTheFrameOffsetTable) {
  // Offsets are frame size times (frame - 1). A vertical 73-frame strip 8760 high has 120-pixel
  // frames, so frame 73 starts at 72*120 = 8640 and frame 37 at 36*120 = 4320. A 12-wide strip of
  // 3 side-by-side frames has 4-pixel frames, so frame 3 is at x 8 and frame 2 at x 4.
  const FrameCase cases[] = {
      {"knob strip, frame 73", kTallStrip + 8760, 73, false, 73, 0, 8640},
      {"knob strip, frame 37", kTallStrip + 8760, 73, false, 37, 0, 4320},
      {"knob strip, frame 1", kTallStrip + 8760, 73, false, 1, 0, 0},
      {"one-frame strip ignores the frame", kTallStrip + 8760, 1, false, 5, 0, 0},
      {"side by side, frame 3 of 3", kWideStrip + 12, 3, true, 3, 8, 0},
      {"side by side, frame 2 of 3", kWideStrip + 12, 3, true, 2, 4, 0},
  };
  graphics.CreateDrawBitmaps();
  for (const auto& c : cases) {
    const BitmapStrip strip = graphics.LoadBitmapStrip(c.resource, "strip.png", c.frames, c.horizontal);
    // Each case draws into a fresh 40 by 40 target, so pixels from earlier cases cannot leak into
    // later ones.
    TestGraphics target(&plug, 40, 40);
    target.CreateDrawBitmaps();
    target.DrawArea({0, 0, 40, 40});  // sets the draw area (no controls: nothing else happens)
    // The object made with new is handed straight to a unique_ptr, and the target takes ownership
    // of it.
    auto* background = new IBitmapControl(&plug, 0, 0, strip, kBlendOpaque);
    target.AddControl(std::unique_ptr<IControl>(background));
    // Now that a control exists, this call paints the background, and DrawBitmapFrame then draws
    // over it.
    target.DrawArea({0, 0, 40, 40});
    target.DrawBitmapFrame(strip, {10, 10, 14, 14}, c.frame, nullptr);
    // Pixel (10,10) is the top-left of the destination rect {10,10,14,14}. It must hold the strip
    // pixel at the frame's offset, and SyntheticPixel gives the value expected there.
    const LICE_pixel got = target.DrawBitmap()->GetBits()[10 * target.DrawBitmap()->GetRowSpan() + 10];
    EXPECT_EQ(got, SyntheticPixel(c.offsetX, c.offsetY)) << c.name;
  }
}

TEST_F(GraphicsCore, DrawBitmapFrameClipsToTheDrawArea) {
  graphics.CreateDrawBitmaps();
  const BitmapStrip strip = graphics.LoadBitmapStrip(kTallStrip + 16, "s.png", 1, false);
  Add({0, 0, 1, 1});
  // The draw area starts at (12,12), two pixels inside the destination {10,10,14,26}. Target
  // pixels map to source pixels minus (10,10): (12,12) gives (2,2) and (13,25) gives (3,15). Pixel
  // (11,11) lies outside the area and stays 0.
  graphics.DrawArea({12, 12, 30, 30});
  ASSERT_EQ(graphics.DrawRect(), (Rect{12, 12, 30, 30}));
  graphics.DrawBitmapFrame(strip, {10, 10, 14, 26}, 1, nullptr);
  LICE_SysBitmap& bitmap = *graphics.DrawBitmap();
  auto at = [&](int x, int y) { return bitmap.GetBits()[y * bitmap.GetRowSpan() + x]; };
  EXPECT_EQ(at(11, 11), 0u) << "outside the draw area";
  EXPECT_EQ(at(12, 12), SyntheticPixel(2, 2));
  EXPECT_EQ(at(13, 25), SyntheticPixel(3, 15));
}

// Loads the real knob strip: 73 frames in 8760 rows, so each frame is 120 pixels high. Frame 73,
// drawn opaque at (0,0), must match source row 8640 + y pixel for pixel, which is 72 frames of 120
// rows.
TEST_F(GraphicsCore, RealKnobStripFrame73ComesFromRow8640) {
  const BitmapStrip knob = graphics.LoadBitmapStrip(105, "resources/img/knob.png", 73, false);
  ASSERT_NE(knob.bitmap, nullptr);
  TestGraphics target(&plug, 120, 120);
  target.CreateDrawBitmaps();
  target.AddControl(std::make_unique<IBitmapControl>(&plug, 0, 0, knob, kBlendOpaque));
  target.DrawArea({0, 0, 120, 120});
  const ChannelBlend opaque{kBlendOpaque, 1.0f};
  target.DrawBitmapFrame(knob, {0, 0, 120, 120}, 73, &opaque);
  LICE_IBitmap& source = *knob.bitmap;
  LICE_SysBitmap& drawn = *target.DrawBitmap();
  for (int y = 0; y < 120; ++y) {
    for (int x = 0; x < 120; ++x) {
      // ASSERT stops at the first mismatch, so a wrong frame reports one pixel instead of up to
      // 14400.
      ASSERT_EQ(drawn.GetBits()[y * drawn.GetRowSpan() + x], source.GetBits()[(8640 + y) * source.GetRowSpan() + x])
          << x << "," << y;
    }
  }
}

// A font that answers a fixed measure and records what it was asked.
class FixedFont : public LICE_IFont {
 public:
  void AttachFont(PlatformFont*, int) override {}
  // std::exchange stores the new colour and returns the previous one, which is what a setter
  // reporting the old colour needs.
  LICE_pixel SetTextColour(LICE_pixel c) override { return std::exchange(colour, c); }
  LICE_pixel SetBackgroundColour(LICE_pixel c) override { return c; }
  LICE_pixel SetEffectColour(LICE_pixel c) override { return c; }
  int SetBackgroundMode(int m) override { return m; }
  void SetCombineMode(int, float) override {}
  // Records the format, length and target of every call. With DT_CALCRECT it writes a fixed 39 by
  // 17 box into rect, and it always answers 17.
  int RenderText(LICE_IBitmap* bitmap, const char*, int length, Rect* rect, int format) override {
    formats.push_back(format);
    lengths.push_back(length);
    drewInto = bitmap;
    if (format & DT_CALCRECT) *rect = Rect{0, 0, 39, 17};
    return 17;
  }
  LICE_pixel TextColour() const override { return colour; }
  PlatformFont* Font() const override { return nullptr; }
  int LineHeight() const override { return 17; }

  // The last text colour set. The DrawText tests compare it with the style's packed colour.
  LICE_pixel colour = 0;
  std::vector<int> formats;
  std::vector<int> lengths;
  LICE_IBitmap* drewInto = nullptr;
};

// MeasureText must ask the font once, with DT_CALCRECT and no bitmap, then place the 39 by 17
// result in r by alignment. The top stays 322 and the bottom becomes 339. Right alignment starts
// at 144 - 39 = 105 and left at 24. Centre starts at the midpoint 84 minus 39/2 rounded down to
// 19, giving 65.
TEST_F(GraphicsCore, MeasureTextPlacesTheMeasuredSizeByAlignment) {
  struct Case {
    int align;
    Rect expected;
  } cases[] = {
      {kAlignCenter, {65, 322, 104, 339}},
      {kAlignRight, {105, 322, 144, 339}},
      {kAlignLeft, {24, 322, 63, 339}},
  };
  for (const auto& c : cases) {
    // A fresh font per case, so formats holds only that case's single call.
    FixedFont font;
    TextStyle style;
    style.align = c.align;
    style.cachedFont = &font;
    Rect r{24, 322, 144, 341};
    EXPECT_TRUE(graphics.MeasureText(style, "-3.3 dB", r));
    EXPECT_EQ(r, c.expected) << "align " << c.align;
    ASSERT_EQ(font.formats.size(), 1u);
    EXPECT_TRUE(font.formats[0] & DT_CALCRECT);
    EXPECT_EQ(font.drewInto, nullptr) << "measuring draws nothing";
  }
}

// Every case expects the same base flags plus at most one extra bit. Centre and right alignment
// add their DT bits, left adds none, valign 1 adds DT_BOTTOM, and the alpha-128 colour adds
// kTextUseColourAlpha. The text length is passed as -1, the style's packed colour is set, and the
// draw bitmap is the target.
TEST_F(GraphicsCore, DrawTextPassesTheFormatFlagsAndColour) {
  graphics.CreateDrawBitmaps();
  struct Case {
    const char* name;
    int align;
    int valign;
    int alpha;
    int format;
  } cases[] = {
      {"centred", kAlignCenter, 0, 255, 0x124 | DT_CENTER},
      {"right", kAlignRight, 0, 255, 0x124 | DT_RIGHT},
      {"left, bottom", kAlignLeft, 1, 255, 0x124 | DT_BOTTOM},
      {"translucent colour", kAlignLeft, 0, 128, 0x124 | kTextUseColourAlpha},
  };
  for (const auto& c : cases) {
    FixedFont font;
    TextStyle style;
    style.align = c.align;
    style.valign = c.valign;
    style.color = Color{c.alpha, 1, 2, 3};
    style.cachedFont = &font;
    Rect r{0, 0, 100, 20};
    EXPECT_TRUE(graphics.DrawText(style, "x", r, false)) << c.name;
    ASSERT_EQ(font.formats.size(), 1u) << c.name;
    EXPECT_EQ(font.formats[0], c.format) << c.name;
    EXPECT_EQ(font.lengths[0], -1) << c.name;
    EXPECT_EQ(font.colour, style.color.Packed()) << c.name;
    EXPECT_EQ(font.drewInto, graphics.DrawBitmap()) << c.name;
    EXPECT_EQ(r, (Rect{0, 0, 100, 20})) << "drawing keeps the rectangle";
  }
  FixedFont font;
  TextStyle style;
  style.cachedFont = &font;
  Rect r{};
  // Empty text and null text both return true without a single call to the font.
  EXPECT_TRUE(graphics.DrawText(style, "", r, false));
  EXPECT_TRUE(graphics.DrawText(style, nullptr, r, false));
  EXPECT_TRUE(font.formats.empty()) << "an empty text asks nothing of the font";
}

// GetCachedFont stores the font in the style's cachedFont and shares one font per key, even across
// graphics objects. Quality is outside the key, while size and style are part of it. The font's
// line height equals the size, 15.
TEST_F(GraphicsCore, CachedFontsAreSharedByKeyAndRememberedByTheStyle) {
  TextStyle a;
  a.size = 15;
  TextStyle b = a;
  b.quality = kQualityAntiAlias;  // not part of the key
  TextStyle c = a;
  c.size = 16;
  TextStyle d = a;
  d.style = kTextBold;
  LICE_IFont* fa = graphics.GetCachedFont(a);
  ASSERT_NE(fa, nullptr);
  EXPECT_EQ(a.cachedFont, fa);
  EXPECT_EQ(TestGraphics(&plug).GetCachedFont(b), fa);
  EXPECT_NE(graphics.GetCachedFont(c), fa);
  EXPECT_NE(graphics.GetCachedFont(d), fa);
  EXPECT_EQ(fa->LineHeight(), 15);

  // Size 0 yields no font, so DrawText returns false and cachedFont stays null.
  TextStyle impossible;
  impossible.size = 0;
  Rect r{0, 0, 10, 10};
  EXPECT_FALSE(graphics.DrawText(impossible, "x", r, false)) << "no font, nothing drawn";
  EXPECT_EQ(impossible.cachedFont, nullptr);
}

// Uses the real embedded font. The draw bitmap is filled with white and the text is drawn into
// {54,420,138,432}. More than 20 pixels in a margin around that rect must change, and none in rows
// 0 to 399 may.
TEST_F(GraphicsCore, DrawTextRendersWithTheEmbeddedFace) {
  graphics.CreateDrawBitmaps();
  LICE_SysBitmap& bitmap = *graphics.DrawBitmap();
  for (int i = 0; i < bitmap.GetRowSpan() * bitmap.GetHeight(); ++i) bitmap.GetBits()[i] = 0xFFFFFFFF;
  TextStyle style;
  style.size = 15;
  style.color = Color{255, 64, 64, 64};
  Rect r{54, 420, 138, 432};
  ASSERT_TRUE(graphics.DrawText(style, "v1.1.3", r, false));
  int inked = 0;
  for (int y = 410; y < 445; ++y)
    for (int x = 40; x < 150; ++x) inked += bitmap.GetBits()[y * bitmap.GetRowSpan() + x] != 0xFFFFFFFF;
  EXPECT_GT(inked, 20);
  int outside = 0;
  for (int i = 0; i < bitmap.GetRowSpan() * 400; ++i) outside += bitmap.GetBits()[i] != 0xFFFFFFFF;
  EXPECT_EQ(outside, 0);
}

TEST_F(GraphicsCore, CollectDirtyUnitesAndDrawAreaRedrawsEverythingMeetingInOrder) {
  Add({0, 0, 760, 450});      // 0 background
  Add({20, 14, 270, 139});    // 1 left meter
  Add({280, 14, 530, 139});   // 2 right meter
  Add({300, 200, 310, 210});  // 3 clean, inside the union
  Add({530, 50, 540, 60});    // 4 clean, its left edge on the union's right edge
  Add({600, 300, 610, 310});  // 5 clean, outside
  RecordingControl* hidden = Add({100, 100, 110, 110});  // 6 hidden
  hidden->Hide(true);
  CleanAll();
  // After the clean-up only the background and the two meters are dirty.
  for (int i : {0, 1, 2}) graphics.GetControl(i)->SetDirty(false);

  Rect area{};
  // CollectDirty returns true and unites the dirty rects. The full-size background alone makes the
  // union the whole editor.
  ASSERT_TRUE(graphics.CollectDirty(area));
  EXPECT_EQ(area, (Rect{0, 0, 760, 450}));
  graphics.GetControl(0)->SetClean();
  graphics.GetControl(0)->SetClean();
  area = Rect{};
  // With the background cleaned, the union is left 20 and top 14 from meter 1, and right 530 and
  // bottom 139 from meter 2.
  ASSERT_TRUE(graphics.CollectDirty(area));
  EXPECT_EQ(area, (Rect{20, 14, 530, 139})) << "two meters";

  events.clear();
  Add({0, 0, 1, 1});  // 7, elsewhere; clean
  graphics.GetControl(7)->SetClean();
  graphics.CreateDrawBitmaps();
  // DrawArea draws, in index order, every visible control that meets the area: the background,
  // both meters and control 4. Control 4's left edge at 530 only touches the area's right edge, so
  // touching counts. Control 3 (rows 200 to 210, below 139), control 5, hidden control 6 and
  // control 7 at (0,0) are skipped. The area is presented once, and hidden controls end up clean
  // as well.
  EXPECT_TRUE(graphics.DrawArea({20, 14, 530, 139}));
  EXPECT_EQ(events, (Log{"0 draw", "1 draw", "2 draw", "4 draw"}));
  EXPECT_EQ(graphics.presented, (std::vector<Rect>{{20, 14, 530, 139}}));
  EXPECT_FALSE(hidden->IsDirty()) << "hidden controls are cleaned too";
}

TEST_F(GraphicsCore, DrawAreaWithoutControlsPresentsNothing) {
  // Even without controls DrawArea returns true, but nothing is presented.
  EXPECT_TRUE(graphics.DrawArea({0, 0, 10, 10}));
  EXPECT_TRUE(graphics.presented.empty());
}

TEST_F(GraphicsCore, IdleRunsOnEverySecondQuietTick) {
  Add({0, 0, 10, 10});
  CleanAll();
  std::vector<int> idleAfter;
  // Each CollectDirty call with nothing dirty is a quiet tick. The plug idles on ticks 2, 4 and 6,
  // giving counts 0,1,1,2,2,3, and the control idles each time the plug does.
  for (int tick = 1; tick <= 6; ++tick) {
    Rect r{};
    EXPECT_FALSE(graphics.CollectDirty(r));
    idleAfter.push_back(plug.Count("idle"));
  }
  EXPECT_EQ(idleAfter, (std::vector<int>{0, 1, 1, 2, 2, 3}));
  EXPECT_EQ(std::count(events.begin(), events.end(), "0 idle"), 3) << "controls idle with the plug-in";

  // A quiet tick, a dirty one, then quiet again: the count starts over.
  Rect r{};
  // This quiet tick follows the idle of tick 6, so it starts a new pair and runs no idle.
  graphics.CollectDirty(r);
  graphics.GetControl(0)->SetDirty(false);
  EXPECT_TRUE(graphics.CollectDirty(r));
  graphics.GetControl(0)->SetClean();
  graphics.GetControl(0)->SetClean();
  // First quiet tick after the dirty one, so no idle; the next call makes the count 4.
  graphics.CollectDirty(r);
  EXPECT_EQ(plug.Count("idle"), 3);
  graphics.CollectDirty(r);
  EXPECT_EQ(plug.Count("idle"), 4);
}

TEST_F(GraphicsCore, HitsGoToTheTopmostVisibleActiveControl) {
  Add({0, 0, 100, 100});                            // 0 background
  Add({10, 10, 50, 50});                            // 1
  RecordingControl* top = Add({30, 30, 70, 70});    // 2, added later: on top
  // FindControlAt checks the last added control first, so control 2 wins at (40,40), where it
  // overlaps control 1. (100,100) misses the background {0,0,100,100}, so the right and bottom
  // edges are excluded.
  EXPECT_EQ(graphics.FindControlAt(40, 40, false), 2);
  EXPECT_EQ(graphics.FindControlAt(20, 20, false), 1);
  EXPECT_EQ(graphics.FindControlAt(90, 90, false), 0) << "the background can be hit";
  EXPECT_EQ(graphics.FindControlAt(100, 100, false), -1);
  top->GrayOut(true);
  EXPECT_EQ(graphics.FindControlAt(40, 40, false), 1) << "greyed controls ignore the mouse";
  top->GrayOut(false);
  top->Hide(true);
  EXPECT_EQ(graphics.FindControlAt(40, 40, false), 1) << "hidden controls are not hit";

  // The mouse down on control 1 captures it. While it is captured, FindControlAt returns it for
  // any point, even (95,95) outside its rect.
  graphics.OnMouseDown(20, 20, {});
  EXPECT_EQ(graphics.FindControlAt(95, 95, false), 1) << "the captured control takes everything";
}

TEST_F(GraphicsCore, MouseGestureOnABoundControl) {
  Add({0, 0, 100, 100});
  Add({10, 10, 50, 50}, kTestInput);
  graphics.OnMouseDown(20, 20, MouseMods{true});
  EXPECT_EQ(graphics.MouseCapture(), 1);
  // Drag deltas are measured from the previous position: 25,17 is 5,-3 from the down, and 200,300
  // is 175,283 from there. The up releases the capture, so the later drag reaches nobody.
  graphics.OnMouseDrag(20, 20, {});  // no movement: ignored
  graphics.OnMouseDrag(25, 17, {});
  graphics.OnMouseDrag(200, 300, {});  // outside: the capture still gets it
  graphics.OnMouseUp(200, 300, {});
  EXPECT_EQ(graphics.MouseCapture(), -1);
  graphics.OnMouseDrag(201, 300, {});  // no capture: ignored
  EXPECT_EQ(events, (Log{"1 down 20,20", "1 drag 25,17 by 5,-3", "1 drag 200,300 by 175,283", "1 up 200,300"}));
  // For a bound control, one begin notice at the down and one end notice at the up bracket the
  // whole gesture.
  EXPECT_EQ(plug.log, (Log{"begin 0", "end 0"}));
}

TEST_F(GraphicsCore, MouseOnUnboundControlsAndEmptySpace) {
  Add({10, 10, 50, 50});
  // (5,5) hits no control, so nothing captures. The unbound control still gets its down, up and
  // the wheel inside it, while the wheel at (60,60) hits nothing.
  graphics.OnMouseDown(5, 5, {});
  EXPECT_EQ(graphics.MouseCapture(), -1);
  graphics.OnMouseDown(20, 20, {});
  graphics.OnMouseUp(20, 20, {});
  graphics.OnMouseWheel(30, 30, {}, -2);
  graphics.OnMouseWheel(60, 60, {}, 1);
  EXPECT_EQ(events, (Log{"0 down 20,20", "0 up 20,20", "0 wheel -2"}));
  EXPECT_TRUE(plug.log.empty()) << "no host edit without a parameter";
}

// A host view link that reports hostModifiers, records each parameter offer and answers every
// offer with result.
class RecordingContainer : public IViewContainerLink {
 public:
  std::uint32_t GetModifiers() override { return hostModifiers; }
  int HandleParameterMouseDown(const char* paramId, std::uint32_t modifiers) override {
    offers.emplace_back(paramId, modifiers);
    return result;
  }
  std::uint32_t hostModifiers = 0;
  // Non-zero means the host declines the click; 0 means the host takes it.
  int result = 1;
  std::vector<std::pair<std::string, std::uint32_t>> offers;
};

TEST_F(GraphicsCore, BoundMouseDownsAreOfferedToTheHostFirst) {
  RecordingContainer container;
  graphics.SetViewContainer(&container);
  Add({0, 0, 100, 100});
  Add({10, 10, 50, 50}, kTestDeck);
  // The host's modifier bits are merged with the bits derived from MouseMods in the offer.
  container.hostModifiers = 0x40;

  graphics.OnMouseDown(90, 90, {});  // background: no parameter, not offered
  graphics.OnMouseUp(90, 90, {});
  EXPECT_TRUE(container.offers.empty());

  graphics.OnMouseDown(20, 20, MouseMods{false, true, true, true, true});
  ASSERT_EQ(container.offers.size(), 1u);
  EXPECT_EQ(container.offers[0].first, "2") << "the host's identifier is the index plus one";
  EXPECT_EQ(container.offers[0].second, 0x40u | 1u | 4u | 8u | 16u);
  // When the host declines, the begin notice is still sent for the bound control.
  EXPECT_EQ(plug.log, (Log{"begin 1"})) << "the host declined";
  graphics.OnMouseUp(20, 20, {});

  // The host takes it: the control sees nothing, but the capture stays.
  container.result = 0;
  events.clear();
  plug.log.clear();
  graphics.OnMouseDown(20, 20, {});
  EXPECT_EQ(graphics.MouseCapture(), 1);
  graphics.OnMouseDrag(22, 20, {});
  graphics.OnMouseUp(22, 20, {});
  EXPECT_EQ(events, (Log{"1 drag 22,20 by 2,0", "1 up 22,20"}));
  // Only the end notice appears, because the down taken by the host sent no begin.
  EXPECT_EQ(plug.log, (Log{"end 1"}));
}

TEST_F(GraphicsCore, DoubleClickRouting) {
  Add({0, 0, 100, 100});
  RecordingControl* single = Add({10, 10, 30, 30}, kTestInput);
  single->SetDoubleClickAsSingle(true);
  Add({50, 50, 70, 70}, kTestInput);

  // Control 2 lacks the double-as-single flag. It receives a double event, and the call returns
  // false without capturing. Control 1 has the flag, so its double click becomes an ordinary down
  // that captures and returns true. Empty space returns false.
  EXPECT_FALSE(graphics.OnMouseDoubleClick(60, 60, {}));
  EXPECT_EQ(graphics.MouseCapture(), -1) << "the window host does not capture";
  EXPECT_TRUE(graphics.OnMouseDoubleClick(20, 20, {}));
  EXPECT_EQ(graphics.MouseCapture(), 1);
  EXPECT_FALSE(graphics.OnMouseDoubleClick(200, 200, {}));
  EXPECT_EQ(events, (Log{"2 double", "1 down 20,20"}));
  EXPECT_TRUE(plug.log.empty()) << "double clicks send no host notification";
}

TEST_F(GraphicsCore, KeysGoToTheControlOrTheKeyCatcher) {
  Add({0, 0, 100, 100});
  RecordingControl* knob = Add({10, 10, 30, 30});
  // At (20,20) the knob is offered the key and logs it, even though it declines and the call
  // returns false. The background at (90,90) logs nothing.
  EXPECT_FALSE(graphics.OnKeyDown(20, 20, kKeyA));
  EXPECT_FALSE(graphics.OnKeyDown(90, 90, kKeySpace)) << "background without a key catcher";
  knob->takesKeys = true;
  EXPECT_TRUE(graphics.OnKeyDown(20, 20, kKeyUp));

  auto catcher = std::make_unique<RecordingControl>(&plug, Rect{}, -1, &events);
  catcher->takesKeys = true;
  graphics.SetKeyCatcher(std::move(catcher));
  // The key catcher, with index -1, handles a key at a point where no control takes it.
  EXPECT_TRUE(graphics.OnKeyDown(90, 90, kKey0));
  EXPECT_EQ(events, (Log{"1 key 15", "1 key 1", "-1 key 5"}));
}

TEST_F(GraphicsCore, PromptForAChoiceShowsItsItemsWithTheCurrentOneChecked) {
  plug.Param(kTestDeck)->SetValue(5);
  auto* control = Add({603, 198, 721, 216}, kTestDeck);
  // The deck parameter holds 5, so its menu lists all 8 names with item 5 checked and is placed at
  // the control's rect. With no choice made, nothing reaches the host.
  graphics.PromptForParameter(control, plug.Param(kTestDeck), control->GetRect());
  ASSERT_EQ(graphics.shownMenus.size(), 1u);
  const auto& items = graphics.shownMenus[0];
  ASSERT_EQ(items.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(items[static_cast<std::size_t>(i)].first, kDeckNames[i]);
    EXPECT_EQ(items[static_cast<std::size_t>(i)].second, i == 5 ? kItemChecked : 0) << i;
  }
  EXPECT_EQ(graphics.menuRect, control->GetRect());
  EXPECT_TRUE(plug.hostValues.empty()) << "closing without a choice changes nothing";

  graphics.menuChoice = 7;
  // Choosing item 7, the last of 8, sends the host the normalised value 7/7 = 1.0, sets the
  // parameter to 7 and the control to 1.0.
  graphics.PromptForParameter(control, plug.Param(kTestDeck), control->GetRect());
  ASSERT_EQ(plug.hostValues.size(), 1u);
  EXPECT_EQ(plug.hostValues[0], std::make_pair(static_cast<int>(kTestDeck), 1.0));
  EXPECT_EQ(plug.Param(kTestDeck)->Value(), 7.0);
  EXPECT_EQ(control->Value(), 1.0);
}

TEST_F(GraphicsCore, PromptForASwitchUsesItsTextsAndForARealOpensAnEntry) {
  auto* bypass = Add({0, 0, 10, 10}, kTestBypass);
  // A switch shows its two texts, with the current off state checked.
  graphics.PromptForParameter(bypass, plug.Param(kTestBypass), bypass->GetRect());
  ASSERT_EQ(graphics.shownMenus.size(), 1u);
  EXPECT_EQ(graphics.shownMenus[0],
            (std::vector<std::pair<std::string, int>>{{"off", kItemChecked}, {"on", 0}}));

  auto* hiss = Add({440, 413, 490, 431}, kTestHiss);
  hiss->GetTextStyle().size = 12;
  // A real-valued parameter opens a text entry instead. The entry holds the current value's text,
  // the rect passed in rather than the control's, and the control's text size.
  graphics.PromptForParameter(hiss, plug.Param(kTestHiss), {1, 2, 3, 4});
  ASSERT_EQ(graphics.entries.size(), 1u);
  EXPECT_EQ(graphics.entries[0].text, "-76");
  EXPECT_EQ(graphics.entries[0].control, hiss);
  EXPECT_EQ(graphics.entries[0].param, plug.Param(kTestHiss));
  EXPECT_EQ(graphics.entries[0].rect, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(graphics.entries[0].styleSize, 12);

  // A null control or null parameter opens nothing, so the entry count stays 1.
  graphics.PromptForParameter(nullptr, plug.Param(kTestHiss), {});
  graphics.PromptForParameter(hiss, nullptr, {});
  EXPECT_EQ(graphics.entries.size(), 1u);
}

TEST_F(GraphicsCore, UpdateParameterControlsNormalisesAndReachesAuxBindings) {
  auto* input = Add({0, 0, 10, 10}, kTestInput);
  auto* listener = Add({0, 0, 10, 10}, -1);
  listener->AddAuxParam(kTestOutput);
  // The unflagged 9.0 reaches the bound control as 0.75. The flagged 0.25 reaches the aux binding
  // unchanged and leaves the listener's own value at 0. Unknown index 99 changes nothing.
  graphics.UpdateParameterControls(kTestInput, 9.0, false);
  EXPECT_DOUBLE_EQ(input->Value(), 0.75);
  graphics.UpdateParameterControls(kTestOutput, 0.25, true);
  EXPECT_DOUBLE_EQ(listener->AuxValue(0), 0.25);
  EXPECT_EQ(listener->Value(), 0.0);
  graphics.UpdateParameterControls(99, 1.0, false);  // no such parameter: ignored
}

TEST(GraphicsAttach, AttachingGivesEveryBoundControlItsFirstValueAsDefault) {
  TestPlug plug;
  plug.Param(kTestHiss)->SetValue(-80.0);
  auto graphics = std::make_unique<TestGraphics>(&plug);
  auto hiss = std::make_unique<RecordingControl>(&plug, Rect{0, 0, 10, 10}, kTestHiss, nullptr);
  RecordingControl* hissControl = hiss.get();
  graphics->AddControl(std::move(hiss));
  TestGraphics* raw = graphics.get();
  // AttachEditor takes ownership, becomes the plug's GUI, creates the draw bitmaps and sets each
  // bound control's value and default from its parameter: -80 becomes 0.5.
  plug.AttachEditor(std::move(graphics));
  ASSERT_EQ(plug.GetGUI(), raw);
  ASSERT_NE(raw->DrawBitmap(), nullptr);
  EXPECT_DOUBLE_EQ(hissControl->Value(), 0.5);
  EXPECT_DOUBLE_EQ(hissControl->DefaultValue(), 0.5);

  plug.Param(kTestHiss)->SetValue(-60.0);
  // Refreshing moves the value to 1.0 for -60, but the default keeps the value seen when the
  // editor was attached.
  plug.RefreshEditorValues();
  EXPECT_DOUBLE_EQ(hissControl->Value(), 1.0) << "real values are normalised";
  EXPECT_DOUBLE_EQ(hissControl->DefaultValue(), 0.5);
}

}  // namespace

/*
 * Checks the cairo text part and the drop-down fields that draw through it. A LooseText draws into
 * a Paper, which is a white RGB24 cairo surface. The tests then compare the bounding box of
 * non-white pixels with the text extents, font extents and pen position that the part reports.
 * They cover every pairing of horizontal and vertical alignment, plus empty text, a part with no
 * face loaded and a null context. The DropdownDrawing fixture gives a test editor a canvas as its
 * text layer and adds fields bound to that canvas. It then reads the editor's drawn pixels to
 * check labels, text size, clipping, rebinding after a resize and mouse handling.
 */
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <memory>
#include <string>

#include "controls/ICairoDropdown.h"
#include "graphics/ycairo_canvas.h"
#include "graphics/ycairo_text.h"
#include "tests/controls/AttachedEditor.h"

namespace {

// The white that every surface here starts as, in the low 24 bits of a pixel. Ink scans mask off
// the top byte before comparing because RGB24 leaves that byte unused.
constexpr LICE_pixel kPaper = 0xFFFFFFu;

// A text part on its own, drawing into a white RGB24 surface of its own.
class LooseText : public ycairo_text {
 public:
  // Loads a face so DrawTextIn has something to draw with. The Unloaded part further down shows
  // that without this step nothing reaches the surface.
  LooseText() : ycairo_text(nullptr) { LoadFontResource(107, 10, "resources/Arial.ttf"); }
};

// The bounding box of non-paper pixels. It starts inverted, so the first inked pixel sets all four
// edges. right only becomes 1 or more once a pixel is found, so Any() is false for a blank area.
struct Ink {
  int left = 1 << 30;
  int top = 1 << 30;
  int right = -1;   // exclusive
  int bottom = -1;  // exclusive
  bool Any() const { return right >= 0; }
};

// Owns one cairo image surface and a context on it, and paints the whole surface white at once.
// Copying is deleted because the destructor frees both, and a copy would free them twice.
class Paper {
 public:
  Paper(int width, int height)
      : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height)), context(cairo_create(surface)) {
    cairo_set_source_rgb(context, 1, 1, 1);
    cairo_paint(context);
  }
  ~Paper() {
    cairo_destroy(context);
    cairo_surface_destroy(surface);
  }
  Paper(const Paper&) = delete;
  Paper& operator=(const Paper&) = delete;

  // Scans area, whose right and bottom edges are exclusive, and returns the box around every pixel
  // that is not paper white. The area must lie inside the surface because rows are read from the
  // raw data without bounds checks.
  Ink InkInside(const Rect& area) {
    // Makes cairo finish pending drawing into the image memory before the raw bytes are read.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    Ink ink;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        // Rows may be padded, so the row offset uses the stride rather than width times 4. Each
        // RGB24 pixel is one 32-bit word.
        const auto p = *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
        if ((p & 0xFFFFFFu) == kPaper) continue;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
    }
    return ink;
  }
  // The whole surface, from (0,0) to the surface's width and height.
  Ink AllInk() { return InkInside({0, 0, cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface)}); }

  cairo_surface_t* surface;
  cairo_t* context;
};

constexpr Color kBlack{255, 0, 0, 0};
// Hinting may move an outline by up to a pixel; anti-aliasing touches one more.
constexpr double kInkTolerance = 1.5;

struct PlacementCase {
  int hAlign;
  int vAlign;
};

class CairoTextPlacement : public ::testing::TestWithParam<PlacementCase> {};

// Draws "Hgj" at 20 px into a 150 by 50 rectangle for one alignment pairing. It then checks the
// computed placement exactly and the real ink within kInkTolerance.
TEST_P(CairoTextPlacement, InkAndPenFollowTheAlignment) {
  const PlacementCase c = GetParam();
  const Rect rect{20, 10, 170, 60};
  Paper paper(200, 80);
  LooseText text;
  text.DrawTextIn(paper.context, "Hgj", 20.0, kBlack, rect, c.hAlign, c.vAlign);
  const cairo_text_extents_t& te = text.TextExtents();
  const cairo_font_extents_t& fe = text.FontExtents();
  ASSERT_GT(te.width, 0.0);

  double penX = 0.0;
  double baseline = 0.0;
  // cairo_show_text leaves the current point one advance past the start, on the baseline. Reading
  // it back gives the baseline directly, and gives the start once x_advance is subtracted.
  cairo_get_current_point(paper.context, &penX, &baseline);
  const double x = penX - te.x_advance;  // where the text started

  const Ink ink = paper.AllInk();
  ASSERT_TRUE(ink.Any());
  switch (c.hAlign) {
    case kCairoAlignLeft:
      EXPECT_DOUBLE_EQ(x, rect.left);
      break;
    case kCairoAlignRight:
      // For right alignment the ink box, which starts x_bearing past the pen, must end exactly at
      // rect.right.
      EXPECT_NEAR(x + te.x_bearing + te.width, rect.right, 1e-9) << "ink ends at the right edge";
      EXPECT_NEAR(ink.right, rect.right, kInkTolerance);
      break;
    case kCairoAlignCentre:
      // Centred on the ink, with half the x bearing moved into the centring.
      EXPECT_NEAR(x, rect.left + (rect.right - rect.left - te.width - te.x_bearing) * 0.5, 1e-9);
      // Worked example: with width 150, te.width 60 and x_bearing 2, x is 20 + 44 = 64. The ink
      // runs from 66 to 126, leaving margins of 46 and 44, which differ by the x bearing.
      EXPECT_NEAR((ink.left - rect.left) - (rect.right - ink.right), te.x_bearing, 2 * kInkTolerance);
      break;
  }
  // Holds for every horizontal alignment: the first inked column is the start plus x_bearing.
  EXPECT_NEAR(ink.left, x + te.x_bearing, kInkTolerance);
  switch (c.vAlign) {
    case kCairoAlignMiddle: {
      // The font box (height) sits in the middle of the rectangle.
      const double boxTop = baseline + fe.descent - fe.height;
      // The space above the box equals the space below. For example, with a rectangle 50 high,
      // fe.height 23 and descent 5, both margins are 13.5, the box spans 23.5 to 46.5, and the
      // baseline is 41.5.
      EXPECT_NEAR(boxTop - rect.top, rect.bottom - (baseline + fe.descent), 1e-9);
      break;
    }
    case kCairoAlignTop:
      EXPECT_DOUBLE_EQ(baseline, rect.top + fe.ascent);
      break;
    case kCairoAlignBottom:
      EXPECT_DOUBLE_EQ(baseline, rect.bottom - fe.descent);
      break;
  }
  // y_bearing is negative for glyphs above the baseline, so the top ink row lies y_bearing from
  // the baseline. The bottom row lies height below that.
  EXPECT_NEAR(ink.top, baseline + te.y_bearing, kInkTolerance);
  EXPECT_NEAR(ink.bottom, baseline + te.y_bearing + te.height, kInkTolerance);
  // DrawTextIn records its last text, rectangle and alignments. The drop-down tests read these
  // records back to learn what a field drew.
  EXPECT_EQ(text.LastText(), "Hgj");
  EXPECT_EQ(text.LastRect(), rect);
  EXPECT_EQ(text.LastHAlign(), c.hAlign);
  EXPECT_EQ(text.LastVAlign(), c.vAlign);
}

// Every pairing of the three horizontal and three vertical alignment numbers. The name generator
// joins them as, for example, h2v1, because gtest parameter names must be letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(AllNine, CairoTextPlacement,
                         ::testing::Values(PlacementCase{0, 0}, PlacementCase{0, 1}, PlacementCase{0, 2},
                                           PlacementCase{1, 0}, PlacementCase{1, 1}, PlacementCase{1, 2},
                                           PlacementCase{2, 0}, PlacementCase{2, 1}, PlacementCase{2, 2}),
                         [](const auto& info) {
                           return "h" + std::to_string(info.param.hAlign) + "v" + std::to_string(info.param.vAlign);
                         });

TEST(CairoText, FieldSizedRectangleCentresTheInkAndTheFontBox) {
  const Rect rect{10, 10, 60, 28};  // 50 × 18, as the editor's small fields
  Paper paper(80, 40);
  LooseText text;
  // The text size 9 is half the 18-pixel height, as a field would use.
  text.DrawTextIn(paper.context, "+3 dB", 9.0, kBlack, rect, kCairoAlignCentre, kCairoAlignMiddle);
  const cairo_text_extents_t& te = text.TextExtents();
  const cairo_font_extents_t& fe = text.FontExtents();
  const Ink ink = paper.AllInk();
  ASSERT_TRUE(ink.Any());
  // Ink margins differ by the x bearing only.
  const double inkLeft = rect.left + (50 - te.width + te.x_bearing) * 0.5;
  EXPECT_NEAR(ink.left, inkLeft, kInkTolerance);
  EXPECT_NEAR(ink.right, inkLeft + te.width, kInkTolerance);
  // Centring the font box leaves (18 − fe.height) / 2 below it, and the baseline sits the descent
  // above the box bottom. For example, with fe.height 11 and descent 2 the baseline is at 28 − 3.5
  // − 2 = 22.5.
  const double baseline = rect.bottom - (18 - fe.height) * 0.5 - fe.descent;
  EXPECT_NEAR(ink.top, baseline + te.y_bearing, kInkTolerance);
  EXPECT_NEAR(ink.bottom, baseline + te.y_bearing + te.height, kInkTolerance);
  // The ink must also stay inside the field's side edges.
  EXPECT_GE(ink.left, rect.left);
  EXPECT_LE(ink.right, rect.right);
}

TEST(CairoText, EmptyTextDrawsNothingAndStartsInTheMiddle) {
  const Rect rect{10, 10, 60, 28};
  Paper paper(80, 40);
  LooseText text;
  text.DrawTextIn(paper.context, "", 9.0, kBlack, rect, kCairoAlignCentre, kCairoAlignMiddle);
  EXPECT_FALSE(paper.AllInk().Any());
  EXPECT_EQ(text.TextExtents().width, 0.0);
  EXPECT_EQ(text.TextExtents().x_bearing, 0.0);
  double x = 0.0;
  double y = 0.0;
  cairo_get_current_point(paper.context, &x, &y);
  // Zero width and zero bearing turn the centring formula into left + W/2, which is 10 + 25 = 35.
  EXPECT_DOUBLE_EQ(x, rect.left + 50 * 0.5);
}

TEST(CairoText, NothingIsDrawnWithoutAContextOrBeforeAFaceIsLoaded) {
  Paper paper(80, 40);
  LooseText text;
  // With no context there is nothing to draw on. The test only needs the call to return without
  // touching anything.
  text.DrawTextIn(nullptr, "Hg", 9.0, kBlack, {10, 10, 60, 28}, 2, 0);
  // Built without LoadFontResource, so the part has no face of its own.
  struct Unloaded : ycairo_text {
    Unloaded() : ycairo_text(nullptr) {}
  } unloaded;
  EXPECT_FALSE(unloaded.HasOwnFace());
  unloaded.DrawTextIn(paper.context, "Hg", 9.0, kBlack, {10, 10, 60, 28}, 2, 0);
  EXPECT_FALSE(paper.AllInk().Any());
}

TEST(CairoText, FaceOutlivesItsTextPartWhileCairoHoldsIt) {
  // The context keeps the last face set; drawing with it after the text part
  // is gone must still find a live face.
  Paper paper(80, 40);
  {
    LooseText text;
    text.DrawTextIn(paper.context, "Hg", 12.0, kBlack, {0, 0, 80, 40}, 0, 0);
  }
  // Repaints white, so any ink found afterwards comes only from the show_text below. That call
  // uses whatever face the context still holds.
  cairo_set_source_rgb(paper.context, 1, 1, 1);
  cairo_paint(paper.context);
  cairo_set_source_rgb(paper.context, 0, 0, 0);
  cairo_move_to(paper.context, 5, 30);
  cairo_show_text(paper.context, "Wq");
  EXPECT_TRUE(paper.AllInk().Any());
}

// Drop-down fields on a test plug-in's editor, drawn through the canvas.
class DropdownDrawing : public AttachedEditor {
 protected:
  // Every field draws through the fixture's canvas, with dark grey text and the same face the
  // LooseText references use.
  ICairoDropdown* AddField(const Rect& rect, int param) {
    ICairoDropdown* field = Add<ICairoDropdown>(rect, param, canvas);
    field->SetTextColor(Color{255, 64, 64, 64});
    field->LoadFontResource(107, 10, "resources/Arial.ttf");
    return field;
  }

  void AttachWithCanvas() {
    Attach();
    ASSERT_TRUE(canvas->IsBound());
  }

  // Works like Paper::InkInside, but reads the editor's draw bitmap through DrawnPixel.
  Ink InkIn(const Rect& area) {
    Ink ink;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        if ((DrawnPixel(x, y) & 0xFFFFFFu) == kPaper) continue;
        ink.left = std::min(ink.left, x);
        ink.top = std::min(ink.top, y);
        ink.right = std::max(ink.right, x + 1);
        ink.bottom = std::max(ink.bottom, y + 1);
      }
    }
    return ink;
  }

  // The plugin takes ownership of the canvas as its text layer. The raw pointer stays valid for as
  // long as plug lives. This runs before each test's Attach, so the fields added in the test body
  // can be given the canvas.
  void SetUp() override {
    auto owned = std::make_unique<ycairo_canvas>(&plug);
    canvas = owned.get();
    plug.SetTextLayer(std::move(owned));
  }

  ycairo_canvas* canvas = nullptr;
};

TEST_F(DropdownDrawing, LabelIsTheDisplayTextFollowedDirectlyByTheUnit) {
  struct Case {
    int param;
    double value;
    const char* label;
  } cases[] = {{kTestBypass, 0.0, "off"},
               {kTestDeck, 7.0, "American 2 30 IPS"},
               {kTestHiss, -76.0, "-76dB"},
               {kTestInput, -3.5, "-3.5dB"}};
  ICairoDropdown* fields[4];
  // Fields stack 20 pixels apart, each 18 high. Field i = 1, for example, covers rows 30 to 48.
  for (int i = 0; i < 4; ++i) fields[i] = AddField({10, 20 * i + 10, 160, 20 * i + 28}, cases[i].param);
  AttachWithCanvas();
  // Values are set after attaching so the fields redraw with them. The labels show that the unit
  // follows the display text with no space, as in -76 and dB giving "-76dB".
  for (const Case& c : cases) plug.Param(c.param)->SetValue(c.value);
  DrawAll();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(fields[i]->Label(), cases[i].label);
    // LastText matching Label shows that the drawn string is the label itself.
    EXPECT_EQ(fields[i]->LastText(), cases[i].label);
  }
}

// Fields 18 and 40 pixels high should draw at 9 and 20 px. The check compares extents against a
// LooseText drawing the same string at those sizes.
TEST_F(DropdownDrawing, TextSizeIsHalfTheFieldHeight) {
  ICairoDropdown* field = AddField({10, 10, 160, 28}, kTestDeck);
  ICairoDropdown* tall = AddField({10, 40, 160, 80}, kTestDeck);
  AttachWithCanvas();
  DrawAll();
  Paper paper(10, 10);
  for (auto [control, size] : {std::pair{field, 9.0}, std::pair{tall, 20.0}}) {
    LooseText reference;
    // The deck field shows "Japan 15 IPS" at its default value. The advances are only comparable
    // because both parts measure the same string.
    reference.DrawTextIn(paper.context, "Japan 15 IPS", size, kBlack, {0, 0, 10, 10}, 2, 0);
    EXPECT_DOUBLE_EQ(control->TextExtents().x_advance, reference.TextExtents().x_advance) << size;
    EXPECT_DOUBLE_EQ(control->FontExtents().height, reference.FontExtents().height) << size;
  }
}

TEST_F(DropdownDrawing, LongTextIsClippedAtTheFieldAndTheNextFieldDrawsInItsOwn) {
  const Rect narrow{100, 100, 150, 118};
  const Rect next{150, 100, 200, 118};
  AddField(narrow, kTestDeck);
  AddField(next, kTestHiss);
  AttachWithCanvas();
  plug.Param(kTestDeck)->SetValue(7.0);  // "American 2 30 IPS" needs far more than 50 pixels
  // An opaque white fill before drawing makes every non-white pixel count as ink from these two
  // fields.
  FillDrawBitmap(0xFF000000u | kPaper);
  DrawAll();
  const Ink inNarrow = InkIn(narrow);
  const Ink inNext = InkIn(next);
  ASSERT_TRUE(inNarrow.Any());
  ASSERT_TRUE(inNext.Any());
  // The deck text runs into both side edges of its field and stops there.
  EXPECT_EQ(inNarrow.left, narrow.left);
  // Ink touching both side edges exactly means the text was cut at the field's clip rather than
  // ending inside it.
  EXPECT_EQ(inNarrow.right, narrow.right);
  // The whole 760 by 450 editor, which checks that nothing drew outside the two fields.
  const Ink everywhere = InkIn({0, 0, 760, 450});
  EXPECT_EQ(everywhere.left, narrow.left);
  EXPECT_GE(everywhere.top, narrow.top);
  EXPECT_LE(everywhere.bottom, narrow.bottom);
  // The hiss text is centred in its own field, not cut off by the first field's clip.
  EXPECT_GT(inNext.left, next.left);
  EXPECT_LT(inNext.right, next.right);
  // The rightmost ink in the editor belongs to the hiss field, so the long deck text leaks nowhere
  // past it.
  EXPECT_EQ(everywhere.right, inNext.right);
}

TEST_F(DropdownDrawing, CanvasFollowsTheDrawBitmapThroughAResize) {
  // The field lies beyond the 760 by 450 editor, so it can only show ink once the bitmap grows to
  // 840 by 500.
  ICairoDropdown* field = AddField({770, 460, 820, 478}, kTestHiss);
  AttachWithCanvas();
  graphics->Resize(840, 500);
  // The canvas must be rebound after the resize to pick up the new bitmap's size.
  plug.RebindTextLayer();
  EXPECT_EQ(canvas->Width(), 840);
  EXPECT_EQ(canvas->Height(), 500);
  FillDrawBitmap(0xFF000000u | kPaper);
  DrawAll();
  EXPECT_TRUE(InkIn(field->GetRect()).Any());
}

TEST_F(DropdownDrawing, CanvasStaysUnboundOverAnEditorWithoutADrawBitmap) {
  AddField({10, 10, 60, 28}, kTestHiss);
  AttachWithCanvas();
  // An editor view that creates no draw bitmaps, so the canvas has nothing to bind to.
  struct BareView : IEditorView {
    void CreateDrawBitmaps() override {}
    void UpdateParameterControls(int, double, bool) override {}
    void MarkAllDirty() override {}
  } bare;
  canvas->BindToBitmap(bare);
  EXPECT_FALSE(canvas->IsBound());
  // A field drawn while the canvas is unbound draws nothing and does not fail.
  FillDrawBitmap(0xFF000000u | kPaper);
  DrawAll();
  EXPECT_FALSE(InkIn({0, 0, 760, 450}).Any());
}

// These MouseMods have the left flag first and the right flag second, as the fixture's button
// constants show. The all-false press counts as middle and opens nothing, while left, right and a
// double-click each open one menu.
TEST_F(DropdownDrawing, MiddleButtonDoesNothingLeftRightAndDoubleClickPrompt) {
  ICairoDropdown* field = AddField({10, 10, 60, 28}, kTestDeck);
  field->EnablePrompt(true);
  AttachWithCanvas();
  graphics->OnMouseDown(20, 20, MouseMods{false, false, false, false, false});
  EXPECT_TRUE(graphics->shownMenus.empty());
  graphics->OnMouseDown(20, 20, MouseMods{true, false, false, false, false});
  graphics->OnMouseDown(20, 20, MouseMods{false, true, false, false, false});
  graphics->OnMouseDoubleClick(20, 20, MouseMods{false, false, false, false, false});
  EXPECT_EQ(graphics->shownMenus.size(), 3u);
}

}  // namespace

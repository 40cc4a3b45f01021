#include <gtest/gtest.h>

#include <memory>

#include "controls/IBitmapControl.h"
#include "graphics/IGraphics.h"
#include "graphics/LazyPngBitmap.h"
#include "plugin/Spoolex.h"

namespace {

IGraphics& EditorOf(Spoolex& plug) { return *dynamic_cast<IGraphics*>(plug.GetGUI()); }

LazyPngBitmap* StripBitmap(Spoolex& plug, int control) {
  auto* picture = dynamic_cast<IBitmapControl*>(EditorOf(plug).GetControl(control));
  return picture ? dynamic_cast<LazyPngBitmap*>(picture->Strip().bitmap) : nullptr;
}

void DrawWholeEditor(IGraphics& graphics) {
  Rect dirty{};
  graphics.CollectDirty(dirty);
  graphics.DrawArea(Rect{0, 0, graphics.Width(), graphics.Height()});
}

// A new instance lays out its editor from the strips' headers alone; the first drawing decodes
// them, every instance draws from the same pixels, and the pixels go with the last instance.
TEST(EditorArtwork, DecodedOnceOnFirstDrawingSharedAndReleasedWithTheLastInstance) {
  auto first = std::make_unique<Spoolex>(InstanceInfo{});
  LazyPngBitmap* background = StripBitmap(*first, 0);
  LazyPngBitmap* vuMeter = StripBitmap(*first, first->MeterControls()[kMeterVuLeft]);
  ASSERT_NE(background, nullptr);
  ASSERT_NE(vuMeter, nullptr);
  EXPECT_EQ(background->GetWidth(), 760);
  EXPECT_EQ(EditorOf(*first).GetControl(0)->GetRect().right, 760);
  EXPECT_FALSE(background->Decoded());
  EXPECT_FALSE(vuMeter->Decoded());

  DrawWholeEditor(EditorOf(*first));
  EXPECT_TRUE(background->Decoded());
  EXPECT_TRUE(vuMeter->Decoded());

  auto second = std::make_unique<Spoolex>(InstanceInfo{});
  EXPECT_EQ(StripBitmap(*second, 0), background) << "one bitmap per process";
  first.reset();
  EXPECT_TRUE(background->Decoded()) << "the second instance still uses it";
  second.reset();
  EXPECT_FALSE(background->Decoded());
  EXPECT_FALSE(vuMeter->Decoded());
}

}  // namespace

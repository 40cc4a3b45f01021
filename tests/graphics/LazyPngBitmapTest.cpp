#include "graphics/LazyPngBitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "graphics/BitmapStore.h"
#include "graphics/PngImage.h"

namespace {

bool SamePixels(LICE_IBitmap& a, LICE_IBitmap& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight() || !a.GetBits() || !b.GetBits()) return false;
  for (int y = 0; y < a.GetHeight(); ++y) {
    if (std::memcmp(a.GetBits() + y * a.GetRowSpan(), b.GetBits() + y * b.GetRowSpan(),
                    sizeof(LICE_pixel) * static_cast<std::size_t>(a.GetWidth())) != 0) {
      return false;
    }
  }
  return true;
}

// Every strip of the editor: the size from the header at once, the pixels of an ordinary decoding
// on the first GetBits, and again after they were dropped.
TEST(LazyPngBitmap, KnowsItsSizeAtOnceAndDecodesTheSamePixelsOnFirstUse) {
  for (int id = 101; id <= 106; ++id) {
    std::unique_ptr<LazyPngBitmap> lazy = LazyPngBitmap::FromResource(nullptr, id);
    std::unique_ptr<LICE_IBitmap> eager(LoadPngResource(nullptr, id, nullptr));
    ASSERT_TRUE(lazy && eager) << id;
    EXPECT_EQ(lazy->GetWidth(), eager->GetWidth()) << id;
    EXPECT_EQ(lazy->GetHeight(), eager->GetHeight()) << id;
    EXPECT_EQ(lazy->GetRowSpan(), eager->GetRowSpan()) << id;
    EXPECT_FALSE(lazy->Decoded()) << id;
    EXPECT_TRUE(SamePixels(*lazy, *eager)) << id;
    EXPECT_TRUE(lazy->Decoded()) << id;
    lazy->ReleasePixels();
    EXPECT_FALSE(lazy->Decoded()) << id;
    EXPECT_TRUE(SamePixels(*lazy, *eager)) << id << " after a release";
  }
}

TEST(LazyPngBitmap, MissingOrForeignResourcesGiveNull) {
  EXPECT_EQ(LazyPngBitmap::FromResource(nullptr, 4242), nullptr);
  EXPECT_EQ(LazyPngBitmap::FromResource(nullptr, 107), nullptr) << "the font is not a PNG resource";
}

// The store drops decoded pixels when its last user goes, and keeps them while one is left.
TEST(BitmapStore, DecodedPixelsLiveAsLongAsTheirLastUser) {
  BitmapStore& store = BitmapStore::Instance();
  bool found = false;
  auto* lazy = dynamic_cast<LazyPngBitmap*>(store.Find(102, found));
  if (!found) lazy = dynamic_cast<LazyPngBitmap*>(store.Add(102, LazyPngBitmap::FromResource(nullptr, 102)));
  ASSERT_NE(lazy, nullptr);
  store.AddUser();
  store.AddUser();
  ASSERT_NE(lazy->GetBits(), nullptr);
  store.RemoveUser();
  EXPECT_TRUE(lazy->Decoded()) << "one user is left";
  store.RemoveUser();
  EXPECT_FALSE(lazy->Decoded());
}

}  // namespace

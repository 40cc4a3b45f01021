/*
 * Tests the edit box model by feeding it character and key messages, then checks its text, caret
 * and character count and what it paints. The model tests cover the select-and-replace path, the
 * character limit, editing keys and broken UTF-8 input. The painting fixture owns a 60 by 20 pixel
 * buffer that a canvas wraps, and uses a fixed painter whose glyphs are 7 pixels wide. Each
 * painting test reads columns or single pixels back from that buffer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/window/EditBoxModel.h"
#include "platform/window/WindowSystem.h"
#include "tests/window/FixedPainter.h"

namespace {

WindowMessage Char(std::uint32_t c) {
  WindowMessage m;
  m.type = kMsgChar;
  m.character = c;
  return m;
}

WindowMessage Key(int vk, unsigned keyState = 0) {
  WindowMessage m;
  m.type = kMsgKeyDown;
  m.virtualKey = vk;
  m.keyState = keyState;
  return m;
}

// Each code point goes through HandleDefault, the same path the key messages take, until the
// terminating zero.
void Type(EditBoxModel& box, const char32_t* text) {
  for (; *text; ++text) box.HandleDefault(Char(*text));
}

}  // namespace

TEST(EditBoxModel, SelectAllThenTypingReplacesTheText) {
  EditBoxModel box("-80", 7);
  box.SelectAll();
  Type(box, U"-6");
  EXPECT_EQ(box.Text(), "-6");
  EXPECT_EQ(box.Caret(), 2);
}

TEST(EditBoxModel, CharacterLimitCountsCharactersNotBytes) {
  EditBoxModel box("", 7);
  // With a limit of 7, the eighth character '5' is dropped; ä, ö and ü take two bytes each but
  // count as one character each.
  Type(box, U"äöü12345");
  EXPECT_EQ(box.Text(), "äöü1234");
  EXPECT_EQ(box.Length(), 7);
  // A replaced selection makes room again.
  box.MoveCaret(0, false);
  // Selecting ä and ö and inserting one character leaves six, so Insert succeeds even though the
  // box was full.
  box.MoveCaret(2, true);
  EXPECT_TRUE(box.Insert('x'));
  EXPECT_EQ(box.Text(), "xü1234");
}

TEST(EditBoxModel, EditingKeysMoveDeleteAndSelect) {
  const struct {
    std::vector<WindowMessage> keys;
    const char* text;
    int caret;
  } cases[] = {
      {{Key(kVkLeft), Char(kVkBack)}, "12.5", 3},                       // "12.45": caret before 5, delete 4
      {{Key(kVkHome), Key(kVkDelete)}, "2.45", 0},
      {{Key(kVkHome), Key(kVkRight, kKeyStateShift), Key(kVkRight, kKeyStateShift), Char('9')}, "9.45", 1},
      {{Key('A', kKeyStateControl), Char('0')}, "0", 1},
      {{Key('A'), Char('0')}, "12.450", 6},                             // A without control selects nothing
      {{Key(kVkEnd), Char(kVkBack), Char(kVkBack), Char(kVkBack)}, "12", 2},
      {{Char('\r'), Char(0x1B), Char('\t')}, "12.45", 5},               // control characters insert nothing
  };
  // Each case starts from a fresh "12.45" with the caret at its end, which is why typing '0' alone
  // appends and gives caret 6.
  for (const auto& c : cases) {
    EditBoxModel box("12.45", 7);
    for (const WindowMessage& m : c.keys) box.HandleDefault(m);
    EXPECT_EQ(box.Text(), c.text) << "expected " << c.text;
    EXPECT_EQ(box.Caret(), c.caret) << "expected " << c.text;
  }
}

TEST(EditBoxModel, BrokenUtf8BecomesReplacementCharacters) {
  // Each byte that doesn't begin a complete UTF-8 sequence becomes one U+FFFD, which is written
  // back as three bytes, so the box holds five characters.
  EditBoxModel box("a\xC3(b\xFF", 0);
  EXPECT_EQ(box.Length(), 5);
  EXPECT_EQ(box.Text(), "a\xEF\xBF\xBD(b\xEF\xBF\xBD");
}

class EditBoxPainting : public ::testing::Test {
 protected:
  static constexpr int kWidth = 60;
  static constexpr int kHeight = 20;
  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y * kWidth + x)]; }
  // Leftmost and rightmost column holding the text colour.
  std::pair<int, int> InkColumns(std::uint32_t colour) const {
    int first = -1;
    int last = -1;
    for (int x = 0; x < kWidth; ++x)
      for (int y = 0; y < kHeight; ++y)
        if (At(x, y) == colour) {
          if (first < 0) first = x;
          last = x;
        }
    return {first, last};
  }
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kWidth * kHeight, 0);
  PixelCanvas canvas{pixels.data(), kWidth, kHeight, kWidth};
  FixedPainter painter;
  EditColours colours{0x102030, 0xF0E0D0};
};

TEST_F(EditBoxPainting, AlignmentPlacesShortTextInTheBox) {
  const struct {
    int align;
    int firstInk;
  } cases[] = {{kEditAlignLeft, 2 + 1}, {kEditAlignCenter, 2 + (56 - 21) / 2 + 1}, {kEditAlignRight, 2 + 56 - 21 + 1}};
  for (const auto& c : cases) {
    EditBoxModel box("abc", 7);
    box.Paint(canvas, painter, c.align, colours, false);
    // The colours are given without alpha and painted opaque, so pixels read back with 0xFF on
    // top.
    EXPECT_EQ(At(0, 0), 0xFF102030u);
    EXPECT_EQ(InkColumns(0xFFF0E0D0u).first, c.firstInk) << "align " << c.align;
  }
}

TEST_F(EditBoxPainting, LongTextScrollsToKeepTheCaretVisible) {
  EditBoxModel box("", 0);
  Type(box, U"0123456789ABCDEF");  // 112 pixels in a 56-pixel field
  box.Paint(canvas, painter, kEditAlignLeft, colours, true);
  const auto [first, last] = InkColumns(0xFFF0E0D0u);
  EXPECT_GE(last, kWidth - 4) << "the end of the text, where the caret is, is shown";
  box.MoveCaret(0, false);
  box.Paint(canvas, painter, kEditAlignLeft, colours, true);
  EXPECT_EQ(InkColumns(0xFFF0E0D0u).first, 2) << "back at the start the caret sits at the left margin";
}

TEST_F(EditBoxPainting, SelectionIsDrawnInvertedAndTheCaretOnlyWithFocus) {
  EditBoxModel box("12", 7);
  box.SelectAll();
  box.Paint(canvas, painter, kEditAlignLeft, colours, true);
  // Column 3, row 7 lies inside the first glyph, while column 2 is the margin edge of the
  // selection band.
  EXPECT_EQ(At(2 + 1, 4 + 3), 0xFF102030u) << "selected text in the background colour";
  EXPECT_EQ(At(2, 4), 0xFFF0E0D0u) << "on a band of the text colour";

  box.MoveCaret(2, false);
  box.Paint(canvas, painter, kEditAlignLeft, colours, false);
  // Two 7-pixel characters after the 2-pixel margin put the caret at column 16.
  EXPECT_EQ(At(2 + 14, 5), 0xFF102030u) << "no caret without focus";
  box.Paint(canvas, painter, kEditAlignLeft, colours, true);
  EXPECT_EQ(At(2 + 14, 5), 0xFFF0E0D0u) << "caret after the last character";
}

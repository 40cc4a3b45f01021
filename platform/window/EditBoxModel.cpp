/*
 * Implements the edit-box model on a UTF-32 buffer. Caret and anchor are code-point indices, and
 * the selection is the range between them, whichever of the two comes first. UTF-8 appears only at
 * the edges: DecodeUtf8 on construction, and AppendUtf8, through Utf8, whenever text is read or
 * measured. Insert and both deletes leave caret and anchor together at the edit point, and
 * MoveCaret clamps to 0..Length. Paint measures prefixes of the text with the painter to place the
 * text, the selection band and the caret, and keeps a horizontal scroll between calls.
 */
#include "platform/window/EditBoxModel.h"

#include <algorithm>

#include "platform/window/TextPainter.h"
#include "platform/window/WindowSystem.h"

// The byte count follows the code point's size, with 7, 11, 16 or 21 payload bits. For example,
// U+00E9 becomes C3 A9: 0xC0|(0xE9>>6) and 0x80|(0xE9&0x3F).
void AppendUtf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A null pointer yields an empty string. Decoding stops at the first zero byte.
std::u32string DecodeUtf8(const char* text) {
  std::u32string out;
  if (!text) return out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    std::uint32_t c = *p;
    // The lead byte's high bits give the number of continuation bytes: 0xxxxxxx has none, 110xxxxx
    // one, 1110xxxx two, 11110xxx three. Any other lead, including a stray continuation byte,
    // becomes one U+FFFD and is skipped.
    int more = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (more < 0) {
      out += U'\uFFFD';
      ++p;
      continue;
    }
    // This keeps only the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
    // continuations. For C3 A9, 0xC3&0x1F is 3, then (3<<6)|0x29 gives 0xE9.
    c &= more == 0 ? 0x7F : (0x3F >> more);
    ++p;
    bool broken = false;
    for (int i = 0; i < more; ++i, ++p) {
      // On a bad continuation the loop breaks before ++p. The offending byte, or the terminating
      // zero when the text ends mid-sequence, is examined again as the next lead, so only the
      // broken prefix turns into U+FFFD.
      if ((*p & 0xC0) != 0x80) {
        broken = true;
        break;
      }
      c = (c << 6) | (*p & 0x3F);
    }
    out += broken ? U'\uFFFD' : static_cast<char32_t>(c);
  }
  return out;
}

// The caret and anchor both start at the end of the initial text, so there is no selection.
EditBoxModel::EditBoxModel(const char* initial, int characterLimit)
    : text(DecodeUtf8(initial)), caret(Length()), anchor(Length()), limit(characterLimit) {}

std::string EditBoxModel::Utf8(int from, int to) const {
  std::string out;
  for (int i = from; i < to; ++i) AppendUtf8(out, text[static_cast<std::size_t>(i)]);
  return out;
}

std::string EditBoxModel::Text() const { return Utf8(0, Length()); }

void EditBoxModel::SelectAll() {
  anchor = 0;
  caret = Length();
}

bool EditBoxModel::Insert(std::uint32_t character) {
  const int start = SelectionStart();
  const int end = SelectionEnd();
  // A limit of zero or less means no limit. The selected characters are counted as already
  // removed. For example, with limit 5, "abcde" and two selected, 5-2+1 is 4, so the insert is
  // accepted.
  if (limit > 0 && Length() - (end - start) + 1 > limit) return false;
  text.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start), 1,
               static_cast<char32_t>(character));
  caret = anchor = start + 1;
  return true;
}

void EditBoxModel::Backspace() {
  // With no selection, a one-character selection before the caret is made, so the shared erase
  // below handles both cases. At the start, nothing happens.
  if (!HasSelection()) {
    if (caret == 0) return;
    anchor = caret - 1;
  }
  const int start = SelectionStart();
  text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(SelectionEnd() - start));
  caret = anchor = start;
}

void EditBoxModel::DeleteForward() {
  if (!HasSelection()) {
    if (caret == Length()) return;
    anchor = caret + 1;
  }
  const int start = SelectionStart();
  text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(SelectionEnd() - start));
  caret = anchor = start;
}

void EditBoxModel::MoveCaret(int to, bool extend) {
  caret = std::clamp(to, 0, Length());
  if (!extend) anchor = caret;
}

bool EditBoxModel::HandleDefault(const WindowMessage& message) {
  const bool shift = (message.keyState & kKeyStateShift) != 0;
  const bool control = (message.keyState & kKeyStateControl) != 0;
  if (message.type == kMsgChar) {
    // Backspace arrives as a character message and is handled ahead of the control-character
    // filter below. Delete arrives as a key-down.
    if (message.character == kVkBack) {
      Backspace();
      return true;
    }
    // Other control characters (Enter, Esc, Tab, Ctrl+letter) insert nothing.
    if (message.character < 0x20 || message.character == 0x7F) return false;
    return Insert(message.character);
  }
  if (message.type != kMsgKeyDown) return false;
  switch (message.virtualKey) {
    case kVkLeft:
      // With a selection and no Shift, Left collapses to the selection's start instead of moving
      // one back. Right collapses to its end in the same way. With Shift, the anchor stays put and
      // the selection grows.
      MoveCaret(HasSelection() && !shift ? SelectionStart() : caret - 1, shift);
      return true;
    case kVkRight:
      MoveCaret(HasSelection() && !shift ? SelectionEnd() : caret + 1, shift);
      return true;
    case kVkHome:
      MoveCaret(0, shift);
      return true;
    case kVkEnd:
      MoveCaret(Length(), shift);
      return true;
    case kVkDelete:
      DeleteForward();
      return true;
    case 'A':
      if (!control) return false;
      SelectAll();
      return true;
    default:
      return false;
  }
}

namespace {

// Forces the top byte to 0xFF and keeps the low 24 bits as the colour.
std::uint32_t Opaque(std::uint32_t rgb) { return 0xFF000000u | (rgb & 0xFFFFFFu); }

}  // namespace

void EditBoxModel::Paint(const PixelCanvas& canvas, TextPainter& painter, int align, const EditColours& colours,
                         bool focused) {
  const WindowRect box{0, 0, canvas.width, canvas.height};
  canvas.Fill(box, Opaque(colours.background));
  const int margin = 2;
  const int inner = std::max(0, canvas.width - 2 * margin);
  const std::string all = Text();
  const int textWidth = painter.TextWidth(all.c_str());
  // When the text fits, the scroll is reset and only the alignment places it inside the margins.
  int origin = margin;
  if (textWidth <= inner) {
    scroll = 0;
    if (align == kEditAlignCenter) origin = margin + (inner - textWidth) / 2;
    if (align == kEditAlignRight) origin = margin + inner - textWidth;
  } else {
    // Auto-scroll: keep the caret inside the visible part.
    const int caretX = painter.TextWidth(Utf8(0, caret).c_str());
    // The scroll moves only as far as needed. For example, with inner 96, scroll 54 and the caret
    // at 20 pixels, the second test sets scroll to 20, and origin 2-20 puts the caret on the left
    // margin.
    if (caretX - scroll > inner) scroll = caretX - inner;
    if (caretX < scroll) scroll = caretX;
    // The clamp keeps the text's end from leaving empty space on the right, for example after
    // characters are deleted near the end.
    scroll = std::clamp(scroll, 0, textWidth - inner);
    origin = margin - scroll;
  }
  const int y = (canvas.height - painter.LineHeight()) / 2;
  const WindowRect clip{margin, 0, canvas.width - margin, canvas.height};
  // The band is clipped to the margins. The text is drawn in three runs, so the selected run can
  // be drawn in the background colour.
  if (HasSelection()) {
    const int x0 = origin + painter.TextWidth(Utf8(0, SelectionStart()).c_str());
    const int x1 = origin + painter.TextWidth(Utf8(0, SelectionEnd()).c_str());
    const WindowRect band{std::max(x0, clip.left), y, std::min(x1, clip.right), y + painter.LineHeight()};
    canvas.Fill(band, Opaque(colours.foreground));
    // The selected part is drawn in the background colour over the band.
    painter.DrawLine(canvas, Utf8(0, SelectionStart()).c_str(), origin, y, Opaque(colours.foreground), clip);
    painter.DrawLine(canvas, Utf8(SelectionStart(), SelectionEnd()).c_str(), x0, y, Opaque(colours.background),
                     clip);
    painter.DrawLine(canvas, Utf8(SelectionEnd(), Length()).c_str(), x1, y, Opaque(colours.foreground), clip);
  } else {
    painter.DrawLine(canvas, all.c_str(), origin, y, Opaque(colours.foreground), clip);
  }
  // The caret is drawn only when the box is focused and has no selection, and only when its x
  // falls inside the clip.
  if (focused && !HasSelection()) {
    const int x = origin + painter.TextWidth(Utf8(0, caret).c_str());
    if (x >= clip.left && x < clip.right) {
      canvas.Fill(WindowRect{x, y, x + 1, y + painter.LineHeight()}, Opaque(colours.foreground));
    }
  }
}

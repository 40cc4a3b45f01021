#pragma once

#include <cstdint>
#include <string>

#include "platform/window/WindowMessage.h"
#include "platform/window/WindowTypes.h"

class TextPainter;

// The text of a single-line edit box with its caret and selection, and what
// the box does by itself with keys and characters: insert within the
// character limit, delete, move the caret, select. Shared by the backends.
class EditBoxModel {
 public:
  EditBoxModel(const char* text, int characterLimit);

  std::string Text() const;
  // Counts of code points.
  int Length() const { return static_cast<int>(text.size()); }
  int Caret() const { return caret; }
  int SelectionStart() const { return caret < anchor ? caret : anchor; }
  int SelectionEnd() const { return caret < anchor ? anchor : caret; }
  bool HasSelection() const { return caret != anchor; }

  void SelectAll();
  // Replaces the selection; refused (false) when the limit would be passed.
  bool Insert(std::uint32_t character);
  void Backspace();
  void DeleteForward();
  void MoveCaret(int to, bool extend);

  // The box's own handling of kMsgChar and kMsgKeyDown; true when the text,
  // caret or selection changed.
  bool HandleDefault(const WindowMessage& message);

  // Draws the box: background, the text placed by align and scrolled so the
  // caret stays visible, the selection inverted, the caret when focused.
  void Paint(const PixelCanvas& canvas, TextPainter& painter, int align, const EditColours& colours,
             bool focused);

 private:
  std::string Utf8(int from, int to) const;

  std::u32string text;
  int caret = 0;
  int anchor = 0;
  int limit = 0;
  int scroll = 0;  // pixels the text is moved left to keep the caret in view
};

// UTF-8 of one code point appended to out.
void AppendUtf8(std::string& out, std::uint32_t character);
// Code points of a UTF-8 text; broken sequences become U+FFFD.
std::u32string DecodeUtf8(const char* text);

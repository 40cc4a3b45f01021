/*
 * Draws and measures text in one font file through cairo and FreeType. The constructor opens the
 * file as two FreeType faces and makes a regular cairo face and a synthetically emboldened one;
 * Select puts the spec's face and size on the context. Text is laid out one character at a time
 * with spec.tracking between characters, so Advance, Measure and Draw step the pen identically,
 * and StartX uses Advance for alignment. Draw paints with whatever source the caller set and
 * returns Measure's ink box. Engrave paints a highlight copy offset down and right, then the ink.
 */
#include "TextPainter.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "Image.h"

namespace artwork {

namespace {

FT_Face OpenFace(void* library, const std::string& path) {
  FT_Face face = nullptr;
  if (FT_New_Face(static_cast<FT_Library>(library), path.c_str(), 0, &face) != 0) return nullptr;
  return face;
}

std::string Glyph(char c) { return std::string(1, c); }

}  // namespace

TextPainter::TextPainter(const std::string& fontPath) {
  FT_Library ft = nullptr;
  if (FT_Init_FreeType(&ft) != 0) return;
  library = ft;
  FT_Face regularFt = OpenFace(library, fontPath);
  // The file is opened twice so the bold flag set below applies to a face of its own rather than
  // the regular one.
  FT_Face boldFt = OpenFace(library, fontPath);
  regularFace = regularFt;
  boldFace = boldFt;
  if (regularFt == nullptr || boldFt == nullptr) return;
  regular = cairo_ft_font_face_create_for_ft_face(regularFt, 0);
  bold = cairo_ft_font_face_create_for_ft_face(boldFt, 0);
  // The face has one weight; captions get FreeType's emboldened outlines.
  cairo_ft_font_face_set_synthesize(bold, CAIRO_FT_SYNTHESIZE_BOLD);
}

TextPainter::~TextPainter() {
  if (regular != nullptr) cairo_font_face_destroy(regular);
  if (bold != nullptr) cairo_font_face_destroy(bold);
  // cairo keeps recently used faces in a cache; empty it before FreeType's
  // faces go away underneath.
  cairo_debug_reset_static_data();
  if (regularFace != nullptr) FT_Done_Face(static_cast<FT_Face>(regularFace));
  if (boldFace != nullptr) FT_Done_Face(static_cast<FT_Face>(boldFace));
  // FreeType faces are released before the library that owns them.
  if (library != nullptr) FT_Done_FreeType(static_cast<FT_Library>(library));
}

void TextPainter::Select(cairo_t* cr, const TextSpec& spec) const {
  cairo_set_font_face(cr, spec.weight == Weight::kBold ? bold : regular);
  cairo_set_font_size(cr, spec.size);
}

double TextPainter::Advance(cairo_t* cr, const std::string& text, const TextSpec& spec) const {
  double advance = 0.0;
  for (char c : text) {
    cairo_text_extents_t e;
    // Each character is measured alone, so no pair kerning enters the width.
    cairo_text_extents(cr, Glyph(c).c_str(), &e);
    advance += e.x_advance + spec.tracking;
  }
  // Tracking goes only between characters: advances of 6 and 7 with tracking 1 give 14. Empty text
  // gives 0.
  return text.empty() ? 0.0 : advance - spec.tracking;
}

double TextPainter::StartX(cairo_t* cr, const std::string& text, double x, const TextSpec& spec) const {
  switch (spec.align) {
    case Align::kCentre:
      return x - Advance(cr, text, spec) / 2.0;
    case Align::kRight:
      return x - Advance(cr, text, spec);
    case Align::kLeft:
      break;
  }
  return x;
}

Box TextPainter::Measure(cairo_t* cr, const std::string& text, double x, double baseline,
                         const TextSpec& spec) const {
  SavedState saved(cr);
  Select(cr, spec);
  double pen = StartX(cr, text, x, spec);
  // The box starts inverted so the first inked glyph sets every edge; empty text, or text of only
  // blank glyphs, returns it unchanged with left greater than right.
  Box box{1e9, 1e9, -1e9, -1e9};
  for (char c : text) {
    cairo_text_extents_t e;
    cairo_text_extents(cr, Glyph(c).c_str(), &e);
    // Zero-width glyphs such as spaces move the pen but leave the box alone.
    if (e.width > 0.0) {
      box.left = std::min(box.left, pen + e.x_bearing);
      box.right = std::max(box.right, pen + e.x_bearing + e.width);
      box.top = std::min(box.top, baseline + e.y_bearing);
      box.bottom = std::max(box.bottom, baseline + e.y_bearing + e.height);
    }
    pen += e.x_advance + spec.tracking;
  }
  return box;
}

double TextPainter::CapHeight(cairo_t* cr, const TextSpec& spec) const {
  SavedState saved(cr);
  Select(cr, spec);
  cairo_text_extents_t e;
  // The height of "H" in the spec's face and size serves as the cap height.
  cairo_text_extents(cr, "H", &e);
  return e.height;
}

Box TextPainter::Draw(cairo_t* cr, const std::string& text, double x, double baseline, const TextSpec& spec) const {
  // The box is measured first, with the same pen steps, so it matches the ink drawn.
  const Box box = Measure(cr, text, x, baseline, spec);
  SavedState saved(cr);
  Select(cr, spec);
  double pen = StartX(cr, text, x, spec);
  for (char c : text) {
    const std::string glyph = Glyph(c);
    cairo_text_extents_t e;
    cairo_text_extents(cr, glyph.c_str(), &e);
    cairo_move_to(cr, pen, baseline);
    cairo_show_text(cr, glyph.c_str());
    pen += e.x_advance + spec.tracking;
  }
  // show_text leaves a current point; clearing it keeps the caller's next path from starting
  // there.
  cairo_new_path(cr);
  return box;
}

Box TextPainter::Engrave(cairo_t* cr, const std::string& text, double x, double baseline, const TextSpec& spec,
                         Rgb ink, double highlight) const {
  cairo_set_source_rgba(cr, 1, 1, 1, highlight);
  Draw(cr, text, x + 0.6, baseline + 0.9, spec);
  SetColour(cr, ink);
  const Box box = Draw(cr, text, x, baseline, spec);
  // The box is grown by the highlight's offset so it covers both copies.
  return {box.left, box.top, box.right + 0.6, box.bottom + 0.9};
}

}  // namespace artwork

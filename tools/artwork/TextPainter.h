#pragma once

#include <cairo.h>

#include <string>

#include "Shapes.h"

namespace artwork {

enum class Align { kLeft, kCentre, kRight };
enum class Weight { kRegular, kBold };

struct Box {
  double left;
  double top;
  double right;
  double bottom;

  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

struct TextSpec {
  double size = 10.0;
  Weight weight = Weight::kRegular;
  double tracking = 0.0;  // extra pixels after every character
  Align align = Align::kLeft;
};

// Draws text with the face loaded straight from the TrueType file, never from the
// system's font configuration, so the artwork does not depend on installed fonts.
class TextPainter {
 public:
  explicit TextPainter(const std::string& fontPath);
  ~TextPainter();
  TextPainter(const TextPainter&) = delete;
  TextPainter& operator=(const TextPainter&) = delete;

  bool Loaded() const { return regular != nullptr && bold != nullptr; }

  // Ink box of the text drawn at (x, baseline); nothing is drawn.
  Box Measure(cairo_t* cr, const std::string& text, double x, double baseline, const TextSpec& spec) const;
  // Height of a capital letter, for centring a caption on a control.
  double CapHeight(cairo_t* cr, const TextSpec& spec) const;

  // Draws with the current source; returns the ink box.
  Box Draw(cairo_t* cr, const std::string& text, double x, double baseline, const TextSpec& spec) const;
  // Lettering engraved in the panel: a lit edge below right, then the ink.
  Box Engrave(cairo_t* cr, const std::string& text, double x, double baseline, const TextSpec& spec, Rgb ink,
              double highlight = 0.75) const;

 private:
  void Select(cairo_t* cr, const TextSpec& spec) const;
  double StartX(cairo_t* cr, const std::string& text, double x, const TextSpec& spec) const;
  double Advance(cairo_t* cr, const std::string& text, const TextSpec& spec) const;

  void* library = nullptr;  // FT_Library
  void* regularFace = nullptr;  // FT_Face
  void* boldFace = nullptr;     // FT_Face
  cairo_font_face_t* regular = nullptr;
  cairo_font_face_t* bold = nullptr;
};

}  // namespace artwork

#pragma once

#include <cstdint>
#include <memory>

// What a font is asked for; the values follow the Windows font description.
struct PlatformFontSpec {
  int height = 0;        // cell height in pixels (ascent + descent)
  int width = 0;
  int escapement = 0;    // tenths of a degree
  int orientation = 0;   // tenths of a degree
  int weight = 400;      // 700 is bold
  bool italic = false;
  int quality = 0;       // 3 asks for no antialiasing
  char face[32] = "Arial";
};

// One rendered glyph: 8-bit coverage placed relative to the pen position on
// the top of the text line.
struct RenderedGlyph {
  int advance = 0;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  const unsigned char* coverage = nullptr;  // width × height, valid until the next render
  int pitch = 0;
};

// The font handle the raster font draws with. There are no system fonts here:
// every face name resolves to the module's embedded TrueType face, rasterised
// with FreeType; bold and italic are synthesised from the regular outlines.
class PlatformFont {
 public:
  // Null when the face cannot be opened or the height is not positive. Any thread.
  static std::unique_ptr<PlatformFont> Create(const PlatformFontSpec& request);
  ~PlatformFont();
  PlatformFont(const PlatformFont&) = delete;
  PlatformFont& operator=(const PlatformFont&) = delete;

  const PlatformFontSpec& Spec() const { return request; }
  int Height() const { return ascent + descent; }
  int Ascent() const { return ascent; }
  int Descent() const { return descent; }
  // Renders one character; false when the face has no usable outline for it.
  bool Render(std::uint32_t character, RenderedGlyph& glyph);

 private:
  struct FreeTypeState;
  explicit PlatformFont(const PlatformFontSpec& request);

  PlatformFontSpec request;
  int ascent = 0;
  int descent = 0;
  std::unique_ptr<FreeTypeState> freeType;
  std::unique_ptr<unsigned char[]> monoCoverage;
};

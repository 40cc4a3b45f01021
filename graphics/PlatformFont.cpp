/*
 * Builds a font handle on FreeType from the module's embedded face, sized so the requested height
 * is the Windows-style cell rather than the em, and renders one glyph at a time as coverage for
 * the raster font. Create opens the library and face, sets the character size and derives the
 * ascent and descent. Render loads a character, optionally emboldens or slants it, and rasterises
 * it. One-bit output is converted to 8-bit coverage in a buffer the handle keeps until the next
 * call.
 */
#include "graphics/PlatformFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <cstring>

#include "platform/resources/FindModuleResource.h"

namespace {

constexpr int kEmbeddedFaceId = 107;

// Windows sizes a font by its cell (win ascent + win descent); the em is smaller.
double CellUnits(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // When OS/2 win metrics exist they define the cell; otherwise FreeType's ascender minus its
  // negative descender is used.
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) return os2->usWinAscent + os2->usWinDescent;
  return face->ascender - face->descender;
}

double AscentUnits(FT_Face face) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  if (os2 && os2->usWinAscent + os2->usWinDescent > 0) return os2->usWinAscent;
  return face->ascender;
}

}  // namespace

struct PlatformFont::FreeTypeState {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  ~FreeTypeState() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

PlatformFont::PlatformFont(const PlatformFontSpec& newSpec)
    : request(newSpec), freeType(std::make_unique<FreeTypeState>()) {}

PlatformFont::~PlatformFont() = default;

std::unique_ptr<PlatformFont> PlatformFont::Create(const PlatformFontSpec& request) {
  if (request.height <= 0) return nullptr;
  const ModuleResource* resource = FindModuleResource(nullptr, kEmbeddedFaceId, kResourceTypeRcData);
  if (!resource) return nullptr;
  std::unique_ptr<PlatformFont> font(new PlatformFont(request));
  FreeTypeState& ft = *font->freeType;
  // Returning here destroys font, whose FreeTypeState frees any library or face already created.
  if (FT_Init_FreeType(&ft.library) != 0) return nullptr;
  if (FT_New_Memory_Face(ft.library, resource->bytes, static_cast<FT_Long>(resource->size), 0, &ft.face) != 0) {
    return nullptr;
  }
  const double cellUnits = CellUnits(ft.face);
  // Example: height 16, 2048 units per em and a cell of 2400 units give an em of about 13.65
  // pixels. That is set as 874 in 26.6 fixed point at 72 dpi, so points equal pixels.
  const double emPixels = request.height * ft.face->units_per_EM / cellUnits;
  if (FT_Set_Char_Size(ft.face, 0, static_cast<FT_F26Dot6>(std::lround(emPixels * 64.0)), 72, 72) != 0) {
    return nullptr;
  }
  // Ascent is the cell's rounded share above the baseline, and descent takes the rest so the two
  // sum to exactly the requested height. With height 16 and a win ascent of 1900 of 2400, ascent
  // is 13 and descent is 3.
  font->ascent = static_cast<int>(std::lround(request.height * AscentUnits(ft.face) / cellUnits));
  font->descent = request.height - font->ascent;
  return font;
}

bool PlatformFont::Render(std::uint32_t character, RenderedGlyph& glyph) {
  FT_Face face = freeType->face;
  // Quality 3 selects monochrome hinting and rendering; any other value antialiases with light
  // hinting.
  const bool mono = request.quality == 3;
  const FT_Int32 loadFlags = mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT;
  if (FT_Load_Char(face, character, loadFlags) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  // Weights of 600 and above are emboldened synthetically from the regular outline.
  if (request.weight >= 600) FT_GlyphSlot_Embolden(slot);
  if (request.italic) FT_GlyphSlot_Oblique(slot);
  if (FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return false;

  const FT_Bitmap& bitmap = slot->bitmap;
  // The advance is in 26.6 fixed point and is rounded to whole pixels: 600 becomes (600 + 32) >> 6
  // = 9.
  glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  glyph.left = slot->bitmap_left;
  // Top is measured down from the line's top: with ascent 13 and a bitmap top of 10, the glyph
  // starts 3 pixels down.
  glyph.top = ascent - slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.height = static_cast<int>(bitmap.rows);
  if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
    // One bit per pixel becomes full or no coverage.
    monoCoverage.reset(new unsigned char[static_cast<std::size_t>(glyph.width) * glyph.height + 1]);
    for (int y = 0; y < glyph.height; ++y) {
      const unsigned char* bits = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
      for (int x = 0; x < glyph.width; ++x) {
        // Bits are packed most significant first, so pixel x is bit 7 - (x mod 8) of byte x / 8.
        monoCoverage[static_cast<std::size_t>(y) * glyph.width + x] = (bits[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      }
    }
    glyph.coverage = monoCoverage.get();
    glyph.pitch = glyph.width;
  } else {
    // Grey output is used in place from the glyph slot, so it stays valid only until the face
    // loads another glyph.
    glyph.coverage = bitmap.buffer;
    glyph.pitch = bitmap.pitch;
  }
  return true;
}

/*
 * Loads a font embedded in the program's resources into FreeType from memory and wraps it as a
 * cairo face. PlotFontFace builds it on its first call and returns the same pointer from then on,
 * or the same null if any step failed.
 */
#include "app/PlotFont.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/resources/FindModuleResource.h"

namespace {

constexpr int kFontResourceId = 107;

cairo_font_face_t* LoadFace() {
  const ModuleResource* font = FindModuleResource(nullptr, kFontResourceId, kResourceTypeRcData);
  if (!font) return nullptr;
  static FT_Library library = nullptr;
  static FT_Face face = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  if (FT_New_Memory_Face(library, font->bytes, static_cast<FT_Long>(font->size), 0, &face) != 0) return nullptr;
  return cairo_ft_font_face_create_for_ft_face(face, 0);
}

}  // namespace

cairo_font_face_t* PlotFontFace() {
  static cairo_font_face_t* const face = LoadFace();
  return face;
}

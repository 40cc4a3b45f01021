#include "graphics/ycairo_text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "graphics/ycairo_canvas.h"

#include <mutex>
#include <utility>
#include <vector>

// The FreeType library and face of one control. cairo's font faces keep the
// face in use after the control is gone (the context holds the last face set,
// cairo's font caches hold recent ones), so the face is released only when
// the last of them lets go; releasing it earlier would let a later face at
// the same address inherit cairo's cached state for the freed one.
struct ycairo_text::FaceOwner {
  FT_Library library = nullptr;
  FT_Face face = nullptr;

  FaceOwner() = default;
  FaceOwner(const FaceOwner&) = delete;
  FaceOwner& operator=(const FaceOwner&) = delete;
  ~FaceOwner() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

namespace {

const cairo_user_data_key_t kFaceOwnerKey{};

void ReleaseFaceOwner(void* data) { delete static_cast<std::shared_ptr<void>*>(data); }

// Ties the FreeType face's life to the cairo font face made over it (once per cairo face).
void KeepFaceAlive(cairo_font_face_t* fontFace, const std::shared_ptr<void>& owner) {
  if (cairo_font_face_get_user_data(fontFace, &kFaceOwnerKey)) return;
  auto* held = new std::shared_ptr<void>(owner);
  if (cairo_font_face_set_user_data(fontFace, &kFaceOwnerKey, held, ReleaseFaceOwner) != CAIRO_STATUS_SUCCESS) {
    delete held;
  }
}

}  // namespace

ycairo_text::ycairo_text(ycairo_canvas* canvas) : moduleHandle(canvas ? canvas->GetModuleHandle() : nullptr) {}

ycairo_text::~ycairo_text() = default;

// One face per font resource for the whole process, as decoded bitmaps are: every
// control drawing with it then meets the same cairo font face and its cached glyphs.
// A face per control would leave cairo's caches holding the glyphs of a few hundred
// faces after an editor has been opened and closed often enough. cairo locks the
// face around each use, so editors on several threads may share it.
std::shared_ptr<ycairo_text::FaceOwner> ycairo_text::SharedFace(const ModuleResource* resource) {
  static std::mutex lock;
  static std::vector<std::pair<const ModuleResource*, std::shared_ptr<FaceOwner>>> faces;
  std::lock_guard guard(lock);
  for (const auto& [loaded, owner] : faces) {
    if (loaded == resource) return owner;
  }
  auto owner = MakeFace(resource);
  faces.emplace_back(resource, owner);
  return owner;
}

void ycairo_text::LoadFontResource(int resourceId, int resourceType, const char* /*name*/) {
  ownFace.reset();
  const ModuleResource* resource = FindModuleResource(moduleHandle, resourceId, ResourceType{resourceType, nullptr});
  ownFace = resource ? SharedFace(resource) : MakeFace(nullptr);
  hasOwnFace = true;
}

std::shared_ptr<ycairo_text::FaceOwner> ycairo_text::MakeFace(const ModuleResource* resource) {
  auto owner = std::make_shared<FaceOwner>();
  if (FT_Init_FreeType(&owner->library) != 0) owner->library = nullptr;
  if (owner->library && resource) {
    // The resource bytes stay valid while the module is loaded, so the face reads them in place.
    if (FT_New_Memory_Face(owner->library, resource->bytes, static_cast<FT_Long>(resource->size), 0,
                           &owner->face) != 0) {
      owner->face = nullptr;
    }
  }
  return owner;
}

void ycairo_text::DrawTextIn(cairo_t* context, const char* newText, double size, const Color& color,
                             const Rect& rect, int newHAlign, int newVAlign) {
  if (!context || !ownFace || !ownFace->face) return;
  const char* shown = newText ? newText : "";
  cairo_set_source_rgba(context, color.r / 255.0, color.g / 255.0, color.b / 255.0, color.a / 255.0);
  fontFace = cairo_ft_font_face_create_for_ft_face(ownFace->face, 0);
  KeepFaceAlive(fontFace, ownFace);
  cairo_set_font_face(context, fontFace);
  cairo_set_font_size(context, size);
  text = shown;
  textRect = rect;
  hAlign = newHAlign;
  vAlign = newVAlign;
  cairo_font_extents(context, &fontExtents);
  cairo_text_extents(context, shown, &textExtents);

  const double left = rect.left;
  const double top = rect.top;
  const double right = rect.right;
  const double bottom = rect.bottom;
  double x = left;
  if (hAlign == kCairoAlignRight) {
    x = right - textExtents.width - textExtents.x_bearing;
  } else if (hAlign == kCairoAlignCentre) {
    x = left + (right - left - textExtents.width - textExtents.x_bearing) * 0.5;
  }
  double y = bottom - (bottom - top - fontExtents.height) * 0.5 - fontExtents.descent;
  if (vAlign == kCairoAlignTop) {
    y = top + fontExtents.ascent;
  } else if (vAlign == kCairoAlignBottom) {
    y = bottom - fontExtents.descent;
  }
  cairo_move_to(context, x, y);
  cairo_show_text(context, shown);
  // The context keeps its own reference until the next face is set.
  cairo_font_face_destroy(fontFace);
}

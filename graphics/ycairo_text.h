#pragma once

#include <cairo.h>

#include <memory>
#include <string>

#include "graphics/Color.h"
#include "graphics/Rect.h"
#include "platform/resources/FindModuleResource.h"

class ycairo_canvas;

// Horizontal placement codes of DrawTextIn.
enum CairoTextHAlign : int { kCairoAlignLeft = 0, kCairoAlignRight = 1, kCairoAlignCentre = 2 };
// Vertical placement codes: the font box centred, the ascent at the top, the descent at the bottom.
enum CairoTextVAlign : int { kCairoAlignMiddle = 0, kCairoAlignTop = 1, kCairoAlignBottom = 2 };

// The part of a cairo-drawn control that owns a TrueType face read from the
// module's resources and places one line of text in a rectangle.
//
// Threads: constructed and loaded on the thread that builds the editor;
// drawn on the user-interface thread.
class ycairo_text {
 public:
  explicit ycairo_text(ycairo_canvas* canvas);
  ycairo_text(const ycairo_text&) = delete;
  ycairo_text& operator=(const ycairo_text&) = delete;

  // Loads the face from the module's resource (id, numbered type); any face
  // loaded before is released. The name only documents where the face came from.
  void LoadFontResource(int resourceId, int resourceType, const char* name);

  // Draws text in rect with the given font size and colour. hAlign: left,
  // right or centred ink; vAlign: centred font box, ascent at the top or
  // descent at the bottom. Nothing is drawn before a face is loaded.
  void DrawTextIn(cairo_t* context, const char* text, double size, const Color& color, const Rect& rect,
                  int hAlign, int vAlign);

  bool HasOwnFace() const { return hasOwnFace; }
  const std::string& LastText() const { return text; }
  const Rect& LastRect() const { return textRect; }
  int LastHAlign() const { return hAlign; }
  int LastVAlign() const { return vAlign; }
  const cairo_text_extents_t& TextExtents() const { return textExtents; }
  const cairo_font_extents_t& FontExtents() const { return fontExtents; }

 protected:
  ~ycairo_text();

 private:
  struct FaceOwner;
  static std::shared_ptr<FaceOwner> SharedFace(const ModuleResource* resource);
  static std::shared_ptr<FaceOwner> MakeFace(const ModuleResource* resource);

  std::string text;
  Rect textRect;
  int hAlign = 0;
  int vAlign = 0;
  cairo_font_face_t* fontFace = nullptr;
  cairo_text_extents_t textExtents{};
  cairo_text_extents_t spareExtents{};  // never filled
  cairo_font_extents_t fontExtents{};
  // Shared with the cairo font faces made from it, which may outlive this object.
  std::shared_ptr<FaceOwner> ownFace;
  bool hasOwnFace = false;
  ModuleHandle moduleHandle = nullptr;
};

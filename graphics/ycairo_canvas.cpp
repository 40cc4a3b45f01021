#include "graphics/ycairo_canvas.h"

#include <cairo.h>

#include "graphics/IGraphics.h"
#include "graphics/LICE_SysBitmap.h"

ycairo_canvas::ycairo_canvas(IPlugBase* newPlugin) : plugin(newPlugin) {}

ycairo_canvas::~ycairo_canvas() { Unbind(); }

void ycairo_canvas::Unbind() {
  if (context) cairo_destroy(context);
  if (surface) cairo_surface_destroy(surface);
  context = nullptr;
  surface = nullptr;
  boundBitmap = nullptr;
  binding.reset();
  width = 0;
  height = 0;
}

void ycairo_canvas::BindToBitmap(IEditorView& view) {
  // The old surface lies over pixels that a resize or a new editor has freed.
  Unbind();
  auto* graphics = dynamic_cast<IGraphics*>(&view);
  LICE_SysBitmap* bitmap = graphics ? graphics->DrawBitmap() : nullptr;
  if (!bitmap || !bitmap->UntouchedBits() || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) return;
  width = bitmap->GetWidth();
  height = bitmap->GetHeight();
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, bitmap->GetRowSpan());
  surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(bitmap->UntouchedBits()),
                                                CAIRO_FORMAT_RGB24, width, height, stride);
  context = cairo_create(surface);
  boundBitmap = bitmap;
  binding = std::make_shared<int>(0);
  // The fill happens before anyone first uses the pixels: an editor that is never drawn never
  // brings its bitmap into memory.
  bitmap->SetFirstTouch([this, alive = std::weak_ptr<int>(binding)] {
    if (alive.lock()) Fill();
  });
}

void ycairo_canvas::Fill() {
  // The background control repaints every pixel before anything is shown.
  cairo_set_source_rgb(context, fillColor.r, fillColor.g, fillColor.b);
  cairo_rectangle(context, 0, 0, width, height);
  cairo_fill(context);
}

cairo_surface_t* ycairo_canvas::Surface() const {
  if (boundBitmap) boundBitmap->GetBits();
  return surface;
}

cairo_t* ycairo_canvas::Context() const {
  if (boundBitmap) boundBitmap->GetBits();
  return context;
}

/*
 * Paints the editor's full area into its draw bitmap, then wraps that bitmap's pixels in a cairo
 * image surface without copying and writes the surface as a PNG. Returns false before painting
 * when there is no usable bitmap, and also when the PNG write fails.
 */
#include "graphics/EditorSnapshot.h"

#include <cairo.h>

#include "graphics/IGraphics.h"
#include "graphics/LICE_SysBitmap.h"

bool SnapshotEditor(IGraphics& graphics, const std::string& path) {
  LICE_SysBitmap* bitmap = graphics.DrawBitmap();
  if (!bitmap || !bitmap->GetBits() || bitmap->GetWidth() <= 0 || bitmap->GetHeight() <= 0) return false;
  graphics.DrawArea(Rect{0, 0, graphics.Width(), graphics.Height()});
  // RGB24 ignores the raster alpha byte, so the file shows what a window would.
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, bitmap->GetRowSpan());
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      reinterpret_cast<unsigned char*>(bitmap->GetBits()), CAIRO_FORMAT_RGB24, bitmap->GetWidth(),
      bitmap->GetHeight(), stride);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

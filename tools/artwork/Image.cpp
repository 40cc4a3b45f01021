/*
 * Owns a cairo ARGB32 image surface with move-only semantics, writes it as 8-bit PNG through
 * libpng, and wraps a cairo drawing context with fixed text options. A move hands the surface
 * pointer over and leaves the source null, so destruction and move assignment skip it. WritePng
 * flushes pending drawing, picks RGB or RGBA by checking whether every pixel is opaque, then turns
 * each premultiplied row into straight bytes before passing it to libpng.
 */
#include "Image.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <utility>
#include <vector>

namespace artwork {

Image::Image(int w, int h)
    : width(w), height(h), surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h)) {}

// The surface is null only in an Image that has been moved from.
Image::~Image() {
  if (surface != nullptr) cairo_surface_destroy(surface);
}

Image::Image(Image&& other) noexcept
    : width(other.width), height(other.height), surface(std::exchange(other.surface, nullptr)) {}

Image& Image::operator=(Image&& other) noexcept {
  if (this != &other) {
    if (surface != nullptr) cairo_surface_destroy(surface);
    width = other.width;
    height = other.height;
    surface = std::exchange(other.surface, nullptr);
  }
  return *this;
}

namespace {

bool IsOpaque(const unsigned char* data, int stride, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      // The top byte of a native ARGB32 word is alpha.
      if ((row[x] >> 24) != 0xFF) return false;
    }
  }
  return true;
}

// cairo keeps premultiplied native-endian ARGB; PNG wants straight RGB(A) bytes.
void UnpremultiplyRow(const std::uint32_t* pixels, int width, bool withAlpha, std::vector<png_byte>& out) {
  out.clear();
  for (int x = 0; x < width; ++x) {
    const std::uint32_t p = pixels[x];
    const unsigned a = p >> 24;
    unsigned rgb[3] = {(p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF};
    for (unsigned& c : rgb) {
      // Divides out alpha with rounding: a = 128, c = 64 gives (16320 + 64) / 128 = 128; fully
      // transparent pixels become black.
      c = a == 0 ? 0 : (c * 255 + a / 2) / a;
      out.push_back(static_cast<png_byte>(c > 255 ? 255 : c));
    }
    if (withAlpha) out.push_back(static_cast<png_byte>(a));
  }
}

}  // namespace

bool Image::WritePng(const std::string& path) const {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // A surface with no data or no area writes nothing and reports failure.
  if (data == nullptr || width <= 0 || height <= 0) return false;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png != nullptr && info != nullptr;
  std::vector<png_byte> row;  // outside the jump scope: libpng reports errors by longjmp
  // libpng errors longjmp back here with a nonzero value, which takes the else branch and marks
  // the write as failed.
  if (ok && setjmp(png_jmpbuf(png)) == 0) {
    // Opaque strips are stored without alpha; the strips are committed, so
    // the smallest file is worth the slowest compression.
    const bool withAlpha = !IsOpaque(data, stride, width, height);
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
      UnpremultiplyRow(reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride), width,
                       withAlpha, row);
      png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
  } else {
    ok = false;
  }
  // Passing null for a struct that was never created lets this one call clean up every outcome.
  png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
  // A failing close, such as a final flush error, also makes the write fail.
  return std::fclose(file) == 0 && ok;
}

// Fixed font options keep glyph pixels independent of the host's font settings.
Context::Context(const Image& image) : cr(cairo_create(image.Surface())) {
  // Unhinted outlines with grey anti-aliasing: the same pixels whatever the
  // machine's font configuration says.
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, options);
  cairo_font_options_destroy(options);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
}

Context::~Context() { cairo_destroy(cr); }

}  // namespace artwork

/*
 * Decodes PNG data from memory with libpng into a bitmap's rows, turning every stored format into
 * bytes A, R, G, B and then into packed 32-bit pixels. DecodePng sets up the read structures and
 * an in-memory reader. ReadImage makes every libpng call under setjmp, so an error jumps back and
 * reports failure. It hands back the bitmap, whether it created it and the row table, so DecodePng
 * can free them after destroying the libpng structures. Only after a successful read does
 * BytesToPixels rearrange the bytes in place.
 */
#include "graphics/PngImage.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <new>

#include "graphics/LICE_MemBitmap.h"

namespace {

struct MemoryReader {
  const unsigned char* bytes;
  std::size_t length;
  std::size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t wanted) {
  auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  // The output is zeroed first, so reading past the end of the data gives zero bytes instead of an
  // error.
  std::memset(out, 0, wanted);
  const std::size_t remaining = reader->length - reader->position;
  const std::size_t count = wanted < remaining ? wanted : remaining;
  std::memcpy(out, reader->bytes + reader->position, count);
  reader->position += count;
}

// Never returns: the jump lands at the setjmp in ReadImage, which then returns false.
[[noreturn]] void FailDecoding(png_structp png, png_const_charp /*message*/) {
  png_longjmp(png, 1);
}

// The system prints nothing of its own; libpng's warnings are dropped.
void IgnoreWarning(png_structp, png_const_charp) {}

// Asks libpng for bytes A, R, G, B per pixel whatever the stored format.
void RequestArgb(png_structp png, png_infop info) {
  const int colorType = png_get_color_type(png, info);
  const int bitDepth = png_get_bit_depth(png, info);
  bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
  // A tRNS chunk gives a colour-keyed or paletted image an alpha channel, so no filler is added
  // below.
  if (png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_tRNS_to_alpha(png);
    hasAlpha = true;
  }
  if (bitDepth == 16) png_set_strip_16(png);
  // Bit depths below 8 are unpacked to one byte per sample.
  if (bitDepth < 8) png_set_packing(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (hasAlpha) {
    // libpng yields RGBA and swapping moves alpha to the front; without alpha, an opaque 0xFF
    // filler is placed before R.
    png_set_swap_alpha(png);
  } else {
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
  }
}

void BytesToPixels(LICE_IBitmap* bitmap) {
  LICE_pixel* bits = bitmap->GetBits();
  for (int y = 0; y < bitmap->GetHeight(); ++y) {
    LICE_pixel* row = bits + static_cast<long>(y) * bitmap->GetRowSpan();
    for (int x = 0; x < bitmap->GetWidth(); ++x) {
      unsigned char argb[4];
      // The bytes are read in memory order whatever the host byte order, then shifted into a value
      // with alpha in the top byte: FF 10 20 30 gives 0xFF102030.
      std::memcpy(argb, row + x, 4);
      row[x] = (LICE_pixel{argb[0]} << 24) | (LICE_pixel{argb[1]} << 16) | (LICE_pixel{argb[2]} << 8) |
               LICE_pixel{argb[3]};
    }
  }
}

// The libpng part: nothing with a destructor lives in this frame, because a
// decoding error jumps back to the setjmp below. Returns false on any failure.
bool ReadImage(png_structp png, png_infop info, LICE_IBitmap* given, LICE_IBitmap** result,
               bool* created, png_bytep** rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  // The limits make png_read_info itself fail on a header larger than kMaxPngDimension.
  png_set_user_limits(png, kMaxPngDimension, kMaxPngDimension);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info);
  const png_uint_32 height = png_get_image_height(png, info);
  if (width == 0 || height == 0 || width > kMaxPngDimension || height > kMaxPngDimension) return false;
  RequestArgb(png, info);

  LICE_IBitmap* bitmap = given;
  if (bitmap) {
    // The ResizeTo result is ignored; the size check below catches a given bitmap that kept
    // another size.
    bitmap->ResizeTo(static_cast<int>(width), static_cast<int>(height));
  } else {
    bitmap = new (std::nothrow) LICE_MemBitmap(static_cast<int>(width), static_cast<int>(height), 4);
    if (!bitmap) return false;
    *created = true;
  }
  *result = bitmap;
  // *result is set before this check, so DecodePng still deletes a bitmap it created when this
  // check fails.
  if (bitmap->GetWidth() != static_cast<int>(width) || bitmap->GetHeight() != static_cast<int>(height) ||
      !bitmap->GetBits()) {
    return false;
  }
  *rows = new (std::nothrow) png_bytep[height];
  if (!*rows) return false;
  // Each row pointer is the start of a bitmap row, so libpng writes straight into the pixels at
  // the row span and leaves the padding untouched.
  for (png_uint_32 i = 0; i < height; ++i) {
    (*rows)[i] = reinterpret_cast<png_bytep>(bitmap->GetBits() + static_cast<long>(i) * bitmap->GetRowSpan());
  }
  png_read_image(png, *rows);
  return true;
}

}  // namespace

LICE_IBitmap* DecodePng(const unsigned char* bytes, std::size_t length, LICE_IBitmap* bitmap) {
  if (!bytes || length < 8 || png_sig_cmp(bytes, 0, 8) != 0) return nullptr;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, FailDecoding, IgnoreWarning);
  if (!png) return nullptr;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  MemoryReader reader{bytes, length, 0};
  png_set_read_fn(png, &reader, ReadFromMemory);

  LICE_IBitmap* result = nullptr;
  bool created = false;
  png_bytep* rows = nullptr;
  const bool ok = ReadImage(png, info, bitmap, &result, &created, &rows);
  // The libpng structures are destroyed before rows and the bitmap are freed; rows stays null when
  // it was never allocated.
  png_destroy_read_struct(&png, &info, nullptr);
  delete[] rows;
  // A given bitmap is never deleted, even on failure, though it may have been resized.
  if (!ok) {
    if (created) delete result;
    return nullptr;
  }
  BytesToPixels(result);
  return result;
}

LICE_IBitmap* LoadPngResource(ModuleHandle module, int resourceId, LICE_IBitmap* bitmap) {
  const ModuleResource* resource = FindModuleResource(module, resourceId & 0xFFFF, kResourceTypePng);
  // Only the low 16 bits of the resource id are used.
  if (!resource || resource->size < 8 || !resource->bytes) return nullptr;
  return DecodePng(resource->bytes, resource->size, bitmap);
}

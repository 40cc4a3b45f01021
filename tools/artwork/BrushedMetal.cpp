/*
 * Paints a rectangle of an image surface with horizontally brushed metal by writing pixels
 * straight into memory. Each row adds a slowly wandering streak offset and grain smeared along the
 * row to a base colour. The surface is flushed before the raw writes and marked dirty after them,
 * so cairo sees the new pixels. One Random seeded from the style feeds every streak and grain
 * value in a fixed order, so the same seed gives the same pixels.
 */
#include "BrushedMetal.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Random.h"

namespace artwork {

namespace {

// Grain smeared along the row by a running box filter: long, soft streaks as
// left by a brush, rather than speckle.
std::vector<double> SmearedRow(Random& random, int length, int smear) {
  // The extra smear samples let every output index read a full window of smear values without
  // leaving the buffer.
  std::vector<double> raw(static_cast<std::size_t>(length + smear));
  for (double& v : raw) v = random.Signed();
  std::vector<double> row(static_cast<std::size_t>(length));
  double sum = 0.0;
  for (int i = 0; i < smear; ++i) sum += raw[static_cast<std::size_t>(i)];
  for (int i = 0; i < length; ++i) {
    // Averaging independent samples narrows their spread by sqrt(smear), so scaling back by
    // sqrt(smear) keeps grain strength close to the raw samples' spread whatever the window
    // length.
    row[static_cast<std::size_t>(i)] = sum / smear * std::sqrt(static_cast<double>(smear));
    // Slides the window one step by adding the next sample and dropping the oldest.
    sum += raw[static_cast<std::size_t>(i + smear)] - raw[static_cast<std::size_t>(i)];
  }
  return row;
}

std::uint32_t OpaquePixel(double r, double g, double b) {
  auto byte = [](double v) {
    // Adding 0.5 before truncating rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
    const double scaled = std::clamp(v, 0.0, 1.0) * 255.0 + 0.5;
    return static_cast<std::uint32_t>(scaled);
  };
  return 0xFF000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

}  // namespace

void PaintBrushedMetal(Image& image, int x, int y, int w, int h, const BrushedMetalStyle& style) {
  cairo_surface_t* surface = image.Surface();
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  Random random(style.seed);
  constexpr int kSmear = 24;
  double streak = 0.0;
  for (int row = 0; row < h; ++row) {
    // Streaks wander slowly from row to row so neighbouring rows stay related.
    streak = 0.55 * streak + 0.45 * random.Signed();
    const std::vector<double> grain = SmearedRow(random, w, kSmear);
    // Points at pixel x of image row y + row, so the rectangle must lie inside the surface.
    auto* pixels = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y + row) * stride) + x;
    for (int col = 0; col < w; ++col) {
      const double shift = style.streakDepth * streak + style.grainDepth * grain[static_cast<std::size_t>(col)];
      // Blue moves 5% further than red and green, which cools the metal slightly as it brightens.
      pixels[col] = OpaquePixel(style.base.r + shift, style.base.g + shift, style.base.b + shift * 1.05);
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace artwork

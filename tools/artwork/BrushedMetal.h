#pragma once

#include <cstdint>

#include "Image.h"
#include "Shapes.h"

namespace artwork {

struct BrushedMetalStyle {
  Rgb base;             // mean colour of the metal
  double streakDepth;   // strength of the per-row brush streaks (0..1 of full scale)
  double grainDepth;    // strength of the fine grain along each row
  std::uint64_t seed;
};

// Fills a rectangle of the image with opaque horizontally brushed metal.
void PaintBrushedMetal(Image& image, int x, int y, int w, int h, const BrushedMetalStyle& style);

}  // namespace artwork

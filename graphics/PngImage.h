#pragma once

#include <cstddef>

#include "graphics/LICE_IBitmap.h"
#include "platform/resources/FindModuleResource.h"

// Largest width and height accepted from a PNG header; larger images are refused.
inline constexpr int kMaxPngDimension = 16384;

// Decodes a PNG into 32-bit pixels. A given bitmap is resized to the image;
// otherwise a new LICE_MemBitmap is made (the caller owns it). Missing,
// damaged or oversized data gives null. Any thread.
LICE_IBitmap* DecodePng(const unsigned char* bytes, std::size_t length, LICE_IBitmap* bitmap);

// Decodes the module's resource of type "PNG" with this id (low 16 bits).
LICE_IBitmap* LoadPngResource(ModuleHandle module, int resourceId, LICE_IBitmap* bitmap);

#pragma once

#include <cstdint>

#include "aax/interface/AAX_Types.h"

// Beside its state chunk, a module whose plug-in has more than one processing quality lists a
// second chunk holding only the quality: a 32-bit little-endian index (0 is the default). Hosts save
// and restore it like the state chunk; a quality the plug-in does not have is refused with
// kAAX_ErrorInvalidArgument and changes nothing.
constexpr AAX_CTypeID kAAX_QualityChunkId = AAX_FourCharCode("Qual");
constexpr std::int32_t kAAX_QualityChunkBytes = 4;

#pragma once

#include <cstdint>

enum BlendMethod : std::int32_t {
  kBlendAlpha = 0,   // copy with the source's alpha
  kBlendOpaque = 1,  // plain copy
  kBlendAdd = 2,
  kBlendDodge = 3,
};

// How a control's bitmap is combined with what lies beneath; weight is an alpha 0..1.
struct ChannelBlend {
  std::int32_t method = kBlendAlpha;
  float weight = 1.0f;
};

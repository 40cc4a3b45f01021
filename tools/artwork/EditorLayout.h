#pragma once

#include <array>

#include "TextPainter.h"

namespace artwork {

// Where the editor puts its controls (left, top, right, bottom), so the panel's
// captions, boxes and scales line up with them.
namespace layout {

constexpr int kPanelWidth = 760;
constexpr int kPanelHeight = 450;

constexpr Box kInputKnob{24, 212, 144, 332};
constexpr Box kOutputKnob{180, 212, 300, 332};
constexpr Box kInputKnobText{24, 326, 144, 345};
constexpr Box kOutputKnobText{180, 326, 300, 345};
constexpr Box kAutoInputSwitch{344, 193, 386, 235};
constexpr Box kCompensationSwitch{344, 282, 386, 324};
constexpr Box kHissSwitch{344, 365, 386, 407};
constexpr Box kBypassSwitch{641, 36, 683, 78};
constexpr Box kAutoInputLevelField{441, 242, 491, 260};
constexpr Box kBiasField{391, 333, 441, 351};
constexpr Box kGroupField{603, 114, 721, 132};
constexpr Box kDeckField{603, 198, 721, 216};
constexpr Box kHissLevelField{440, 413, 490, 431};
constexpr Box kLeftMeter{20, 14, 270, 139};
constexpr Box kRightMeter{280, 14, 530, 139};
constexpr Box kLeftClipLight{39, 106, 55, 122};
constexpr Box kRightClipLight{299, 106, 315, 122};
constexpr Box kDeckPicture{549, 228, 729, 408};
constexpr Box kVersionLabel{54, 420, 138, 432};

constexpr std::array<Box, 5> kFields{kAutoInputLevelField, kBiasField, kGroupField, kDeckField, kHissLevelField};

// Everything the program draws over the panel; captions must stay clear of it.
constexpr std::array<Box, 19> kKeepOut{
    kInputKnob,      kOutputKnob,          kInputKnobText, kOutputKnobText, kAutoInputSwitch,
    kCompensationSwitch, kHissSwitch,      kBypassSwitch,  kAutoInputLevelField, kBiasField,
    kGroupField,     kDeckField,           kHissLevelField, kLeftMeter,     kRightMeter,
    kLeftClipLight,  kRightClipLight,      kDeckPicture,   kVersionLabel};

// Strip geometry: frame size and frame count.
struct StripSize {
  int width;
  int height;
  int frames;
};
constexpr StripSize kBackground{760, 450, 1};
constexpr StripSize kButton{42, 42, 2};
constexpr StripSize kLed{16, 16, 20};
constexpr StripSize kVuMeter{250, 125, 100};
constexpr StripSize kKnob{120, 120, 73};
constexpr StripSize kRecorders{180, 180, 4};

}  // namespace layout

}  // namespace artwork

#pragma once

#include <array>
#include <span>

// The plug-in's eleven parameters, as data: the constructor defines them from
// this table and nothing else repeats it.
enum SpoolexParam : int {
  kInputLevel = 0,
  kAutoInput,
  kAutoInputLevel,
  kOutputLevel,
  kOutputCompensation,
  kBiasLevel,
  kDeckType,
  kHiss,
  kGroup,
  kBypass,
  kHissLevel,
  kNumParams
};

enum class ParamDefinition { kReal, kSwitch, kChoice };

struct SpoolexParamSpec {
  SpoolexParam index;
  const char* name;
  ParamDefinition definition;
  double defaultValue;
  double minimum;  // real parameters only
  double maximum;
  double step;
  const char* label;
  std::span<const char* const> choiceTexts;  // key order; choices only
};

inline constexpr const char* kAutoInputLevelTexts[] = {"+0 VU", "+1 VU", "+2 VU", "+3 VU"};
inline constexpr const char* kBiasLevelTexts[] = {"+0 dB", "+3 dB", "+6 dB"};
inline constexpr const char* kDeckTypeTexts[] = {
    "Japan 15 IPS",   "Japan 30 IPS",  "American 15 IPS",   "American 30 IPS",
    "Swiss 15 IPS",   "Swiss 30 IPS",  "American 2 15 IPS", "American 2 30 IPS"};
inline constexpr const char* kGroupTexts[] = {"No group", "Group 1", "Group 2", "Group 3", "Group 4",
                                              "Group 5",  "Group 6", "Group 7", "Group 8"};

inline constexpr SpoolexParamSpec kSpoolexParams[kNumParams] = {
    {kInputLevel, "Input level", ParamDefinition::kReal, 0.0, -18.0, 18.0, 0.1, "dB", {}},
    {kAutoInput, "Auto input", ParamDefinition::kSwitch, 0.0, 0, 1, 0.1, "", {}},
    {kAutoInputLevel, "Auto input Level", ParamDefinition::kChoice, 0.0, 0, 0, 0, "", kAutoInputLevelTexts},
    {kOutputLevel, "Output level", ParamDefinition::kReal, 0.0, -18.0, 18.0, 0.1, "dB", {}},
    {kOutputCompensation, "Output compensation", ParamDefinition::kSwitch, 1.0, 0, 1, 0.1, "", {}},
    {kBiasLevel, "Bias level", ParamDefinition::kChoice, 0.0, 0, 0, 0, "", kBiasLevelTexts},
    {kDeckType, "Deck type", ParamDefinition::kChoice, 0.0, 0, 0, 0, "", kDeckTypeTexts},
    {kHiss, "Hiss", ParamDefinition::kSwitch, 1.0, 0, 1, 0.1, "", {}},
    {kGroup, "Group", ParamDefinition::kChoice, 0.0, 0, 0, 0, "", kGroupTexts},
    {kBypass, "Bypass", ParamDefinition::kSwitch, 0.0, 0, 1, 0.1, "", {}},
    {kHissLevel, "Hiss level", ParamDefinition::kReal, -76.0, -100.0, -60.0, 1.0, "dB", {}},
};

// The parameters an instance group mirrors, in the order the group table stores them.
// "Input level", "Output level" and "Group" stay per instance.
inline constexpr std::array<int, 8> kLinkedParams = {
    kAutoInput, kAutoInputLevel, kBiasLevel, kDeckType, kHiss, kOutputCompensation, kBypass, kHissLevel};

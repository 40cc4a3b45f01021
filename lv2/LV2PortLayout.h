#pragma once

#include <cstdint>

// Where each port of an LV2 plug-in built on IPlugLV2 sits, from the plug-in's
// counts alone. The adapter, the generated descriptions, the editor and the
// tests all number ports through it. Controls come first so that the stereo
// and the mono plug-in share every control index; audio comes last.
//
//   parameters (in)   one per parameter, real values (dB, choice index, 0/1)
//   enabled (in)      the host's bypass: 0 passes the audio through
//   actual (out)      one per parameter: the value the plug-in plays with
//   meters (out)      what the plug-in reports for display (VU, clip)
//   control (in)      atom sequence: the host's transport (time:Position)
//   quality (in)      the processing quality, for a plug-in with more than one
//   audio in, audio out
struct LV2PortLayout {
  std::uint32_t params = 0;
  std::uint32_t meters = 0;
  std::uint32_t channels = 2;
  bool quality = false;

  constexpr std::uint32_t Param(std::uint32_t i) const { return i; }
  constexpr std::uint32_t Enabled() const { return params; }
  constexpr std::uint32_t Actual(std::uint32_t i) const { return params + 1 + i; }
  constexpr std::uint32_t Meter(std::uint32_t i) const { return 2 * params + 1 + i; }
  constexpr std::uint32_t Control() const { return 2 * params + 1 + meters; }
  constexpr std::uint32_t Quality() const { return Control() + 1; }
  constexpr std::uint32_t AudioIn(std::uint32_t c) const { return FirstAudio() + c; }
  constexpr std::uint32_t AudioOut(std::uint32_t c) const { return FirstAudio() + channels + c; }
  constexpr std::uint32_t PortCount() const { return FirstAudio() + 2 * channels; }

 private:
  constexpr std::uint32_t FirstAudio() const { return Control() + 1 + (quality ? 1 : 0); }
};

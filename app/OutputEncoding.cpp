/*
 * Chooses the libsndfile format for an output: container from the OutputType, sample subtype from
 * --bits or else from the input's own sample type, and whether dither applies. Support for a
 * container and subtype is asked of libsndfile on a stereo 48000 Hz probe; the real channels and
 * rate are checked only at the end by LibraryWriteProblem. Each failure throws CommandError naming
 * the output.
 */
#include "app/OutputEncoding.h"

#include <sndfile.h>

#include <array>

#include "app/CommandError.h"
#include "app/LibraryProbe.h"
#include "app/OutputType.h"

namespace {

struct BitsName {
  SampleBits bits;
  const char* name;
  int subtype;
};

// ParseSampleBits matches against these names, and HeldList lists them in this order.
constexpr std::array<BitsName, 5> kBitsNames = {{
    {SampleBits::k16, "16", SF_FORMAT_PCM_16},
    {SampleBits::k24, "24", SF_FORMAT_PCM_24},
    {SampleBits::k32, "32", SF_FORMAT_PCM_32},
    {SampleBits::kFloat, "float", SF_FORMAT_FLOAT},
    {SampleBits::kDouble, "double", SF_FORMAT_DOUBLE},
}};

const BitsName& NameOf(SampleBits bits) {
  for (const BitsName& entry : kBitsNames) {
    if (entry.bits == bits) return entry;
  }
  // Every enumerator has an entry, so this 16-bit fallback is reached only for a value outside the
  // enum.
  return kBitsNames[0];
}

// The sample types to try for a wish, nearest first.
std::array<SampleBits, 5> Nearest(SampleBits wish) {
  using enum SampleBits;
  // Each list tries the wish first, and 16-bit comes last unless it is the wish: a 24-bit wish for
  // a type without 24-bit tries 32-bit, then float.
  switch (wish) {
    case k16: return {k16, k24, k32, kFloat, kDouble};
    case k24: return {k24, k32, kFloat, kDouble, k16};
    case k32: return {k32, kFloat, kDouble, k24, k16};
    case kFloat: return {kFloat, kDouble, k24, k32, k16};
    case kDouble: return {kDouble, kFloat, k24, k32, k16};
  }
  return {k16, k24, k32, kFloat, kDouble};
}

SampleBits SampleBitsOfInput(int inputFormat) {
  // Only the subtype bits matter; 20-bit ALAC counts as 24-bit so no precision is dropped.
  switch (inputFormat & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_24: case SF_FORMAT_ALAC_24: case SF_FORMAT_ALAC_20: case SF_FORMAT_DWVW_24:
      return SampleBits::k24;
    case SF_FORMAT_PCM_32: case SF_FORMAT_ALAC_32: return SampleBits::k32;
    case SF_FORMAT_FLOAT: return SampleBits::kFloat;
    case SF_FORMAT_DOUBLE: return SampleBits::kDouble;
    default: return SampleBits::k16;
  }
}

bool Holds(const OutputType& type, SampleBits bits) {
  SF_INFO info{};
  info.format = type.major | NameOf(bits).subtype;
  // The fixed channels and rate make this a test of container and subtype alone.
  info.channels = 2;
  info.samplerate = 48000;
  return sf_format_check(&info) != 0;
}

std::string HeldList(const OutputType& type) {
  std::string list;
  for (const BitsName& entry : kBitsNames) {
    if (!Holds(type, entry.bits)) continue;
    if (!list.empty()) list += ", ";
    list += entry.name;
  }
  return list;
}

std::string RateList(const std::vector<int>& rates) {
  std::string list;
  for (std::size_t i = 0; i < rates.size(); ++i) {
    // Commas between rates and "or" before the last: {44100, 48000} gives "44100 or 48000", and
    // three rates give "a, b or c".
    if (i > 0) list += i + 1 == rates.size() ? " or " : ", ";
    list += std::to_string(rates[i]);
  }
  return list;
}

void CheckRate(const OutputType& type, int sampleRate, const std::string& output) {
  // An empty onlyRates means the type takes any rate.
  if (type.onlyRates.empty()) return;
  for (int rate : type.onlyRates) {
    if (rate == sampleRate) return;
  }
  throw CommandError("cannot write " + output + ": " + type.description + " takes " + RateList(type.onlyRates) +
                     " Hz, and the input is " + std::to_string(sampleRate) + " Hz (spoolex does not resample)");
}

int SampleFormat(const OutputType& type, std::optional<SampleBits> bits, int inputFormat, const std::string& output) {
  // A lossy type carries its own fixed subtype, so --bits is refused rather than ignored.
  if (type.lossySubtype) {
    if (bits) {
      throw CommandError("cannot write " + output + " with --bits " + NameOf(*bits).name + ": " + type.description +
                         " is a lossy encoding without a sample type");
    }
    return type.major | type.lossySubtype;
  }
  if (bits) {
    if (!Holds(type, *bits)) {
      throw CommandError("cannot write " + output + " with --bits " + NameOf(*bits).name + ": " + type.description +
                         " holds " + HeldList(type));
    }
    return type.major | NameOf(*bits).subtype;
  }
  // The first type the container holds, in nearest order, is used: a 24-bit input to a container
  // holding only 16-bit and float gets float.
  for (SampleBits candidate : Nearest(SampleBitsOfInput(inputFormat))) {
    if (Holds(type, candidate)) return type.major | NameOf(candidate).subtype;
  }
  // Reached only when the container holds none of the five sample types.
  return type.major | SF_FORMAT_PCM_16;
}

}  // namespace

SampleBits ParseSampleBits(const std::string& text) {
  for (const BitsName& entry : kBitsNames) {
    if (text == entry.name) return entry.bits;
  }
  throw CommandError("--bits takes 16, 24, 32, float or double, not \"" + text + "\"");
}

OutputEncoding ChooseOutputEncoding(const OutputType& type, std::optional<SampleBits> bits, bool dither,
                                    int inputFormat, int channels, int sampleRate, const std::string& output) {
  RequireWritable(type, output);
  CheckRate(type, sampleRate, output);
  OutputEncoding encoding;
  encoding.type = &type;
  encoding.format = SampleFormat(type, bits, inputFormat, output);
  const int subtype = encoding.format & SF_FORMAT_SUBMASK;
  // Dither is never applied to 32-bit integers or floating-point samples, even when asked for.
  encoding.dither = dither && (subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_24);
  // Checked last, on the chosen format with the real channel count and rate.
  if (const auto problem = LibraryWriteProblem(encoding.format, channels, sampleRate)) {
    throw CommandError("cannot write " + output + " as " + type.description + " with " + std::to_string(channels) +
                       (channels == 1 ? " channel" : " channels") + " at " + std::to_string(sampleRate) +
                       " Hz: libsndfile says \"" + *problem + "\"");
  }
  return encoding;
}

#pragma once

#include <optional>
#include <string>

struct OutputType;

// The sample types --bits names.
enum class SampleBits { k16, k24, k32, kFloat, kDouble };

// "16", "24", "32", "float" or "double"; throws CommandError for anything else.
SampleBits ParseSampleBits(const std::string& text);

// How one output file is written: its type, libsndfile's format (container
// and sample type) and whether integer samples get TPDF dither.
struct OutputEncoding {
  const OutputType* type = nullptr;
  int format = 0;
  bool dither = false;
};

// What an output is written with. bits is --bits; without it the input's
// sample type (inputFormat, libsndfile's) where the type holds it, else the
// nearest it holds (8-bit and compressed inputs count as 16-bit). Dither
// applies when the samples become 16 or 24-bit integers and dither is wanted.
// Throws CommandError, naming output, when the type does not hold the asked
// sample type, takes no --bits (lossy types) or does not take the channels
// and sample rate.
OutputEncoding ChooseOutputEncoding(const OutputType& type, std::optional<SampleBits> bits, bool dither,
                                    int inputFormat, int channels, int sampleRate, const std::string& output);

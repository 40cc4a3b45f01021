/*
 * Gives each test its own temporary folder and runs the built program, or a bash pipeline around
 * it, inside that folder. SetUp must create the folder before any helper runs, because every
 * helper resolves file names against it through Path; TearDown removes the folder and everything
 * the run left in it. WriteSine and WriteRawWav make input files, while ReadAudio, Slurp and
 * FolderEntries read back what a run produced.
 */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "app/AudioFileReader.h"
#include "app/AudioFileWriter.h"
#include "tests/app/ProgramRun.h"

// A fresh folder per test and the built program, run like a user runs it.
class SpoolexFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the trailing XXXXXX in place, so afterwards pattern holds the name of the
    // folder it created; the assertion stops the test if creation fails.
    std::string pattern = (std::filesystem::temp_directory_path() / "spoolex-app-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  ProgramRun Spoolex(const std::vector<std::string>& arguments) const {
    return RunProgram(SPOOLEX_PROGRAM, arguments, folder);
  }
  // A bash script with pipes; "$1" is the program, "$2" on the given arguments; a failure anywhere fails it.
  ProgramRun Shell(const std::string& script, const std::vector<std::string>& arguments) const {
    // With bash -c, the first word after the script becomes $0 and the rest $1, $2 and so on;
    // "bash" fills $0 so that the program lands in $1 and the test's arguments start at $2.
    std::vector<std::string> all = {"-c", "set -o pipefail; " + script, "bash", SPOOLEX_PROGRAM};
    all.insert(all.end(), arguments.begin(), arguments.end());
    return RunProgram("/bin/bash", all, folder);
  }
  std::string Path(const std::string& name) const { return (folder / name).string(); }

  // A sine per channel (440 Hz left, 660 Hz right) at peak amplitude.
  std::string WriteSine(const std::string& name, int channels, int sampleRate, double seconds, double peak,
                        int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) const {
    // The frame count truncates, so 0.5 s at 44100 Hz gives 22050 frames.
    const int frames = static_cast<int>(seconds * sampleRate);
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
      for (int c = 0; c < channels; ++c) {
        // Channel c plays 440 × (1 + 0.5c) Hz: 440 for channel 0, 660 for channel 1, 880 for a
        // third channel.
        const double hz = 440.0 * (1.0 + 0.5 * c);
        // Samples are pushed channel by channel inside each frame, so the buffer is interleaved as
        // WriteAudioFile receives it.
        samples.push_back(static_cast<float>(peak * std::sin(2.0 * std::numbers::pi * hz * i / sampleRate)));
      }
    }
    WriteAudioFile(Path(name), format, channels, sampleRate, samples);
    return Path(name);
  }

  // A 16-bit WAV written byte by byte, so that its header may say what no
  // real file would: any sample rate, more frames than the data holds.
  std::string WriteRawWav(const std::string& name, std::uint32_t sampleRate, std::uint32_t framesClaimed,
                          std::uint32_t framesPresent) const {
    const std::uint32_t channels = 2;
    std::vector<std::uint8_t> bytes;
    // Writes the value little-endian, low byte first, in size bytes; 16 with size 2 becomes 0x10
    // 0x00.
    const auto put = [&](std::uint32_t value, int size) {
      for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    const auto tag = [&](const char* text) { bytes.insert(bytes.end(), text, text + 4); };
    tag("RIFF");
    // The RIFF size counts the 36 header bytes after this field plus the data, and the data here
    // is computed from the claimed frames at 4 bytes per stereo 16-bit frame, so the header can
    // promise more than is written.
    put(36 + framesClaimed * channels * 2, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(channels, 2);
    put(sampleRate, 4);
    put(sampleRate * channels * 2, 4);
    put(channels * 2, 2);
    put(16, 2);
    tag("data");
    put(framesClaimed * channels * 2, 4);
    // Only framesPresent frames are written; (i × 7919) mod 8000 keeps every sample between 0 and
    // 7999, a fixed non-silent pattern.
    for (std::uint32_t i = 0; i < framesPresent * channels; ++i) put(static_cast<std::uint32_t>((i * 7919) % 8000), 2);
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                     static_cast<std::streamsize>(bytes.size()));
    return Path(name);
  }

  static std::string Slurp(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  }

  struct Audio {
    int channels = 0;
    int sampleRate = 0;
    int format = 0;
    std::vector<float> samples;
  };
  static Audio ReadAudio(const std::string& path) {
    AudioFileReader reader(path);
    Audio audio{reader.Channels(), reader.SampleRate(), reader.Format(), {}};
    // The buffer holds frames × channels interleaved samples; the count Read returns is not
    // checked.
    audio.samples.resize(static_cast<std::size_t>(reader.Frames() * reader.Channels()));
    reader.Read(audio.samples.data(), reader.Frames());
    return audio;
  }

  std::set<std::string> FolderEntries(const std::string& sub = "") const {
    std::set<std::string> names;
    // Lists only the direct entries by file name, sorted by the set; directory_iterator throws if
    // the subfolder does not exist.
    for (const auto& entry : std::filesystem::directory_iterator(folder / sub)) names.insert(entry.path().filename().string());
    return names;
  }

  std::filesystem::path folder;
};

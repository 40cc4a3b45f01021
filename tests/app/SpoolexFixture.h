#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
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
    std::string pattern = (std::filesystem::temp_directory_path() / "spoolex-app-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  ProgramRun Spoolex(const std::vector<std::string>& arguments) const {
    return RunProgram(SPOOLEX_PROGRAM, arguments, folder);
  }
  std::string Path(const std::string& name) const { return (folder / name).string(); }

  // A sine per channel (440 Hz left, 660 Hz right) at peak amplitude.
  std::string WriteSine(const std::string& name, int channels, int sampleRate, double seconds, double peak,
                        int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16) const {
    const int frames = static_cast<int>(seconds * sampleRate);
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
      for (int c = 0; c < channels; ++c) {
        const double hz = 440.0 * (1.0 + 0.5 * c);
        samples.push_back(static_cast<float>(peak * std::sin(2.0 * std::numbers::pi * hz * i / sampleRate)));
      }
    }
    WriteAudioFile(Path(name), format, channels, sampleRate, samples);
    return Path(name);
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
    audio.samples.resize(static_cast<std::size_t>(reader.Frames() * reader.Channels()));
    reader.Read(audio.samples.data(), reader.Frames());
    return audio;
  }

  std::set<std::string> FolderEntries() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }

  std::filesystem::path folder;
};

/*
 * Wraps libsndfile for whole-file audio input and output, with failures reported as CommandError
 * messages that name the path. The reader opens a file and hands out interleaved float frames. The
 * writer fills a temporary file beside the destination and renames it over the destination only in
 * Commit. WriteAudioFile chains writer construction, one Write and Commit for an in-memory buffer.
 */
#include "app/AudioFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/CommandError.h"

AudioFileReader::AudioFileReader(const std::string& path) : path(path) {
  // Checked first so that a missing file gets a plain message rather than libsndfile's text.
  if (!std::filesystem::exists(path)) throw CommandError("cannot read " + path + ": no such file");
  file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) throw CommandError("cannot read " + path + ": " + sf_strerror(nullptr));
}

AudioFileReader::~AudioFileReader() {
  if (file) sf_close(file);
}

std::int64_t AudioFileReader::Read(float* interleaved, std::int64_t frames) {
  return sf_readf_float(file, interleaved, frames);
}

void AudioFileReader::RequireMonoOrStereo(const char* verb) const {
  if (Channels() == 1 || Channels() == 2) return;
  throw CommandError(path + " has " + std::to_string(Channels()) + " channels; spoolex " + verb +
                     " mono and stereo files only");
}

AudioFileWriter::AudioFileWriter(const std::string& path, int format, int channels, int sampleRate) : path(path) {
  const std::filesystem::path destination(path);
  if (std::filesystem::is_directory(destination)) throw CommandError("cannot write " + path + ": it is a folder");
  // For destination out/mix.wav and process 4242 this gives out/.mix.wav.spoolex-4242.tmp. It sits
  // in the same folder, so the later rename does not cross filesystems.
  temporaryPath = (destination.parent_path() / ("." + destination.filename().string() + ".spoolex-" +
                                                std::to_string(getpid()) + ".tmp")).string();
  SF_INFO info{};
  info.format = format;
  info.channels = channels;
  info.samplerate = sampleRate;
  // Rejects an impossible format, channel count or rate combination before any temporary file is
  // created.
  if (!sf_format_check(&info)) {
    throw CommandError("cannot write " + path + ": libsndfile cannot write this format with " +
                       std::to_string(channels) + " channels at " + std::to_string(sampleRate) + " Hz");
  }
  file = sf_open(temporaryPath.c_str(), SFM_WRITE, &info);
  if (!file) throw CommandError("cannot write " + path + ": " + sf_strerror(nullptr));
  // Without clipping, libsndfile wraps samples beyond full scale around in integer formats.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
}

AudioFileWriter::~AudioFileWriter() {
  // Commit sets file to null, so only a writer dropped before Commit closes and removes its
  // temporary file here.
  if (!file) return;
  sf_close(file);
  std::remove(temporaryPath.c_str());
}

void AudioFileWriter::Write(const float* interleaved, std::int64_t frames) {
  if (sf_writef_float(file, interleaved, frames) != frames) {
    throw CommandError("cannot write " + path + ": " + sf_strerror(file));
  }
}

void AudioFileWriter::Commit() {
  const int closed = sf_close(file);
  file = nullptr;
  // The rename is attempted only when the close succeeded; a failed close never puts a file at the
  // destination.
  if (closed != 0 || std::rename(temporaryPath.c_str(), path.c_str()) != 0) {
    // The reason is taken before std::remove can overwrite errno.
    const std::string reason = closed != 0 ? "the file could not be completed" : std::strerror(errno);
    std::remove(temporaryPath.c_str());
    throw CommandError("cannot write " + path + ": " + reason);
  }
}

void WriteAudioFile(const std::string& path, int format, int channels, int sampleRate,
                    const std::vector<float>& interleaved) {
  AudioFileWriter writer(path, format, channels, sampleRate);
  // Frames are the sample count divided by channels: 10 floats in stereo give 5 frames, and a
  // leftover odd sample is dropped.
  writer.Write(interleaved.data(), static_cast<std::int64_t>(interleaved.size()) / channels);
  writer.Commit();
}

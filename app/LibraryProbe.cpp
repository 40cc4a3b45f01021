/*
 * Tests whether libsndfile can write a format by opening a virtual file backed by a byte vector
 * and writing 64 frames of silence into it. The five callbacks share one MemoryFile through the
 * user pointer: reads stop at its end, writes extend it, and seeks clamp at zero. The answer is
 * the library's message when something fails, or nothing when the write works.
 */
#include "app/LibraryProbe.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A file in memory for libsndfile's virtual input and output.
struct MemoryFile {
  std::vector<char> bytes;
  sf_count_t position = 0;
};

MemoryFile& Of(void* user) { return *static_cast<MemoryFile*>(user); }

sf_count_t Length(void* user) { return static_cast<sf_count_t>(Of(user).bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
  MemoryFile& file = Of(user);
  // SEEK_SET counts from 0, SEEK_CUR from the position, and any other whence from the length. A
  // result before 0 is clamped to 0, while one past the end is kept, and a later write there
  // zero-fills the gap through resize.
  const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.position : Length(user);
  file.position = std::max<sf_count_t>(0, base + offset);
  return file.position;
}

sf_count_t Read(void* into, sf_count_t count, void* user) {
  MemoryFile& file = Of(user);
  // A position past the end leaves nothing available, so the read returns 0.
  const sf_count_t available = std::max<sf_count_t>(0, Length(user) - file.position);
  const sf_count_t taken = std::min(count, available);
  if (taken > 0) std::memcpy(into, file.bytes.data() + file.position, static_cast<std::size_t>(taken));
  file.position += taken;
  return taken;
}

sf_count_t Write(const void* from, sf_count_t count, void* user) {
  MemoryFile& file = Of(user);
  const auto end = static_cast<std::size_t>(file.position + count);
  if (file.bytes.size() < end) file.bytes.resize(end);
  std::memcpy(file.bytes.data() + file.position, from, static_cast<std::size_t>(count));
  file.position += count;
  return count;
}

sf_count_t Tell(void* user) { return Of(user).position; }

}  // namespace

std::optional<std::string> LibraryWriteProblem(int format, int channels, int sampleRate) {
  SF_INFO info{};
  info.format = format;
  info.channels = channels;
  info.samplerate = sampleRate;
  // sf_format_check turns down an impossible combination before any file is opened.
  if (!sf_format_check(&info)) return std::string("it does not take that combination");
  SF_VIRTUAL_IO io{&Length, &Seek, &Read, &Write, &Tell};
  MemoryFile memory;
  SNDFILE* file = sf_open_virtual(&io, SFM_WRITE, &info, &memory);
  // With a null file, sf_strerror gives the message of the failed open.
  if (!file) return std::string(sf_strerror(nullptr));
  const std::vector<float> silence(static_cast<std::size_t>(64 * channels), 0.0f);
  const bool written = sf_writef_float(file, silence.data(), 64) == 64;
  // The write's error text is taken before sf_close, while the handle is still open; a failed
  // close is reported only when the write itself succeeded.
  const std::string error = written ? "" : sf_strerror(file);
  if (sf_close(file) != 0 && written) return std::string("it could not complete the file");
  if (!written) return error;
  return std::nullopt;
}

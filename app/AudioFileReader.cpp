/*
 * Opens audio for reading from a path or from standard input ("-"). Input that is not a regular
 * file is first copied into an unnamed temporary file, so libsndfile always gets a seekable
 * descriptor. The sample rate and channel count that the header claims are checked before
 * libsndfile opens the descriptor. libsndfile's own values are then checked again. The constructor
 * records a frame count and a claimed frame count, and RenderStopRequested can abort a long copy
 * with RenderInterrupted.
 */
#include "app/AudioFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/AudioHeaderClaims.h"
#include "app/CommandError.h"
#include "app/FileRender.h"

namespace {

// An unset or empty TMPDIR falls back to /tmp.
std::string TemporaryFolder() {
  const char* variable = std::getenv("TMPDIR");
  return variable && *variable ? variable : "/tmp";
}

// O_TMPFILE makes a file with no name. Where the folder's filesystem refuses it, mkostemp makes a
// named file that is unlinked at once, so either way nothing is left behind after close. If both
// fail, the invalid descriptor returned carries errno for the caller's message.
FileDescriptor NewUnnamedFile(const std::string& folder) {
  FileDescriptor file(open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
  if (file.Valid()) return file;
  std::string pattern = folder + "/.spoolex-input-XXXXXX";
  file = FileDescriptor(mkostemp(pattern.data(), O_CLOEXEC));
  if (file.Valid()) unlink(pattern.c_str());
  return file;
}

// Loops over partial writes. EINTR is retried unless a stop was requested, and a zero-byte write
// counts as failure so the loop cannot spin forever.
bool WriteAll(int descriptor, const char* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t done = write(descriptor, bytes, count);
    if (done < 0 && errno == EINTR && !RenderStopRequested()) continue;
    if (done <= 0) return false;
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

// The whole of a descriptor that cannot seek, copied into an unnamed temporary file.
FileDescriptor CopyToSeekableFile(int source, const std::string& name) {
  const std::string folder = TemporaryFolder();
  FileDescriptor copy = NewUnnamedFile(folder);
  if (!copy.Valid()) {
    throw CommandError("cannot read " + name + ": no temporary file for it in " + folder + ": " + std::strerror(errno));
  }
  // Copies in 64 KiB chunks.
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t got = read(source, buffer.data(), buffer.size());
    if (got == 0) break;
    // End of input is handled first; otherwise a requested stop aborts the copy after any read,
    // even one interrupted by a signal.
    if (RenderStopRequested()) throw RenderInterrupted();
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw CommandError("cannot read " + name + ": " + std::strerror(errno));
    if (!WriteAll(copy.Get(), buffer.data(), static_cast<std::size_t>(got))) {
      throw CommandError("cannot read " + name + ": no room for a copy of it in " + folder + ": " + std::strerror(errno));
    }
  }
  // Rewinds the copy so libsndfile starts reading at the first byte.
  lseek(copy.Get(), 0, SEEK_SET);
  return copy;
}

FileDescriptor OpenInput(const std::string& path, const std::string& name) {
  FileDescriptor source;
  if (path == "-") {
    // Refuses a terminal, where a read would block waiting for typed input.
    if (isatty(STDIN_FILENO)) throw CommandError("will not read audio from a terminal: redirect standard input from a file or a pipe");
    // Reads standard input through a new close-on-exec duplicate held in source.
    source = FileDescriptor(fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0));
  } else {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) {
      throw CommandError("cannot read " + name + ": " + (errno == ENOENT ? "no such file" : std::strerror(errno)));
    }
    if (S_ISDIR(status.st_mode)) throw CommandError("cannot read " + name + ": it is a folder");
    source = FileDescriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  }
  if (!source.Valid()) throw CommandError("cannot read " + name + ": " + std::strerror(errno));
  struct stat status {};
  // Regular files are used as they are; pipes and other descriptors that cannot seek are copied.
  if (fstat(source.Get(), &status) == 0 && S_ISREG(status.st_mode)) return source;
  return CopyToSeekableFile(source.Get(), name);
}

std::string RateText(double rate) {
  if (std::isnan(rate)) return "NaN (not a number)";
  if (std::isinf(rate)) return rate > 0 ? "infinity" : "minus infinity";
  char text[48];
  // A whole rate prints without decimals, 44100 as "44100 Hz", and 44100.5 prints as "44100.500
  // Hz".
  std::snprintf(text, sizeof text, rate == std::floor(rate) ? "%.0f Hz" : "%.3f Hz", rate);
  return text;
}

void CheckSampleRate(const std::string& name, double rate) {
  // NaN fails both comparisons, so it is refused along with rates outside the range.
  if (rate >= kLowestSampleRate && rate <= kHighestSampleRate) return;
  throw CommandError("cannot read " + name + ": its header gives a sample rate of " + RateText(rate) +
                     "; spoolex takes " + std::to_string(kLowestSampleRate) + " to " +
                     std::to_string(kHighestSampleRate) + " Hz");
}

void CheckChannels(const std::string& name, std::int64_t channels) {
  if (channels >= 1) return;
  throw CommandError("cannot read " + name + ": its header gives " + std::to_string(channels) + " channels");
}

// libsndfile's refusal in our words.
std::string WhyUnreadable(int error) {
  switch (error) {
    case SF_ERR_UNRECOGNISED_FORMAT: return "it is not audio, or of a type libsndfile does not read";
    case SF_ERR_MALFORMED_FILE: return "its header is damaged";
    case SF_ERR_UNSUPPORTED_ENCODING: return "its encoding is not one libsndfile reads";
    default: return std::string("it is damaged or incomplete (libsndfile: ") + sf_error_number(error) + ")";
  }
}

}  // namespace

AudioFileReader::AudioFileReader(const std::string& path) : name(path == "-" ? "standard input" : path) {
  descriptor = OpenInput(path, name);
  const AudioHeaderClaims claims = ReadAudioHeaderClaims(descriptor.Get());
  // Header claims are optional, and each absent one is skipped. Checking them before sf_open_fd
  // gives a bad header the specific rate or channel message instead of libsndfile's general
  // refusal.
  if (claims.sampleRate) CheckSampleRate(name, *claims.sampleRate);
  if (claims.channels) CheckChannels(name, *claims.channels);
  // SF_FALSE keeps libsndfile from closing the descriptor, which stays owned by the descriptor
  // member.
  file = sf_open_fd(descriptor.Get(), SFM_READ, &info, SF_FALSE);
  if (!file) {
    const int error = sf_error(nullptr);
    // A system error is reported in libsndfile's own words, which carry the operating-system
    // reason.
    if (error == SF_ERR_SYSTEM) throw CommandError("cannot read " + name + ": " + sf_strerror(nullptr));
    throw CommandError("cannot read " + name + ": " + WhyUnreadable(error));
  }
  try {
    CheckSampleRate(name, info.samplerate);
    CheckChannels(name, info.channels);
  } catch (...) {
    sf_close(file);
    throw;
  }
  // A stream written without its length reads as the largest count libsndfile has.
  if (info.frames >= 0 && info.frames < SF_COUNT_MAX) frames = info.frames;
  // The header's own frame claim takes priority; libsndfile's count fills it only when the header
  // makes none and that count is known.
  claimedFrames = claims.frames;
  if (!claimedFrames && frames >= 0) claimedFrames = frames;
}

AudioFileReader::~AudioFileReader() {
  if (file) sf_close(file);
}

std::int64_t AudioFileReader::Read(float* interleaved, std::int64_t count) {
  return sf_readf_float(file, interleaved, count);
}

void AudioFileReader::RequireMonoOrStereo(const char* verb) const {
  if (Channels() == 1 || Channels() == 2) return;
  throw CommandError(name + " has " + std::to_string(Channels()) + " channels; spoolex " + verb +
                     " mono and stereo files only");
}

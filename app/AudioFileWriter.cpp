/*
 * Opens a libsndfile writer on an OutputFile and feeds it blocks of float samples. A seekable
 * output gets a plain sf_open_fd. Otherwise OpenStream either writes a length-open WAV header
 * itself and hands libsndfile a forward-only virtual sink for the raw samples, or refuses types
 * whose OutputType does not stream. Write turns each block into integers through the quantizer for
 * 16-, 24- and 32-bit PCM, and into floats with non-finite values zeroed for anything else. Commit
 * closes the libsndfile handle before committing the OutputFile, so the output is completed only
 * after libsndfile has finished it.
 */
#include "app/AudioFileWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "app/CommandError.h"
#include "app/OutputType.h"
#include "app/StreamWavHeader.h"

namespace {

// Picks the integer path. A return of 0, for float and every other subtype, sends samples through
// sf_writef_float without quantizing.
int IntegerBits(int format) {
  switch (format & SF_FORMAT_SUBMASK) {
    case SF_FORMAT_PCM_16: return 16;
    case SF_FORMAT_PCM_24: return 24;
    case SF_FORMAT_PCM_32: return 32;
    default: return 0;
  }
}

// write may take only part of the buffer, so this loops until every byte is out. A write
// interrupted by a signal is retried; an error or a zero-byte write returns false.
bool WriteAll(int descriptor, const std::uint8_t* bytes, std::size_t count) {
  while (count > 0) {
    const ssize_t done = write(descriptor, bytes, count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    bytes += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace

// libsndfile's view of a descriptor that only goes forward, for headerless
// samples: it never seeks, and the descriptor's own position (a file opened for
// appending, or part-way) is no concern of it.
struct ForwardSink {
  int descriptor;
  // Bytes accepted so far. It serves as both the position and the length that libsndfile sees.
  sf_count_t written = 0;
  int error = 0;  // errno of a failed write
};

namespace {

ForwardSink& SinkOf(void* user) { return *static_cast<ForwardSink*>(user); }

sf_count_t SinkLength(void* user) { return SinkOf(user).written; }

// A seek succeeds only when it lands on the current end. With 4096 bytes written, SEEK_SET 4096 or
// SEEK_CUR 0 returns 4096, but SEEK_SET 0 returns -1, so libsndfile can ask where it is but cannot
// go back.
sf_count_t SinkSeek(sf_count_t offset, int whence, void* user) {
  const ForwardSink& sink = SinkOf(user);
  const sf_count_t target = whence == SEEK_SET ? offset : whence == SEEK_CUR ? sink.written + offset : sink.written + offset;
  return target == sink.written ? target : -1;
}

sf_count_t SinkRead(void*, sf_count_t, void*) { return 0; }

// A failed write keeps its errno in the sink so Write can report the system's reason. Returning 0
// makes libsndfile see a short write.
sf_count_t SinkWrite(const void* bytes, sf_count_t count, void* user) {
  ForwardSink& sink = SinkOf(user);
  if (!WriteAll(sink.descriptor, static_cast<const std::uint8_t*>(bytes), static_cast<std::size_t>(count))) {
    sink.error = errno;
    return 0;
  }
  sink.written += count;
  return count;
}

sf_count_t SinkTell(void* user) { return SinkOf(user).written; }

// One table for all sinks; each file's state travels in the user pointer.
SF_VIRTUAL_IO forwardSinkIo{&SinkLength, &SinkSeek, &SinkRead, &SinkWrite, &SinkTell};

}  // namespace

AudioFileWriter::AudioFileWriter(const std::string& path, const OutputEncoding& encoding, int channels, int sampleRate)
    : output(path), channels(channels) {
  SF_INFO info{};
  info.format = encoding.format;
  info.channels = channels;
  info.samplerate = sampleRate;
  // Checked before opening, so an unsupported combination gets a message naming the channel count
  // and rate.
  if (!sf_format_check(&info)) {
    throw CommandError("cannot write " + Name() + ": libsndfile cannot write this format with " +
                       std::to_string(channels) + " channels at " + std::to_string(sampleRate) + " Hz");
  }
  if (output.Seekable()) {
    // SF_FALSE keeps libsndfile from closing the descriptor, which stays with the OutputFile.
    file = sf_open_fd(output.Descriptor(), SFM_WRITE, &info, SF_FALSE);
  } else {
    OpenStream(encoding, info);
  }
  // sf_strerror(nullptr) reports the last error libsndfile recorded without a handle, which is the
  // failed open.
  if (!file) throw CommandError("cannot write " + Name() + ": " + sf_strerror(nullptr));
  // Only the integer PCM subtypes get a quantizer; encoding.dither decides whether it dithers.
  if (const int bits = IntegerBits(encoding.format)) quantizer.emplace(bits, encoding.dither);
}

// Runs only when the output cannot seek. For WAV, the header goes out through WriteAll first.
// libsndfile then writes headerless samples of the same subtype, little-endian as WAV stores them,
// through the forward sink.
void AudioFileWriter::OpenStream(const OutputEncoding& encoding, SF_INFO& info) {
  const int major = encoding.format & SF_FORMAT_TYPEMASK;
  if (major == SF_FORMAT_WAV) {
    // libsndfile writes WAV only where it can go back to fill in the length.
    const int subtype = encoding.format & SF_FORMAT_SUBMASK;
    const std::vector<std::uint8_t> header = StreamWavHeader(subtype, info.channels, info.samplerate);
    if (!WriteAll(output.Descriptor(), header.data(), header.size())) {
      throw CommandError("cannot write " + Name() + ": " + std::strerror(errno));
    }
    // RAW with the WAV subtype and byte order makes libsndfile emit exactly the sample bytes that
    // the header just announced.
    info.format = SF_FORMAT_RAW | subtype | SF_ENDIAN_LITTLE;
    // The sink must outlive the SNDFILE. The destructor body closes the file before the sink
    // member is freed, and Commit closes it earlier still.
    sink = std::make_unique<ForwardSink>(ForwardSink{output.Descriptor()});
    file = sf_open_virtual(&forwardSinkIo, SFM_WRITE, &info, sink.get());
    return;
  } else if (const OutputType* type = OutputTypeOfFormat(encoding.format); !type || !type->streams) {
    throw CommandError("cannot write " + Name() + " as " + (type ? type->description : "this type") +
                       ": it needs a file it can go back in to finish its header; to a pipe or a device spoolex writes " +
                       WritableTypeList(true));
  }
  file = sf_open_fd(output.Descriptor(), SFM_WRITE, &info, SF_FALSE);
}

AudioFileWriter::~AudioFileWriter() {
  if (file) sf_close(file);
}

// frames * channels values, so 512 stereo frames are 1024. The scratch vectors keep their capacity
// between calls, so blocks of a steady size do not reallocate. Zeroing works on a copy, leaving
// the caller's buffer untouched.
void AudioFileWriter::Write(const float* interleaved, std::int64_t frames) {
  const auto count = static_cast<std::size_t>(frames * channels);
  sf_count_t written = 0;
  if (quantizer) {
    integers.resize(count);
    quantizer->Quantize(interleaved, integers.data(), count);
    written = sf_writef_int(file, integers.data(), frames);
  } else {
    finite.assign(interleaved, interleaved + count);
    for (float& sample : finite) {
      if (!std::isfinite(sample)) sample = 0.0f;
    }
    written = sf_writef_float(file, finite.data(), frames);
  }
  // Any short count is an error. If the stream sink recorded an errno, its system message is used;
  // otherwise libsndfile's message for this handle.
  if (written != frames) {
    const std::string why = sink && sink->error ? std::strerror(sink->error) : sf_strerror(file);
    throw CommandError("cannot write " + Name() + ": " + why);
  }
}

// file is cleared before the result is checked, so the destructor never closes it a second time,
// even when this throws. output.Commit runs only after libsndfile closed cleanly.
void AudioFileWriter::Commit() {
  const int closed = sf_close(file);
  file = nullptr;
  if (closed != 0) throw CommandError("cannot write " + Name() + ": the file could not be completed");
  output.Commit();
}

void WriteAudioFile(const std::string& path, int format, int channels, int sampleRate,
                    const std::vector<float>& interleaved) {
  OutputEncoding encoding;
  encoding.type = OutputTypeOfFormat(format);
  encoding.format = format;
  AudioFileWriter writer(path, encoding, channels, sampleRate);
  // Frames come from integer division of the sample count: 1000 stereo values give 500 frames.
  writer.Write(interleaved.data(), static_cast<std::int64_t>(interleaved.size()) / channels);
  writer.Commit();
}

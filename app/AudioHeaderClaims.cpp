/*
 * Parses just enough of each supported container to report sample rate, channel count and frame
 * count. It uses pread, so the descriptor's position is left alone. ReadAudioHeaderClaims checks
 * the first 12 bytes and picks a reader by magic tag. Each chunked reader walks from a fixed start
 * offset until it finds the chunk holding the claims, reads past the end of the file, or has seen
 * kMaxChunks chunks. A short read stops the walk and keeps only the fields filled so far, so a
 * claim stays empty rather than invented. Frame counts are derived from data sizes only where the
 * bytes per frame are known.
 */
#include "app/AudioHeaderClaims.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Chunks looked at before giving up: a damaged header must not keep the reader busy.
constexpr int kMaxChunks = 64;
// A 32-bit size field with every bit set; treated below as no stated length.
constexpr std::uint32_t kUnknownSize32 = 0xFFFFFFFFu;

using Byte = unsigned char;

// Builds a value from count bytes in either order. For example, 44 AC 00 00 read little-endian
// gives 0xAC44 = 44100. count must be at most 8 to fit.
std::uint64_t Unsigned(const Byte* bytes, int count, bool bigEndian) {
  std::uint64_t value = 0;
  for (int i = 0; i < count; ++i) {
    const Byte byte = bytes[bigEndian ? i : count - 1 - i];
    value = (value << 8) | byte;
  }
  return value;
}

// Compares exactly four bytes, so Wave64's 16-byte chunk ids are matched on their first four only.
bool Tag(const Byte* bytes, const char* tag) { return std::memcmp(bytes, tag, 4) == 0; }

// An 80-bit extended float, big-endian, as AIFF stores its sample rate.
double Extended80(const Byte* bytes) {
  const bool negative = (bytes[0] & 0x80) != 0;
  const int exponent = static_cast<int>(Unsigned(bytes, 2, true) & 0x7FFF);
  const std::uint64_t mantissa = Unsigned(bytes + 2, 8, true);
  // All exponent bits set means infinity when the fraction below the explicit integer bit is zero,
  // and NaN otherwise; both are returned as stored.
  if (exponent == 0x7FFF) {
    if ((mantissa << 1) != 0) return std::numeric_limits<double>::quiet_NaN();
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  }
  // The 64-bit mantissa holds an explicit integer bit, so the value is mantissa × 2^(exponent −
  // 16383 − 63). For example, 44100 Hz is stored as exponent 16398 with mantissa 0xAC44 << 48,
  // which gives 0xAC44 × 2^0.
  const double magnitude = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
  return negative ? -magnitude : magnitude;
}

class HeaderBytes {
 public:
  explicit HeaderBytes(int descriptor) : descriptor(descriptor) {}

  // Reads count bytes at offset; false when the file ends first.
  bool Read(std::uint64_t offset, Byte* into, std::size_t count) const {
    // pread takes an off_t, so an offset beyond its range counts as past the end.
    if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    std::size_t done = 0;
    while (done < count) {
      // pread does not move the file position. EINTR is retried; 0 (end of file) or an error means
      // the bytes are not there.
      const ssize_t got = pread(descriptor, into + done, count - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  int descriptor;
};

// What RIFF's and Wave64's "fmt " chunk says.
struct WaveFormat {
  // Format tag; WaveFrames counts only 1, 3 and 0xFFFE.
  std::uint64_t tag = 0;
  // Bytes per frame across all channels.
  std::uint64_t blockAlign = 0;
};

// Reads the first 16 bytes of the fmt body: tag at 0, channels at 2, rate at 4 and block align at
// 12. The byte rate at 8 and the bits at 14 are skipped. Channels and rate are claimed even if no
// data chunk follows.
bool ReadWaveFormat(const HeaderBytes& file, std::uint64_t at, bool bigEndian, AudioHeaderClaims& claims,
                    WaveFormat& format) {
  Byte bytes[16];
  if (!file.Read(at, bytes, sizeof bytes)) return false;
  format.tag = Unsigned(bytes, 2, bigEndian);
  claims.channels = static_cast<std::int64_t>(Unsigned(bytes + 2, 2, bigEndian));
  claims.sampleRate = static_cast<double>(Unsigned(bytes + 4, 4, bigEndian));
  format.blockAlign = Unsigned(bytes + 12, 2, bigEndian);
  return true;
}

// Frames in dataBytes of samples; none for compressed encodings, whose blocks hold more.
std::optional<std::int64_t> WaveFrames(const WaveFormat& format, std::uint64_t dataBytes) {
  // For example, 16-bit stereo PCM has blockAlign 4, so 176400 data bytes give 44100 frames. A
  // blockAlign of 0 gives no claim instead of a division by zero.
  const bool plain = format.tag == 1 || format.tag == 3 || format.tag == 0xFFFE;  // PCM, float, extensible
  if (!plain || format.blockAlign == 0) return std::nullopt;
  return static_cast<std::int64_t>(dataBytes / format.blockAlign);
}

// WAV, RIFX (big-endian WAV), RF64 and BW64 (sizes beyond 4 GiB in a "ds64" chunk).
AudioHeaderClaims ReadRiff(const HeaderBytes& file, bool bigEndian, bool sizesInDs64) {
  AudioHeaderClaims claims;
  WaveFormat format;
  // Chunks start at 12, after the RIFF id, the size and the WAVE form type.
  std::uint64_t offset = 12;
  std::uint64_t ds64DataSize = 0;
  for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
    Byte head[8];
    if (!file.Read(offset, head, sizeof head)) break;
    const std::uint64_t size = Unsigned(head + 4, 4, bigEndian);
    if (Tag(head, "ds64")) {
      Byte ds64[16];
      // The ds64 body holds the RIFF size, then the 64-bit data size at byte 8, always
      // little-endian. It is used only if it comes before data.
      if (file.Read(offset + 8, ds64, sizeof ds64)) ds64DataSize = Unsigned(ds64 + 8, 8, false);
    } else if (Tag(head, "fmt ")) {
      if (!ReadWaveFormat(file, offset + 8, bigEndian, claims, format)) break;
    } else if (Tag(head, "data")) {
      // 0xFFFFFFFF leaves the length open (a stream), or points to "ds64".
      if (size != kUnknownSize32) claims.frames = WaveFrames(format, size);
      if (size == kUnknownSize32 && sizesInDs64 && ds64DataSize > 0) claims.frames = WaveFrames(format, ds64DataSize);
      // The walk ends at data whether or not frames were claimed. A data chunk met before fmt
      // leaves the format zeroed, so WaveFrames gives no count.
      break;
    }
    // Odd-sized chunks are padded to even: a 15-byte chunk at 36 puts the next header at 36 + 8 +
    // 15 + 1 = 60. With sizes of at most 32 bits and 64 steps, the offset cannot overflow.
    offset += 8 + size + (size & 1);
  }
  return claims;
}

// Sony Wave64: RIFF's layout with 16-byte chunk ids and 64-bit sizes that count the chunk header.
AudioHeaderClaims ReadWave64(const HeaderBytes& file) {
  AudioHeaderClaims claims;
  WaveFormat format;
  // The first chunk follows the 40-byte file header: a 16-byte id, a 64-bit size and a 16-byte
  // form id.
  std::uint64_t offset = 40;
  for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
    Byte head[24];
    if (!file.Read(offset, head, sizeof head)) break;
    const std::uint64_t size = Unsigned(head + 16, 8, false);
    // A size under the 24-byte chunk header would leave the walk in place or move it backwards, so
    // it ends the walk.
    if (size < sizeof head) break;
    if (Tag(head, "fmt ")) {
      if (!ReadWaveFormat(file, offset + 24, false, claims, format)) break;
    } else if (Tag(head, "data")) {
      // The size counts its own 24-byte header, so the sample bytes are size − 24.
      claims.frames = WaveFrames(format, size - sizeof head);
      break;
    }
    // Chunks are aligned to 8 bytes, so a size of 50 advances by 56.
    offset += (size + 7) & ~std::uint64_t{7};
  }
  return claims;
}

AudioHeaderClaims ReadAiff(const HeaderBytes& file) {
  // AIFF and AIFF-C both state channels, frames and rate in COMM, so the walk stops there. The
  // frame count is read outright rather than derived.
  AudioHeaderClaims claims;
  std::uint64_t offset = 12;
  for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
    Byte head[8];
    if (!file.Read(offset, head, sizeof head)) break;
    const std::uint64_t size = Unsigned(head + 4, 4, true);
    if (Tag(head, "COMM")) {
      Byte common[18];
      if (!file.Read(offset + 8, common, sizeof common)) break;
      // The channel field is read as signed 16-bit, so 0xFFFF claims -1 rather than 65535.
      claims.channels = static_cast<std::int16_t>(Unsigned(common, 2, true));
      // The 32-bit frame count sits at 2; the sample size at 6 is skipped; the rate starts at 8.
      claims.frames = static_cast<std::int64_t>(Unsigned(common + 2, 4, true));
      claims.sampleRate = Extended80(common + 8);
      break;
    }
    offset += 8 + size + (size & 1);
  }
  return claims;
}

// Bytes per sample of the AU encodings libsndfile reads sample by sample.
std::uint64_t AuSampleBytes(std::uint64_t encoding) {
  // Any other encoding, compressed ones included, returns 0 and leaves the frame count unclaimed.
  switch (encoding) {
    case 1: case 2: case 27: return 1;  // mu-law, 8-bit, A-law
    case 3: return 2;
    case 4: return 3;
    case 5: case 6: return 4;
    case 7: return 8;
    default: return 0;
  }
}

// AU has one fixed header: after the magic come the data offset, data size, encoding, rate and
// channels as 32-bit words. "dns." marks the same header stored little-endian. For example, 88200
// bytes of 16-bit stereo give 88200 / (2 × 2) = 22050 frames.
AudioHeaderClaims ReadAu(const HeaderBytes& file, bool bigEndian) {
  AudioHeaderClaims claims;
  Byte head[24];
  if (!file.Read(0, head, sizeof head)) return claims;
  const std::uint64_t dataSize = Unsigned(head + 8, 4, bigEndian);
  const std::uint64_t sampleBytes = AuSampleBytes(Unsigned(head + 12, 4, bigEndian));
  const std::uint64_t channels = Unsigned(head + 20, 4, bigEndian);
  claims.sampleRate = static_cast<double>(Unsigned(head + 16, 4, bigEndian));
  claims.channels = static_cast<std::int64_t>(channels);
  if (dataSize != kUnknownSize32 && sampleBytes > 0 && channels > 0) {
    claims.frames = static_cast<std::int64_t>(dataSize / (sampleBytes * channels));
  }
  return claims;
}

// CAF chunk headers are a 4-byte type and a signed 64-bit size, big-endian, after an 8-byte file
// header. Frames are derived only when bytes per packet are fixed. For example, 16-bit stereo PCM
// with 4 bytes and 1 frame per packet and a data size of 40004 gives (40004 − 4) / 4 × 1 = 10000
// frames.
AudioHeaderClaims ReadCaf(const HeaderBytes& file) {
  AudioHeaderClaims claims;
  std::uint64_t offset = 8;
  std::uint64_t bytesPerPacket = 0;
  std::uint64_t framesPerPacket = 0;
  for (int chunk = 0; chunk < kMaxChunks; ++chunk) {
    Byte head[12];
    if (!file.Read(offset, head, sizeof head)) break;
    const auto size = static_cast<std::int64_t>(Unsigned(head + 4, 8, true));
    if (Tag(head, "desc")) {
      Byte description[32];
      if (!file.Read(offset + 12, description, sizeof description)) break;
      // The rate is a big-endian double, so its bits are assembled as an integer and copied into a
      // double.
      const std::uint64_t rateBits = Unsigned(description, 8, true);
      double rate = 0.0;
      std::memcpy(&rate, &rateBits, sizeof rate);
      claims.sampleRate = rate;
      bytesPerPacket = Unsigned(description + 16, 4, true);
      framesPerPacket = Unsigned(description + 20, 4, true);
      claims.channels = static_cast<std::int64_t>(Unsigned(description + 24, 4, true));
    } else if (Tag(head, "data")) {
      // Size -1 leaves the length open; the first four bytes count edits.
      if (size >= 4 && bytesPerPacket > 0) {
        claims.frames = static_cast<std::int64_t>((static_cast<std::uint64_t>(size) - 4) / bytesPerPacket * framesPerPacket);
      }
      break;
    }
    // A negative size gives no length to skip, so the walk stops.
    if (size < 0) break;
    offset += 12 + static_cast<std::uint64_t>(size);
  }
  return claims;
}

}  // namespace

AudioHeaderClaims ReadAudioHeaderClaims(int descriptor) {
  const HeaderBytes file(descriptor);
  Byte magic[12];
  // A file shorter than 12 bytes gives no claims at all.
  if (!file.Read(0, magic, sizeof magic)) return {};
  // The RIFF family needs the WAVE form type at byte 8; AIFF and AIFF-C are told apart at the same
  // place.
  const bool wave = Tag(magic + 8, "WAVE");
  if (Tag(magic, "RIFF") && wave) return ReadRiff(file, false, false);
  if (Tag(magic, "RIFX") && wave) return ReadRiff(file, true, false);
  if ((Tag(magic, "RF64") || Tag(magic, "BW64")) && wave) return ReadRiff(file, false, true);
  if (Tag(magic, "riff") && Tag(magic + 4, "\x2e\x91\xcf\x11")) return ReadWave64(file);
  if (Tag(magic, "FORM") && (Tag(magic + 8, "AIFF") || Tag(magic + 8, "AIFC"))) return ReadAiff(file);
  if (Tag(magic, ".snd")) return ReadAu(file, true);
  if (Tag(magic, "dns.")) return ReadAu(file, false);
  if (Tag(magic, "caff")) return ReadCaf(file);
  return {};
}

/*
 * Maps output type names and libsndfile format codes onto one fixed table of types, and reports
 * which of them the installed libsndfile can write. Lookups by extension (FindOutputType) or by an
 * input file's format (OutputTypeOfFormat) return pointers into that table, not copies.
 * LibraryWrites relies on this by turning the pointer back into a table index. The write check
 * probes each entry once and caches the answers, which WritableTypeList and RequireWritable use to
 * build listings and refusals.
 */
#include "app/OutputType.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <vector>

#include "app/CommandError.h"
#include "app/LibraryProbe.h"

namespace {

// The table's order is the order listings print in, the order OutputTypeOfFormat tries, and the
// index LibraryWrites caches by. Entries sharing a container are told apart only by lossySubtype.
const std::vector<OutputType>& OutputTypes() {
  static const std::vector<OutputType> types = {
      {"wav", nullptr, "WAV", SF_FORMAT_WAV, 0, true, {}},
      {"flac", nullptr, "FLAC", SF_FORMAT_FLAC, 0, true, {}},
      {"ogg", "oga", "Ogg Vorbis", SF_FORMAT_OGG, SF_FORMAT_VORBIS, true, {}},
      {"opus", nullptr, "Ogg Opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, true, {8000, 12000, 16000, 24000, 48000}},
      {"mp3", nullptr, "MP3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, true,
       {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}},
      {"aiff", "aif", "AIFF", SF_FORMAT_AIFF, 0, false, {}},
      {"caf", nullptr, "CAF", SF_FORMAT_CAF, 0, false, {}},
      {"w64", nullptr, "Wave64", SF_FORMAT_W64, 0, false, {}},
      {"rf64", nullptr, "RF64", SF_FORMAT_RF64, 0, false, {}},
      {"au", "snd", "AU", SF_FORMAT_AU, 0, true, {}},
  };
  return types;
}

std::string Lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// A format every type can take: lossy types their encoding, the others 16-bit samples.
int PlainFormatOf(const OutputType& type) { return type.major | (type.lossySubtype ? type.lossySubtype : SF_FORMAT_PCM_16); }

}  // namespace

const OutputType* FindOutputType(std::string name) {
  // ".FLAC" becomes "flac" and finds the FLAC entry; "AIF" finds AIFF through its alias.
  if (!name.empty() && name.front() == '.') name.erase(0, 1);
  name = Lowered(name);
  for (const OutputType& type : OutputTypes()) {
    if (name == type.name || (type.alias && name == type.alias)) return &type;
  }
  return nullptr;
}

const OutputType* OutputTypeOfFormat(int format) {
  int major = format & SF_FORMAT_TYPEMASK;
  const int subtype = format & SF_FORMAT_SUBMASK;
  // Extensible WAV counts as plain WAV, so a WAVEX input keeps the wav type.
  if (major == SF_FORMAT_WAVEX) major = SF_FORMAT_WAV;
  for (const OutputType& type : OutputTypes()) {
    if (type.major != major) continue;
    // Ogg holds Vorbis or Opus; keep the one the file has.
    if (major == SF_FORMAT_OGG && type.lossySubtype != subtype) continue;
    return &type;
  }
  return nullptr;
}

std::string ExtensionOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = file.rfind('.');
  // ".hidden" is a name, not an extension.
  if (dot == std::string::npos || dot == 0) return "";
  return file.substr(dot + 1);
}

bool LibraryWrites(const OutputType& type) {
  // Built on the first call, with one libsndfile probe per table entry: stereo at 48000 Hz with
  // PlainFormatOf's encoding. A type counts as written when LibraryWriteProblem reports nothing.
  static const std::vector<bool> writes = [] {
    std::vector<bool> answers;
    for (const OutputType& each : OutputTypes()) answers.push_back(!LibraryWriteProblem(PlainFormatOf(each), 2, 48000));
    return answers;
  }();
  // Precondition: type is an element of OutputTypes(), so the pointer difference is its index.
  return writes[static_cast<std::size_t>(&type - OutputTypes().data())];
}

std::string WritableTypeList(bool streamingOnly) {
  std::string list;
  for (const OutputType& type : OutputTypes()) {
    if (!LibraryWrites(type) || (streamingOnly && !type.streams)) continue;
    if (!list.empty()) list += ", ";
    list += type.name;
    if (type.alias) list += std::string(" (") + type.alias + ")";
  }
  return list;
}

void RequireWritable(const OutputType& type, const std::string& what) {
  if (LibraryWrites(type)) return;
  throw CommandError("cannot write " + what + ": the installed libsndfile does not write " + type.description +
                     "; it writes " + WritableTypeList());
}

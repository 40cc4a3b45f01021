#pragma once

#include <optional>
#include <string>
#include <vector>

// A type of audio file spoolex writes, named as its file-name extension:
// the container, and the encoding for the lossy ones.
struct OutputType {
  const char* name;            // "wav", "flac" ... as --type and --ext take it
  const char* alias;           // another extension for it, or null ("aif" for "aiff")
  const char* description;     // for messages: "Ogg Vorbis"
  int major;                   // libsndfile's container
  int lossySubtype;            // libsndfile's encoding for lossy types; 0 for sample types by --bits
  bool streams;                // can be written where there is no going back (a pipe)
  std::vector<int> onlyRates;  // the sample rates the encoding takes; empty: any
};

// The type whose name or alias is name (any case, a leading dot ignored); null when none is.
const OutputType* FindOutputType(std::string name);

// The type that continues a file of libsndfile format, so a file keeps its
// type unless told otherwise; null when spoolex does not write that type.
const OutputType* OutputTypeOfFormat(int format);

// The extension of path after its last dot, or "" when the name has none.
std::string ExtensionOf(const std::string& path);

// Whether the installed libsndfile writes the type, found by writing a
// moment of audio into memory; asked once per type, any thread.
bool LibraryWrites(const OutputType& type);

// "wav, flac, ogg ...": every type the installed libsndfile writes; with
// streamingOnly, those that can be written to a pipe.
std::string WritableTypeList(bool streamingOnly = false);

// Throws CommandError unless the installed libsndfile writes the type; what names the file.
void RequireWritable(const OutputType& type, const std::string& what);

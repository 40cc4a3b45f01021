#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/FileRender.h"
#include "app/InstanceSetup.h"
#include "app/OutputEncoding.h"
#include "host/HostEditorAccess.h"

class AudioFileReader;
struct OutputType;

// What every file of one render command shares.
struct RenderSettings {
  InstanceSettings instance;
  int blockFrames = 512;
  std::optional<SampleBits> bits;     // --bits; none: from the input
  bool dither = true;                 // off with --no-dither
  const OutputType* type = nullptr;   // --type or --ext; null: from OUT's name, else the input's type
};

struct RenderOutcome {
  FileRenderResult render;
  std::optional<HostEditorAccess::Meters> meters;
  std::vector<std::string> warnings;
};

// One input rendered to one output. Construction opens and checks the input
// and settles the output's type and encoding, so that every mistake shows
// before any work; Run renders, checks that every output sample is a number
// and completes the output. Any one thread.
class RenderJob {
 public:
  // Throws CommandError naming the file and what is wrong.
  RenderJob(const std::string& input, const std::string& output, const RenderSettings& settings);
  RenderJob(const RenderJob&) = delete;
  RenderJob& operator=(const RenderJob&) = delete;
  ~RenderJob();

  const AudioFileReader& Reader() const { return *reader; }
  const std::string& Output() const { return output; }
  const OutputEncoding& Encoding() const { return encoding; }

  // Renders through instance (made for the reader's channels and rate).
  // Throws RenderFailure when the plug-in gave samples that are not numbers
  // (a file is then not written), RenderInterrupted, and CommandError when
  // the output cannot be written.
  RenderOutcome Run(PluginInstance& instance, int blockFrames, const RenderProgress& progress);

 private:
  std::unique_ptr<AudioFileReader> reader;
  std::string output;
  OutputEncoding encoding;
};

// The type OUT is written as: --type, else OUT's extension, else WAV for
// standard output, else the input's own type. Throws CommandError for an
// extension spoolex does not write.
const OutputType& OutputTypeFor(const std::string& output, const OutputType* asked, int inputFormat);

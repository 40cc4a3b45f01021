// spoolex render IN OUT: an audio file through the plug-in.
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/AudioFile.h"
#include "app/CommandError.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Console.h"
#include "app/FileRender.h"
#include "app/InstanceSetup.h"
#include "app/ModuleSession.h"
#include "app/ProgressBar.h"
#include "host/HostEditorAccess.h"
#include "host/PluginInstance.h"

namespace {

constexpr const char* kHelp =
    "usage: spoolex render IN OUT [options]\n"
    "\n"
    "Renders the audio file IN through Spoolex into OUT. IN may be anything libsndfile\n"
    "reads (WAV, AIFF, FLAC, Ogg ...), mono or stereo; OUT gets IN's format and sample\n"
    "type and the same channels.\n"
    "\n"
    "options:\n"
    "  -p, --param NAME=VALUE  set a parameter as the editor would, in the order given\n"
    "                          (after --state); NAME is its name or host identifier 1-11,\n"
    "                          VALUE a display text (\"Swiss 30 IPS\", \"+3 dB\", \"on\") or\n"
    "                          a number in the parameter's unit; see spoolex params\n"
    "  --state FILE            start from a saved 92-byte state\n"
    "  --save-state FILE       save the state after the settings\n"
    "  --block N               frames per render call, 1 to 1048576 (default 512)\n"
    "  --float                 write 32-bit float WAV\n"
    "  -q, --quiet             print nothing but errors\n"
    "  --verbose               show the module's own output\n"
    "  --module PATH           the Spoolex.aaxplugin to load\n";

struct RenderOptions {
  CommonOptions common;
  std::string input;
  std::string output;
  InstanceSettings settings;
  std::string saveState;
  int blockFrames = 512;
  bool floatOutput = false;
};

RenderOptions ParseRenderOptions(const std::vector<std::string>& arguments) {
  RenderOptions options;
  CommandLine line(arguments, "render");
  std::vector<std::string> operands;
  while (!line.Done()) {
    const std::string argument = line.Take();
    if (TakeCommonOption(line, argument, options.common)) continue;
    if (TakeSettingsOption(line, argument, options.settings)) continue;
    if (!line.TookOption()) {
      operands.push_back(argument);
    } else if (argument == "--save-state") {
      options.saveState = line.ValueOf(argument);
    } else if (argument == "--block") {
      options.blockFrames = line.IntValueOf(argument, 1, kMaxBlockFrames);
    } else if (argument == "--float") {
      options.floatOutput = true;
    } else {
      line.Unexpected(argument);
    }
  }
  if (options.common.help) return options;
  if (operands.size() != 2) throw CommandError("render needs IN and OUT (see spoolex render --help)");
  options.input = operands[0];
  options.output = operands[1];
  return options;
}

std::string Decibels(double peak) {
  if (peak <= 0.0) return "-inf dBFS";
  char text[32];
  std::snprintf(text, sizeof text, "%+.2f dBFS", 20.0 * std::log10(peak));
  return text;
}

std::string PerChannel(const std::vector<double>& peaks) {
  if (peaks.size() == 1) return Decibels(peaks[0]);
  return "L " + Decibels(peaks[0]) + "   R " + Decibels(peaks[1]);
}

std::string ClipLight(double value) { return value >= 0.5 ? "lit" : "dark"; }

void PrintSummary(const RenderOptions& options, const AudioFileReader& reader, const FileRenderResult& result,
                  const std::optional<HostEditorAccess::Meters>& meters) {
  std::FILE* out = Console::Out();
  const double seconds = static_cast<double>(result.frames) / reader.SampleRate();
  std::fprintf(out, "%s -> %s: %s, %d Hz, %.2f s, blocks of %d\n", options.input.c_str(), options.output.c_str(),
               reader.Channels() == 1 ? "mono" : "stereo", reader.SampleRate(), seconds, options.blockFrames);
  std::fprintf(out, "  input peak   %s\n", PerChannel(result.inputPeaks).c_str());
  std::fprintf(out, "  output peak  %s\n", PerChannel(result.outputPeaks).c_str());
  if (meters) {
    // The mono component's right channel is the plug-in's silent second channel.
    if (reader.Channels() == 1) {
      std::fprintf(out, "  VU needle    %.3f   clip light %s (%.3f)\n", meters->vuLeft, ClipLight(meters->clipLeft).c_str(),
                   meters->clipLeft);
    } else {
      std::fprintf(out, "  VU needles   L %.3f   R %.3f   clip lights L %s (%.3f)   R %s (%.3f)\n", meters->vuLeft,
                   meters->vuRight, ClipLight(meters->clipLeft).c_str(), meters->clipLeft,
                   ClipLight(meters->clipRight).c_str(), meters->clipRight);
    }
  }
  std::fprintf(out, "  time %.2f s, %.1fx real time\n", result.seconds,
               result.seconds > 0.0 ? seconds / result.seconds : 0.0);
  std::fflush(out);
}

}  // namespace

int RunRenderCommand(const std::vector<std::string>& arguments) {
  const RenderOptions options = ParseRenderOptions(arguments);
  if (ShowHelpInstead(options.common, kHelp)) return kExitOk;
  AudioFileReader reader(options.input);
  reader.RequireMonoOrStereo("renders");
  ModuleSession session(ModuleSession::Locate(options.common.modulePath));
  std::unique_ptr<PluginInstance> instance = session.NewInstance(reader.Channels(), reader.SampleRate());
  ApplySettings(*instance, options.settings);
  std::optional<StagedStateFile> savedState;
  if (!options.saveState.empty()) savedState.emplace(options.saveState, SaveState(*instance));

  AudioFileWriter writer(options.output, options.floatOutput ? kFloatWavFormat : reader.Format(), reader.Channels(),
                         reader.SampleRate());
  ProgressBar progress(!options.common.quiet, reader.Frames(), reader.SampleRate());
  const FileRenderResult result = RenderFile(*instance, reader, &writer, options.blockFrames, progress);
  writer.Commit();
  if (savedState) savedState->Commit();
  if (!options.common.quiet) PrintSummary(options, reader, result, HostEditorAccess(*instance).ReadMeters());
  return kExitOk;
}

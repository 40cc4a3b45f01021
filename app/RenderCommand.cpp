// spoolex render IN OUT, or IN... --out-dir DIR: audio files through the plug-in.
#include <sched.h>

#include <cstdio>
#include <optional>

#include "app/AudioFileReader.h"
#include "app/BatchRender.h"
#include "app/CommandError.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Console.h"
#include "app/InstanceFactory.h"
#include "app/LevelText.h"
#include "app/ModuleSession.h"
#include "app/OutputType.h"
#include "app/ProgressBar.h"
#include "app/RenderJob.h"
#include "host/PluginInstance.h"

namespace {

constexpr const char* kHelp =
    "usage: spoolex render IN OUT [options]\n"
    "       spoolex render IN... --out-dir DIR [options]\n"
    "\n"
    "Renders the audio file IN through Spoolex into OUT, mono or stereo as IN is. IN may be\n"
    "anything libsndfile reads (WAV, AIFF, FLAC, Ogg, MP3 ...); OUT's extension gives its type:\n"
    ".wav .flac .ogg (Vorbis) .opus .mp3 .aiff/.aif .caf .w64 .rf64 .au, where the installed\n"
    "libsndfile writes it. OUT without an extension keeps IN's type. IN - reads standard input\n"
    "(taken whole before the render starts); OUT - writes standard output (WAV unless --type\n"
    "says otherwise), and then every message goes to standard error.\n"
    "OUT is replaced only once it is complete, keeping the permissions of the file it replaces;\n"
    "a symbolic link is followed, a FIFO or a device is written directly.\n"
    "\n"
    "With --out-dir, each IN becomes DIR/NAME.EXT, several at once, all with the same settings.\n"
    "\n"
    "options:\n"
    "  -p, --param NAME=VALUE  set a parameter as the editor would, in the order given\n"
    "                          (after --state); NAME is its name or host identifier 1-11,\n"
    "                          VALUE a display text (\"Swiss 30 IPS\", \"+3 dB\", \"on\") or\n"
    "                          a number in the parameter's unit; see spoolex params\n"
    "  --state FILE            start from a saved 92-byte state\n"
    "  --quality NAME          standard (the default), high or best: high and best run the\n"
    "                          saturation oversampled, with far fewer aliases (see\n"
    "                          docs/sound.md); not part of the state\n"
    "  --save-state FILE       save the state after the settings\n"
    "  --block N               frames per render call, 1 to 1048576 (default 512)\n"
    "  --type TYPE             write OUT as TYPE whatever its name (wav, flac, ogg, opus, mp3,\n"
    "                          aiff, caf, w64, rf64, au)\n"
    "  --bits B                sample type: 16, 24, 32, float or double (default: IN's where\n"
    "                          OUT's type holds it, else the nearest; lossy types take none)\n"
    "  --float                 the same as --bits float\n"
    "  --no-dither             round to 16 or 24 bits without TPDF dither\n"
    "  --out-dir DIR           render every IN into the folder DIR (made when missing)\n"
    "  --ext TYPE              with --out-dir: the outputs' type (default: each IN's own)\n"
    "  -j, --jobs N            with --out-dir: files rendered at once (default: the number of\n"
    "                          processors)\n"
    "  -q, --quiet             print nothing but errors\n"
    "  --verbose               show the module's own output\n"
    "  --module PATH           the Spoolex.aaxplugin to load\n"
    "\n"
    "exit status: 0 written; 1 a render failed (its output is not kept); 2 a mistake in the\n"
    "command or an input that could not be used; 128 + N stopped by signal N (no half files).\n";

// Far beyond any machine's processors; keeps a typing slip from starting a thousand threads.
constexpr int kMaxJobs = 256;

// Holds everything the render command line gives. operands are the non-option arguments in order:
// IN OUT, or the inputs of --out-dir. jobs stays empty unless -j or --jobs is given, so
// CheckOptionsFitTheMode can tell whether it was given at all.
struct RenderOptions {
  CommonOptions common;
  std::vector<std::string> operands;
  RenderSettings settings;
  std::string saveState;
  std::string typeName;  // --type
  std::string outDir;
  std::string extension;
  std::optional<int> jobs;
};

// Resolves a --type or --ext value. It refuses both an unknown name and a type the installed
// libsndfile cannot write, and names the option in the message.
const OutputType& NamedType(const std::string& option, const std::string& name) {
  const OutputType* type = FindOutputType(name);
  if (!type) throw CommandError(option + " takes one of " + WritableTypeList() + ", not \"" + name + "\"");
  RequireWritable(*type, option + " " + name);
  return *type;
}

// Handles the options particular to render. It is reached only for arguments CommandLine reports
// as options after the common and settings options declined them; any it does not know go to
// Unexpected.
void TakeRenderOption(CommandLine& line, const std::string& argument, RenderOptions& options) {
  if (argument == "--save-state") {
    options.saveState = line.ValueOf(argument);
  } else if (argument == "--block") {
    options.settings.blockFrames = line.IntValueOf(argument, 1, kMaxBlockFrames);
  } else if (argument == "--float") {
    // --float and --bits write the same field, so the later of the two on the line wins.
    options.settings.bits = SampleBits::kFloat;
  } else if (argument == "--bits") {
    options.settings.bits = ParseSampleBits(line.ValueOf(argument));
  } else if (argument == "--no-dither") {
    options.settings.dither = false;
  } else if (argument == "--type") {
    options.typeName = line.ValueOf(argument);
  } else if (argument == "--out-dir") {
    options.outDir = line.ValueOf(argument);
  } else if (argument == "--ext") {
    options.extension = line.ValueOf(argument);
  } else if (argument == "-j" || argument == "--jobs") {
    // The job count is bounded by kMaxJobs, passed to IntValueOf as the upper limit.
    options.jobs = line.IntValueOf(argument, 1, kMaxJobs);
  } else {
    line.Unexpected(argument);
  }
}

// Without --out-dir, exactly two operands are needed and --ext and --jobs are refused. With it,
// --type is refused, since it names one file's type, and at least one input is needed.
void CheckOptionsFitTheMode(const RenderOptions& options) {
  if (options.outDir.empty()) {
    if (!options.extension.empty() || options.jobs) {
      throw CommandError("--ext and --jobs go with --out-dir (see spoolex render --help)");
    }
    if (options.operands.size() != 2) {
      throw CommandError("render needs IN and OUT, or IN... --out-dir DIR (see spoolex render --help)");
    }
    return;
  }
  if (!options.typeName.empty()) throw CommandError("--type names the type of one OUT; with --out-dir, give --ext");
  if (options.operands.empty()) throw CommandError("render --out-dir needs at least one IN (see spoolex render --help)");
}

RenderOptions ParseRenderOptions(const std::vector<std::string>& arguments) {
  RenderOptions options;
  CommandLine line(arguments, "render");
  while (!line.Done()) {
    const std::string argument = line.Take();
    if (TakeCommonOption(line, argument, options.common)) continue;
    if (TakeSettingsOption(line, argument, options.settings.instance)) continue;
    // Arguments not taken as options are operands, kept in the order given.
    if (line.TookOption()) {
      TakeRenderOption(line, argument, options);
    } else {
      options.operands.push_back(argument);
    }
  }
  // With --help the mode checks are skipped, so help shows even for an incomplete command.
  if (options.common.help) return options;
  CheckOptionsFitTheMode(options);
  // Both --type and --ext end up in settings.type; CheckOptionsFitTheMode already keeps the two
  // from appearing together.
  if (!options.typeName.empty()) options.settings.type = &NamedType("--type", options.typeName);
  if (!options.extension.empty()) {
    options.settings.type = &NamedType("--ext", options.extension);
    // The leading dot is dropped only after lookup, which accepts it either way, so ".flac" is
    // kept as "flac".
    if (options.extension.front() == '.') options.extension.erase(0, 1);
  }
  return options;
}

// Counts the processors this process may run on, taken from its affinity mask rather than
// everything the machine has. Returns 1 when the mask cannot be read.
int ProcessorCount() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return 1;
}

std::string PerChannel(const std::vector<double>& peaks) {
  // One peak prints bare; any other count prints the first two as left and right.
  if (peaks.size() == 1) return DecibelsText(peaks[0]);
  return "L " + DecibelsText(peaks[0]) + "   R " + DecibelsText(peaks[1]);
}

// A clip value of 0.5 or more counts as lit.
std::string ClipLight(double value) { return value >= 0.5 ? "lit" : "dark"; }

void PrintMeters(std::FILE* out, int channels, const HostEditorAccess::Meters& meters) {
  // The mono component's right channel is the plug-in's silent second channel.
  if (channels == 1) {
    std::fprintf(out, "  VU needle    %.3f   clip light %s (%.3f)\n", meters.vuLeft, ClipLight(meters.clipLeft).c_str(),
                 meters.clipLeft);
  } else {
    std::fprintf(out, "  VU needles   L %.3f   R %.3f   clip lights L %s (%.3f)   R %s (%.3f)\n", meters.vuLeft,
                 meters.vuRight, ClipLight(meters.clipLeft).c_str(), meters.clipLeft,
                 ClipLight(meters.clipRight).c_str(), meters.clipRight);
  }
}

// Duration is frames over the input rate: 96000 frames at 48000 Hz is 2.00 s. Rendered in 0.5 s,
// that shows 4.0x real time. It shows 0 when no time was measured, which avoids dividing by zero.
void PrintSummary(const RenderJob& job, const RenderOptions& options, const RenderOutcome& outcome) {
  std::FILE* out = Console::Out();
  const AudioFileReader& reader = job.Reader();
  const FileRenderResult& result = outcome.render;
  const double seconds = static_cast<double>(result.frames) / reader.SampleRate();
  const std::string output = job.Output() == "-" ? "standard output" : job.Output();
  std::fprintf(out, "%s -> %s: %s, %d Hz, %.2f s, blocks of %d\n", reader.Name().c_str(), output.c_str(),
               reader.Channels() == 1 ? "mono" : "stereo", reader.SampleRate(), seconds, options.settings.blockFrames);
  std::fprintf(out, "  input peak   %s\n", PerChannel(result.inputPeaks).c_str());
  std::fprintf(out, "  output peak  %s\n", PerChannel(result.outputPeaks).c_str());
  if (outcome.meters) PrintMeters(out, reader.Channels(), *outcome.meters);
  std::fprintf(out, "  time %.2f s, %.1fx real time\n", result.seconds,
               result.seconds > 0.0 ? seconds / result.seconds : 0.0);
  std::fflush(out);
}

// The job checks the output type and reads the input before the module is loaded, so a bad command
// fails without loading it. The instance is then made for the input's channel count and sample
// rate.
int RenderOneFile(const RenderOptions& options) {
  RenderJob job(options.operands[0], options.operands[1], options.settings);
  ModuleSession session(ModuleSession::Locate(options.common.modulePath));
  InstanceFactory factory(session, options.settings.instance);
  const AudioFileReader& reader = job.Reader();
  const InstanceFactory::Instance instance = factory.Make(reader.Channels(), reader.SampleRate());
  std::optional<StagedStateFile> savedState;
  // The state is taken from the instance before any audio passes through it, and committed only if
  // Run returns without throwing.
  if (!options.saveState.empty()) savedState.emplace(options.saveState, SaveState(*instance));

  // The bar spans the input's frame count; with --quiet it draws nothing.
  ProgressBar progress(!options.common.quiet, reader.Frames(), reader.SampleRate());
  const RenderOutcome outcome =
      job.Run(*instance, options.settings.blockFrames, [&](std::int64_t frames) { progress.Update(frames); });
  // The bar line is cleared before warnings and the summary print, so they do not land on its
  // line.
  progress.Finish();
  if (savedState) savedState->Commit();
  // Warnings go to standard error even with --quiet.
  for (const std::string& warning : outcome.warnings) std::fprintf(stderr, "spoolex: warning: %s\n", warning.c_str());
  if (!options.common.quiet) PrintSummary(job, options, outcome);
  return kExitOk;
}

}  // namespace

int RunRenderCommand(const std::vector<std::string>& arguments) {
  const RenderOptions options = ParseRenderOptions(arguments);
  // This tells ShowHelpInstead that OUT is "-", a single-file render writing its audio to standard
  // output.
  const bool audioOnStandardOutput = options.outDir.empty() && options.operands.size() == 2 && options.operands[1] == "-";
  if (ShowHelpInstead(options.common, kHelp, audioOnStandardOutput)) return kExitOk;
  if (options.outDir.empty()) return RenderOneFile(options);
  BatchRequest request;
  request.common = options.common;
  request.inputs = options.operands;
  request.outDir = options.outDir;
  request.extension = options.extension;
  // Without -j, there is one job per processor the process may use.
  request.jobs = options.jobs.value_or(ProcessorCount());
  request.settings = options.settings;
  request.saveState = options.saveState;
  return RunBatchRender(request);
}

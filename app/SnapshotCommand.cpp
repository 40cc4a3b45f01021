// spoolex snapshot OUT.png: the editor drawn into a picture.
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "app/AudioFileReader.h"
#include "app/CommandError.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Console.h"
#include "app/EditorPicture.h"
#include "app/FileRender.h"
#include "app/InstanceSetup.h"
#include "app/ModuleSession.h"
#include "app/ProgressBar.h"
#include "host/PluginInstance.h"

namespace {

constexpr const char* kHelp =
    "usage: spoolex snapshot OUT.png [options]\n"
    "\n"
    "Draws the plug-in's editor (760 x 450) into a PNG file.\n"
    "\n"
    "options:\n"
    "  -p, --param NAME=VALUE  set a parameter first, as in spoolex render\n"
    "  --state FILE            start from a saved state\n"
    "  --quality NAME          standard, high or best, as in spoolex render\n"
    "  --after IN              render the audio file IN first, so the meters show its end\n"
    "  --block N               frames per render call for --after (default 512)\n"
    "  --module PATH           the Spoolex.aaxplugin to load\n";

}  // namespace

// Parses the arguments, builds one instance, and optionally renders --after through it. It then
// draws the editor of that same instance into OUT.
int RunSnapshotCommand(const std::vector<std::string>& arguments) {
  CommonOptions common;
  InstanceSettings settings;
  std::string after;
  int blockFrames = 512;
  std::vector<std::string> operands;
  CommandLine line(arguments, "snapshot");
  // Each argument goes first to the shared options, then to the instance settings. If it is not an
  // option it becomes an operand. Otherwise it must be one of this command's own options.
  while (!line.Done()) {
    const std::string argument = line.Take();
    if (TakeCommonOption(line, argument, common)) continue;
    if (TakeSettingsOption(line, argument, settings)) continue;
    if (!line.TookOption()) {
      operands.push_back(argument);
    } else if (argument == "--after") {
      after = line.ValueOf(argument);
    } else if (argument == "--block") {
      blockFrames = line.IntValueOf(argument, 1, kMaxBlockFrames);
    } else {
      line.Unexpected(argument);
    }
  }
  if (ShowHelpInstead(common, kHelp)) return kExitOk;
  // The help check comes first, so --help works without OUT.png.
  if (operands.size() != 1) throw CommandError("snapshot needs one OUT.png (see spoolex snapshot --help)");
  const std::string& output = operands[0];

  std::unique_ptr<AudioFileReader> reader;
  // IN is opened and checked before the module is located. A missing or unsuitable file therefore
  // fails before any loading.
  if (!after.empty()) {
    reader = std::make_unique<AudioFileReader>(after);
    reader->RequireMonoOrStereo("renders");
  }
  ModuleSession session(ModuleSession::Locate(common.modulePath));
  // Without --after the instance is stereo at 48 kHz. With it, the instance takes the file's
  // channel count and rate so the render matches the input.
  const int channels = reader ? reader->Channels() : 2;
  const double sampleRate = reader ? reader->SampleRate() : 48000.0;
  std::unique_ptr<PluginInstance> instance = session.NewInstance(channels, sampleRate);
  ApplySettings(*instance, settings);
  if (reader) {
    ProgressBar progress(!common.quiet, reader->Frames(), reader->SampleRate());
    // nullptr is passed where an output would go. The render matters only for the state it leaves
    // in the instance, such as the meters the picture then shows.
    RenderFile(*instance, *reader, nullptr, blockFrames, [&](std::int64_t frames) { progress.Update(frames); });
  }
  // The picture is drawn after any render, so it shows the instance as the render left it.
  WriteEditorPicture(*instance, output);
  // With --quiet the picture is still written; only this confirmation is dropped.
  if (!common.quiet) std::fprintf(Console::Out(), "wrote %s\n", output.c_str());
  return kExitOk;
}

// spoolex demo [DIR]: the README's main command.
#include <cstdio>
#include <filesystem>

#include "app/AudioFileReader.h"
#include "app/AudioFileWriter.h"
#include "app/CommandError.h"
#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/Console.h"
#include "app/DemoMix.h"
#include "app/DemoPlots.h"
#include "app/EditorPicture.h"
#include "app/FileRender.h"
#include "app/InstanceSetup.h"
#include "app/ModuleSession.h"
#include "host/PluginInstance.h"

namespace {

constexpr const char* kHelp =
    "usage: spoolex demo [DIR] [--module PATH] [-q]\n"
    "\n"
    "Makes a short demo mix (drums, bass and chords, synthesised), renders it through\n"
    "several tape decks and settings, draws the editor and plots of the decks' frequency\n"
    "response (at 48, 44.1 and 96 kHz), of the saturation and of each quality's aliasing,\n"
    "all into DIR (default ./spoolex-demo).\n";

constexpr int kDemoSampleRate = 48000;
// 24-bit PCM WAV is the format of mix.wav, and through reader.Format() it becomes the format of
// each render too.
constexpr int kDemoFormat = SF_FORMAT_WAV | SF_FORMAT_PCM_24;

struct DemoRender {
  const char* file;
  const char* description;
  std::vector<std::string> edits;
};

// The list is built once, on first call. Each edit is a "name=value" setting. Index 2 is the entry
// named by the closing listening hint, so reordering the list changes which file that hint points
// at.
const std::vector<DemoRender>& DemoRenders() {
  static const std::vector<DemoRender> renders = {
      {"japan-15-ips.wav", "the default settings: Japan 15 IPS", {}},
      {"swiss-30-ips.wav", "Swiss 30 IPS", {"Deck type=Swiss 30 IPS"}},
      {"american-15-ips-driven.wav", "American 15 IPS driven 9 dB harder (output compensated)",
       {"Deck type=American 15 IPS", "Input level=+9 dB"}},
      {"american-2-30-ips-bias-6db.wav", "American 2 30 IPS, bias +6 dB, louder hiss (-64 dB)",
       {"Deck type=American 2 30 IPS", "Bias level=+6 dB", "Hiss level=-64"}},
  };
  return renders;
}

class DemoReport {
 public:
  // A quiet report keeps a null stream, so neither Wrote nor Say prints anything.
  explicit DemoReport(bool quiet) : out(quiet ? nullptr : Console::Out()) {}
  void Wrote(const std::filesystem::path& path, const std::string& what) {
    if (out) std::fprintf(out, "  %-44s %s\n", path.string().c_str(), what.c_str());
    // Flushing after each line shows every file as soon as it is written.
    if (out) std::fflush(out);
  }
  void Say(const std::string& text) {
    if (out) std::fprintf(out, "%s\n", text.c_str());
  }

 private:
  std::FILE* out;
};

// Renders the mix through one setting; returns the instance so its editor can be drawn.
std::unique_ptr<PluginInstance> RenderDemo(const ModuleSession& session, const std::filesystem::path& mix,
                                           const std::filesystem::path& output, const DemoRender& render) {
  // The mix is read back from disk, so the instance gets the file's channel count and rate, and
  // the output keeps the input's format.
  AudioFileReader reader(mix.string());
  std::unique_ptr<PluginInstance> instance = session.NewInstance(reader.Channels(), reader.SampleRate());
  ApplySettings(*instance, {"", render.edits});
  OutputEncoding encoding;
  encoding.format = reader.Format();
  AudioFileWriter writer(output.string(), encoding, reader.Channels(), reader.SampleRate());
  const FileRenderResult result = RenderFile(*instance, reader, &writer, 512, nullptr);
  // Non-finite output throws before Commit is called, so Commit is reached only when every sample
  // was finite.
  if (result.nonFiniteSamples > 0) throw RenderFailure(output.string() + " not written: the plug-in gave samples that are not numbers");
  writer.Commit();
  return instance;
}

}  // namespace

int RunDemoCommand(const std::vector<std::string>& arguments) {
  CommonOptions common;
  std::vector<std::string> operands;
  CommandLine line(arguments, "demo");
  // Shared options are taken first and any other option is an error. Everything else is collected
  // as an operand, so the folder may appear anywhere among the options.
  while (!line.Done()) {
    const std::string argument = line.Take();
    if (TakeCommonOption(line, argument, common)) continue;
    if (line.TookOption()) line.Unexpected(argument);
    operands.push_back(argument);
  }
  // Help is handled before the operand count is checked, so "demo a b --help" prints help rather
  // than an error.
  if (ShowHelpInstead(common, kHelp)) return kExitOk;
  if (operands.size() > 1) throw CommandError("demo takes at most one folder (see spoolex demo --help)");
  const std::filesystem::path folder = operands.empty() ? "spoolex-demo" : operands[0];
  ModuleSession session(ModuleSession::Locate(common.modulePath));
  std::error_code error;
  // The error_code overload reports failure instead of throwing. An existing folder is no error,
  // and the is_directory check also rejects a path that exists as a plain file.
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder)) {
    throw CommandError("cannot make the folder " + folder.string() + (error ? ": " + error.message() : ""));
  }

  DemoReport report(common.quiet);
  report.Say("Spoolex demo, written to " + folder.string() + ":");
  const DemoMix mix = SynthesizeDemoMix(kDemoSampleRate);
  const std::filesystem::path mixPath = folder / "mix.wav";
  // The mix is written first because each render reads it back from this path.
  WriteAudioFile(mixPath.string(), kDemoFormat, 2, mix.sampleRate, mix.interleaved);
  report.Wrote(mixPath, "the dry demo mix (drums, bass, chords; 48 kHz, 24-bit)");

  // Each assignment destroys the previous instance, so only the last render's instance is still
  // alive for the editor picture.
  std::unique_ptr<PluginInstance> last;
  for (const DemoRender& render : DemoRenders()) {
    const std::filesystem::path output = folder / render.file;
    last = RenderDemo(session, mixPath, output, render);
    report.Wrote(output, std::string("the mix through ") + render.description);
  }
  const std::filesystem::path editor = folder / "editor.png";
  WriteEditorPicture(*last, editor.string());
  report.Wrote(editor, "the editor after the last render (its settings and meters)");
  // The instance is released before the plots, which are given only the session.
  last.reset();

  const std::filesystem::path response = folder / "frequency-response.png";
  WriteFrequencyResponsePlot(session, response.string());
  report.Wrote(response, "small-signal frequency response of the eight decks");
  const std::filesystem::path saturation = folder / "saturation.png";
  WriteSaturationPlot(session, saturation.string());
  report.Wrote(saturation, "output level and distortion against input level at 1 kHz");
  const std::filesystem::path rates = folder / "deck-rates.png";
  WriteDeckRatesPlot(session, rates.string());
  report.Wrote(rates, "the decks at 44.1 and 96 kHz: the same response");
  const std::filesystem::path aliasing = folder / "aliasing.png";
  WriteAliasingPlot(session, aliasing.string());
  report.Wrote(aliasing, "aliases of a driven sine for each quality");

  report.Say("");
  // Index 2 is "american-15-ips-driven.wav", so the hint pairs the dry mix with the driven render.
  report.Say("Listen with any audio player, e.g.  aplay " + mixPath.string() + "  then  aplay " +
             (folder / DemoRenders()[2].file).string());
  report.Say("(mix.wav is the dry input; compare it with the rendered files). Render your own file with");
  report.Say("  spoolex render IN.wav OUT.wav -p \"Deck type=Swiss 30 IPS\"   (spoolex params lists the settings)");
  return kExitOk;
}

/*
 * Prepares and runs the render of one input file into one output. The constructor does the checks
 * that can fail before any audio is written: the output's extension, standard output, writing over
 * the input, the input's channels, and the choice of output type and encoding. Run then opens the
 * writer and renders through the given instance. It refuses output holding non-finite samples,
 * then commits and gathers warnings and the meter readings.
 */
#include "app/RenderJob.h"

#include <cstdio>

#include "app/AudioFileReader.h"
#include "app/AudioFileWriter.h"
#include "app/CommandError.h"
#include "app/OutputFile.h"
#include "app/OutputType.h"

namespace {

std::string Seconds(std::int64_t frames, int sampleRate) {
  char text[32];
  // For example, 24000 frames at 48000 Hz gives "0.500 s".
  std::snprintf(text, sizeof text, "%.3f s", static_cast<double>(frames) / sampleRate);
  return text;
}

// Returns null for standard output or a name without an extension, leaving the choice to
// OutputTypeFor. An extension that names no known type is an error.
const OutputType* TypeNamedBy(const std::string& output) {
  if (output == "-") return nullptr;
  const std::string extension = ExtensionOf(output);
  if (extension.empty()) return nullptr;
  const OutputType* type = FindOutputType(extension);
  if (!type) {
    throw CommandError("cannot write " + output + ": spoolex does not know the extension \"." + extension +
                       "\"; it writes " + WritableTypeList() + " (or name the type with --type)");
  }
  return type;
}

std::string NonFiniteMessage(const AudioFileWriter& writer, const FileRenderResult& result, int channels,
                             int sampleRate) {
  const std::string count = std::to_string(result.nonFiniteSamples) + " of " +
                            std::to_string(result.frames * channels) + " output samples were not numbers (NaN or infinite), the first at " +
                            Seconds(result.firstNonFiniteFrame, sampleRate);
  // When the output is staged, the message says it was not written. Otherwise it reports the audio
  // as already sent, with these samples as silence.
  if (writer.Output().Staged()) return writer.Name() + " not written: " + count;
  return "the audio sent to " + writer.Name() + " is damaged: " + count + "; they went out as silence";
}

}  // namespace

// Precedence: --type or --ext, then OUT's extension, then WAV for standard output, then the
// input's own type. For example, "out" with no extension from a FLAC input is written as FLAC.
const OutputType& OutputTypeFor(const std::string& output, const OutputType* asked, int inputFormat) {
  if (asked) return *asked;
  if (const OutputType* named = TypeNamedBy(output)) return *named;
  if (output == "-") return *FindOutputType("wav");
  if (const OutputType* own = OutputTypeOfFormat(inputFormat)) return *own;
  throw CommandError("cannot tell which type to write " + output + " as: give it an extension or --type (" +
                     WritableTypeList() + ")");
}

RenderJob::RenderJob(const std::string& input, const std::string& output, const RenderSettings& settings)
    : output(output) {
  // The returned type is discarded here; OutputTypeFor looks it up again.
  if (!settings.type) TypeNamedBy(output);  // an unknown extension is refused before the input is read
  if (output == "-") RequireStandardOutputForAudio();
  // The check is skipped when either side is standard input or output.
  if (input != "-" && output != "-" && SameFile(input, output)) {
    throw CommandError("will not write over the input " + input + ": give the output another name");
  }
  reader = std::make_unique<AudioFileReader>(input);
  reader->RequireMonoOrStereo("renders");
  const OutputType& type = OutputTypeFor(output, settings.type, reader->Format());
  encoding = ChooseOutputEncoding(type, settings.bits, settings.dither, reader->Format(), reader->Channels(),
                                  reader->SampleRate(), output == "-" ? "standard output" : output);
}

RenderJob::~RenderJob() = default;

RenderOutcome RenderJob::Run(PluginInstance& instance, int blockFrames, const RenderProgress& progress) {
  const int channels = reader->Channels();
  const int sampleRate = reader->SampleRate();
  AudioFileWriter writer(output, encoding, channels, sampleRate);
  RenderOutcome outcome;
  if (!writer.Output().Warning().empty()) outcome.warnings.push_back(writer.Output().Warning());
  outcome.render = RenderFile(instance, *reader, &writer, blockFrames, progress);
  // The check comes before Commit, so output holding NaN or infinite samples is never committed.
  if (outcome.render.nonFiniteSamples > 0) {
    throw RenderFailure(NonFiniteMessage(writer, outcome.render, channels, sampleRate));
  }
  writer.Commit();
  // A header claiming more frames than were read only warns, since the render already used all the
  // data there was.
  const std::optional<std::int64_t> claimed = reader->ClaimedFrames();
  if (claimed && outcome.render.frames < *claimed) {
    outcome.warnings.push_back(reader->Name() + ": its header claims " + Seconds(*claimed, sampleRate) + " (" +
                               std::to_string(*claimed) + " frames) but its data ends at " +
                               Seconds(outcome.render.frames, sampleRate) + " (" +
                               std::to_string(outcome.render.frames) + " frames); rendered what is there");
  }
  // Meters are read once, after the last block.
  outcome.meters = HostEditorAccess(instance).ReadMeters();
  return outcome;
}

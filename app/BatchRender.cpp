/*
 * Renders many input files into one output folder in three stages. PlanBatch works out each
 * output's name and type and builds a RenderJob per input as a check. It skips inputs that fail
 * and refuses the whole batch when an output would overwrite its own input or two inputs share an
 * output. RunBatchRender then tries the instance settings once and starts worker threads. Each
 * worker takes items from a shared atomic index and renders them through a fresh instance, while
 * the main thread redraws progress. Last, it prints a table and chooses the exit code from the
 * item states.
 */
#include "app/BatchRender.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "app/AudioFileReader.h"
#include "app/BatchProgress.h"
#include "app/CommandError.h"
#include "app/Console.h"
#include "app/InstanceFactory.h"
#include "app/LevelText.h"
#include "app/ModuleSession.h"
#include "app/OutputFile.h"
#include "app/OutputType.h"
#include "app/StopSignals.h"
#include "host/PluginInstance.h"

namespace {

using Clock = std::chrono::steady_clock;

// Planning can only move an item to skipped. Rendering moves it to written, skipped, failed or
// interrupted.
enum class ItemState { kPlanned, kSkipped, kWritten, kFailed, kInterrupted };

struct BatchItem {
  std::string input;
  std::string output;
  const OutputType* type = nullptr;
  // Stays 0 when the reader states no length, so such files add nothing to the progress total.
  double audioSeconds = 0.0;
  int sampleRate = 0;
  ItemState state = ItemState::kPlanned;
  std::string problem;
  RenderOutcome outcome;
  double wallSeconds = 0.0;
};

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// A batch reads each input twice (to plan, then to render), so only files that can be read again.
void RequireRegularFile(const std::string& input) {
  if (input == "-") throw CommandError("standard input cannot be part of a batch; render it alone: spoolex render - OUT");
  struct stat status {};
  // A path that stat cannot find passes here and is left for AudioFileReader to report, as is a
  // folder.
  if (stat(input.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    throw CommandError(input + " is not a regular file; a batch reads files only (render it alone: spoolex render " +
                       input + " OUT)");
  }
}

// The output's type and name: --ext, else the input's own type under the input's extension when that names it.
void PlanOutput(BatchItem& item, const BatchRequest& request) {
  RequireRegularFile(item.input);
  const std::string inputExtension = ExtensionOf(item.input);
  std::string extension = request.extension;
  item.type = request.settings.type;
  if (!item.type) {
    // With no type set for the batch, each input is opened once just to learn its type.
    const AudioFileReader probe(item.input);
    item.type = OutputTypeOfFormat(probe.Format());
    if (!item.type) {
      throw CommandError("spoolex does not write the type of " + item.input + "; choose one with --ext (" +
                         WritableTypeList() + ")");
    }
    // An input whose extension names its own type keeps that extension. A WAV file named take.bin
    // gets the type's name instead.
    extension = FindOutputType(inputExtension) == item.type ? inputExtension : item.type->name;
  }
  // stem drops only the last extension: dir/take.1.wav gives take.1.
  const std::string stem = std::filesystem::path(item.input).stem().string();
  item.output = (std::filesystem::path(request.outDir) / (stem + "." + extension)).string();
}

// Only the type can differ between items, and only when the batch sets none.
RenderSettings SettingsFor(const BatchItem& item, const RenderSettings& shared) {
  RenderSettings settings = shared;
  settings.type = item.type;
  return settings;
}

// Runs a planning step; an input it finds unusable is reported and skipped.
bool SkipUnless(BatchItem& item, const std::function<void()>& step) {
  // RenderInterrupted is rethrown so a stop ends planning instead of skipping every remaining
  // file. Only CommandError counts as a bad input; any other exception passes up.
  try {
    step();
    return true;
  } catch (const RenderInterrupted&) {
    throw;
  } catch (const CommandError& error) {
    item.state = ItemState::kSkipped;
    item.problem = error.what();
    std::fprintf(stderr, "spoolex: %s; skipped\n", item.problem.c_str());
    return false;
  }
}

// Every input's output planned and checked; problems of one input skip it, problems of the whole refuse it.
std::vector<BatchItem> PlanBatch(const BatchRequest& request) {
  std::vector<BatchItem> items;
  std::map<std::string, const BatchItem*> byOutput;
  for (const std::string& input : request.inputs) {
    // Skipped items stay in the list in input order, so the table shows every input.
    BatchItem& item = items.emplace_back();
    item.input = input;
    if (!SkipUnless(item, [&] { PlanOutput(item, request); })) continue;
    // Thrown rather than skipped, so the batch stops before any rendering.
    if (SameFile(item.input, item.output)) {
      throw CommandError("will not write " + item.output + " over its own input; choose another --out-dir or --ext");
    }
    SkipUnless(item, [&] {
      // The job is built and dropped only so that a CommandError from its construction skips the
      // input now. Its reader also supplies the rate and length used by progress.
      const RenderJob check(item.input, item.output, SettingsFor(item, request.settings));
      item.sampleRate = check.Reader().SampleRate();
      if (check.Reader().Frames() > 0) item.audioSeconds = static_cast<double>(check.Reader().Frames()) / item.sampleRate;
    });
  }
  // Clashes are checked among planned items after every input is seen. For example, x/a.wav and
  // y/a.wav share a stem, so both map to the same output and refuse the batch.
  for (const BatchItem& item : items) {
    if (item.state != ItemState::kPlanned) continue;
    const auto [clash, fresh] = byOutput.emplace(item.output, &item);
    if (!fresh) {
      throw CommandError(clash->second->input + " and " + item.input + " would both be written to " + item.output +
                         "; rename one of them or render them apart (nothing was written)");
    }
  }
  return items;
}

// Each item gets its own instance, made for its channel count and rate.
void RenderItem(BatchItem& item, const BatchRequest& request, InstanceFactory& factory, BatchProgress& progress) {
  const Clock::time_point start = Clock::now();
  try {
    RenderJob job(item.input, item.output, SettingsFor(item, request.settings));
    const int sampleRate = job.Reader().SampleRate();
    InstanceFactory::Instance instance = factory.Make(job.Reader().Channels(), sampleRate);
    std::int64_t reported = 0;
    // The callback receives the running frame total, so only the difference from the last call is
    // added. Reports of 4096 and then 8192 at 48000 Hz add about 0.0853 s each time.
    item.outcome = job.Run(*instance, request.settings.blockFrames, [&](std::int64_t frames) {
      progress.AddAudio(static_cast<double>(frames - reported) / sampleRate);
      reported = frames;
    });
    item.sampleRate = sampleRate;
    item.state = ItemState::kWritten;
    // Warnings go through progress.Message so they are not printed into the bar.
    for (const std::string& warning : item.outcome.warnings) progress.Message("spoolex: warning: " + warning);
  } catch (const RenderInterrupted&) {
    item.state = ItemState::kInterrupted;
  } catch (const CommandError& error) {
    item.state = ItemState::kSkipped;
    item.problem = error.what();
    progress.Message("spoolex: " + item.problem + "; skipped");
  } catch (const std::exception& error) {
    item.state = ItemState::kFailed;
    item.problem = error.what();
    progress.Message("spoolex: " + item.problem);
  }
  item.wallSeconds = Since(start);
  // Runs whatever the outcome, so the files-done count covers every item that was started.
  progress.FileDone();
}

// Runs the planned items on jobs threads; the main thread keeps the progress line.
void RunItems(std::vector<BatchItem>& items, const BatchRequest& request, InstanceFactory& factory,
              BatchProgress& progress) {
  // Workers claim indexes with fetch_add, so each item is taken by one worker only, without a
  // lock. A stop request ends each worker at its next claim, leaving later items planned, which
  // shows as "not started".
  std::atomic<std::size_t> next{0};
  std::mutex lock;
  std::condition_variable finished;
  const int planned = static_cast<int>(std::count_if(items.begin(), items.end(), [](const BatchItem& item) {
    return item.state == ItemState::kPlanned;
  }));
  // Never more threads than planned items, and at least one: 8 jobs with 3 planned items run 3
  // threads.
  const int jobs = std::max(1, std::min(request.jobs, planned));
  int running = jobs;
  const auto work = [&] {
    for (std::size_t i = next.fetch_add(1); i < items.size() && !RenderStopRequested(); i = next.fetch_add(1)) {
      if (items[i].state == ItemState::kPlanned) RenderItem(items[i], request, factory, progress);
    }
    // running changes under the lock so the wait below cannot miss the last decrement.
    const std::lock_guard<std::mutex> hold(lock);
    --running;
    finished.notify_one();
  };
  std::vector<std::thread> workers;
  {
    const StopSignalsBlocked forTheWorkers;
    for (int j = 0; j < jobs; ++j) workers.emplace_back(work);
  }
  {
    std::unique_lock<std::mutex> hold(lock);
    // Wakes at least every 100 ms to redraw. The lock is released while drawing, so a finishing
    // worker is not held up.
    while (!finished.wait_for(hold, std::chrono::milliseconds(100), [&] { return running == 0; })) {
      hold.unlock();
      progress.Redraw();
      hold.lock();
    }
  }
  for (std::thread& worker : workers) worker.join();
  // Clears the bar before the table is printed.
  progress.Finish();
}

std::string Duration(double seconds) {
  char text[32];
  // Prints m:ss.ss with unpadded minutes: 125.5 s prints 2:05.50.
  std::snprintf(text, sizeof text, "%d:%05.2f", static_cast<int>(seconds / 60.0), std::fmod(seconds, 60.0));
  return text;
}

void PrintTable(const std::vector<BatchItem>& items, std::FILE* out) {
  std::size_t width = 4;
  // The name column fits the longest input up to 48 characters, and at least 4 for the heading.
  // Longer names overflow the column rather than being cut.
  for (const BatchItem& item : items) width = std::max(width, std::min<std::size_t>(item.input.size(), 48));
  const int nameWidth = static_cast<int>(width);
  std::fprintf(out, "%-*s  %9s  %-11s  %-11s  %s\n", nameWidth, "file", "duration", "peak in", "peak out", "time");
  for (const BatchItem& item : items) {
    if (item.state != ItemState::kWritten) {
      const char* what = item.state == ItemState::kInterrupted ? "interrupted, not written"
                         : item.state == ItemState::kPlanned   ? "not started"
                                                               : "not written";
      std::fprintf(out, "%-*s  %s%s%s\n", nameWidth, item.input.c_str(), what, item.problem.empty() ? "" : ": ",
                   item.problem.c_str());
      continue;
    }
    // Only written items have render results; others show their state and problem instead.
    const FileRenderResult& render = item.outcome.render;
    std::fprintf(out, "%-*s  %9s  %-11s  %-11s  %.2f s\n", nameWidth, item.input.c_str(),
                 Duration(static_cast<double>(render.frames) / item.sampleRate).c_str(),
                 DecibelsText(LoudestOf(render.inputPeaks)).c_str(), DecibelsText(LoudestOf(render.outputPeaks)).c_str(),
                 item.wallSeconds);
  }
}

int CountIn(const std::vector<BatchItem>& items, ItemState state) {
  return static_cast<int>(std::count_if(items.begin(), items.end(), [&](const BatchItem& item) { return item.state == state; }));
}

void MakeOutputFolder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // is_directory also catches a path that exists but is not a folder when no error was set.
  if (error || !std::filesystem::is_directory(folder)) {
    throw CommandError("cannot make the folder " + folder + (error ? ": " + error.message() : ": something else is there"));
  }
}

}  // namespace

int RunBatchRender(const BatchRequest& request) {
  const Clock::time_point start = Clock::now();
  // The folder is made before planning, because planning compares and checks output paths inside
  // it.
  MakeOutputFolder(request.outDir);
  std::vector<BatchItem> items = PlanBatch(request);
  ModuleSession session(ModuleSession::Locate(request.common.modulePath));
  InstanceFactory factory(session, request.settings.instance);
  std::optional<StagedStateFile> savedState;
  {
    // Every setting is tried on one instance before any file is rendered.
    const InstanceFactory::Instance probe = factory.Make(2, 48000.0);
    if (!request.saveState.empty()) savedState.emplace(request.saveState, SaveState(*probe));
  }
  double totalSeconds = 0.0;
  for (const BatchItem& item : items) totalSeconds += item.audioSeconds;
  // The total counts only planned items; skipped ones kept audioSeconds at 0.
  BatchProgress progress(!request.common.quiet, CountIn(items, ItemState::kPlanned), totalSeconds);
  RunItems(items, request, factory, progress);

  const int written = CountIn(items, ItemState::kWritten);
  if (!request.common.quiet) {
    std::FILE* out = Console::Out();
    PrintTable(items, out);
    std::fprintf(out, "%d of %zu files written to %s in %.2f s, %d at a time\n", written, items.size(),
                 request.outDir.c_str(), Since(start), request.jobs);
    std::fflush(out);
  }
  if (RenderStopRequested()) {
    std::fprintf(stderr, "spoolex: interrupted; %d of %zu files were written whole, no others\n", written, items.size());
    return kExitSignalBase + RenderStopSignal();
  }
  if (savedState) savedState->Commit();
  // Failure outranks bad input: one failed item and one skipped item give kExitFailure. Skipped
  // items without any failure give kExitBadInput.
  if (CountIn(items, ItemState::kFailed) > 0) return kExitFailure;
  if (written < static_cast<int>(items.size())) return kExitBadInput;
  return kExitOk;
}

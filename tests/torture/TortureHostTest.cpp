// A host that does everything at once, as a busy session does: random block sizes 0..20000 with
// evil samples on the audio thread, three automation threads sending random and evil values,
// transport flips, states saved, compared and restored (whole and broken), editors opened and
// closed, and another group member writing garbage into the group table. Every output sample must
// be finite, and the audio thread must never allocate once the largest block has been seen.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "groups/GroupTable.h"
#include "groups/SharedSegment.h"
#include "host/ChunkRecord.h"
#include "host/HostEditor.h"
#include "host/HostViewContainer.h"
#include "platform/window/HeadlessWindowSystem.h"
#include "platform/window/WindowMessage.h"
#include "tests/integration/ModuleFixture.h"
#include "tests/support/CountingAllocator.h"
#include "tests/support/SilencedStdout.h"
#include "tests/torture/TortureSupport.h"

namespace {

using torture::FirstNonFinite;

constexpr int kLargestBlock = 20000;
const char* const kHostIds[] = {"", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"};

class TortureHost : public ModuleFixture {
 protected:
  // Threads that run until the audio thread is done, each with its own reproducible random source.
  void Spawn(std::function<void(std::mt19937&)> loop, std::uint32_t seed) {
    threads.emplace_back([this, loop = std::move(loop), seed] {
      std::mt19937 random(seed);
      while (!done.load()) loop(random);
    });
  }

  void JoinAll() {
    done.store(true);
    for (std::thread& thread : threads) thread.join();
    threads.clear();
  }

  static int Below(std::mt19937& random, int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

  // Standard output is silenced while the threads run (every render call writes a line), and the
  // test's own messages go there too: faults are collected and reported once it speaks again.
  void Fault(const std::string& what) {
    std::lock_guard guard(faultLock);
    if (faults.size() < 10) faults.push_back(what);
    ++faultCount;
  }
  std::string Faults() {
    std::lock_guard guard(faultLock);
    std::string text;
    for (const std::string& fault : faults) text += fault + "\n";
    return text;
  }

  std::mutex faultLock;
  std::vector<std::string> faults;
  long faultCount = 0;
  std::atomic<bool> done{false};
  std::vector<std::thread> threads;
};

// A block of the audio thread: mostly noise at a random level, now and then NaN, infinities,
// denormals and absurdly large samples.
void FillEvil(AudioBuffers& input, int frames, std::mt19937& random) {
  const float level = std::uniform_real_distribution<float>(0.0f, 2.0f)(random);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  const float evil[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(), 1e-39f, -1e-42f, 1e30f, -1e30f};
  const bool poisoned = random() % 8 == 0;
  for (int c = 0; c < input.Channels(); ++c) {
    float* samples = input.Channel(c);
    for (int i = 0; i < frames; ++i) {
      samples[i] = level * noise(random);
      if (poisoned && random() % 64 == 0) samples[i] = evil[random() % std::size(evil)];
    }
  }
}

// A bypassed instance (the host's master bypass or "Bypass") passes the host's samples through
// untouched, NaN included; every other sample that is not finite is a fault.
long FirstNonFiniteNotFromInput(const AudioBuffers& input, const AudioBuffers& output, int frames) {
  for (int c = 0; c < output.Channels(); ++c) {
    for (int i = 0; i < frames; ++i) {
      if (!std::isfinite(output.Channel(c)[i]) && std::isfinite(input.Channel(c)[i])) return static_cast<long>(c) * frames + i;
    }
  }
  return -1;
}

TEST_F(TortureHost, EverythingAtOnceKeepsEverySampleFiniteAndTheAudioThreadFreeOfAllocations) {
  const std::uint32_t seed = torture::Seed();
  const int blocks = torture::Iterations(300);
  PluginInstance::Options options;
  options.automation = HostAutomation::Mode::Immediate;
  auto stereo = NewInstance(true, options);
  auto mono = NewInstance(false, options);
  PluginInstance* instances[] = {stereo.get(), mono.get()};
  AudioBuffers input(2, kLargestBlock);
  AudioBuffers outputs[] = {AudioBuffers(2, kLargestBlock), AudioBuffers(1, kLargestBlock)};
  auto quiet = std::make_unique<SilencedStdout>();
  for (PluginInstance* instance : instances) {
    instance->Automation().SetRecording(false);
    instance->Automate("9", 1.0 / 8.0);  // "Group 1"
    instance->Automate("2", 1.0);        // "Auto input" on
    instance->Transport().SetPlaying(true);
  }
  // The largest block first: the scratch grows once, and every later size fits in it.
  for (int i = 0; i < 2; ++i) instances[i]->Render(input.ConstPointers(), outputs[i].Pointers(), kLargestBlock);

  std::atomic<long> automations{0}, badValues{0}, states{0}, refusedStates{0}, editorCycles{0}, rogueWrites{0};
  for (std::uint32_t k = 0; k < 3; ++k) {
    Spawn(
        [&](std::mt19937& random) {
          PluginInstance& instance = *instances[Below(random, 2)];
          double v = std::uniform_real_distribution<double>(0.0, 1.0)(random);
          if (Below(random, 3) == 0) {
            v = torture::kEvilNormalized[static_cast<std::size_t>(Below(random, static_cast<int>(torture::kEvilNormalized.size())))];
            ++badValues;
          }
          instance.Automate(kHostIds[Below(random, 12)], v);
          ++automations;
          if (Below(random, 16) == 0) std::this_thread::yield();
        },
        seed + 1 + k);
  }
  Spawn(
      [&](std::mt19937& random) {
        PluginInstance& instance = *instances[Below(random, 2)];
        const ChunkRecord saved = instance.SaveChunk();
        instance.CompareChunk(saved);
        std::vector<std::uint8_t> bytes = instances[Below(random, 2)]->SaveChunk().Data();
        const bool broken = Below(random, 3) == 0;
        if (broken) bytes.resize(static_cast<std::size_t>(Below(random, static_cast<int>(bytes.size()))));
        const AAX_Result result = instance.RestoreChunk(ChunkRecord::WithData(saved.Get()->chunkId, bytes));
        if (result != (broken ? kAAX_ErrorInvalidArgument : kAAX_Success)) {
          Fault("restoring " + std::to_string(bytes.size()) + " bytes answered " + std::to_string(result));
        }
        refusedStates += result != kAAX_Success;
        ++states;
      },
      seed + 10);
  Spawn(
      [&](std::mt19937& random) {
        PluginInstance& instance = *instances[Below(random, 2)];
        HostRef<HostViewContainer> view = HostViewContainer::MakeHeadless(760, 450);
        std::unique_ptr<HostEditor> editor = instance.CreateEditor();
        editor->Show(view);
        for (int tick = 0; tick < 4; ++tick) {
          view->Headless()->AdvanceTime(40);
          // The bypass switch, and anywhere at all.
          const int x = tick % 2 ? 648 : Below(random, 760);
          const int y = tick % 2 ? 43 : Below(random, 450);
          view->Headless()->InjectMouse(view->EditorWindow(), kMsgLButtonDown, x, y, kKeyStateLeft);
          view->Headless()->InjectMouse(view->EditorWindow(), kMsgLButtonUp, x, y, 0);
        }
        editor->Withdraw();
        editor.reset();
        ++editorCycles;
      },
      seed + 20);
  SharedSegmentPtr segment(SharedSegment::Open("Spoolex", sizeof(GroupTable)));
  ASSERT_NE(segment, nullptr);
  auto& table = *static_cast<GroupTable*>(SharedSegment::Data(segment.get()));
  Spawn(
      [&](std::mt19937& random) {
        // Another member of the session that writes whatever it likes, and marks everyone.
        const int group = Below(random, 8);
        const double v = Below(random, 2) ? torture::kEvilReal[static_cast<std::size_t>(Below(random, static_cast<int>(torture::kEvilReal.size())))]
                                          : std::uniform_real_distribution<double>(-200.0, 200.0)(random);
        StoreShared(table.values[group][Below(random, kNumParams)], v);
        StoreShared(table.members[Below(random, kMemberSlots)].pending, std::uint8_t{1});
        StoreShared(table.groupDirty[group], std::uint8_t{1});
        ++rogueWrites;
        std::this_thread::yield();
      },
      seed + 30);

  std::mt19937 random(seed);
  long frames = 0;
  int block = 0;
  for (; block < blocks && faultCount < 10; ++block) {
    const int size = Below(random, 4) == 0 ? Below(random, 65) : Below(random, kLargestBlock + 1);
    FillEvil(input, size, random);
    if (Below(random, 16) == 0) instances[Below(random, 2)]->Transport().SetPlaying(Below(random, 2) == 0);
    for (int i = 0; i < 2; ++i) {
      {
        const counting_allocator::WatchThisThread watch;
        instances[i]->Render(input.ConstPointers(), outputs[i].Pointers(), size);
      }
      const long at = FirstNonFiniteNotFromInput(input, outputs[i], size);
      if (at >= 0) {
        Fault("sample " + std::to_string(at) + " of block " + std::to_string(block) + " (" + std::to_string(size) +
              " frames) of instance " + std::to_string(i) + " is not finite");
      }
    }
    frames += size;
  }
  JoinAll();
  quiet.reset();
  EXPECT_EQ(faultCount, 0) << Faults() << "seed " << seed;
  EXPECT_EQ(counting_allocator::watchedAllocations.load(), 0) << "allocations on the audio thread";
  std::fprintf(stderr,
               "torture host: %d blocks (%ld frames) x 2 instances, %ld automations of which %ld bad values, "
               "%ld states (%ld broken, refused), %ld editor cycles, %ld rogue group writes; seed %u\n",
               block, frames, automations.load(), badValues.load(), states.load(), refusedStates.load(),
               editorCycles.load(), rogueWrites.load(), seed);
  for (PluginInstance* instance : instances) EXPECT_EQ(torture::ParameterFaults(*instance), "");
}

// The host may compare a saved state while the audio thread moves "Input level" (auto input): the
// comparison reads the parameters under the plug-in lock (the race shows under ThreadSanitizer).
TEST_F(TortureHost, ComparingAStateWhileAutoInputMovesTheLevel) {
  auto instance = NewInstance(true);
  instance->Automation().SetRecording(false);
  instance->Automate("2", 1.0);  // "Auto input" on
  instance->Transport().SetPlaying(true);
  const ChunkRecord saved = instance->SaveChunk();
  AudioBuffers input(2, 256);
  AudioBuffers output(2, 256);
  SilencedStdout quiet;
  std::mt19937 random(torture::Seed());
  Spawn([&](std::mt19937&) { instance->CompareChunk(saved); }, 0);
  for (int block = 0; block < 400; ++block) {
    FillEvil(input, 256, random);
    instance->Render(input.ConstPointers(), output.Pointers(), 256);
  }
  JoinAll();
  EXPECT_EQ(FirstNonFinite(output, 256), -1);
}

}  // namespace

/*
 * Loops a buffer of interleaved audio through a plug-in instance on a thread the constructor
 * starts and the destructor joins. Each pass copies 512 frames, wrapping to the start, renders
 * them through BlockRenderer, discards the output and sleeps until that block's real-time
 * deadline.
 */
#include "app/LoopPlayer.h"

#include <algorithm>
#include <chrono>

#include "app/BlockRenderer.h"
#include "host/PluginInstance.h"

namespace {
constexpr int kBlockFrames = 512;
}

LoopPlayer::LoopPlayer(PluginInstance& instance, std::vector<float> interleaved, int channels, int sampleRate)
    : instance(instance), audio(std::move(interleaved)), channels(channels), sampleRate(sampleRate) {
  thread = std::thread([this] { Play(); });
}

LoopPlayer::~LoopPlayer() {
  stopping.store(true);
  thread.join();
}

// Audio thread.
void LoopPlayer::Play() {
  const std::int64_t frames = static_cast<std::int64_t>(audio.size()) / channels;
  // Empty audio ends the thread at once, before the modulo below and before the transport is
  // started.
  if (frames == 0) return;
  BlockRenderer renderer(instance, channels, kBlockFrames);
  std::vector<float> in(static_cast<std::size_t>(kBlockFrames * channels));
  std::vector<float> out(in.size());
  instance.Transport().SetPlaying(true);
  const auto blockTime = std::chrono::duration<double>(static_cast<double>(kBlockFrames) / sampleRate);
  // Deadlines advance from a fixed start, not from each wake-up, so a late block is made up by the
  // next and playback does not drift slower; at 48000 Hz each step is 512 / 48000 ≈ 10.7 ms.
  auto due = std::chrono::steady_clock::now();
  std::int64_t position = 0;
  while (!stopping.load()) {
    for (int i = 0; i < kBlockFrames; ++i) {
      const float* frame = audio.data() + position * channels;
      std::copy(frame, frame + channels, in.begin() + static_cast<std::ptrdiff_t>(i) * channels);
      position = (position + 1) % frames;
    }
    renderer.Render(in.data(), out.data(), kBlockFrames);
    due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(blockTime);
    std::this_thread::sleep_until(due);
  }
  instance.Transport().SetPlaying(false);
}

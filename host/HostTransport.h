#pragma once

#include <atomic>
#include <cstdint>

#include "aax/interface/AAX_IACFTransport.h"
#include "host/HostUnknown.h"

// A scriptable transport. A script sets it from any thread; the audio thread
// reads it during render calls and Advance moves it on after each block.
class HostTransport final : public HostUnknown<AAX_IACFTransport> {
 public:
  static constexpr std::int64_t kTicksPerQuarter = 960000;

  // Audio thread.
  AAX_Result GetCurrentTempo(double* bpm) override;
  AAX_Result IsTransportPlaying(bool* playing) override;
  AAX_Result GetCurrentMeter(std::int32_t* numerator, std::int32_t* denominator) override;
  AAX_Result GetCurrentTickPosition(std::int64_t* ticks) override;
  AAX_Result GetCurrentNativeSampleLocation(std::int64_t* location) override;
  AAX_Result GetCurrentLoopPosition(bool* looping, std::int64_t* startTick, std::int64_t* endTick) override;

  // Script thread.
  void SetTempo(double bpm) { tempo.store(bpm); }
  void SetPlaying(bool on) { playing.store(on); }
  void SetMeter(std::int32_t top, std::int32_t bottom) {
    numerator.store(top);
    denominator.store(bottom);
  }
  void SetTickPosition(std::int64_t ticks) { tickPosition.store(ticks); }
  void SetSampleLocation(std::int64_t location) { sampleLocation.store(location); }
  void SetLoop(bool on, std::int64_t startTick, std::int64_t endTick);

  // Audio thread, after a block: a playing transport moves on by frames at sampleRate.
  void Advance(int frames, double sampleRate);

  int Queries() const { return queries.load(); }

 protected:
  bool Answers(const acfIID& iid) const override { return iid == IID_IAAXTransportV1; }

 private:
  std::atomic<double> tempo{120.0};
  std::atomic<bool> playing{false};
  std::atomic<std::int32_t> numerator{4};
  std::atomic<std::int32_t> denominator{4};
  std::atomic<std::int64_t> tickPosition{0};
  std::atomic<std::int64_t> sampleLocation{0};
  std::atomic<bool> looping{false};
  std::atomic<std::int64_t> loopStart{0};
  std::atomic<std::int64_t> loopEnd{0};
  std::atomic<int> queries{0};
};

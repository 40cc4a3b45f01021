/*
 * Supplies the channel half of a filter: a fixed array of per-channel histories that both process
 * functions walk in channel order, stepping each sample with the shared coefficients. For two
 * Direct Form II channels, StartRun builds a StereoBiquadRun from the coefficients and both
 * histories, and FinishRun stores the run's two channels back as the histories.
 */
#pragma once

#include <type_traits>

#include "dsp/DirectFormII.h"
#include "dsp/FilterDesignBase.h"
#include "dsp/StereoBiquadRun.h"

namespace Dsp {

// A design with Channels channels of State history, filtering blocks in place.
template <class D, int Channels, class State>
class FilterDesign : public FilterDesignBase<D> {
 public:
  int ChannelCount() const override { return Channels; }

  // Only the histories are reset; the coefficients stay as designed.
  void ClearState() override {
    for (State& s : state) s.Reset();
  }

  void ProcessDouble(int frames, double* const* channels) override {
    for (int c = 0; c < Channels; ++c) ProcessChannel(state[c], frames, channels[c]);
  }

  void ProcessFloat(int frames, float* const* channels) override {
    for (int c = 0; c < Channels; ++c) ProcessChannel(state[c], frames, channels[c]);
  }

  State& ChannelState(int channel) { return state[channel]; }
  const State& ChannelState(int channel) const { return state[channel]; }

  StereoBiquadRun StartRun() const
    requires(Channels == 2 && std::is_same_v<State, DirectFormII>)
  {
    return StereoBiquadRun::From(this->coefficients, state[0], state[1]);
  }

  void FinishRun(const StereoBiquadRun& run)
    requires(Channels == 2 && std::is_same_v<State, DirectFormII>)
  {
    state[0] = run.Channel(0);
    state[1] = run.Channel(1);
  }

 private:
  // Works on a local copy of the history so that the recursion stays in registers.
  template <class Sample>
  void ProcessChannel(State& history, int frames, Sample* samples) const {
    const BiquadCoefficients k = this->coefficients;
    State s = history;
    // Float samples are widened to double for the step and narrowed back, so float and double
    // blocks share one recursion.
    for (int i = 0; i < frames; ++i) samples[i] = static_cast<Sample>(s.Step(k, static_cast<double>(samples[i])));
    history = s;
  }

  State state[Channels]{};
};

}  // namespace Dsp

/*
 * Implements the transport's reads and its per-block advance on separate atomic fields, so each
 * single value is read whole. Meter and loop are read field by field, so a set made at the same
 * time may be seen half applied. Each read checks its out pointers first. On a null pointer it
 * returns a null-object error without counting; otherwise it counts itself in queries.
 */
#include "host/HostTransport.h"

#include <cmath>

AAX_Result HostTransport::GetCurrentTempo(double* bpm) {
  if (!bpm) return kAAX_ErrorNullObject;
  queries.fetch_add(1, std::memory_order_relaxed);
  *bpm = tempo.load();
  return kAAX_Success;
}

AAX_Result HostTransport::IsTransportPlaying(bool* on) {
  if (!on) return kAAX_ErrorNullObject;
  queries.fetch_add(1, std::memory_order_relaxed);
  *on = playing.load();
  return kAAX_Success;
}

AAX_Result HostTransport::GetCurrentMeter(std::int32_t* top, std::int32_t* bottom) {
  if (!top || !bottom) return kAAX_ErrorNullObject;
  queries.fetch_add(1, std::memory_order_relaxed);
  *top = numerator.load();
  *bottom = denominator.load();
  return kAAX_Success;
}

AAX_Result HostTransport::GetCurrentTickPosition(std::int64_t* ticks) {
  if (!ticks) return kAAX_ErrorNullObject;
  queries.fetch_add(1, std::memory_order_relaxed);
  *ticks = tickPosition.load();
  return kAAX_Success;
}

AAX_Result HostTransport::GetCurrentNativeSampleLocation(std::int64_t* location) {
  if (!location) return kAAX_ErrorNullObject;
  queries.fetch_add(1, std::memory_order_relaxed);
  *location = sampleLocation.load();
  return kAAX_Success;
}

AAX_Result HostTransport::GetCurrentLoopPosition(bool* on, std::int64_t* startTick, std::int64_t* endTick) {
  if (!on || !startTick || !endTick) return kAAX_ErrorNullObject;
  queries.fetch_add(1, std::memory_order_relaxed);
  *on = looping.load();
  *startTick = loopStart.load();
  *endTick = loopEnd.load();
  return kAAX_Success;
}

void HostTransport::SetLoop(bool on, std::int64_t startTick, std::int64_t endTick) {
  // The bounds are stored before the flag. These are sequentially consistent stores, so a reader
  // that sees the new flag also sees the new bounds.
  loopStart.store(startTick);
  loopEnd.store(endTick);
  looping.store(on);
}

void HostTransport::Advance(int frames, double sampleRate) {
  // Nothing moves when the transport is stopped, when the block is empty or negative, or when the
  // rate is not positive, which would divide by zero.
  if (!playing.load() || frames <= 0 || sampleRate <= 0.0) return;
  sampleLocation.fetch_add(frames);
  // For example, 480 frames at 48000 Hz and 120 bpm give 0.01 s times 2 quarters per second, which
  // is 0.02 quarters, or 19200 ticks. Each block is rounded on its own.
  const double quarters = static_cast<double>(frames) / sampleRate * tempo.load() / 60.0;
  tickPosition.fetch_add(static_cast<std::int64_t>(std::llround(quarters * kTicksPerQuarter)));
}

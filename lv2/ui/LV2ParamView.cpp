/*
 * Keeps the editor's copy of the parameters in step with the host's ports. Host values arrive
 * through PortEvent. An input-port value is shown unless its control is being dragged or was just
 * written. A change on an actual-value port is marked pending, and a meter value goes to
 * ShowMeter. Reconcile, run on each idle pass, shows pending actual values. Once the view and the
 * value have both been still for kSettleMs, it writes them to the input port through Write. Editor
 * edits come in through NotifyHostValue and the BeginHostEdit/EndHostEdit pair, which write ports,
 * send ui:touch and count open gestures. Every time is read from the injected clock.
 */
#include "lv2/ui/LV2ParamView.h"

#include <chrono>
#include <cmath>
#include <limits>

namespace {

constexpr int kLv2ApiId = 7;
constexpr float kNone = std::numeric_limits<float>::quiet_NaN();
// Half the minimum, so that now - kLongAgo cannot overflow, and any "has kSettleMs passed since
// the last write" test passes from the start.
constexpr std::int64_t kLongAgo = std::numeric_limits<std::int64_t>::min() / 2;
// Values this close (in normalised terms) are one value that took a float round trip.
constexpr double kSameNormalised = 1e-6;

}  // namespace

std::int64_t LV2ParamView::SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Every port state starts with both values NaN, meaning not yet heard, and a write time long past,
// so nothing counts as quiet at first.
LV2ParamView::LV2ParamView(int paramCount, int meterCount, LV2PortLink& portLink, Clock newClock)
    : IPlugBase(paramCount, "2-2", 0, "LV2 editor", "", "", 0, 0, 0, 0, false, kLv2ApiId),
      layout{static_cast<std::uint32_t>(paramCount), static_cast<std::uint32_t>(meterCount), 2},
      link(portLink),
      clock(newClock),
      states(static_cast<std::size_t>(paramCount), PortState{kNone, kNone, false, false, 0, kLongAgo}),
      lastWriteMs(kLongAgo) {}

LV2ParamView::~LV2ParamView() = default;

void LV2ParamView::HostTimeSignature(int* numerator, int* denominator) {
  if (numerator) *numerator = 4;
  if (denominator) *denominator = 4;
}

// True while the user holds the control, or for kSettleMs after the view's own write of this
// parameter; the host's echo of that write arrives in this window.
bool LV2ParamView::Quiet(const PortState& state, std::int64_t now) const {
  return state.editing || now - state.writtenMs < kSettleMs;
}

// Compared in normalised terms, so the tolerance scales with the parameter's range; a float that
// went through the port and back differs only in its last bits.
bool LV2ParamView::SameValue(int index, float a, float b) const {
  const IPlugParam& param = *Param(index);
  return std::fabs(param.NormalizedOf(a) - param.NormalizedOf(b)) <= kSameNormalised;
}

void LV2ParamView::PortEvent(std::uint32_t port, float value) {
  if (!std::isfinite(value)) return;
  const std::int64_t now = clock();
  // Linear scan: a port that is neither the input nor the actual port of any parameter falls
  // through to the meter loop.
  for (std::uint32_t i = 0; i < layout.params; ++i) {
    PortState& state = states[i];
    if (port == layout.Param(i)) {
      state.known = value;
      // The host's echo of the view's own edits would drag the control back while they go on.
      if (!Quiet(state, now)) Show(static_cast<int>(i), value);
      return;
    }
    if (port == layout.Actual(i)) {
      // The first value on an actual port is only stored and never marked pending, so a value the
      // host made up is never written back over the session.
      const bool first = std::isnan(state.actual);
      if (!first && value != state.actual) {
        state.actualPending = true;
        state.actualChangedMs = now;
      }
      state.actual = value;
      return;
    }
  }
  for (std::uint32_t m = 0; m < layout.meters; ++m) {
    if (port == layout.Meter(m)) ShowMeter(static_cast<int>(m), value);
  }
}

// A worked case: an actual value changes at t=1000 with no gesture open. A pass at t=1100 shows it
// but does not write it. The first pass at or after t=1250, with no view write in the last 250 ms,
// clears the pending flag and writes it.
void LV2ParamView::Reconcile() {
  const std::int64_t now = clock();
  const bool viewSettled = openTouches == 0 && now - lastWriteMs >= kSettleMs;
  for (std::size_t i = 0; i < states.size(); ++i) {
    PortState& state = states[i];
    if (!state.actualPending) continue;
    const int index = static_cast<int>(i);
    // Shown at once unless the user is dragging or just wrote, and skipped when the editor already
    // holds it, which avoids a redundant redraw.
    if (!Quiet(state, now) && !SameValue(index, state.actual, static_cast<float>(Param(index)->Value()))) {
      Show(index, state.actual);
    }
    // Stays pending while any gesture is open, the view wrote anything recently, or the actual
    // value itself moved within kSettleMs.
    if (!viewSettled || now - state.actualChangedMs < kSettleMs) continue;
    state.actualPending = false;
    // No write when the input port already holds this value; a NaN known means nothing was heard
    // yet, so the write goes ahead.
    if (std::isnan(state.known) || !SameValue(index, state.actual, state.known)) Write(index, state.actual);
  }
}

void LV2ParamView::Show(int index, float value) {
  std::lock_guard guard(PlugLock());
  IPlugParam& param = *Param(index);
  // Through the normalised value, as the plug-in takes a port's value.
  param.SetFromNormalized(param.NormalizedOf(value));
  HandleParamChange(index, kChangeFromHost);
}

// Records the value as known and stamps both this parameter's and the view-wide write time, which
// starts the quiet window for the host's echo.
void LV2ParamView::Write(int index, float value) {
  PortState& state = states[static_cast<std::size_t>(index)];
  const std::int64_t now = clock();
  state.known = value;
  state.writtenMs = now;
  lastWriteMs = now;
  link.WritePort(layout.Param(static_cast<std::uint32_t>(index)), value);
}

// SetParameterFromGUI has set the parameter already: its value is what the port takes.
void LV2ParamView::NotifyHostValue(int index, double /*normalized*/) {
  if (const IPlugParam* param = Param(index)) Write(index, static_cast<float>(param->Value()));
}

void LV2ParamView::BeginHostEdit(int index) {
  if (!Param(index)) return;
  PortState& state = states[static_cast<std::size_t>(index)];
  // A repeated begin is ignored, so openTouches counts parameters being dragged rather than calls.
  if (state.editing) return;
  state.editing = true;
  ++openTouches;
  link.TouchPort(layout.Param(static_cast<std::uint32_t>(index)), true);
}

void LV2ParamView::EndHostEdit(int index) {
  if (!Param(index)) return;
  PortState& state = states[static_cast<std::size_t>(index)];
  if (!state.editing) return;
  state.editing = false;
  --openTouches;
  link.TouchPort(layout.Param(static_cast<std::uint32_t>(index)), false);
}

void LV2ParamView::EndOpenTouches() {
  // EndHostEdit skips parameters not being edited, so only open touches are ended and sent.
  for (int i = 0; i < ParamCount(); ++i) EndHostEdit(i);
}

void LV2ParamView::HandleParamChange(int index, int /*source*/) {
  std::lock_guard guard(PlugLock());
  // Without an open editor nothing needs updating; the parameter already holds the new value.
  if (IEditorView* editor = GetGUI()) {
    editor->UpdateParameterControls(index, Param(index)->Normalized(), true);
    editor->MarkAllDirty();
  }
}

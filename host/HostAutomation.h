#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "aax/interface/AAX_IACFAutomationDelegate.h"
#include "aax/interface/AAX_IACFEffectParameters.h"
#include "host/HostUnknown.h"

// The host's automation for one instance. It records what the instance tells
// it and answers each set request by calling the instance's ApplyHostValue:
// - Immediate: at once, on the thread that made the request;
// - Queued: on the host's own automation thread, in request order;
// - Deferred: when the host calls ApplyPending.
// Calls arrive on any thread.
class HostAutomation final : public HostUnknown<AAX_IACFAutomationDelegate> {
 public:
  enum class Mode { Immediate, Queued, Deferred };
  enum class Kind { Register, Unregister, Touch, Request, Release, Post };
  struct Event {
    Kind kind;
    std::string id;
    double value = 0.0;
  };

  explicit HostAutomation(Mode mode = Mode::Immediate);
  ~HostAutomation() override;

  // Host thread: the instance that set requests go back to (not owned); null stops answering.
  void Target(AAX_IACFEffectParameters* instance);
  // Recording allocates; a benchmark switches it off.
  void SetRecording(bool on) { recording.store(on); }

  AAX_Result RegisterParameter(AAX_CParamID id) override;
  AAX_Result UnregisterParameter(AAX_CParamID id) override;
  AAX_Result PostSetValueRequest(AAX_CParamID id, double normalized) override;
  AAX_Result PostCurrentValue(AAX_CParamID id, double normalized) override;
  AAX_Result PostTouchRequest(AAX_CParamID id) override;
  AAX_Result PostReleaseRequest(AAX_CParamID id) override;

  // Any thread: the host's own parameter update, as a queued request in Queued mode.
  AAX_Result Automate(AAX_CParamID id, double normalized);
  // Deferred mode: applies every waiting request on the calling thread.
  int ApplyPending();
  // Queued mode: waits until every request so far has been applied.
  void Drain();

  std::vector<Event> Events() const;
  std::vector<Event> EventsOf(Kind kind) const;
  void ClearEvents();
  int Count(Kind kind) const;
  int AppliedCount() const { return applied.load(); }

 protected:
  bool Answers(const acfIID& iid) const override { return iid == IID_IAAXAutomationDelegateV1; }

 private:
  struct Request {
    std::string id;
    double value;
  };

  void Record(Kind kind, AAX_CParamID id, double value = 0.0);
  void Apply(const Request& request);
  void Enqueue(AAX_CParamID id, double normalized);
  void RunWorker();

  const Mode mode;
  std::atomic<AAX_IACFEffectParameters*> target{nullptr};
  std::atomic<bool> recording{true};
  std::atomic<int> applied{0};
  std::atomic<int> counts[6] = {};

  mutable std::mutex eventLock;
  std::vector<Event> events;

  std::mutex queueLock;
  std::condition_variable queueChanged;
  std::deque<Request> queue;
  int inFlight = 0;
  bool stopping = false;
  std::thread worker;
};

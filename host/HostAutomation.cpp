/*
 * Routes an instance's automation calls. Every call is counted by kind and, while recording is on,
 * logged under eventLock. Set requests reach the target's ApplyHostValue in one of three ways: at
 * once, or through a queue guarded by queueLock that a worker thread empties in Queued mode, or
 * that ApplyPending empties in Deferred mode. The target is an atomic pointer read when each
 * request is applied. With a null target, requests are dropped but still counted as applied.
 */
#include "host/HostAutomation.h"

HostAutomation::HostAutomation(Mode mode) : mode(mode) {
  if (mode == Mode::Queued) worker = std::thread([this] { RunWorker(); });
}

HostAutomation::~HostAutomation() {
  {
    std::lock_guard guard(queueLock);
    // stopping is set under queueLock so the worker's wait predicate sees it; the worker returns
    // only once the queue is empty, so queued requests are still applied before the join.
    stopping = true;
  }
  queueChanged.notify_all();
  if (worker.joinable()) worker.join();
}

void HostAutomation::Target(AAX_IACFEffectParameters* instance) { target.store(instance); }

void HostAutomation::Record(Kind kind, AAX_CParamID id, double value) {
  // Counting comes before the recording check, so Count() stays accurate while recording is
  // switched off.
  counts[static_cast<int>(kind)].fetch_add(1);
  if (!recording.load()) return;
  std::lock_guard guard(eventLock);
  events.push_back({kind, id ? id : "", value});
}

AAX_Result HostAutomation::RegisterParameter(AAX_CParamID id) {
  Record(Kind::Register, id);
  return kAAX_Success;
}

AAX_Result HostAutomation::UnregisterParameter(AAX_CParamID id) {
  Record(Kind::Unregister, id);
  return kAAX_Success;
}

AAX_Result HostAutomation::PostTouchRequest(AAX_CParamID id) {
  Record(Kind::Touch, id);
  return kAAX_Success;
}

AAX_Result HostAutomation::PostReleaseRequest(AAX_CParamID id) {
  Record(Kind::Release, id);
  return kAAX_Success;
}

AAX_Result HostAutomation::PostCurrentValue(AAX_CParamID id, double normalized) {
  Record(Kind::Post, id, normalized);
  return kAAX_Success;
}

AAX_Result HostAutomation::PostSetValueRequest(AAX_CParamID id, double normalized) {
  Record(Kind::Request, id, normalized);
  // Queued and Deferred both enqueue; they differ only in who pops the queue.
  if (mode == Mode::Immediate) {
    Apply({id ? id : "", normalized});
  } else {
    Enqueue(id, normalized);
  }
  return kAAX_Success;
}

AAX_Result HostAutomation::Automate(AAX_CParamID id, double normalized) {
  // Outside Queued mode, including Deferred, Automate bypasses the queue, calls the target
  // directly and returns its result; a null target gives kAAX_ErrorNullObject.
  if (mode == Mode::Queued) {
    Enqueue(id, normalized);
    return kAAX_Success;
  }
  AAX_IACFEffectParameters* instance = target.load();
  if (!instance) return kAAX_ErrorNullObject;
  const AAX_Result result = instance->ApplyHostValue(id, normalized, 0);
  applied.fetch_add(1);
  return result;
}

void HostAutomation::Apply(const Request& request) {
  if (AAX_IACFEffectParameters* instance = target.load()) {
    instance->ApplyHostValue(request.id.c_str(), request.value, 0);
  }
  applied.fetch_add(1);
}

void HostAutomation::Enqueue(AAX_CParamID id, double normalized) {
  {
    std::lock_guard guard(queueLock);
    queue.push_back({id ? id : "", normalized});
  }
  queueChanged.notify_all();
}

int HostAutomation::ApplyPending() {
  int done = 0;
  for (;;) {
    Request request;
    {
      std::lock_guard guard(queueLock);
      if (queue.empty()) return done;
      // The request is moved out under the lock and applied after the lock is released, so
      // ApplyHostValue can post further requests without blocking on queueLock.
      request = std::move(queue.front());
      queue.pop_front();
    }
    Apply(request);
    ++done;
  }
}

void HostAutomation::RunWorker() {
  std::unique_lock guard(queueLock);
  for (;;) {
    queueChanged.wait(guard, [this] { return stopping || !queue.empty(); });
    if (queue.empty()) return;  // stopping with nothing left
    Request request = std::move(queue.front());
    queue.pop_front();
    // inFlight covers a request that has been popped but not yet applied, so Drain does not return
    // while the queue is empty and ApplyHostValue is still running.
    ++inFlight;
    guard.unlock();
    Apply(request);
    guard.lock();
    --inFlight;
    queueChanged.notify_all();
  }
}

void HostAutomation::Drain() {
  // Deferred mode has no worker, so Drain applies the queue itself; in Immediate mode the queue
  // stays empty and the wait below returns at once.
  if (mode == Mode::Deferred) {
    ApplyPending();
    return;
  }
  std::unique_lock guard(queueLock);
  queueChanged.wait(guard, [this] { return queue.empty() && inFlight == 0; });
}

std::vector<HostAutomation::Event> HostAutomation::Events() const {
  std::lock_guard guard(eventLock);
  return events;
}

std::vector<HostAutomation::Event> HostAutomation::EventsOf(Kind kind) const {
  std::vector<Event> selected;
  std::lock_guard guard(eventLock);
  for (const Event& event : events) {
    if (event.kind == kind) selected.push_back(event);
  }
  return selected;
}

void HostAutomation::ClearEvents() {
  std::lock_guard guard(eventLock);
  events.clear();
}

int HostAutomation::Count(Kind kind) const { return counts[static_cast<int>(kind)].load(); }

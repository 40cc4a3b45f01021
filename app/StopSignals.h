#pragma once

#include <csignal>
#include <initializer_list>

// The signals that ask a render to stop: Ctrl-C, kill, a closed terminal.
inline constexpr std::initializer_list<int> kStopSignals = {SIGINT, SIGTERM, SIGHUP};

// While alive, the calling thread blocks the stop signals, so threads started
// meanwhile inherit the block and a stop signal always reaches the main
// thread. The main thread only waits (for a join or a condition), where its
// handler runs at once; a worker that caught the signal might instead be in
// the middle of a long block of audio, or about to end.
class StopSignalsBlocked {
 public:
  StopSignalsBlocked() {
    sigset_t stops;
    sigemptyset(&stops);
    for (int signal : kStopSignals) sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, &previous);
  }
  ~StopSignalsBlocked() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
  StopSignalsBlocked(const StopSignalsBlocked&) = delete;
  StopSignalsBlocked& operator=(const StopSignalsBlocked&) = delete;

 private:
  sigset_t previous;
};

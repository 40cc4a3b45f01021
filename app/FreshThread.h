#pragma once

#include <exception>
#include <thread>
#include <utility>

#include "app/StopSignals.h"

// Runs work on a new thread and waits for it, passing its exception on.
// The module's hiss draws from a random sequence that belongs to the calling
// thread and starts afresh on each new one: rendering on a fresh thread makes
// every render of the same input and settings give the same audio.
template <typename Work>
void RunOnFreshThread(Work&& work) {
  std::exception_ptr failure;
  std::thread thread;
  {
    const StopSignalsBlocked forTheNewThread;
    thread = std::thread([&] {
      try {
        work();
      } catch (...) {
        failure = std::current_exception();
      }
    });
  }
  thread.join();
  if (failure) std::rethrow_exception(failure);
}

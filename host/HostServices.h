#pragma once

#include <atomic>

#include "aax/interface/AAX_IACFHostServices.h"
#include "host/HostUnknown.h"

// The host's general services: counts trace messages, shows nothing.
class HostServices final : public HostUnknown<AAX_IACFHostServices> {
 public:
  // Any thread.
  AAX_Result Trace(std::int32_t /*priority*/, const char* /*message*/) override {
    traces.fetch_add(1);
    return kAAX_Success;
  }
  int TraceCount() const { return traces.load(); }

 protected:
  bool Answers(const acfIID& iid) const override { return iid == IID_IAAXHostServicesV1; }

 private:
  std::atomic<int> traces{0};
};

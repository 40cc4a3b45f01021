#pragma once

#include <vector>

#include "aax/interface/IACFUnknown.h"
#include "host/HostCollection.h"
#include "host/HostFaults.h"
#include "host/HostServices.h"
#include "host/HostUnknown.h"

// The object a host passes to a module's entry points: a component factory
// that makes collections and host services, and remembers what it made.
class HostObject final : public HostUnknown<IACFComponentFactory> {
 public:
  explicit HostObject(const HostFaults& faults = {}) : faults(faults) {}

  std::int32_t QueryInterface(const acfIID& iid, void** out) override;
  // Registration or startup thread.
  std::int32_t CreateComponent(IACFUnknown* outer, const acfCLSID& clsid, const acfIID& iid,
                               void** out) override;

  const std::vector<HostRef<HostCollection>>& Collections() const { return collections; }
  const std::vector<HostRef<HostServices>>& Services() const { return services; }

 protected:
  bool Answers(const acfIID& iid) const override { return iid == IID_IACFComponentFactory; }

 private:
  HostFaults faults;
  std::vector<HostRef<HostCollection>> collections;
  std::vector<HostRef<HostServices>> services;
};

#pragma once

#include <cstdint>

#include "aax/interface/AAX_UIDs.h"

// Reference-counted base of every object that crosses between host and module.
// A query that succeeds hands out a new reference.
class IACFUnknown {
 public:
  virtual std::int32_t QueryInterface(const acfIID& iid, void** out) = 0;
  virtual std::uint32_t AddRef() = 0;
  virtual std::uint32_t Release() = 0;

 protected:
  ~IACFUnknown() = default;
};

// Creates host components by class identifier; the host object answers for it.
class IACFComponentFactory : public IACFUnknown {
 public:
  virtual std::int32_t CreateComponent(IACFUnknown* outer, const acfCLSID& clsid,
                                       const acfIID& iid, void** out) = 0;

 protected:
  ~IACFComponentFactory() = default;
};

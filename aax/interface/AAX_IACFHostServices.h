#pragma once

#include "aax/interface/AAX_Types.h"
#include "aax/interface/IACFUnknown.h"

// Host side: general services of the host. This module holds on to them but
// uses none.
class AAX_IACFHostServices : public IACFUnknown {
 public:
  virtual AAX_Result Trace(std::int32_t priority, const char* message) = 0;

 protected:
  ~AAX_IACFHostServices() = default;
};

#pragma once

#include "aax/AAX_CHostRef.h"
#include "aax/interface/AAX_IACFHostServices.h"

// Module-side view of the host's services, made through the host object's
// component factory. Startup and shutdown thread.
class AAX_VHostServices {
 public:
  // Raises AAX_CheckedResultError when the factory query succeeds without a factory.
  explicit AAX_VHostServices(IACFUnknown* hostObject);
  bool IsValid() const { return static_cast<bool>(host); }

  AAX_Result Trace(std::int32_t priority, const char* message) const {
    return host ? host->Trace(priority, message) : kAAX_ErrorNullObject;
  }

 private:
  AAX_CHostRef<AAX_IACFHostServices> host;
};

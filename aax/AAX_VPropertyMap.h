/*
 * Wraps a host property map, adopting its reference. AddProperty returns kAAX_ErrorNullObject when
 * no host map is held.
 */
#pragma once

#include "aax/AAX_CHostRef.h"
#include "aax/interface/AAX_IACFPropertyMap.h"

// Module-side view of a host property map. Registration thread.
class AAX_VPropertyMap {
 public:
  explicit AAX_VPropertyMap(AAX_IACFPropertyMap* adopted) : host(adopted) {}

  AAX_Result AddProperty(std::int32_t id, std::int32_t value) {
    return host ? host->AddProperty(id, value) : kAAX_ErrorNullObject;
  }
  AAX_IACFPropertyMap* Host() const { return host.Get(); }

 private:
  AAX_CHostRef<AAX_IACFPropertyMap> host;
};

#pragma once

#include <memory>
#include <vector>

#include "aax/AAX_CHostRef.h"
#include "aax/AAX_VComponentDescriptor.h"
#include "aax/interface/AAX_IACFEffectDescriptor.h"

// Module-side view of a host effect descriptor; owns the component
// descriptors it creates. Registration thread.
class AAX_VEffectDescriptor {
 public:
  explicit AAX_VEffectDescriptor(AAX_IACFEffectDescriptor* adopted) : host(adopted) {}

  // A component descriptor wrapper; it holds no host object when the host gives none.
  AAX_VComponentDescriptor* NewComponentDescriptor() {
    components.push_back(
        std::make_unique<AAX_VComponentDescriptor>(host ? host->NewComponentDescriptor() : nullptr));
    return components.back().get();
  }
  AAX_Result AddComponent(AAX_VComponentDescriptor* component) {
    return host ? host->AddComponent(component ? component->Host() : nullptr) : kAAX_ErrorNullObject;
  }
  AAX_Result AddName(const char* name) { return host ? host->AddName(name) : kAAX_ErrorNullObject; }
  AAX_Result AddCategory(std::uint32_t category) {
    return host ? host->AddCategory(category) : kAAX_ErrorNullObject;
  }
  AAX_Result AddProcPtr(AAX_CreateObjectProc proc, std::int32_t procId) {
    return host ? host->AddProcPtr(proc, procId) : kAAX_ErrorNullObject;
  }
  AAX_IACFEffectDescriptor* Host() const { return host.Get(); }

 private:
  AAX_CHostRef<AAX_IACFEffectDescriptor> host;
  std::vector<std::unique_ptr<AAX_VComponentDescriptor>> components;
};

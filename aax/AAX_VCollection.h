#pragma once

#include <memory>
#include <vector>

#include "aax/AAX_CHostRef.h"
#include "aax/AAX_VEffectDescriptor.h"
#include "aax/interface/AAX_IACFCollection.h"

// Module-side view of the host's collection, made through the host object's
// component factory; owns the effect descriptors it creates. Registration thread.
class AAX_VCollection {
 public:
  // Null host: a wrapper without collection. Raises AAX_CheckedResultError when
  // the host's factory query succeeds without giving a factory.
  explicit AAX_VCollection(IACFUnknown* hostObject);
  // Wraps a collection directly, adopting the caller's reference.
  static std::unique_ptr<AAX_VCollection> Adopt(AAX_IACFCollection* collection);
  AAX_VCollection(const AAX_VCollection&) = delete;
  AAX_VCollection& operator=(const AAX_VCollection&) = delete;
  ~AAX_VCollection();

  // Null when there is no collection or the host gives no descriptor.
  AAX_VEffectDescriptor* NewDescriptor();
  AAX_Result AddEffect(const char* effectId, AAX_VEffectDescriptor* descriptor);
  AAX_Result SetManufacturerName(const char* name);
  AAX_Result AddPackageName(const char* name);
  AAX_Result SetPackageVersion(std::uint32_t version);
  // The plug-in definition handed back to the host; -20004 when it cannot be had.
  AAX_Result QueryPluginDefinition(IACFUnknown** out);

 private:
  AAX_VCollection() = default;

  AAX_CHostRef<IACFUnknown> hostObject;
  AAX_CHostRef<AAX_IACFCollection> collection;
  std::vector<std::unique_ptr<AAX_VEffectDescriptor>> descriptors;
};

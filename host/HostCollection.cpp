/*
 * Fills the collection a module describes itself into during registration. Descriptors are made
 * and owned here, and AddEffect accepts only one that this collection made. Names and versions are
 * appended on every call, so repeated calls keep all values in order. The faults copy can make
 * NewDescriptor return null and make the plug-in definition query fail.
 */
#include "host/HostCollection.h"

AAX_IACFEffectDescriptor* HostCollection::NewDescriptor() {
  if (faults.newDescriptorGivesNull) return nullptr;
  created.push_back(MakeHostRef<HostEffectDescriptor>(faults));
  HostEffectDescriptor* descriptor = created.back().Get();
  // created keeps one reference, and the returned pointer carries a second one for the module.
  descriptor->AddRef();  // the caller's reference
  return descriptor;
}

AAX_Result HostCollection::AddEffect(const char* effectId, AAX_IACFEffectDescriptor* descriptor) {
  // A null descriptor, or one this collection did not make, is refused; the same descriptor may be
  // added under several ids.
  for (const auto& known : created) {
    if (known.Get() != descriptor) continue;
    effects.push_back({effectId ? effectId : "", known.Get()});
    return kAAX_Success;
  }
  return kAAX_ErrorNullObject;
}

AAX_Result HostCollection::SetManufacturerName(const char* name) {
  manufacturerNames.emplace_back(name ? name : "");
  return kAAX_Success;
}

AAX_Result HostCollection::AddPackageName(const char* name) {
  packageNames.emplace_back(name ? name : "");
  return kAAX_Success;
}

AAX_Result HostCollection::SetPackageVersion(std::uint32_t version) {
  packageVersions.push_back(version);
  return kAAX_Success;
}

const HostEffectDescriptor* HostCollection::FindEffect(const std::string& id) const {
  for (const Effect& effect : effects) {
    // When an id was added twice, the first match is returned.
    if (effect.id == id) return effect.descriptor;
  }
  return nullptr;
}

bool HostCollection::Answers(const acfIID& iid) const {
  if (iid == IID_IAAXCollectionV1) return true;
  return iid == IID_IACFPluginDefinition && !faults.definitionQueryFails;
}

/*
 * Implements the effect descriptor's recording calls. Each Add call appends to its own list in
 * arrival order. Component descriptors handed out by NewComponentDescriptor are kept alive here,
 * so that AddComponent can accept only those.
 */
#include "host/HostEffectDescriptor.h"

AAX_IACFComponentDescriptor* HostEffectDescriptor::NewComponentDescriptor() {
  // The list keeps the creation reference, so the descriptor outlives the caller's release of its
  // own reference.
  created.push_back(MakeHostRef<HostComponentDescriptor>());
  HostComponentDescriptor* component = created.back().Get();
  component->AddRef();  // the caller's reference
  return component;
}

AAX_Result HostEffectDescriptor::AddComponent(AAX_IACFComponentDescriptor* component) {
  for (const auto& known : created) {
    // Only a pointer this descriptor handed out is added. A foreign or null pointer fails with a
    // null-object error, and adding the same one twice lists it twice.
    if (known.Get() != component) continue;
    components.push_back(known.Get());
    return kAAX_Success;
  }
  return kAAX_ErrorNullObject;
}

AAX_Result HostEffectDescriptor::AddName(const char* name) {
  names.emplace_back(name ? name : "");
  // The name is recorded even when the configured fault result is returned.
  return faults.addNameResult;
}

AAX_Result HostEffectDescriptor::AddCategory(std::uint32_t category) {
  categories.push_back(category);
  return faults.addCategoryResult;
}

AAX_Result HostEffectDescriptor::AddProcPtr(AAX_CreateObjectProc proc, std::int32_t procId) {
  procPtrs.push_back({proc, procId});
  return kAAX_Success;
}

AAX_CreateObjectProc HostEffectDescriptor::Proc(std::int32_t procId) const {
  for (const ProcPtr& entry : procPtrs) {
    // When several procedures share a kind, the first one registered wins.
    if (entry.procId == procId) return entry.proc;
  }
  return nullptr;
}

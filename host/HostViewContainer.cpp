#include "host/HostViewContainer.h"

AAX_Result HostViewContainer::SetViewSize(const AAX_Point& size) {
  std::lock_guard guard(recordLock);
  sizeRequests.push_back(size);
  return kAAX_Success;
}

AAX_Result HostViewContainer::GetModifiers(std::uint32_t* modifiers) {
  if (!modifiers) return kAAX_ErrorNullObject;
  *modifiers = currentModifiers.load();
  return kAAX_Success;
}

AAX_Result HostViewContainer::HandleParameterMouseDown(AAX_CParamID id, std::uint32_t modifiers) {
  {
    std::lock_guard guard(recordLock);
    mouseDowns.push_back({id ? id : "", modifiers});
  }
  return takesMouseDowns.load() ? kAAX_Success : kAAX_ErrorUnimplemented;
}

std::vector<AAX_Point> HostViewContainer::SizeRequests() const {
  std::lock_guard guard(recordLock);
  return sizeRequests;
}

std::vector<HostViewContainer::MouseDown> HostViewContainer::MouseDowns() const {
  std::lock_guard guard(recordLock);
  return mouseDowns;
}

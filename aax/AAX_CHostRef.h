#pragma once

#include <utility>

#include "aax/interface/IACFUnknown.h"

// Holds one reference to a host object and releases it when dropped.
template <class Interface>
class AAX_CHostRef {
 public:
  AAX_CHostRef() = default;
  // Adopts a reference the caller already holds.
  explicit AAX_CHostRef(Interface* adopted) : object(adopted) {}
  AAX_CHostRef(const AAX_CHostRef&) = delete;
  AAX_CHostRef& operator=(const AAX_CHostRef&) = delete;
  ~AAX_CHostRef() { Reset(); }

  void Reset(Interface* adopted = nullptr) {
    if (object) object->Release();
    object = adopted;
  }
  Interface* Get() const { return object; }
  Interface* operator->() const { return object; }
  explicit operator bool() const { return object != nullptr; }

 private:
  Interface* object = nullptr;
};

// Queries a host object for an interface; null when it has none.
template <class Interface>
Interface* AAX_QueryHost(IACFUnknown* unknown, const acfIID& iid) {
  if (!unknown) return nullptr;
  void* out = nullptr;
  if (unknown->QueryInterface(iid, &out) != 0) return nullptr;
  return static_cast<Interface*>(out);
}

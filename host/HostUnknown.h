#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

#include "aax/interface/IACFUnknown.h"

// Reference counting for host objects: a new object holds one reference for
// its creator, the last release deletes it. Answers the interfaces Answers()
// names with itself. Any thread.
template <class Interface>
class HostUnknown : public Interface {
 public:
  std::int32_t QueryInterface(const acfIID& iid, void** out) override {
    if (!out) return -1;
    if (iid == IID_IACFUnknown || Answers(iid)) {
      AddRef();
      *out = static_cast<Interface*>(this);
      return 0;
    }
    *out = nullptr;
    return -1;
  }
  std::uint32_t AddRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
  std::uint32_t Release() override {
    const std::uint32_t left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 protected:
  HostUnknown() = default;
  virtual ~HostUnknown() = default;
  virtual bool Answers(const acfIID& iid) const = 0;

 private:
  std::atomic<std::uint32_t> references{1};
};

// Holds one reference to a reference-counted object.
template <class T>
class HostRef {
 public:
  HostRef() = default;
  // Adopts a reference the caller already holds.
  explicit HostRef(T* adopted) : object(adopted) {}
  HostRef(const HostRef& other) : object(other.object) {
    if (object) object->AddRef();
  }
  HostRef(HostRef&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
  HostRef& operator=(HostRef other) {
    std::swap(object, other.object);
    return *this;
  }
  ~HostRef() {
    if (object) object->Release();
  }
  // A new holder taking its own reference.
  static HostRef Share(T* object) {
    if (object) object->AddRef();
    return HostRef(object);
  }

  T* Get() const { return object; }
  T* operator->() const { return object; }
  T& operator*() const { return *object; }
  explicit operator bool() const { return object != nullptr; }

 private:
  T* object = nullptr;
};

template <class T, class... Args>
HostRef<T> MakeHostRef(Args&&... args) {
  return HostRef<T>(new T(std::forward<Args>(args)...));
}

#pragma once

#include <atomic>
#include <cstdint>

// Reference counting for module objects handed to the host: a new object holds
// one reference for its creator; the last release deletes it. Any thread.
template <class Interface>
class AAX_CUnknown : public Interface {
 public:
  std::uint32_t AddRef() override { return references.fetch_add(1, std::memory_order_relaxed) + 1; }
  std::uint32_t Release() override {
    const std::uint32_t left = references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
  }

 protected:
  AAX_CUnknown() = default;
  virtual ~AAX_CUnknown() = default;

 private:
  std::atomic<std::uint32_t> references{1};
};

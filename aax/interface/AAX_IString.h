#pragma once

// Text handed between host and module: the callee fills the caller's string.
class AAX_IString {
 public:
  virtual const char* Get() const = 0;
  virtual void Set(const char* text) = 0;

 protected:
  ~AAX_IString() = default;
};

#pragma once

#include <string>

#include "aax/interface/AAX_IString.h"

// A string either side can hand to the other to be filled.
class AAX_CString final : public AAX_IString {
 public:
  AAX_CString() = default;
  explicit AAX_CString(std::string text) : text(std::move(text)) {}

  const char* Get() const override { return text.c_str(); }
  void Set(const char* value) override { text = value ? value : ""; }
  const std::string& Str() const { return text; }

 private:
  std::string text;
};

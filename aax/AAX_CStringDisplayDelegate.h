/*
 * Maps each listed value to a fixed text and back. Text lookup scans the whole table, so it costs
 * time linear in the number of entries. A value or text that is not listed gives false.
 */
#pragma once

#include <map>
#include <string>
#include <utility>

#include "aax/AAX_IDisplayDelegate.h"

// A table of texts, one per value; the limit is ignored.
template <typename T>
class AAX_CStringDisplayDelegate final : public AAX_IDisplayDelegate<T> {
 public:
  explicit AAX_CStringDisplayDelegate(std::map<T, std::string> texts) : texts(std::move(texts)) {}

  std::unique_ptr<AAX_IDisplayDelegate<T>> Clone() const override {
    return std::make_unique<AAX_CStringDisplayDelegate>(*this);
  }
  bool ValueToString(T value, std::int32_t /*maxChars*/, std::string* text) const override {
    return ValueToString(value, text);
  }
  bool ValueToString(T value, std::string* text) const override {
    const auto found = texts.find(value);
    if (found == texts.end()) {
      *text = "String Not Found";
      return false;
    }
    *text = found->second;
    return true;
  }
  bool StringToValue(const std::string& text, T* value) const override {
    // Scans in key order, so when two values share a text the smallest key wins.
    for (const auto& [key, entry] : texts) {
      if (entry == text) {
        *value = key;
        return true;
      }
    }
    *value = T{};
    return false;
  }

 private:
  std::map<T, std::string> texts;
};

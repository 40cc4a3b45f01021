#pragma once

#include <cstddef>

// A resource type: a number (10 is RCDATA) or, when name is set, a name such as "PNG".
struct ResourceType {
  int number = 0;
  const char* name = nullptr;
};

inline constexpr ResourceType kResourceTypePng{0, "PNG"};
inline constexpr ResourceType kResourceTypeRcData{10, nullptr};

// One resource embedded in the module at build time. The bytes stay valid
// for as long as the module is loaded.
struct ModuleResource {
  int id = 0;
  ResourceType type;
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
};

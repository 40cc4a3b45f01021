/*
 * Keeps every declared property in arrival order, repeats included.
 */
#include "host/HostPropertyMap.h"

AAX_Result HostPropertyMap::AddProperty(std::int32_t id, std::int32_t value) {
  properties.push_back({id, value});
  return kAAX_Success;
}

// The latest value of a property counts.
bool HostPropertyMap::GetProperty(std::int32_t id, std::int32_t* value) {
  // Scans from the back. value may be null, to test only whether a property is present.
  for (auto it = properties.rbegin(); it != properties.rend(); ++it) {
    if (it->id != id) continue;
    if (value) *value = it->value;
    return true;
  }
  return false;
}

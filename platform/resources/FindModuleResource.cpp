/*
 * Looks a resource up by a linear scan of the table embedded at build time and returns the first
 * entry whose id and type both match.
 */
#include "platform/resources/FindModuleResource.h"

#include <strings.h>

#include "platform/resources/EmbeddedResources.h"

namespace {

// For example, {0, "png"} matches kResourceTypePng, but never matches kResourceTypeRcData.
bool SameType(const ResourceType& a, const ResourceType& b) {
  if (a.name || b.name) return a.name && b.name && strcasecmp(a.name, b.name) == 0;
  return a.number == b.number;
}

}  // namespace

const ModuleResource* FindModuleResource(ModuleHandle /*module*/, int id, ResourceType type) {
  for (const ModuleResource& resource : EmbeddedResources()) {
    if (resource.id == id && SameType(resource.type, type)) return &resource;
  }
  return nullptr;
}

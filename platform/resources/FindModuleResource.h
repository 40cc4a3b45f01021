#pragma once

#include "platform/resources/ModuleResource.h"

// Stands for the module instance handle; every binary carries its own
// resource table, so the handle takes no part in the lookup.
using ModuleHandle = void*;

// Finds the resource with this id and type, or null. Named types compare
// without regard to case; a named type never matches a numbered one. Any thread.
const ModuleResource* FindModuleResource(ModuleHandle module, int id, ResourceType type);

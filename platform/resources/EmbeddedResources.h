#pragma once

#include <span>

#include "platform/resources/ModuleResource.h"

// The table the build step generates from resources/ResourceList.cmake.
std::span<const ModuleResource> EmbeddedResources();

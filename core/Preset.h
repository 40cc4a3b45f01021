#pragma once

#include <string>

#include "core/StateChunk.h"

// One preset slot of the plug-in base.
struct Preset {
  bool used = false;
  std::string name = "empty";
  StateChunk chunk;
};

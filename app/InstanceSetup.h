#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ParameterCatalog.h"

class PluginInstance;

// Settings put into an instance before it renders, in the order the command
// line gives them: first a saved state, then each NAME=VALUE edit.
struct InstanceSettings {
  std::string stateFile;              // empty: none
  std::vector<std::string> edits;     // NAME=VALUE
};

// Checks every setting before anything changes (so a typing mistake is
// reported before any work), then restores the state through the chunk call
// and applies each edit as the editor would. Throws CommandError.
// Main thread.
void ApplySettings(PluginInstance& instance, const InstanceSettings& settings);

// The instance's state chunk data, as --save-state writes it.
std::vector<std::uint8_t> SaveState(const PluginInstance& instance);

// A state file's bytes; throws CommandError when it is missing, of the wrong
// size or from another product.
std::vector<std::uint8_t> ReadStateFile(const std::string& path, const PluginInstance& instance);
// Writes the bytes under a temporary name beside path, then renames.
void WriteStateFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

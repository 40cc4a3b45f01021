#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/ParameterCatalog.h"

class CommandLine;
class PluginInstance;

// Settings put into an instance before it renders, in the order the command
// line gives them: first a saved state, then each NAME=VALUE edit; the
// processing quality beside them (it is not part of the state).
struct InstanceSettings {
  std::string stateFile;              // empty: none
  std::vector<std::string> edits;     // NAME=VALUE
  int quality = -1;                   // index into kQualityNames; -1: the instance's own
};

// The processing qualities as --quality names them, in the module's order.
inline constexpr const char* kQualityNames[] = {"standard", "high", "best"};
// The index of a quality's name (any case); throws CommandError for another name.
int QualityIndexOf(const std::string& name);

// Checks every setting before anything changes (so a typing mistake is
// reported before any work), then restores the state through the chunk call
// and applies each edit as the editor would. Throws CommandError.
// Main thread.
void ApplySettings(PluginInstance& instance, const InstanceSettings& settings);

// Takes -p/--param NAME=VALUE, --state FILE and --quality NAME into settings;
// false when argument is none of them.
bool TakeSettingsOption(CommandLine& line, const std::string& argument, InstanceSettings& settings);

// The instance's state chunk data, as --save-state writes it.
std::vector<std::uint8_t> SaveState(const PluginInstance& instance);

// A state file's bytes; throws CommandError when it is missing, of the wrong
// size or from another product.
std::vector<std::uint8_t> ReadStateFile(const std::string& path, const PluginInstance& instance);
// A state file written under a temporary name beside its place at once, so a
// folder that cannot take it shows before any work, and moved into place by
// Commit. Dropped without Commit, the temporary file is removed.
class StagedStateFile {
 public:
  // Throws CommandError when the file cannot be written.
  StagedStateFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
  StagedStateFile(const StagedStateFile&) = delete;
  StagedStateFile& operator=(const StagedStateFile&) = delete;
  ~StagedStateFile();
  void Commit();

 private:
  std::string path;
  std::string temporary;
  bool committed = false;
};

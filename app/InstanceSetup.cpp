#include "app/InstanceSetup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/CommandError.h"
#include "app/CommandLine.h"
#include "host/HostEditorAccess.h"
#include "host/PluginInstance.h"

namespace {

std::int32_t CountField(const std::vector<std::uint8_t>& bytes) {
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data(), sizeof count);  // little-endian, as the chunk stores it
  return count;
}

}  // namespace

std::vector<std::uint8_t> SaveState(const PluginInstance& instance) {
  AAX_Result result = 0;
  const ChunkRecord record = instance.SaveChunk(&result);
  if (result != 0) throw CommandError("the module could not save its state");
  return record.Data();
}

std::vector<std::uint8_t> ReadStateFile(const std::string& path, const PluginInstance& instance) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw CommandError("cannot read the state file " + path);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::vector<std::uint8_t> own = SaveState(instance);
  if (bytes.size() != own.size()) {
    throw CommandError("the state file " + path + " has " + std::to_string(bytes.size()) +
                       " bytes; a Spoolex state has " + std::to_string(own.size()));
  }
  if (CountField(bytes) != CountField(own)) {
    throw CommandError("the state file " + path + " holds " + std::to_string(CountField(bytes)) +
                       " parameters, not Spoolex's " + std::to_string(CountField(own)) +
                       ": it is the state of another product");
  }
  return bytes;
}

StagedStateFile::StagedStateFile(const std::string& path, const std::vector<std::uint8_t>& bytes) : path(path) {
  const std::filesystem::path destination(path);
  temporary = (destination.parent_path() /
               ("." + destination.filename().string() + ".spoolex-" + std::to_string(getpid()) + ".tmp"))
                  .string();
  std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) {
    std::remove(temporary.c_str());
    throw CommandError("cannot write the state file " + path);
  }
}

StagedStateFile::~StagedStateFile() {
  if (!committed) std::remove(temporary.c_str());
}

void StagedStateFile::Commit() {
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    throw CommandError("cannot write the state file " + path + ": " + std::strerror(errno));
  }
  committed = true;
}

void ApplySettings(PluginInstance& instance, const InstanceSettings& settings) {
  const ParameterCatalog catalog(instance);
  std::vector<ParameterEdit> edits;
  for (const std::string& setting : settings.edits) edits.push_back(catalog.Resolve(setting));
  std::vector<std::uint8_t> state;
  if (!settings.stateFile.empty()) state = ReadStateFile(settings.stateFile, instance);

  if (!state.empty()) {
    const AAX_CTypeID chunkId = instance.SaveChunk().Get()->chunkId;
    if (instance.RestoreChunk(ChunkRecord::WithData(chunkId, state)) != 0) {
      throw CommandError("the module refused the state in " + settings.stateFile);
    }
  }
  if (edits.empty()) return;
  const HostEditorAccess editor(instance);
  if (!editor.Available()) throw CommandError("this module offers no editor access for parameter edits");
  for (const ParameterEdit& edit : edits) {
    if (editor.SetParameter(edit.id, edit.normalized) != 0) {
      throw CommandError("the module refused the value " + edit.valueText + " for parameter " + edit.id);
    }
  }
}

bool TakeSettingsOption(CommandLine& line, const std::string& argument, InstanceSettings& settings) {
  if (!line.TookOption()) return false;
  if (argument == "-p" || argument == "--param") {
    settings.edits.push_back(line.ValueOf(argument));
  } else if (argument == "--state") {
    settings.stateFile = line.ValueOf(argument);
  } else {
    return false;
  }
  return true;
}

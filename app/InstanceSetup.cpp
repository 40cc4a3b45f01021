/*
 * Brings command-line settings into an instance. It parses --param, --state and --quality, reads a
 * state file and checks it against the instance's own saved state, restores the state and the
 * quality through chunk calls, and applies parameter edits through editor access. Files that are
 * written are staged under a temporary name and renamed into place by Commit.
 */
#include "app/InstanceSetup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "aax/interface/AAX_QualityChunk.h"
#include "app/CommandError.h"
#include "app/CommandLine.h"
#include "app/FileDescriptor.h"
#include "host/HostEditorAccess.h"
#include "host/PluginInstance.h"

namespace {

// Needs at least four bytes; ReadStateFile calls it only after the file's size has been found
// equal to the instance's own state.
std::int32_t CountField(const std::vector<std::uint8_t>& bytes) {
  std::int32_t count = 0;
  std::memcpy(&count, bytes.data(), sizeof count);  // little-endian, as the chunk stores it
  return count;
}

// The quality through the module's quality chunk.
void ApplyQuality(PluginInstance& instance, int quality) {
  // The index is laid out least significant byte first: quality 2 ("best") becomes the bytes 2, 0,
  // 0, 0.
  const auto bits = static_cast<std::uint32_t>(quality);
  const std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                           static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
  const AAX_Result result = instance.RestoreChunk(ChunkRecord::WithData(kAAX_QualityChunkId, bytes));
  // This result means the module has no quality chunk at all; any other nonzero result is a
  // refusal of the value.
  if (result == kAAX_ErrorInvalidChunkId) throw CommandError("this module has no quality setting");
  if (result != 0) throw CommandError(std::string("the module refused the quality ") + kQualityNames[quality]);
}

}  // namespace

int QualityIndexOf(const std::string& name) {
  std::string lower;
  // The name is lowercased first, so "Best" and "BEST" both find "best", and the index returned is
  // its position in kQualityNames.
  for (const char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (int q = 0; q < static_cast<int>(std::size(kQualityNames)); ++q) {
    if (lower == kQualityNames[q]) return q;
  }
  throw CommandError("unknown quality \"" + name + "\": use standard, high or best");
}

std::vector<std::uint8_t> SaveState(const PluginInstance& instance) {
  AAX_Result result = 0;
  const ChunkRecord record = instance.SaveChunk(&result);
  if (result != 0) throw CommandError("the module could not save its state");
  return record.Data();
}

namespace {

// Far beyond a state; a larger file is surely something else and is not read whole.
constexpr std::size_t kMaxStateFileBytes = 1 << 16;

// Reads at most one byte beyond kMaxStateFileBytes; getting that extra byte shows the file is too
// large without reading all of it. Interrupted reads are retried, a read of zero ends the loop,
// and a missing file gets its own wording.
std::vector<std::uint8_t> ReadSmallFile(const std::string& path) {
  const auto fail = [&](const std::string& why) { return CommandError("cannot read the state file " + path + ": " + why); };
  FileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.Valid()) throw fail(errno == ENOENT ? "no such file" : std::strerror(errno));
  struct stat status {};
  if (fstat(file.Get(), &status) != 0) throw fail(std::strerror(errno));
  if (S_ISDIR(status.st_mode)) throw fail("it is a folder");
  std::vector<std::uint8_t> bytes(kMaxStateFileBytes + 1);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = read(file.Get(), bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw fail(std::strerror(errno));
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

// The instance's own saved state is the pattern. For example, a 70000-byte file is read as 65537
// bytes and reported as having "more than 65536 bytes"; a file of the right size whose leading
// count differs is rejected as another product's state.
std::vector<std::uint8_t> ReadStateFile(const std::string& path, const PluginInstance& instance) {
  const std::vector<std::uint8_t> bytes = ReadSmallFile(path);
  const std::vector<std::uint8_t> own = SaveState(instance);
  if (bytes.size() != own.size()) {
    throw CommandError("the state file " + path + " has " + std::string(bytes.size() > kMaxStateFileBytes ? "more than " : "") +
                       std::to_string(std::min(bytes.size(), kMaxStateFileBytes)) + " bytes; a Spoolex state has " +
                       std::to_string(own.size()));
  }
  if (CountField(bytes) != CountField(own)) {
    throw CommandError("the state file " + path + " holds " + std::to_string(CountField(bytes)) +
                       " parameters, not Spoolex's " + std::to_string(CountField(own)) +
                       ": it is the state of another product");
  }
  return bytes;
}

// Writing happens in the constructor so that a folder which cannot take the file fails before any
// rendering.
StagedStateFile::StagedStateFile(const std::string& path, const std::vector<std::uint8_t>& bytes) : path(path) {
  const std::filesystem::path destination(path);
  std::error_code error;
  if (std::filesystem::is_directory(destination, error)) throw CommandError("cannot write the state file " + path + ": it is a folder");
  temporary = (destination.parent_path() /
               ("." + destination.filename().string() + ".spoolex-" + std::to_string(getpid()) + ".tmp"))
                  .string();
  std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  file.close();
  // The stream is tested after close so that a failure while flushing is caught along with a
  // failure while writing.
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
  // Set only after the rename succeeds, so after a failed Commit the destructor still removes the
  // temporary file.
  committed = true;
}

// Every edit is resolved and the state file read and checked before the instance changes, so a bad
// setting throws with the instance untouched.
void ApplySettings(PluginInstance& instance, const InstanceSettings& settings) {
  const ParameterCatalog catalog(instance);
  std::vector<ParameterEdit> edits;
  for (const std::string& setting : settings.edits) edits.push_back(catalog.Resolve(setting));
  std::vector<std::uint8_t> state;
  if (!settings.stateFile.empty()) state = ReadStateFile(settings.stateFile, instance);

  if (!state.empty()) {
    // The state is restored under the chunk id that the instance's own save reports.
    const AAX_CTypeID chunkId = instance.SaveChunk().Get()->chunkId;
    if (instance.RestoreChunk(ChunkRecord::WithData(chunkId, state)) != 0) {
      throw CommandError("the module refused the state in " + settings.stateFile);
    }
  }
  if (settings.quality >= 0) ApplyQuality(instance, settings.quality);
  // Editor access is required only when there are edits. The edits come last, so they override the
  // values in the state.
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
  // Non-options and unknown options both give false and are left to the caller. A repeated -p adds
  // another edit, while a repeated --state or --quality keeps the last value.
  if (!line.TookOption()) return false;
  if (argument == "-p" || argument == "--param") {
    settings.edits.push_back(line.ValueOf(argument));
  } else if (argument == "--state") {
    settings.stateFile = line.ValueOf(argument);
  } else if (argument == "--quality") {
    settings.quality = QualityIndexOf(line.ValueOf(argument));
  } else {
    return false;
  }
  return true;
}

/*
 * Draws the instance's editor into a PNG through HostEditorAccess. The picture is first written to
 * a hidden file in the destination's folder, named with the process id, and then renamed onto the
 * path, so the path holds either its old content or the whole new picture. When either step fails,
 * the temporary file is removed and a CommandError is thrown.
 */
#include "app/EditorPicture.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/CommandError.h"
#include "host/HostEditorAccess.h"

void WriteEditorPicture(const PluginInstance& instance, const std::string& path) {
  const HostEditorAccess editor(instance);
  if (!editor.Available()) throw CommandError("this module cannot draw its editor for a picture");
  const std::filesystem::path destination(path);
  if (std::filesystem::is_directory(destination)) throw CommandError("cannot write " + path + ": it is a folder");
  // For example, "out/ed.png" written by process 1234 goes first to
  // "out/.ed.png.spoolex-1234.tmp"; being in the same folder keeps the rename a move within one
  // filesystem.
  const std::string temporary =
      (destination.parent_path() / ("." + destination.filename().string() + ".spoolex-" + std::to_string(getpid()) + ".tmp"))
          .string();
  if (editor.WriteSnapshot(temporary) != 0) {
    std::remove(temporary.c_str());
    throw CommandError("cannot write " + path + ": the editor picture could not be written there");
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // errno is captured before remove runs, because remove may overwrite it.
    const std::string reason = std::strerror(errno);
    std::remove(temporary.c_str());
    throw CommandError("cannot write " + path + ": " + reason);
  }
}

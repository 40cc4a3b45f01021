#pragma once

#include <array>
#include <optional>
#include <string>

#include "aax/interface/AAX_IACFEditorAccess.h"

class PluginInstance;

// The host's handle on a module's editor access (AAX_IACFEditorAccess): edits
// made as the editor makes them, the meter values, the editor as a PNG. Empty
// when the module does not offer it. Must not outlive the instance's module.
// Same threads as the interface: edits and snapshots on the host's
// user-interface thread, meters on any.
class HostEditorAccess {
 public:
  struct Meters {
    double vuLeft = 0.0;
    double vuRight = 0.0;
    double clipLeft = 0.0;
    double clipRight = 0.0;
  };

  explicit HostEditorAccess(const PluginInstance& instance);
  HostEditorAccess(const HostEditorAccess&) = delete;
  HostEditorAccess& operator=(const HostEditorAccess&) = delete;
  ~HostEditorAccess();

  bool Available() const { return access != nullptr; }
  AAX_Result SetParameter(const std::string& id, double normalized) const;
  std::optional<Meters> ReadMeters() const;
  AAX_Result WriteSnapshot(const std::string& path) const;

 private:
  AAX_IACFEditorAccess* access = nullptr;
};

#pragma once

#include <memory>
#include <string>

#include "host/AaxModule.h"
#include "host/HostObject.h"
#include "host/PluginInstance.h"

// The Spoolex module, loaded and registered once, and instances made from it.
// Main thread, or one thread at a time (InstanceFactory sees to that).
class ModuleSession {
 public:
  // Loads the module at path; throws CommandError when it cannot be loaded or
  // describes no mono and stereo component.
  explicit ModuleSession(const std::string& path);
  ModuleSession(const ModuleSession&) = delete;
  ModuleSession& operator=(const ModuleSession&) = delete;

  // Where the module is: --module, else $SPOOLEX_MODULE, else next to the program.
  static std::string Locate(const std::string& option);

  // A new initialised instance on the component for channels (1 or 2) at sampleRate.
  std::unique_ptr<PluginInstance> NewInstance(int channels, double sampleRate) const;

 private:
  AaxModule module;
  HostRef<HostObject> host;
  AaxModule::Registration registration;
};

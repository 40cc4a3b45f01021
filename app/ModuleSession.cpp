/*
 * Loads the Spoolex module, registers it once with a host object in the constructor, and makes
 * instances from the first effect the registration describes. Locate resolves the module's path,
 * the constructor throws CommandError when loading or registration fails, and NewInstance picks a
 * component by input channel count and initialises an instance at the given rate.
 */
#include "app/ModuleSession.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/CommandError.h"

namespace {

constexpr const char* kModuleFileName = "Spoolex.aaxplugin";

std::string ProgramFolder() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  // When the link cannot be read, the current folder is used.
  return error ? std::string(".") : self.parent_path().string();
}

}  // namespace

std::string ModuleSession::Locate(const std::string& option) {
  if (!option.empty()) return option;
  // A set but empty variable counts as unset.
  if (const char* variable = std::getenv("SPOOLEX_MODULE"); variable && *variable) return variable;
  return ProgramFolder() + "/" + kModuleFileName;
}

ModuleSession::ModuleSession(const std::string& path) : module(path), host(MakeHostRef<HostObject>()) {
  if (!module.Loaded()) {
    throw CommandError("cannot load the Spoolex module " + path + ": " + module.Error() +
                       " (give its place with --module PATH or SPOOLEX_MODULE)");
  }
  registration = module.RegisterPlugin(*host);
  if (registration.result != 0 || !registration.collection || registration.collection->Effects().empty() ||
      registration.collection->Effects().front().descriptor->Components().empty()) {
    throw CommandError("the module " + path + " did not describe the Spoolex effect");
  }
}

std::unique_ptr<PluginInstance> ModuleSession::NewInstance(int channels, double sampleRate) const {
  const HostEffectDescriptor& effect = *registration.collection->Effects().front().descriptor;
  const HostComponentDescriptor* component = nullptr;
  // Every component is checked, so the last one whose input stem has the requested channel count
  // is used.
  for (const HostComponentDescriptor* candidate : effect.Components()) {
    const auto stem = static_cast<AAX_EStemFormat>(candidate->Property(kAAX_PropertyInputStemFormat));
    if (AAX_StemChannelCount(stem) == channels) component = candidate;
  }
  if (!component) throw CommandError("the module has no component for " + std::to_string(channels) + " channels");
  PluginInstance::Options options;
  options.sampleRate = static_cast<float>(sampleRate);
  auto instance = std::make_unique<PluginInstance>(effect, *component, options);
  // An instance that is invalid or fails Initialize is destroyed by unique_ptr as the exception
  // leaves.
  if (!instance->Valid() || instance->Initialize() != 0) {
    throw CommandError("the module could not make an instance");
  }
  return instance;
}

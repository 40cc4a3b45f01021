#pragma once

#include <memory>
#include <string>

#include "host/AaxModule.h"
#include "host/HostObject.h"
#include "host/PluginInstance.h"

// The built module (SPOOLEX_MODULE_PATH), loaded and registered as a workstation does, for
// benchmarks that render through it. Instances must go before it.
class BenchModule {
 public:
  BenchModule() : module(SPOOLEX_MODULE_PATH), host(MakeHostRef<HostObject>()) {
    if (module.Loaded()) registration = module.RegisterPlugin(*host);
  }

  // Empty when the module did not load; the reason is in Error().
  bool Loaded() const { return module.Loaded() && registration.collection != nullptr; }
  std::string Error() const { return module.Error(); }

  // An initialised stereo instance, its host automation answering at once and recording nothing.
  std::unique_ptr<PluginInstance> NewStereoInstance(float sampleRate) const {
    const HostEffectDescriptor& effect = *registration.collection->Effects().front().descriptor;
    auto instance = std::make_unique<PluginInstance>(effect, *effect.Components()[1], PluginInstance::Options{sampleRate});
    instance->Initialize();
    instance->Automation().SetRecording(false);
    return instance;
  }

 private:
  AaxModule module;
  HostRef<HostObject> host;
  AaxModule::Registration registration;
};

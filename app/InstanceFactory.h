#pragma once

#include <memory>
#include <mutex>

#include "app/InstanceSetup.h"

class ModuleSession;
class PluginInstance;

// Instances for the files of one render command, each with the same
// settings. They are made, set up and dropped one at a time, so renders on
// several threads may ask at once; rendering itself runs side by side. Any thread.
class InstanceFactory {
 public:
  class Dropper {
   public:
    explicit Dropper(std::mutex* lock = nullptr) : lock(lock) {}
    void operator()(PluginInstance* instance) const;

   private:
    std::mutex* lock;
  };
  using Instance = std::unique_ptr<PluginInstance, Dropper>;

  InstanceFactory(const ModuleSession& session, InstanceSettings settings);

  // A new instance for channels at sampleRate with the settings applied;
  // throws CommandError when the module or a setting refuses.
  Instance Make(int channels, double sampleRate);

 private:
  const ModuleSession& session;
  InstanceSettings settings;
  std::mutex lock;
};

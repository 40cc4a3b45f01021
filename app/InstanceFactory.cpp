/*
 * Makes and deletes instances under one mutex owned by the factory, so on every thread creation,
 * setup and deletion happen one at a time, while the instances render side by side.
 */
#include "app/InstanceFactory.h"

#include "app/ModuleSession.h"
#include "host/PluginInstance.h"

void InstanceFactory::Dropper::operator()(PluginInstance* instance) const {
  const std::lock_guard<std::mutex> hold(*lock);
  delete instance;
}

InstanceFactory::InstanceFactory(const ModuleSession& session, InstanceSettings settings)
    : session(session), settings(std::move(settings)) {}

InstanceFactory::Instance InstanceFactory::Make(int channels, double sampleRate) {
  const std::lock_guard<std::mutex> hold(lock);
  std::unique_ptr<PluginInstance> instance = session.NewInstance(channels, sampleRate);
  ApplySettings(*instance, settings);
  // The deleter keeps a pointer to this factory's mutex, so the factory must outlive every
  // instance it hands out.
  return Instance(instance.release(), Dropper(&lock));
}

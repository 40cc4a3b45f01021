/*
 * Opens a module with dlopen and resolves its seven entry points into function pointers, keeping
 * the first failure message in error. If any entry point is missing, the handle is closed and set
 * to null, so Loaded() reports false. The forwarding methods call the resolved pointers directly,
 * so callers must check Loaded() first. The HostObject overload of RegisterPlugin finds the
 * collection the module described itself into by comparing the host's collection count before and
 * after the call.
 */
#include "host/AaxModule.h"

#include <dlfcn.h>

#include "host/HostObject.h"

namespace {
template <typename Proc>
bool Resolve(void* handle, const char* name, Proc& proc, std::string& error) {
  proc = reinterpret_cast<Proc>(dlsym(handle, name));
  // error.empty() keeps the first message, whether it came from dlopen or from an earlier missing
  // name, while proc is still set to null for this name.
  if (!proc && error.empty()) error = std::string("missing entry point ") + name;
  return proc != nullptr;
}
}  // namespace

AaxModule::AaxModule(const std::string& path) {
  // The module stays mapped after dlclose: the libraries it brings in (cairo,
  // pixman, fontconfig) keep process-wide caches and are not safe to unload.
  handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    const char* reason = dlerror();
    error = reason ? reason : "dlopen failed";
    return;
  }
  // &= calls every Resolve even after one fails, unlike &&, so every pointer is looked up while
  // error keeps only the first missing name.
  bool complete = Resolve(handle, "ACFRegisterPlugin", registerPlugin, error);
  complete &= Resolve(handle, "ACFRegisterComponent", registerComponent, error);
  complete &= Resolve(handle, "ACFGetClassFactory", getClassFactory, error);
  complete &= Resolve(handle, "ACFCanUnloadNow", canUnloadNow, error);
  complete &= Resolve(handle, "ACFStartup", startup, error);
  complete &= Resolve(handle, "ACFShutdown", shutdown, error);
  complete &= Resolve(handle, "ACFGetSDKVersion", getSDKVersion, error);
  // Releasing and clearing the handle here makes Loaded() false and keeps the destructor from
  // closing it a second time.
  if (!complete) {
    dlclose(handle);
    handle = nullptr;
  }
}

AaxModule::~AaxModule() {
  if (handle) dlclose(handle);
}

AaxModule::Registration AaxModule::RegisterPlugin(HostObject& host) const {
  Registration registration;
  const std::size_t before = host.Collections().size();
  IACFUnknown* definition = nullptr;
  registration.result = registerPlugin(&host, &definition);
  registration.definition = HostRef<IACFUnknown>(definition);
  // A collection is taken only if Collections() grew during the call, and then the newest one is
  // used: a count of 2 before and 3 after picks the third.
  if (host.Collections().size() > before) registration.collection = host.Collections().back().Get();
  return registration;
}

ACFRESULT AaxModule::RegisterPlugin(IACFUnknown* host, IACFUnknown** definition) const {
  return registerPlugin(host, definition);
}

ACFRESULT AaxModule::RegisterComponent(IACFUnknown* host, std::uint32_t index, IACFUnknown** out) const {
  return registerComponent(host, index, out);
}

ACFRESULT AaxModule::GetClassFactory(IACFUnknown* host, const acfCLSID& clsid, const acfIID& iid,
                                     void** out) const {
  return getClassFactory(host, clsid, iid, out);
}

ACFRESULT AaxModule::CanUnloadNow(IACFUnknown* host) const { return canUnloadNow(host); }
ACFRESULT AaxModule::Startup(IACFUnknown* host) const { return startup(host); }
ACFRESULT AaxModule::Shutdown(IACFUnknown* host) const { return shutdown(host); }
ACFRESULT AaxModule::GetSDKVersion(std::uint64_t* version) const { return getSDKVersion(version); }

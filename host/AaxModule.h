#pragma once

#include <cstdint>
#include <string>

#include "aax/interface/AAX_EntryPoints.h"
#include "host/HostCollection.h"
#include "host/HostUnknown.h"

class HostObject;

// A module loaded with dlopen and its seven entry points. Everything made
// through the module (instances, procedures) must be gone before this object;
// the code itself stays mapped for the life of the process.
class AaxModule {
 public:
  // Loads the module; Loaded() tells whether it worked, Error() why not.
  explicit AaxModule(const std::string& path);
  AaxModule(const AaxModule&) = delete;
  AaxModule& operator=(const AaxModule&) = delete;
  ~AaxModule();

  bool Loaded() const { return handle != nullptr; }
  const std::string& Error() const { return error; }

  struct Registration {
    ACFRESULT result = 0;
    HostRef<IACFUnknown> definition;
    // The collection the module described itself into, or null when none was made.
    HostCollection* collection = nullptr;
  };
  Registration RegisterPlugin(HostObject& host) const;
  ACFRESULT RegisterPlugin(IACFUnknown* host, IACFUnknown** definition) const;

  ACFRESULT RegisterComponent(IACFUnknown* host, std::uint32_t index, IACFUnknown** out) const;
  ACFRESULT GetClassFactory(IACFUnknown* host, const acfCLSID& clsid, const acfIID& iid, void** out) const;
  ACFRESULT CanUnloadNow(IACFUnknown* host) const;
  ACFRESULT Startup(IACFUnknown* host) const;
  ACFRESULT Shutdown(IACFUnknown* host) const;
  ACFRESULT GetSDKVersion(std::uint64_t* version) const;

 private:
  void* handle = nullptr;
  std::string error;
  ACFRegisterPluginProc registerPlugin = nullptr;
  ACFRegisterComponentProc registerComponent = nullptr;
  ACFGetClassFactoryProc getClassFactory = nullptr;
  ACFCanUnloadNowProc canUnloadNow = nullptr;
  ACFStartupProc startup = nullptr;
  ACFShutdownProc shutdown = nullptr;
  ACFGetSDKVersionProc getSDKVersion = nullptr;
};

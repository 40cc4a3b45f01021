// The module's exported entry points. Every one runs inside a catch-all: no
// exception leaves the module.
#include <cstdint>
#include <exception>
#include <memory>

#include "aax/AAX_CheckedResultError.h"
#include "aax/AAX_CEffectGUI_IPLUG.h"
#include "aax/AAX_CIPlugParameters.h"
#include "aax/AAX_VCollection.h"
#include "aax/AAX_VHostServices.h"
#include "aax/EffectDescription.h"
#include "aax/IPlugAAX.h"
#include "aax/LiveObjectCount.h"
#include "aax/interface/AAX_EntryPoints.h"
#include "plugin/Spoolex.h"

// C linkage and default visibility export these names unmangled, so the host can find them.
#define SPOOLEX_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Any host thread: a new instance holding one reference for the host, or null.
IACFUnknown* CreateEffectParameters() {
  IPlugAAX* plug = CreateInstance();
  if (!plug) return nullptr;
  // IPlugAAX has two bases, so the pointer is converted through AAX_CIPlugParameters to reach its
  // effect-parameters interface.
  return static_cast<AAX_IACFEffectParameters*>(static_cast<AAX_CIPlugParameters*>(plug));
}

// User-interface thread: a new editor object holding one reference for the host, or null.
IACFUnknown* CreateEffectGUI() {
  // Any exception from the editor factory becomes a null result.
  try {
    return AAX_CreateEffectGUI();
  } catch (...) {
    return nullptr;
  }
}

// Each name list ends at its trailing line feed. "1-1 2-2" yields two components, and the four IDs
// are the native pair, then the AudioSuite pair, for those two.
constexpr EffectDescription kSpoolexDescription = {
    "Spoolex\n",
    "Velkor\nVelkor\n",
    "com.Velkor.aax.Spoolex",
    0x00010103u,
    AAX_FourCharCode("Vlkr"),
    AAX_FourCharCode("Spxl"),
    0x40u,
    "1-1 2-2",
    {AAX_FourCharCode("EFN1"), AAX_FourCharCode("EFN2"), AAX_FourCharCode("EFA1"), AAX_FourCharCode("EFA2")},
    0,
    &CreateEffectParameters,
    &CreateEffectGUI,
    &AlgorithmCallback,
};

// Written only by ACFStartup and ACFShutdown.
std::unique_ptr<AAX_VHostServices> hostServices;

// Any exception thrown by body becomes kACF_ErrUnexpected.
template <typename Body>
ACFRESULT Guarded(Body body) {
  try {
    return body();
  } catch (...) {
    return kACF_ErrUnexpected;
  }
}

}  // namespace

SPOOLEX_EXPORT ACFRESULT ACFRegisterPlugin(IACFUnknown* host, IACFUnknown** definition) {
  return Guarded([&] {
    AAX_VCollection collection(host);
    AAX_Result result = DescribeEffect(collection, kSpoolexDescription);
    // The plug-in definition is queried only after the whole effect was described successfully.
    if (result == kAAX_Success) result = collection.QueryPluginDefinition(definition);
    return result;
  });
}

SPOOLEX_EXPORT ACFRESULT ACFRegisterComponent(IACFUnknown* /*host*/, std::uint32_t /*index*/,
                                              IACFUnknown** definition) {
  return Guarded([&] {
    // No components are registered separately, and the output is cleared.
    if (definition) *definition = nullptr;
    return kAAX_Success;
  });
}

SPOOLEX_EXPORT ACFRESULT ACFGetClassFactory(IACFUnknown* /*host*/, const acfCLSID& /*clsid*/,
                                            const acfIID& /*iid*/, void** out) {
  return Guarded([&] {
    if (out) *out = nullptr;
    return static_cast<ACFRESULT>(kAAX_ErrorUnimplemented);
  });
}

SPOOLEX_EXPORT ACFRESULT ACFCanUnloadNow(IACFUnknown* /*host*/) {
  // The live count is itself the result, so only 0 lets the module be unloaded.
  return Guarded([] { return liveObjectCount.load(); });
}

SPOOLEX_EXPORT ACFRESULT ACFStartup(IACFUnknown* host) {
  return Guarded([&] {
    // A repeated startup keeps the first host services, and a null host leaves none.
    if (!hostServices && host) hostServices = std::make_unique<AAX_VHostServices>(host);
    return kAAX_Success;
  });
}

SPOOLEX_EXPORT ACFRESULT ACFShutdown(IACFUnknown* /*host*/) {
  return Guarded([] {
    // Releases the host services so that a later ACFStartup can create them again.
    hostServices.reset();
    return kAAX_Success;
  });
}

SPOOLEX_EXPORT ACFRESULT ACFGetSDKVersion(std::uint64_t* version) {
  return Guarded([&] {
    if (version) *version = kAAX_SDKVersion;
    return kAAX_Success;
  });
}

// A module whose effect misbehaves on request, to test how the command line
// copes with a plug-in gone wrong: "Fault" makes every hundredth output
// sample NaN, "Delay" makes each block take that many milliseconds, so a
// render can be caught half-way. Otherwise the audio passes through.
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "aax/AAX_CIPlugParameters.h"
#include "aax/AAX_VCollection.h"
#include "aax/EffectDescription.h"
#include "aax/IPlugAAX.h"
#include "aax/LiveObjectCount.h"
#include "aax/interface/AAX_EntryPoints.h"

// Builds a loadable module that exports the ACF entry points. Registration describes its single
// two-parameter effect into the host's collection and returns the plug-in definition. Component
// registration and the class factory hand back nothing. ACFCanUnloadNow returns the live object
// count, which is zero only when no objects remain. FAULTY_EXPORT gives each entry point C linkage
// and default visibility so the loader can find it by name.
#define FAULTY_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class FaultyPlug final : public IPlugAAX {
 public:
  enum { kFault, kDelay, kParams };

  FaultyPlug()
      : IPlugAAX(InstanceInfo{}, kParams, "1-1 2-2", 1, "Faulty", "", "Tests", 0x00010000, 0x466C7479u, 0x54657374u, 0,
                 false) {
    Param(kFault)->DefineSwitch("Fault", false);
    Param(kDelay)->DefineReal("Delay", 0.0, 0.0, 100.0, 1.0, "ms");
  }

  void ResetState() override {}
  void HandleParamChange(int, int) override {}

  // Audio thread.
  void ProcessBlock(double** inputs, double** outputs, int frames) override {
    // The switch is read once per block; any value of 0.5 or more counts as on.
    const bool fault = Param(kFault)->Value() >= 0.5;
    for (int c = 0; c < 2; ++c) {
      for (int i = 0; i < frames; ++i) {
        // With the fault on, indices 99, 199 and so on of each block become NaN, so the positions
        // restart with every block.
        outputs[c][i] = fault && i % 100 == 99 ? std::numeric_limits<double>::quiet_NaN() : inputs[c][i];
      }
    }
    // The sleep comes after the block has been written and lasts the parameter's value in
    // milliseconds, from 0 to 100.
    std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(Param(kDelay)->Value()));
  }
};

IACFUnknown* CreateFaultyPlug() {
  return static_cast<AAX_IACFEffectParameters*>(static_cast<AAX_CIPlugParameters*>(new FaultyPlug()));
}

IACFUnknown* CreateNoEditor() { return nullptr; }

constexpr EffectDescription kFaultyDescription = {
    "Faulty\n", "Tests\nTests\n", "com.tests.aax.Faulty", 0x00010000u, AAX_FourCharCode("Test"),
    AAX_FourCharCode("Flty"), 0x40u, "1-1 2-2",
    {AAX_FourCharCode("FTN1"), AAX_FourCharCode("FTN2"), AAX_FourCharCode("FTA1"), AAX_FourCharCode("FTA2")},
    0, &CreateFaultyPlug, &CreateNoEditor, &AlgorithmCallback};

}  // namespace

FAULTY_EXPORT ACFRESULT ACFRegisterPlugin(IACFUnknown* host, IACFUnknown** definition) {
  AAX_VCollection collection(host);
  AAX_Result result = DescribeEffect(collection, kFaultyDescription);
  // The definition is queried only when describing succeeded; otherwise the description's error is
  // returned.
  if (result == kAAX_Success) result = collection.QueryPluginDefinition(definition);
  return result;
}

FAULTY_EXPORT ACFRESULT ACFRegisterComponent(IACFUnknown*, std::uint32_t, IACFUnknown** definition) {
  // The out pointer is cleared whenever one is given, so the caller never reads a stale value.
  if (definition) *definition = nullptr;
  return kAAX_Success;
}

FAULTY_EXPORT ACFRESULT ACFGetClassFactory(IACFUnknown*, const acfCLSID&, const acfIID&, void** out) {
  if (out) *out = nullptr;
  // There is no class factory: out is cleared and unimplemented is returned.
  return kAAX_ErrorUnimplemented;
}

FAULTY_EXPORT ACFRESULT ACFCanUnloadNow(IACFUnknown*) { return liveObjectCount.load(); }
FAULTY_EXPORT ACFRESULT ACFStartup(IACFUnknown*) { return kAAX_Success; }
FAULTY_EXPORT ACFRESULT ACFShutdown(IACFUnknown*) { return kAAX_Success; }

FAULTY_EXPORT ACFRESULT ACFGetSDKVersion(std::uint64_t* version) {
  if (version) *version = kAAX_SDKVersion;
  return kAAX_Success;
}

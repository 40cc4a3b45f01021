/*
 * Test doubles for the plug-in adapter. TestPlug has four parameters; it counts resets and logs
 * parameter changes. On each block it records the frame count, the first input samples and the
 * host transport values, and writes half the input to the output. RecordingEditor appends every
 * control update to a vector that the caller owns. Factory functions feed an effect description,
 * which DescribedTestEffect describes into a host collection; its Mono and Stereo accessors read
 * the first two components of the first effect. PlugOf casts a host instance back to its TestPlug.
 */
#pragma once

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "aax/AAX_CIPlugParameters.h"
#include "aax/EffectDescription.h"
#include "aax/IPlugAAX.h"
#include "core/IEditorView.h"
#include "host/HostCollection.h"
#include "host/HostObject.h"
#include "host/PluginInstance.h"

// A small plug-in on the adapter, one parameter of each kind, recording what
// the adapter does to it. Its processing halves the signal so that running
// and passing through can be told apart.
class TestPlug final : public IPlugAAX {
 public:
  // kParams ends the list, so it equals the parameter count of 4 that is passed to the adapter.
  enum { kLevel, kSwitch, kChoice, kCount, kParams };

  TestPlug()
      : IPlugAAX(InstanceInfo{}, kParams, "1-1 2-2", 1, "Test", "", "Maker", 0x00020304, 0x54657374u,
                 0x4D616B72u, 0, false) {
    Param(kLevel)->DefineReal("Level", 0.0, -18.0, 18.0, 0.1, "dB");
    Param(kSwitch)->DefineSwitch("Switch", false);
    Param(kChoice)->DefineChoice("Choice", 1, 4);
    Param(kChoice)->AddValueText(0, "zero");
    Param(kChoice)->AddValueText(1, "one");
    Param(kChoice)->AddValueText(2, "two");
    Param(kChoice)->AddValueText(1, "again");  // a repeated key keeps its first text
    Param(kCount)->DefineReal("Count", 3.0, 0.0, 10.0, 1.0, "x");
    // The kind is overwritten after DefineReal, so the parameter keeps the real range 0 to 10 with
    // step 1 but carries the integer kind.
    Param(kCount)->kind = kParamInt;
  }

  void ResetState() override { resets.fetch_add(1); }
  void HandleParamChange(int index, int source) override { changes.emplace_back(index, source); }
  void ProcessBlock(double** inputs, double** outputs, int frames) override {
    processed.fetch_add(1);
    framesSeen = frames;
    // The first sample is read only when frames > 0, so an empty block never indexes the buffers;
    // firstInput then holds 0.
    firstInput[0] = frames > 0 ? inputs[0][0] : 0.0;
    firstInput[1] = frames > 0 ? inputs[1][0] : 0.0;
    // The transport is queried inside processing, so the recorded values are what the host
    // supplied for this block.
    HostTimeInfo(timeInfo);
    samplePosition = HostSamplePosition();
    tempo = HostTempo();
    for (int c = 0; c < 2; ++c) {
      // Exactly two channels are written, so even the mono layout must supply two input and two
      // output pointers.
      for (int i = 0; i < frames; ++i) outputs[c][i] = inputs[c][i] * 0.5;
    }
  }

  std::atomic<int> resets{0};
  std::atomic<int> processed{0};
  int framesSeen = -1;
  double firstInput[2] = {};
  TimeInfo timeInfo;
  long long samplePosition = -1;
  double tempo = -1.0;
  // Pairs of parameter index and change source, in the order of the calls.
  std::vector<std::pair<int, int>> changes;
};

// Records what the adapter tells the editor's graphics object.
class RecordingEditor final : public IEditorView {
 public:
  struct Update {
    int index;
    double value;
    bool normalized;
  };
  explicit RecordingEditor(std::vector<Update>* updates) : updates(updates) {}
  void CreateDrawBitmaps() override {}
  void UpdateParameterControls(int index, double value, bool normalized) override {
    // The vector belongs to the caller and must outlive this editor.
    updates->push_back({index, value, normalized});
  }
  void MarkAllDirty() override {}

 private:
  std::vector<Update>* updates;
};

inline IACFUnknown* CreateTestPlug() {
  // The cast goes through AAX_CIPlugParameters to its effect-parameters interface, so the returned
  // IACFUnknown pointer is that interface's pointer rather than one from another base.
  return static_cast<AAX_IACFEffectParameters*>(static_cast<AAX_CIPlugParameters*>(new TestPlug()));
}

inline IACFUnknown* CreateNoEditor() { return nullptr; }

inline EffectDescription TestEffectDescription(const char* channelConfig = "1-1 2-2") {
  // The version 0x00020304 and the default channel configuration match what the TestPlug
  // constructor passes to the adapter.
  return {"Test\n", "Maker\nMaker\n", "com.test.effect", 0x00020304u, AAX_FourCharCode("Mkr1"),
          AAX_FourCharCode("Tst1"), 0x40u, channelConfig,
          {AAX_FourCharCode("TN01"), AAX_FourCharCode("TN02"), AAX_FourCharCode("TA01"), AAX_FourCharCode("TA02")},
          0, &CreateTestPlug, &CreateNoEditor, &AlgorithmCallback};
}

// The test plug-in described into a host collection, as a host would see it after registration.
struct DescribedTestEffect {
  DescribedTestEffect() : collection(MakeHostRef<HostCollection>(HostFaults{})) {
    // Adopt takes over one reference, so one is added first; collection still holds its own
    // reference after the wrapper is gone.
    collection->AddRef();
    auto wrapper = AAX_VCollection::Adopt(collection.Get());
    result = DescribeEffect(*wrapper, TestEffectDescription());
  }
  // This needs at least one described effect, because front() on an empty list is undefined.
  const HostEffectDescriptor& Effect() const { return *collection->Effects().front().descriptor; }
  const HostComponentDescriptor& Mono() const { return *Effect().Components()[0]; }
  const HostComponentDescriptor& Stereo() const { return *Effect().Components()[1]; }

  HostRef<HostCollection> collection;
  AAX_Result result;
};

// The plug-in behind an instance the host made.
inline TestPlug& PlugOf(const PluginInstance& instance) {
  // Reverses the casts in CreateTestPlug, so it is valid only for instances made by that factory.
  auto* bridge = static_cast<AAX_CIPlugParameters*>(static_cast<AAX_CEffectParameters*>(&instance.Parameters()));
  return static_cast<TestPlug&>(static_cast<IPlugAAX&>(*bridge));
}

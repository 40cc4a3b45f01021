#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "aax/interface/AAX_IACFEffectParameters.h"
#include "aax/interface/AAX_RenderContext.h"
#include "host/ChunkRecord.h"
#include "host/HostAutomation.h"
#include "host/HostComponentDescriptor.h"
#include "host/HostController.h"
#include "host/HostEditor.h"
#include "host/HostEffectDescriptor.h"
#include "host/HostInstanceContext.h"
#include "host/HostTransport.h"

// One instance of an effect on one of its components, driven like a
// workstation drives an insert: created through the effect's factory,
// initialised with a controller, rendered through the component's algorithm
// callback with a render context of its own, automated and saved.
//
// Threads: construction, Initialize, parameter and chunk calls on any host
// thread; Render on one audio thread at a time.
class PluginInstance {
 public:
  struct Options {
    float sampleRate = 48000.0f;
    HostAutomation::Mode automation = HostAutomation::Mode::Immediate;
    bool advanceTransport = true;  // a playing transport moves on after each block
  };

  PluginInstance(const HostEffectDescriptor& effect, const HostComponentDescriptor& component,
                 const Options& options);
  PluginInstance(const HostEffectDescriptor& effect, const HostComponentDescriptor& component)
      : PluginInstance(effect, component, Options{}) {}
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;
  // Uninitialises and releases the instance.
  ~PluginInstance();

  // False when the factory gave no effect-parameters object.
  bool Valid() const { return parameters != nullptr; }
  // Initialises with the controller, then fills the private render-context blocks.
  AAX_Result Initialize();
  AAX_Result Uninitialize();

  AAX_IACFEffectParameters& Parameters() const { return *parameters; }
  HostAutomation& Automation() const { return *automation; }
  HostTransport& Transport() const { return *transport; }
  HostController& Controller() const { return *controller; }
  int InputChannels() const { return AAX_StemChannelCount(inputStem); }
  int OutputChannels() const { return AAX_StemChannelCount(outputStem); }

  // Audio thread: one render call for this instance alone.
  void Render(const float* const* inputs, float* const* outputs, int frames);
  // Audio thread: points this instance's context at the buffers, for render
  // calls that carry several contexts; returns the context.
  void* PrepareContext(const float* const* inputs, float* const* outputs, int frames);
  AAX_AlgorithmProc Algorithm() const { return algorithm; }

  // User-interface thread: a new editor object for this instance, initialised
  // (empty when the effect has none). Release it before the instance's module.
  std::unique_ptr<HostEditor> CreateEditor() const;

  // Parameters by identifier.
  int ParameterCount() const;
  std::string ParameterId(int index) const;
  std::string ParameterName(const std::string& id) const;
  std::string ValueString(const std::string& id, std::int32_t maxLength = -1) const;
  double NormalizedValue(const std::string& id) const;
  // The host's own update: Immediate and Deferred modes apply it at once, Queued on the automation thread.
  AAX_Result Automate(const std::string& id, double normalized);
  std::string MasterBypassId() const;

  // State: save, compare and restore through the instance's chunk calls.
  ChunkRecord SaveChunk(AAX_Result* result = nullptr) const;
  AAX_Result RestoreChunk(const ChunkRecord& record);
  bool CompareChunk(const ChunkRecord& record, AAX_Result* result = nullptr) const;

 private:
  void BuildContext(const HostComponentDescriptor& component);
  void FillPrivateBlocks();

  struct PrivateBlock {
    std::int32_t field;
    std::int32_t bytes;
    std::vector<std::uint64_t> storage;
  };

  AAX_IACFEffectParameters* parameters = nullptr;
  AAX_AlgorithmProc algorithm = nullptr;
  AAX_CreateObjectProc editorProc = nullptr;
  AAX_EStemFormat inputStem;
  AAX_EStemFormat outputStem;
  Options options;
  bool initialized = false;
  HostRef<HostController> controller;
  HostRef<HostAutomation> automation;
  HostRef<HostTransport> transport;
  HostRef<HostInstanceContext> hostContext;

  AAX_RenderContext context = {};
  std::int32_t frameCount = 0;
  std::vector<PrivateBlock> privateBlocks;
  std::vector<std::uint64_t> idleMidiNode = std::vector<std::uint64_t>(4, 0);
};

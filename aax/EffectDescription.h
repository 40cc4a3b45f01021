#pragma once

#include <cstdint>
#include <functional>

#include "aax/AAX_VCollection.h"
#include "aax/AAX_VEffectDescriptor.h"
#include "aax/interface/AAX_RenderContext.h"
#include "aax/interface/AAX_Types.h"

// What a module tells the host about its one effect, as data.
struct EffectDescription {
  const char* effectNames;         // line-feed separated list
  const char* manufacturerNames;   // line-feed separated list
  const char* effectId;
  std::uint32_t packageVersion;
  AAX_CTypeID manufacturerId;
  AAX_CTypeID productId;
  std::uint32_t category;
  const char* channelConfig;       // "%d-%d" tokens separated by spaces
  AAX_CTypeID plugInIds[4];        // native 1, native 2, AudioSuite 1, AudioSuite 2
  std::int32_t latency;
  AAX_CreateObjectProc createEffectParameters;
  AAX_CreateObjectProc createEffectGui;
  AAX_AlgorithmProc algorithm;
};

// One processing component, in the host's field order.
struct ComponentSetup {
  bool needsGlobalMidi = false;
  const char* globalMidiNodeName = "GlobalMIDI";
  std::uint32_t globalMidiEventMask = 0xFFFF;
  bool needsInputMidi = false;
  const char* inputMidiNodeName = "Spoolex Midi";
  std::uint32_t inputMidiChannelMask = 1;
  bool needsTransport = true;
  const char* transportNodeName = "Transport";
  std::int32_t meterCount = 0;
  const AAX_CTypeID* meterIds = nullptr;
  std::int32_t auxOutputStemCount = 0;
  const char* auxOutputStemNames[16] = {};
  AAX_EStemFormat auxOutputStemFormats[16] = {
      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  AAX_EStemFormat inputStemFormat = kAAX_StemFormatNone;
  AAX_EStemFormat outputStemFormat = kAAX_StemFormatNone;
  bool usesHostGeneratedGui = false;
  bool canBypass = true;
  AAX_CTypeID manufacturerId = 0;
  AAX_CTypeID productId = 0;
  AAX_CTypeID nativePlugInId = 0;
  AAX_CTypeID audioSuitePlugInId = 0;
  std::int32_t latency = 0;
  AAX_AlgorithmProc algorithm = nullptr;
};

// The stem code for a channel count; counts without a layout get kAAX_StemFormatNone.
AAX_EStemFormat StemFormatForChannels(int channels);

// Calls visit with each segment of a line-feed separated list; an empty segment ends it.
void ForEachNameSegment(const char* list, const std::function<void(const char*)>& visit);

// Calls visit(inputs, outputs) for each space-separated token that reads as
// "%d-%d"; other tokens are skipped.
void ForEachChannelPair(const char* config, const std::function<void(int, int)>& visit);

AAX_Result DescribeComponent(AAX_VEffectDescriptor& descriptor, const ComponentSetup& setup);
// Registration thread: the whole effect, added to the collection when every step succeeded.
AAX_Result DescribeEffect(AAX_VCollection& collection, const EffectDescription& effect);

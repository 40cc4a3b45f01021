/*
 * Turns an EffectDescription into the host's registration records. DescribeEffect splits the
 * line-feed name lists and the space-separated channel configuration. It builds one ComponentSetup
 * per configuration through SetupFor and hands each to DescribeComponent, which registers the
 * context fields in a fixed order and fills the property map through DescribeProperties. Host call
 * results are combined with bitwise OR, and the effect is added to the collection only when the
 * combined result equals kAAX_Success.
 */
#include "aax/EffectDescription.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// Compared with audioSuitePlugInId: only a component whose ID equals this constant gets no
// AudioSuite property.
constexpr AAX_CTypeID kNoAudioSuiteId = AAX_FourCharCode("none");
// Size of the placeholder field used in place of a MIDI, transport or meter field that the
// component does not use.
constexpr std::int32_t kPrivateFieldBytes = 4;
// Room for the instance pointer that FillPrivateData copies into the private-parameters field.
constexpr std::int32_t kInstancePointerBytes = 8;

ComponentSetup SetupFor(const EffectDescription& effect, int inputs, int outputs, int configIndex) {
  ComponentSetup setup;
  setup.inputStemFormat = StemFormatForChannels(inputs);
  setup.outputStemFormat = StemFormatForChannels(outputs);
  setup.manufacturerId = effect.manufacturerId;
  setup.productId = effect.productId;
  // Only the first two configurations get IDs. Index 0 takes plugInIds[0] and [2], index 1 takes
  // [1] and [3], and any later index gets 0 for both. MIDI, meter and GUI options keep
  // ComponentSetup's defaults.
  setup.nativePlugInId = configIndex < 2 ? effect.plugInIds[configIndex] : 0;
  setup.audioSuitePlugInId = configIndex < 2 ? effect.plugInIds[configIndex + 2] : 0;
  setup.latency = effect.latency;
  setup.algorithm = effect.algorithm;
  return setup;
}

AAX_Result DescribeProperties(AAX_VPropertyMap* properties, const ComponentSetup& setup) {
  if (!properties) return kAAX_ErrorNullObject;
  AAX_Result err = kAAX_Success;
  if (setup.usesHostGeneratedGui) properties->AddProperty(kAAX_PropertyUsesHostGeneratedGui, 1);
  err |= properties->AddProperty(kAAX_PropertyLatencyContribution, setup.latency);
  err |= properties->AddProperty(kAAX_PropertyInputStemFormat, static_cast<std::int32_t>(setup.inputStemFormat));
  err |= properties->AddProperty(kAAX_PropertyOutputStemFormat, static_cast<std::int32_t>(setup.outputStemFormat));
  err |= properties->AddProperty(kAAX_PropertyCanBypass, setup.canBypass ? 1 : 0);
  err |= properties->AddProperty(kAAX_PropertyManufacturerId, static_cast<std::int32_t>(setup.manufacturerId));
  err |= properties->AddProperty(kAAX_PropertyProductId, static_cast<std::int32_t>(setup.productId));
  err |= properties->AddProperty(kAAX_PropertyNativePlugInId, static_cast<std::int32_t>(setup.nativePlugInId));
  // The AudioSuite ID is left out only when it equals kNoAudioSuiteId, so a zero ID from SetupFor
  // is still added.
  if (setup.audioSuitePlugInId != kNoAudioSuiteId) {
    err |= properties->AddProperty(kAAX_PropertyAudioSuitePlugInId,
                                   static_cast<std::int32_t>(setup.audioSuitePlugInId));
  }
  return err;
}
}  // namespace

AAX_EStemFormat StemFormatForChannels(int channels) {
  static constexpr AAX_EStemFormat kStems[9] = {kAAX_StemFormatNone, 0x00000001u, 0x00010002u,
                                                0x00020003u,         0x00040004u, 0x00050005u,
                                                0x00060006u,         0x00080007u, 0x000C0008u};
  // The table is indexed by channel count, so 1 to 8 read kStems[1] to kStems[8]; 0, negative
  // counts and counts above 8 give kAAX_StemFormatNone.
  if (channels < 1 || channels > 8) return kAAX_StemFormatNone;
  return kStems[channels];
}

void ForEachNameSegment(const char* list, const std::function<void(const char*)>& visit) {
  const char* position = list;
  // A null pointer, an empty string or an empty segment stops the walk, so a trailing line feed
  // ends the list: A, line feed, B, line feed visits A, then B.
  while (position && *position && *position != '\n') {
    const char* end = std::strchr(position, '\n');
    const std::string segment = end ? std::string(position, end) : std::string(position);
    visit(segment.c_str());
    position = end ? end + 1 : nullptr;
  }
}

void ForEachChannelPair(const char* config, const std::function<void(int, int)>& visit) {
  const char* position = config;
  while (position) {
    const char* space = std::strchr(position, ' ');
    const std::string token = space ? std::string(position, space) : std::string(position);
    int inputs = 0;
    int outputs = 0;
    // An empty token left by a trailing space, or any token that does not match, is skipped; "1-1
    // 2-2" visits (1,1), then (2,2).
    if (std::sscanf(token.c_str(), "%d-%d", &inputs, &outputs) == 2) visit(inputs, outputs);
    position = space ? space + 1 : nullptr;
  }
}

AAX_Result DescribeComponent(AAX_VEffectDescriptor& descriptor, const ComponentSetup& setup) {
  AAX_VComponentDescriptor& component = *descriptor.NewComponentDescriptor();
  AAX_Result err = kAAX_Success;
  // Each optional field is registered either as its node or as a 4-byte private placeholder, so
  // the field exists in the context whichever option setup chooses.
  err |= setup.needsGlobalMidi
             ? component.AddMidiNode(kAAX_FieldGlobalMidi, kAAX_MidiNodeGlobal, setup.globalMidiNodeName,
                                     setup.globalMidiEventMask)
             : component.AddPrivateData(kAAX_FieldGlobalMidi, kPrivateFieldBytes, 0);
  err |= setup.needsInputMidi
             ? component.AddMidiNode(kAAX_FieldInputMidi, kAAX_MidiNodeLocalInput, setup.inputMidiNodeName,
                                     setup.inputMidiChannelMask)
             : component.AddPrivateData(kAAX_FieldInputMidi, kPrivateFieldBytes, 0);
  err |= setup.needsTransport
             ? component.AddMidiNode(kAAX_FieldTransport, kAAX_MidiNodeTransport, "Transport", 0xFFFF)
             : component.AddPrivateData(kAAX_FieldTransport, kPrivateFieldBytes, 0);
  err |= component.AddAudioIn(kAAX_FieldAudioInputs);
  err |= component.AddAudioOut(kAAX_FieldAudioOutputs);
  err |= component.AddAudioBufferLength(kAAX_FieldBufferLength);
  err |= setup.meterCount > 0
             ? component.AddMeters(kAAX_FieldMeters, setup.meterIds, static_cast<std::uint32_t>(setup.meterCount))
             : component.AddPrivateData(kAAX_FieldMeters, kPrivateFieldBytes, 0);
  // At most 16 aux stems are added, matching the length of the name and format arrays.
  for (int i = 0; i < std::min(setup.auxOutputStemCount, 16); ++i) {
    err |= component.AddAuxOutputStem(0, setup.auxOutputStemFormats[i], setup.auxOutputStemNames[i]);
  }
  // The field through which every render call finds its instance.
  err |= component.AddPrivateData(kAAX_FieldPrivateParams, kInstancePointerBytes, 0);
  AAX_VPropertyMap* properties = component.NewPropertyMap();
  err |= DescribeProperties(properties, setup);
  err |= component.AddProcessProcNative(setup.algorithm, properties, nullptr, nullptr, nullptr);
  err |= descriptor.AddComponent(&component);
  return err;
}

AAX_Result DescribeEffect(AAX_VCollection& collection, const EffectDescription& effect) {
  AAX_VEffectDescriptor* descriptor = collection.NewDescriptor();
  if (!descriptor) return kAAX_ErrorNullObject;
  AAX_Result err = kAAX_Success;
  ForEachNameSegment(effect.effectNames, [&](const char* name) {
    err |= descriptor->AddName(name);
    collection.AddPackageName(name);
  });
  err |= descriptor->AddCategory(effect.category);
  int configIndex = 0;
  ForEachChannelPair(effect.channelConfig, [&](int inputs, int outputs) {
    // A configuration with zero or negative inputs is described as one input; outputs pass through
    // unchanged.
    inputs = std::max(inputs, 1);
    std::printf("***** inputs %d *****\n", inputs);
    err |= DescribeComponent(*descriptor, SetupFor(effect, inputs, outputs, configIndex));
    // configIndex counts only tokens that parsed, and SetupFor uses it to pick the plug-in IDs.
    ++configIndex;
  });
  err |= descriptor->AddProcPtr(effect.createEffectParameters, kAAX_ProcPtrEffectParameters);
  err |= descriptor->AddProcPtr(effect.createEffectGui, kAAX_ProcPtrEffectGui);
  // The effect is added only if every step so far succeeded; otherwise the combined error is
  // returned.
  const AAX_Result result = err == kAAX_Success ? collection.AddEffect(effect.effectId, descriptor) : err;
  // Manufacturer names and the package version are set whether or not the effect was added.
  ForEachNameSegment(effect.manufacturerNames, [&](const char* name) { collection.SetManufacturerName(name); });
  collection.SetPackageVersion(effect.packageVersion);
  return result;
}

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aax/interface/AAX_IACFComponentDescriptor.h"
#include "host/HostPropertyMap.h"
#include "host/HostUnknown.h"

// Records one processing component: its render-context fields, property maps
// and processing procedures, in the order they were declared.
class HostComponentDescriptor final : public HostUnknown<AAX_IACFComponentDescriptor> {
 public:
  enum class FieldKind { AudioIn, AudioOut, BufferLength, MidiNode, PrivateData, Meters, AuxOutputStem };
  struct Field {
    FieldKind kind;
    std::int32_t index = 0;
    std::int32_t nodeType = 0;     // MIDI nodes
    std::string name{};            // MIDI nodes, auxiliary stems
    std::uint32_t mask = 0;        // MIDI nodes
    std::int32_t bytes = 0;        // private data
    std::int32_t options = 0;      // private data
    std::uint32_t meterCount = 0;  // meters
    AAX_EStemFormat stem = 0;      // auxiliary stems
  };
  struct ProcessProc {
    AAX_AlgorithmProc proc;
    HostPropertyMap* properties;  // one of PropertyMaps(), or null
    void* initProc;
    void* backgroundProc;
  };

  // Registration thread.
  AAX_Result AddAudioIn(std::int32_t field) override;
  AAX_Result AddAudioOut(std::int32_t field) override;
  AAX_Result AddAudioBufferLength(std::int32_t field) override;
  AAX_Result AddMidiNode(std::int32_t field, std::int32_t nodeType, const char* name, std::uint32_t mask) override;
  AAX_Result AddPrivateData(std::int32_t field, std::int32_t bytes, std::int32_t options) override;
  AAX_Result AddMeters(std::int32_t field, const AAX_CTypeID* meterIds, std::uint32_t count) override;
  AAX_Result AddAuxOutputStem(std::int32_t field, AAX_EStemFormat stem, const char* name) override;
  AAX_IACFPropertyMap* NewPropertyMap() override;
  AAX_Result AddProcessProcNative(AAX_AlgorithmProc proc, AAX_IACFPropertyMap* properties, void* initProc,
                                  void* backgroundProc, AAX_CTypeID* outId) override;

  const std::vector<Field>& Fields() const { return fields; }
  const std::vector<HostRef<HostPropertyMap>>& PropertyMaps() const { return maps; }
  const std::vector<ProcessProc>& ProcessProcs() const { return procs; }
  // The properties of the first processing procedure, or null.
  HostPropertyMap* Properties() const { return procs.empty() ? nullptr : procs.front().properties; }
  // A property of the first processing procedure; fallback when it is not set.
  std::int32_t Property(std::int32_t id, std::int32_t fallback = 0) const;

 protected:
  bool Answers(const acfIID&) const override { return false; }

 private:
  std::vector<Field> fields;
  std::vector<HostRef<HostPropertyMap>> maps;
  std::vector<ProcessProc> procs;
};

#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "aax/AAX_CIPlugParameters.h"
#include "aax/AAX_VTransport.h"
#include "aax/AAX_VViewContainer.h"
#include "aax/interface/AAX_QualityChunk.h"
#include "core/IPlugBase.h"

class AAX_IParameter;

// Creation record the module hands to the plug-in; the adapter accepts it and
// ignores it.
struct InstanceInfo {};

// The plug-in base joined to the host's effect-parameters object: publishes
// the plug-in's parameters as host parameters, carries values both ways, saves
// and restores state chunks, renders, and answers the plug-in's transport
// queries. The last release by the host deletes the whole plug-in.
class IPlugAAX : public IPlugBase, public AAX_CIPlugParameters {
 public:
  IPlugAAX(const InstanceInfo& info, int paramCount, const char* channelConfig, int presetCount,
           const char* effectName, const char* productName, const char* manufacturerName,
           int version, std::uint32_t uniqueId, std::uint32_t manufacturerId, int latency,
           bool doesMidi);
  ~IPlugAAX() override;

  // Host automation or user-interface thread; takes the plug-in lock for the plug-in side.
  AAX_Result ApplyHostValue(AAX_CParamID id, double normalized, std::int32_t source) override;

  // Host threads: the state chunk under the plug-in's unique ID and, for a plug-in with more than one
  // processing quality, a second chunk holding only the quality (AAX_QualityChunk.h). Hosts keep it
  // with their session beside the state; `spoolex render --quality` writes it. The state chunk never
  // holds the quality.
  AAX_Result GetNumberOfChunks(std::int32_t* count) override;
  AAX_Result ChunkIdAt(std::int32_t index, AAX_CTypeID* id) override;
  AAX_Result ChunkSize(AAX_CTypeID id, std::uint32_t* size) override;
  AAX_Result ReadChunk(AAX_CTypeID id, AAX_SPlugInChunk* chunk) override;
  AAX_Result WriteChunk(AAX_CTypeID id, const AAX_SPlugInChunk* chunk) override;
  AAX_Result CompareChunk(const AAX_SPlugInChunk* chunk, bool* isEqual) override;

  // Host thread, before the first render call.
  AAX_Result FillPrivateData(std::int32_t field, void* block, std::uint32_t bytes) override;
  // Audio thread: one render call, under the plug-in lock.
  void RenderBlock(void* const* context) override;

  // Editor thread or audio thread, with the plug-in lock held.
  void BeginHostEdit(int index) override;
  void NotifyHostValue(int index, double normalized) override;
  void EndHostEdit(int index) override;
  void ReservedNotification() override;
  void CountStateChange() override;
  void ChangeLatency(int samples) override;
  // Audio thread, inside a render call: the transport of that call.
  long long HostSamplePosition() override;
  double HostTempo() override;
  void HostTimeSignature(int* numerator, int* denominator) override;
  void HostTimeInfo(TimeInfo& info) override;
  // Editor thread: asks the open editor's view container for the new size.
  void ResizeEditor(int width, int height) override;
  // Editor thread: the container of the open editor window, null once it closes.
  void SetEditorContainer(const AAX_VViewContainer* container) { editorContainer = container; }
  int SendMidi(const MidiMessage& message) override;

  // The host identifier of plug-in parameter index; null for an unknown index.
  const char* HostParamId(int index) const;

 protected:
  // Host main thread, once, from Initialize.
  AAX_Result CreateHostParameters() override;

 private:
  void AddMasterBypass();
  void AddHostParameter(int index);
  // Set request for a plug-in parameter; unknown indices are ignored.
  void RequestHostValue(int index, double normalized);
  void ReadHostSampleRate();
  bool HasQualityChunk() const { return QualityCount() > 1; }
  bool IsQualityChunk(AAX_CTypeID id) const { return HasQualityChunk() && id == kAAX_QualityChunkId; }

  AAX_VTransport transport;
  const AAX_VViewContainer* editorContainer = nullptr;
  std::vector<std::string> paramIds;
  AAX_IParameter* bypassParameter = nullptr;
};

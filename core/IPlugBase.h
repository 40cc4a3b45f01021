#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "core/ChangeSource.h"
#include "core/ChannelBuffers.h"
#include "core/IEditorView.h"
#include "core/IPlugParam.h"
#include "core/ITextLayer.h"
#include "core/MidiMessage.h"
#include "core/Preset.h"
#include "core/StateChunk.h"
#include "core/TimeInfo.h"

// Base of every plug-in: parameters, the plug-in lock, identity, host
// identity, sample rate and block size, presets, the editor's graphics object
// and the channel buffers. The host adapter derives from it and supplies the
// host-facing operations; the plug-in class supplies reset, parameter
// changes, block processing and the idle hooks.
//
// The plug-in lock is recursive: block processing holds it and calls
// HandleParamChange, which takes it again.
class IPlugBase {
 public:
  IPlugBase(int paramCount, const char* channelConfig, int presetCount, const char* effectName,
            const char* productName, const char* manufacturerName, int version,
            std::uint32_t uniqueId, std::uint32_t manufacturerId, int latency, bool doesMidi,
            int apiId);
  IPlugBase(const IPlugBase&) = delete;
  IPlugBase& operator=(const IPlugBase&) = delete;

  // The virtual interface, in its fixed order.
  virtual ~IPlugBase();
  virtual void ResetState();
  virtual void HandleParamChange(int index, int source);
  // Audio thread, under the plug-in lock: inputs/outputs are arrays of channel pointers.
  virtual void ProcessBlock(double** inputs, double** outputs, int frames);
  virtual void IdleHook() {}
  virtual void ReservedHook1() {}
  virtual void ReservedHook2() {}
  // User-interface thread: the graphics core's idle pass.
  virtual void EditorIdle() {}
  virtual void ReservedLockedHook();
  virtual void ReceiveMidi(const MidiMessage& message);
  virtual void ReservedHook3() {}
  virtual bool ReservedTextQuery(const char* key, char* text);
  // Host threads, under the plug-in lock.
  virtual bool SerializeParams(StateChunk& chunk);
  // Restores a whole state (its count and every value it announces) and answers the position
  // after the last value read; -1, with nothing changed, for a chunk that is not a whole state.
  virtual int UnserializeParams(const StateChunk& chunk, int start);
  virtual bool CompareParams(const StateChunk& chunk, int start);
  virtual void EditorResized() {}
  virtual void ReservedHook4() {}
  virtual int ReservedQuery1() { return 0; }
  virtual void ReservedHook5() {}
  virtual void ParamContextMenu(int /*index*/, int /*x*/, int /*y*/) {}
  // User-interface thread: the route of every edit made in the editor.
  virtual void SetParameterFromGUI(int index, double normalized);
  virtual void BeginHostEdit(int index) = 0;
  virtual void NotifyHostValue(int index, double normalized) = 0;
  virtual void EndHostEdit(int index) = 0;
  virtual void ReservedNotification() = 0;
  virtual int ReservedQuery2() { return 0; }
  virtual long long HostSamplePosition() = 0;
  virtual double HostTempo() = 0;
  virtual void HostTimeSignature(int* numerator, int* denominator) = 0;
  virtual void HostTimeInfo(TimeInfo& info) = 0;
  virtual int HostId() const { return hostCode; }
  virtual int ApiId() const { return apiId; }
  virtual void ResizeEditor(int width, int height) = 0;
  virtual void ReservedHook6() {}
  // Constructing thread: takes ownership of the graphics object; null does nothing.
  virtual void AttachEditor(std::unique_ptr<IEditorView> graphics);
  virtual void ChangeLatency(int samples) { latency = samples; }
  virtual int SendMidi(const MidiMessage& message) = 0;
  virtual int ReservedQuery3() { return 0; }
  virtual void RefreshEditorValues();
  virtual void CountStateChange() {}
  virtual void ReservedHook7() {}
  virtual void PrepareBlockSize(int frames);
  // The thread that met the problem (a parameter change; rarely the audio thread): something the
  // user must know and act on, such as a group that could not be joined. One line on standard
  // error; an adapter whose host keeps a log sends it there instead.
  virtual void ReportToUser(const char* message);

  // Processing quality: a setting of an instance beside its parameters, never automated and never
  // in the state chunk, so stored states keep their meaning; each format gives hosts a way of its
  // own to set it and keep it with their session. Index 0 is the default. A plug-in with a single
  // quality keeps these. SetQuality: any thread, under the plug-in lock; false (nothing changes)
  // for an index outside 0..QualityCount() - 1.
  virtual int QualityCount() const { return 1; }
  virtual const char* QualityName(int index) const { return index == 0 ? "Standard" : nullptr; }
  virtual int Quality() const { return 0; }
  virtual bool SetQuality(int index) { return index == 0; }

  IPlugParam* Param(int index);
  const IPlugParam* Param(int index) const;
  int ParamCount() const { return static_cast<int>(params.size()); }
  std::recursive_mutex& PlugLock() const { return lock; }

  // The rates a plug-in is run at: anything a host can mean, and nothing whose whole number
  // overflows an int.
  static constexpr double kLowestSampleRate = 1.0;
  static constexpr double kHighestSampleRate = 768000.0;
  // Host thread at initialisation. A rate that is not finite or not above 0 is nonsense and
  // refused (false, the rate stays); any other is clamped into kLowestSampleRate..kHighestSampleRate.
  bool StoreSampleRate(double rate);
  void SetHost(const char* hostName, int hostVersion);
  void StoreDefaultPreset(const char* name, int count);
  void ReportAllParams(int source);

  double SampleRate() const { return sampleRate; }
  int BlockSize() const { return channels.BlockSize(); }
  int Latency() const { return latency; }
  bool DoesMidi() const { return doesMidi; }
  const char* EffectName() const { return effectName; }
  const char* ProductName() const { return productName; }
  const char* ManufacturerName() const { return manufacturerName; }
  std::uint32_t UniqueId() const { return uniqueId; }
  std::uint32_t ManufacturerId() const { return manufacturerId; }
  int Version() const { return version; }
  int HostVersion() const { return hostVersion; }
  int PresetCount() const { return static_cast<int>(presets.size()); }
  const Preset& PresetAt(int i) const { return *presets[static_cast<std::size_t>(i)]; }

  IEditorView* GetGUI() const { return editor.get(); }
  // The editor description creates the text layer; the base owns it.
  void SetTextLayer(std::unique_ptr<ITextLayer> layer) { textLayer = std::move(layer); }
  ITextLayer* TextLayer() const { return textLayer.get(); }
  // After a resize: binds a bound text layer again to the new draw bitmap.
  void RebindTextLayer();

  // Channel buffers, driven by the host adapter's render callback.
  ChannelBuffers& Channels() { return channels; }
  void ConnectInputs(int start, int count, bool connected) { channels.ConnectInputs(start, count, connected); }
  void ConnectOutputs(int start, int count, bool connected) { channels.ConnectOutputs(start, count, connected); }
  // Audio thread: the host's float inputs into the double scratch, denormals flushed to zero.
  void BindInputs(int start, int count, const float* const* hostInputs, int frames);
  void BindOutputs(int start, int count, float* const* hostOutputs) {
    channels.BindOutputs(start, count, hostOutputs);
  }
  void ClearScratch() { channels.ClearScratch(); }
  // Audio thread: ProcessBlock over the scratch, then outputs converted to floats; both with
  // denormals flushed to zero (DenormalGuard), the thread's previous mode restored afterwards.
  void RunBlock(int frames);
  // Audio thread: inputs copied to outputs unprocessed, then converted; denormals flushed as above.
  void PassBlock(int frames);

 private:
  ChannelBuffers channels;
  mutable std::recursive_mutex lock;
  char effectName[128] = {};
  char productName[128] = {};
  char manufacturerName[128] = {};
  std::uint32_t uniqueId;
  std::uint32_t manufacturerId;
  int version;
  int apiId;
  int hostCode = -1;
  int hostVersion = 0;
  bool doesMidi;
  double sampleRate = 44100.0;
  int latency;
  std::unique_ptr<ITextLayer> textLayer;
  std::unique_ptr<IEditorView> editor;
  std::vector<std::unique_ptr<IPlugParam>> params;
  std::vector<std::unique_ptr<Preset>> presets;
};

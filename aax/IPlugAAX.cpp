#include "aax/IPlugAAX.h"

namespace {
constexpr int kAaxApiId = 4;
constexpr int kInitialBlockSize = 1024;
}  // namespace

IPlugAAX::IPlugAAX(const InstanceInfo& /*info*/, int paramCount, const char* channelConfig,
                   int presetCount, const char* effectName, const char* productName,
                   const char* manufacturerName, int version, std::uint32_t uniqueId,
                   std::uint32_t manufacturerId, int latency, bool doesMidi)
    : IPlugBase(paramCount, channelConfig, presetCount, effectName, productName, manufacturerName,
                version, uniqueId, manufacturerId, latency, doesMidi, kAaxApiId) {
  ConnectInputs(0, Channels().InputCount(), true);
  ConnectOutputs(0, Channels().OutputCount(), true);
  PrepareBlockSize(kInitialBlockSize);
  // The host is recorded under the plug-in's own version.
  SetHost("ProTools", version);
}

IPlugAAX::~IPlugAAX() = default;

void IPlugAAX::BeginHostEdit(int /*index*/) {}
void IPlugAAX::NotifyHostValue(int /*index*/, double /*normalized*/) {}
void IPlugAAX::EndHostEdit(int /*index*/) {}
void IPlugAAX::ReservedNotification() {}
long long IPlugAAX::HostSamplePosition() { return 0; }
double IPlugAAX::HostTempo() { return 0.0; }
void IPlugAAX::HostTimeSignature(int* /*numerator*/, int* /*denominator*/) {}
void IPlugAAX::HostTimeInfo(TimeInfo& /*info*/) {}
void IPlugAAX::ResizeEditor(int /*width*/, int /*height*/) {}
int IPlugAAX::SendMidi(const MidiMessage& /*message*/) { return 0; }

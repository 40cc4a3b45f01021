#pragma once

#include <atomic>

#include "aax/interface/AAX_IACFController.h"
#include "host/HostUnknown.h"

// What the host tells one instance: sample rate and the stem formats of the
// component it runs; records the latency the instance reports. Any thread.
class HostController final : public HostUnknown<AAX_IACFController> {
 public:
  HostController(float sampleRate, AAX_EStemFormat inputStem, AAX_EStemFormat outputStem)
      : sampleRate(sampleRate), inputStem(inputStem), outputStem(outputStem) {}

  AAX_Result GetSampleRate(float* rate) override;
  AAX_Result GetInputStemFormat(AAX_EStemFormat* stem) override;
  AAX_Result GetOutputStemFormat(AAX_EStemFormat* stem) override;
  AAX_Result SetSignalLatency(std::int32_t samples) override;

  std::int32_t Latency() const { return latency.load(); }
  int SampleRateQueries() const { return sampleRateQueries.load(); }

 protected:
  bool Answers(const acfIID& iid) const override { return iid == IID_IAAXControllerV1; }

 private:
  const float sampleRate;
  const AAX_EStemFormat inputStem;
  const AAX_EStemFormat outputStem;
  std::atomic<std::int32_t> latency{0};
  std::atomic<int> sampleRateQueries{0};
};

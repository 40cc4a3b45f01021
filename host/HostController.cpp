/*
 * Answers an instance's queries from values fixed at construction, rejecting null out-pointers
 * with kAAX_ErrorNullObject, and stores the reported latency atomically so any thread can read it.
 */
#include "host/HostController.h"

AAX_Result HostController::GetSampleRate(float* rate) {
  if (!rate) return kAAX_ErrorNullObject;
  // Only queries with a valid pointer are counted.
  sampleRateQueries.fetch_add(1);
  *rate = sampleRate;
  return kAAX_Success;
}

AAX_Result HostController::GetInputStemFormat(AAX_EStemFormat* stem) {
  if (!stem) return kAAX_ErrorNullObject;
  *stem = inputStem;
  return kAAX_Success;
}

AAX_Result HostController::GetOutputStemFormat(AAX_EStemFormat* stem) {
  if (!stem) return kAAX_ErrorNullObject;
  *stem = outputStem;
  return kAAX_Success;
}

AAX_Result HostController::SetSignalLatency(std::int32_t samples) {
  latency.store(samples);
  return kAAX_Success;
}

#pragma once

#include <complex>
#include <string>

#include "dsp/BiquadAnalysis.h"
#include "dsp/FilterParamInfo.h"
#include "dsp/FilterParams.h"

namespace Dsp {

// A designed filter with its own coefficients and per-channel history. Owners create it on the heap
// and delete it through this base. One thread at a time; the owner's lock covers redesigns.
class Filter {
 public:
  virtual ~Filter() = default;

  virtual int KindCode() const = 0;
  virtual std::string DesignName() const = 0;
  virtual int ParamCount() const = 0;
  virtual FilterParamInfo DescribeParam(int index) const = 0;
  virtual PoleZeroList PoleZeroPairs() const = 0;
  virtual std::complex<double> ResponseAt(double normalizedFrequency) const = 0;
  virtual int ChannelCount() const = 0;
  virtual void ClearState() = 0;
  // channels points to ChannelCount() buffers of at least frames samples, filtered in place in order.
  virtual void ProcessDouble(int frames, double* const* channels) = 0;
  virtual void ProcessFloat(int frames, float* const* channels) = 0;
  virtual void ApplyParams(const FilterParams& params) = 0;

  // Redesigns without touching the history, so a running filter can be retuned.
  void AssignParams(const FilterParams& params) {
    filterParams = params;
    ApplyParams(params);
  }

  const FilterParams& Params() const { return filterParams; }

 protected:
  FilterParams filterParams{};
};

}  // namespace Dsp

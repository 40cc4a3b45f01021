#pragma once

#include "dsp/BiquadAnalysis.h"
#include "dsp/BiquadCoefficients.h"
#include "dsp/Filter.h"

namespace Dsp {

// The design-specific half of a filter: D supplies the name, the parameter list and the coefficient
// formula; the channel layout is left to FilterDesign.
template <class D>
class FilterDesignBase : public Filter {
 public:
  int KindCode() const override { return D::kKindCode; }
  std::string DesignName() const override { return D::kName; }
  int ParamCount() const override { return D::kParamCount; }
  FilterParamInfo DescribeParam(int index) const override {
    return DescribeFilterParam(D::kParamKinds, D::kParamCount, index);
  }
  PoleZeroList PoleZeroPairs() const override { return BiquadPolesAndZeros(coefficients); }
  std::complex<double> ResponseAt(double normalizedFrequency) const override {
    return BiquadResponse(coefficients, normalizedFrequency);
  }
  void ApplyParams(const FilterParams& params) override { coefficients = D::Design(params); }

  const BiquadCoefficients& Coefficients() const { return coefficients; }

 protected:
  BiquadCoefficients coefficients{};
};

}  // namespace Dsp

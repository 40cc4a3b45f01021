#pragma once

#include "dsp/SaturationMath.h"

// Entry points of the per-target kernel translation units, for SaturationMath's dispatch only.
namespace Dsp::VectorMathTargets {

void ErfBaseline(double* values, int count);
void TanhBaseline(double* values, int count);
#if defined(__x86_64__)
void ErfAvx2(double* values, int count);
void TanhAvx2(double* values, int count);
void ErfAvx512(double* values, int count);
void TanhAvx512(double* values, int count);
#endif

}  // namespace Dsp::VectorMathTargets

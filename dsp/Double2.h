#pragma once

namespace Dsp {

// Two doubles that travel together in one SSE2 register: the left and right channel of a sample.
// Every arithmetic operation acts on each lane exactly as it would on a lone double, so stepping
// both channels at once gives the same bits as stepping them one after the other.
using Double2 = double __attribute__((vector_size(16)));

}  // namespace Dsp

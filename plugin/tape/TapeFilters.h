#pragma once

#include "dsp/FilterDesign.h"
#include "dsp/RbjDesigns.h"

// The two-channel Direct Form II biquads the tape model and the deck voicings are built from.
using HighPassFilter = Dsp::FilterDesign<Dsp::RBJ::Design::HighPass, 2, Dsp::DirectFormII>;
using LowPassFilter = Dsp::FilterDesign<Dsp::RBJ::Design::LowPass, 2, Dsp::DirectFormII>;
using LowShelfFilter = Dsp::FilterDesign<Dsp::RBJ::Design::LowShelf, 2, Dsp::DirectFormII>;
using HighShelfFilter = Dsp::FilterDesign<Dsp::RBJ::Design::HighShelf, 2, Dsp::DirectFormII>;
using BandShelfFilter = Dsp::FilterDesign<Dsp::RBJ::Design::BandShelf, 2, Dsp::DirectFormII>;

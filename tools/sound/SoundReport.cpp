// Writes docs/sound.md: what the qualities do against aliasing and how the decks read at 44.1 and
// 96 kHz, measured through the module as `spoolex demo` plots it.
//   spoolex_sound_report [OUT.md] [--module PATH]      (OUT.md: standard output when absent)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandError.h"
#include "dsp/BiquadAnalysis.h"
#include "dsp/RbjDesigns.h"
#include "app/Console.h"
#include "app/ModuleSession.h"
#include "app/SoundMeasurements.h"
#include "plugin/tape/TapeOversampler.h"
#include "plugin/tape/VoicingDesigns.h"

namespace {

// Indexed by quality number, the same q that the loops cast to TapeQuality.
constexpr const char* kQualityTitles[] = {"Standard", "High", "Best"};

std::string Fixed(double value, int decimals) {
  char text[32];
  // Values that would round to zero print as zero, so no "-0.00" appears. Example: -0.004 with 2
  // decimals is below 0.005 and prints "0.00".
  std::snprintf(text, sizeof text, "%.*f", decimals, std::fabs(value) < 0.5 * std::pow(10.0, -decimals) ? 0.0 : value);
  return text;
}

// Two decimals below 10 kHz and one from there up. Example: 9000 gives "9.00 kHz" and 12500 gives
// "12.5 kHz".
std::string Kilohertz(double hz) { return Fixed(hz / 1000.0, hz < 10000.0 ? 2 : 1) + " kHz"; }

// Peak amplitude of the odd harmonics of erf(amplitude sin t), relative to the fundamental, in dB.
double ErfHarmonicDb(double amplitude, int harmonic) {
  constexpr int kPoints = 8192;
  double fundamental = 0.0;
  double wanted = 0.0;
  // Sums over one period approximate the sine Fourier coefficients, and their shared scale cancels
  // in the ratio. erf of a sine is odd and flips sign every half period, so only odd sine
  // harmonics are present. The result is negative dB, which callers negate.
  for (int i = 0; i < kPoints; ++i) {
    const double t = 2.0 * std::numbers::pi * i / kPoints;
    const double y = std::erf(amplitude * std::sin(t));
    fundamental += y * std::sin(t);
    wanted += y * std::sin(harmonic * t);
  }
  return 20.0 * std::log10(std::fabs(wanted / fundamental));
}

// What the aliasing test's 9 kHz tone is at the saturation: its level times the input gain and the
// pre-emphasis there.
double SaturationAmplitudeAt9k() {
  const Dsp::FilterParams preEmphasis = {44100, 2500, 9, 0.3, 0, 0, 0, 0};
  // Magnitude of the high shelf designed from these parameters, taken at 9 kHz as a fraction of
  // 44.1 kHz.
  const double lift = std::abs(Dsp::BiquadResponse(Dsp::RBJ::Design::HighShelf::Design(preEmphasis), 9000.0 / 44100.0));
  // The tone's dBFS plus the input gain, turned into a linear amplitude and multiplied by the
  // shelf's lift.
  return std::pow(10.0, (kAliasTestToneDbfs + kAliasTestInputDb) / 20.0) * lift;
}

// First-order antiderivative anti-aliasing: a harmonic at hz is weakened by |sinc(hz / rate)|, and
// near-linear signals pass a two-tap average (cos(pi f / rate)).
double AntiderivativeDb(double hz, double rate) {
  const double x = std::numbers::pi * hz / rate;
  // Example: 27 kHz at 44.1 kHz gives x of about 1.923 and sinc of about 0.488, which is about
  // -6.2 dB.
  return 20.0 * std::log10(std::fabs(std::sin(x) / x));
}

// Example: 10 kHz gives cos(0.712), about 0.757 or -2.42 dB, at 44.1 kHz, and about -0.56 dB at
// 88.2 kHz.
double TwoTapDb(double hz, double rate) { return 20.0 * std::log10(std::cos(std::numbers::pi * hz / rate)); }

void WriteQualities(std::ostream& out) {
  const double amplitude = SaturationAmplitudeAt9k();
  out << "## The qualities\n\n"
         "The tape model has two curves: the erf saturation after the pre-emphasis, and the tanh soft clip after "
         "the deck voicing. Driven hard they make harmonics far above the band; at the host's rate those fold "
         "back below Nyquist as aliases, tones that no tape machine makes. The quality (not a parameter, not in "
         "the 92-byte state: `spoolex render --quality`, the module's quality chunk, the LV2 plug-in's "
         "\"quality\" port) decides how the curves run:\n\n"
         "| quality | saturation runs at | de-emphasis, voicing and soft clip run at | delay at low frequencies |\n"
         "|---|---|---|---|\n";
  for (int q = 0; q < kTapeQualityCount; ++q) {
    const auto quality = static_cast<TapeQuality>(q);
    const double delay = TapeOversampler::LowFrequencyDelay(quality);
    out << "| " << kQualityTitles[q] << " | " << SaturationFactor(quality) << " x the host's rate | "
        << VoicingFactor(quality) << " x | "
        << (q == 0 ? std::string("none") : Fixed(delay, 2) + " samples (" + Fixed(delay / 44.1, 3) + " ms at 44.1 kHz)")
        << " |\n";
  }
  out << "\n\"Standard\" is the model as it always was, bit for bit. \"High\" and \"Best\" change the rate in "
         "steps of two through polyphase IIR half-band filters (allpass pairs): a steep stage next to the host's "
         "rate (6 coefficients, flat to "
      << Fixed(TapeOversampler::kPassbandEdge * 44.1, 1)
      << " kHz at 44.1 kHz, 78 dB stopband) and gentle stages above it (2 coefficients, 67 dB and more). They need "
         "no look-ahead, so the plug-in reports no latency; their delay is their phase, a few samples at low "
         "frequencies as in the table, as with any equaliser that is not linear-phase. The filters between the curves are "
         "designed for the rate they run at and fitted to their host-rate response, so sound at normal levels "
         "stays within 0.1 dB of Standard below 10 kHz (a test checks it at 44.1, 48 and 96 kHz).\n\n"
         "Why oversampling and not antiderivative anti-aliasing: the driven 9 kHz test tone below reaches the erf "
         "with a peak of "
      << Fixed(amplitude, 2) << " (its level, the +12 dB and the pre-emphasis), where the curve is nearly a square "
         "wave whose harmonics fall slowly: the 3rd is "
      << Fixed(-ErfHarmonicDb(amplitude, 3), 0) << " dB below the fundamental, the 9th " << Fixed(-ErfHarmonicDb(amplitude, 9), 0)
      << " dB, the 19th " << Fixed(-ErfHarmonicDb(amplitude, 19), 0) << " dB, the 37th " << Fixed(-ErfHarmonicDb(amplitude, 37), 0)
      << " dB. First-order antiderivative anti-aliasing at the host's rate weakens the 3rd harmonic (27 kHz, "
         "folding to 17.1 kHz) by only "
      << Fixed(-AntiderivativeDb(27000, 44100), 0) << " dB, and its two-tap average takes "
      << Fixed(-TwoTapDb(10000, 44100), 1) << " dB off 10 kHz for every curve it is applied to ("
      << Fixed(-TwoTapDb(10000, 88200), 2)
      << " dB even at twice the rate). Oversampling by 2 leaves the 9th harmonic's alias in the band; running "
         "the saturation at 4 times the rate (High) makes the 19th the first to fold into it, at 8 times (Best) "
         "the 37th. The soft clip sees the de-emphasised signal, whose harmonics are far weaker, and runs at half "
         "the saturation's rate. Each oversampled quality's cost against Standard is in docs/performance.md "
         "(`bench/tape_model_bench`).\n\n";
}

void WriteAliasing(std::ostream& out, const ModuleSession& session) {
  const std::vector<double> frequencies = AliasTestFrequencies();
  std::vector<std::vector<AliasPoint>> points;
  // points[q][f]: one vector per quality, each indexed like frequencies.
  for (int q = 0; q < kTapeQualityCount; ++q) points.push_back(MeasureAliasing(session, q, frequencies));
  out << "## Aliasing at 44.1 kHz\n\n"
         "A sine at "
      << Fixed(kAliasTestToneDbfs, 0) << " dBFS with \"Input level\" +" << Fixed(kAliasTestInputDb, 0)
      << " dB (output compensated, hiss off, deck \"Japan 15 IPS\", mono instance through the module), at the "
         "frequency of an analysis bin near each whole kilohertz. After 0.25 s of settling, 32768 samples are "
         "analysed: every component of the steady output falls on a bin, so the tone, its harmonics below "
         "22.05 kHz and everything else (the aliases) are told apart exactly. Each cell is the strongest alias in "
         "dB below the tone, and where it lies.\n\n"
         "| tone | Standard | High | Best |\n|---|---|---|---|\n";
  for (std::size_t f = 0; f < frequencies.size(); ++f) {
    // The tone column comes from Standard's measurement of each row.
    out << "| " << Kilohertz(points[0][f].toneHz);
    for (int q = 0; q < kTapeQualityCount; ++q) {
      const AliasPoint& p = points[static_cast<std::size_t>(q)][f];
      out << " | " << Fixed(p.worstAliasDb, 1) << " dB at " << Kilohertz(p.worstAliasHz);
    }
    out << " |\n";
  }
  // Depends on the ninth entry of AliasTestFrequencies being the 9 kHz tone.
  const std::size_t nine = 8;  // 9 kHz
  out << "\nThe 9 kHz figures: Standard " << Fixed(-points[0][nine].worstAliasDb, 1) << " dB, High "
      << Fixed(-points[1][nine].worstAliasDb, 1) << " dB (goal 40), Best " << Fixed(-points[2][nine].worstAliasDb, 1)
      << " dB (goal 60) between the fundamental and the strongest alias. Near the top of the band the "
         "oversampled qualities still alias: there the harmonics start just above the host's Nyquist frequency "
         "and pass the half-band filters' transition band.\n\n";
}

void WriteDeckResponses(std::ostream& out, const ModuleSession& session) {
  const std::vector<double> frequencies = {20, 30, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 12500, 15000};
  const std::vector<std::string> decks = DeckNames(session);
  // Indexed [deck][frequency], in the order DeckNames returns.
  const std::vector<std::vector<double>> at44 = MeasureDeckResponses(session, frequencies, 44100.0);
  const std::vector<std::vector<double>> at96 = MeasureDeckResponses(session, frequencies, 96000.0);
  out << "## Deck responses at 44.1 and 96 kHz\n\n"
         "The voicings were made at 44.1 kHz, and that response is every rate's reference: at other rates each "
         "filter is fitted to its 44.1 kHz response below 16 kHz (a deck without a high shelf of its own lends it "
         "to its low-pass). Small-signal magnitude in dB (an impulse at -60 dBFS through a mono instance, "
         "Standard, hiss off), at 44.1 kHz, and in brackets the difference at 96 kHz.\n\n| deck |";
  // From 1000 Hz up the headings use k with no decimals, except 12500, which shows as "12.5k".
  for (double hz : frequencies) out << " " << (hz >= 1000 ? Fixed(hz / 1000.0, hz == 12500 ? 1 : 0) + "k" : Fixed(hz, 0)) << " |";
  out << "\n|---|";
  for (std::size_t i = 0; i < frequencies.size(); ++i) out << "---|";
  out << "\n";
  // Starting at zero, this keeps the largest absolute difference between the rates over the whole
  // table.
  double worst = 0.0;
  for (std::size_t d = 0; d < decks.size(); ++d) {
    out << "| " << decks[d] << " |";
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
      const double difference = at96[d][i] - at44[d][i];
      worst = std::max(worst, std::fabs(difference));
      const std::string shown = Fixed(difference, 3);
      // Fixed writes the minus sign itself, and "+" is added only to nonzero positives. Example:
      // 0.0123 shows "(+0.012)", and -0.0004 rounds to "0.000" and shows "(0.000)".
      out << " " << Fixed(at44[d][i], 2) << " (" << (shown[0] == '-' || shown == "0.000" ? "" : "+") << shown << ") |";
    }
    out << "\n";
  }
  out << "\nThe largest difference between the rates in this table is " << Fixed(worst, 3)
      << " dB. Before, the 44.1 kHz designs ran unchanged at every rate, so at 96 kHz every voicing frequency "
         "sat 2.18 times higher (the 95 Hz shelf near 207 Hz) and a deck read up to 12 dB lower at 30 Hz.\n";
}

}  // namespace

int main(int argc, char** argv) {
  std::string outputPath;
  std::string modulePath = SPOOLEX_MODULE_PATH;
  // --module takes the next argument, and the first argument not starting with '-' is the output
  // path. A second path, an empty argument, any other option or a --module with no value prints
  // usage and exits with 2.
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--module" && i + 1 < argc) {
      modulePath = argv[++i];
    } else if (!argument.empty() && argument[0] != '-' && outputPath.empty()) {
      outputPath = argument;
    } else {
      std::cerr << "usage: spoolex_sound_report [OUT.md] [--module PATH]\n";
      return 2;
    }
  }
  try {
    Console::Setup(false);
    const ModuleSession session(modulePath);
    // The whole report is built in memory first, so the output file is opened only after every
    // measurement has finished.
    std::ostringstream out;
    out << "# Spoolex: sound at every rate, and the qualities\n\n"
           "Written by `spoolex_sound_report` (tools/sound; `cmake --build build --target sound_report` rewrites "
           "this file); `spoolex demo` draws the same measurements as deck-rates.png and aliasing.png.\n\n";
    WriteQualities(out);
    WriteAliasing(out, session);
    WriteDeckResponses(out, session);
    if (outputPath.empty()) {
      std::fputs(out.str().c_str(), Console::Out());
      return 0;
    }
    std::ofstream file(outputPath);
    file << out.str();
    // A failed open or write shows up when flushing and becomes a CommandError, exit code 1.
    if (!file.flush()) throw CommandError("cannot write " + outputPath);
  } catch (const CommandError& error) {
    std::cerr << "spoolex_sound_report: " << error.what() << "\n";
    return 1;
  }
  return 0;
}

/*
 * Turns measurements of the module into PNG line plots. Each writer builds one or two PlotPanels
 * and fills their series by calling the measurement functions with the session and deck or quality
 * settings. It then sets the axes and passes the panels to WritePlot, which turns a failed write
 * into a CommandError. The two magnitude plots size their vertical axis from the measured data;
 * the other plots use fixed ranges.
 */
#include "app/DemoPlots.h"

#include <algorithm>
#include <cmath>

#include "app/CommandError.h"
#include "app/LinePlot.h"
#include "app/ModuleMeasurements.h"
#include "app/ModuleSession.h"
#include "app/SoundMeasurements.h"

namespace {

constexpr double kSampleRate = 48000.0;
constexpr int kPlotWidth = 1000;

void WritePlot(const std::string& path, int panelHeight, const std::vector<PlotPanel>& panels) {
  if (!WritePlotPng(path, kPlotWidth, panelHeight, panels)) throw CommandError("cannot write " + path);
}

}  // namespace

void WriteFrequencyResponsePlot(const ModuleSession& session, const std::string& path) {
  const std::vector<double> frequencies = LogFrequencies(20.0, 20000.0, 160);
  PlotPanel panel;
  panel.title = "Spoolex deck voicings: small-signal frequency response (-60 dBFS, 48 kHz, hiss off)";
  panel.legendBottomRight = true;
  panel.x = {"frequency (Hz)", 20.0, 20000.0, true, 0.0,
             {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}, &FormatHertz};
  // Both bounds start at 0, so the vertical range always includes 0 dB.
  double lowest = 0.0;
  double highest = 0.0;
  for (const std::string& deck : DeckNames(session)) {
    const std::vector<double> magnitudes =
        MeasureMagnitudeDb(session, {"", {"Deck type=" + deck}}, frequencies, kSampleRate);
    lowest = std::min(lowest, *std::min_element(magnitudes.begin(), magnitudes.end()));
    highest = std::max(highest, *std::max_element(magnitudes.begin(), magnitudes.end()));
    panel.series.push_back({deck, frequencies, magnitudes});
  }
  const double step = 3.0;
  // The range snaps outward to 3 dB steps with one step of margin, and the bottom never goes below
  // -36 dB. For example, a lowest value of -7.2 gives floor(-2.4) * 3 - 3 = -12, and a highest of
  // 1.1 gives ceil(0.37) * 3 + 3 = 6.
  panel.y = {"magnitude (dB)", std::max(-36.0, std::floor(lowest / step) * step - step),
             std::ceil(highest / step) * step + step, false, step, {}, &FormatNumber};
  WritePlot(path, 620, {panel});
}

void WriteSaturationPlot(const ModuleSession& session, const std::string& path) {
  struct Setting {
    const char* label;
    InstanceSettings settings;
  };
  const std::vector<Setting> settings = {
      {"Japan 15 IPS, bias +0 dB", {"", {"Deck type=Japan 15 IPS", "Bias level=+0 dB"}}},
      {"Swiss 30 IPS, bias +3 dB", {"", {"Deck type=Swiss 30 IPS", "Bias level=+3 dB"}}},
      {"American 15 IPS, bias +6 dB", {"", {"Deck type=American 15 IPS", "Bias level=+6 dB"}}},
  };
  std::vector<double> inputDbs;
  // This gives 29 levels from -30 to +12 dB in 1.5 dB steps. The small tolerance keeps +12 despite
  // rounding in the repeated additions.
  for (double db = -30.0; db <= 12.0 + 1e-9; db += 1.5) inputDbs.push_back(db);

  PlotPanel level;
  level.title = "Spoolex saturation: 1 kHz sine, output level against input level";
  level.x = {"input level (dBFS, sine peak)", -30.0, 12.0, false, 6.0, {}, &FormatNumber};
  level.y = {"output level (dBFS, fundamental)", -36.0, 12.0, false, 6.0, {}, &FormatNumber};
  PlotPanel distortion;
  distortion.title = "Spoolex saturation: total harmonic distortion (harmonics 2 to 10)";
  // Both panels share the input-level axis, so their points line up.
  distortion.x = level.x;
  distortion.y = {"THD", 0.001, 100.0, true, 0.0, {0.001, 0.01, 0.1, 1, 10, 100}, &FormatPercent};

  for (const Setting& setting : settings) {
    const std::vector<SaturationPoint> points = MeasureSaturation(session, setting.settings, inputDbs, 1000.0, kSampleRate);
    PlotSeries out{setting.label, {}, {}};
    PlotSeries thd{setting.label, {}, {}};
    for (const SaturationPoint& point : points) {
      out.x.push_back(point.inputDb);
      out.y.push_back(point.outputDb);
      thd.x.push_back(point.inputDb);
      // Distortion is held at 1e-4 or more, which keeps every value above zero.
      thd.y.push_back(std::max(point.distortion, 1e-4));
    }
    level.series.push_back(out);
    distortion.series.push_back(thd);
  }
  level.series.push_back({"unity (output = input)", {-30.0, 12.0}, {-30.0, 12.0}, true});
  WritePlot(path, 480, {level, distortion});
}

void WriteAliasingPlot(const ModuleSession& session, const std::string& path) {
  const std::vector<double> frequencies = AliasTestFrequencies();
  PlotPanel panel;
  panel.title = "Spoolex qualities: strongest alias against input frequency (-6 dBFS sine, Input level +12 dB, 44.1 kHz)";
  panel.x = {"input frequency (Hz)", 1000.0, 20000.0, false, 1000.0, {}, &FormatHertz};
  panel.y = {"strongest alias (dB below the tone)", -140.0, 0.0, false, 20.0, {}, &FormatNumber};
  panel.legendBottomRight = true;
  const char* labels[] = {"Standard", "High", "Best"};
  // The loop index is both the quality passed to MeasureAliasing and the index into labels, so
  // labels[quality] names the quality measured.
  for (int quality = 0; quality < 3; ++quality) {
    PlotSeries series{labels[quality], {}, {}};
    for (const AliasPoint& point : MeasureAliasing(session, quality, frequencies)) {
      series.x.push_back(point.toneHz);
      // Aliases below -140 dB are drawn at -140, the bottom of the axis.
      series.y.push_back(std::max(point.worstAliasDb, -140.0));
    }
    panel.series.push_back(series);
  }
  // The two goal lines are flat at -40 and -60 dB and span the whole frequency axis.
  panel.series.push_back({"High's goal at 9 kHz (-40 dB)", {1000.0, 20000.0}, {-40.0, -40.0}, true});
  panel.series.push_back({"Best's goal at 9 kHz (-60 dB)", {1000.0, 20000.0}, {-60.0, -60.0}, true});
  WritePlot(path, 560, {panel});
}

void WriteDeckRatesPlot(const ModuleSession& session, const std::string& path) {
  const std::vector<double> frequencies = LogFrequencies(20.0, 20000.0, 120);
  const std::vector<std::string> decks = DeckNames(session);
  PlotPanel panel;
  panel.title = "Spoolex decks at 44.1 kHz (solid) and 96 kHz (dashed): small-signal response (-60 dBFS, hiss off)";
  panel.legendBottomRight = true;
  panel.x = {"frequency (Hz)", 20.0, 20000.0, true, 0.0, {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000}, &FormatHertz};
  double lowest = 0.0;
  double highest = 0.0;
  const double rates[] = {44100.0, 96000.0};
  for (int r = 0; r < 2; ++r) {
    // responses[d] is read for each name in decks, so this relies on one response per deck, in the
    // same order.
    const std::vector<std::vector<double>> responses = MeasureDeckResponses(session, frequencies, rates[r]);
    for (std::size_t d = 0; d < decks.size(); ++d) {
      lowest = std::min(lowest, *std::min_element(responses[d].begin(), responses[d].end()));
      highest = std::max(highest, *std::max_element(responses[d].begin(), responses[d].end()));
      // Only the 44.1 kHz series carry the deck names, so each deck is named just once.
      panel.series.push_back({r == 0 ? decks[d] : "", frequencies, responses[d], r == 1});
    }
  }
  const double step = 3.0;
  panel.y = {"magnitude (dB)", std::max(-36.0, std::floor(lowest / step) * step - step),
             std::ceil(highest / step) * step + step, false, step, {}, &FormatNumber};
  WritePlot(path, 620, {panel});
}

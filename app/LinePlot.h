#pragma once

#include <cairo.h>

#include <string>
#include <vector>

// One curve; one without a label stays out of the legend. Curves take the palette's colours in
// turn, so the ninth has the first one's colour.
struct PlotSeries {
  std::string label;
  std::vector<double> x;
  std::vector<double> y;
  bool dashed = false;
};

// An axis: range, linear steps or log decades, tick labels.
struct PlotAxis {
  std::string label;
  double minimum = 0.0;
  double maximum = 1.0;
  bool logarithmic = false;
  double step = 1.0;                  // linear axes: a tick every step
  std::vector<double> logTicks;       // log axes: where the labelled ticks are
  std::string (*format)(double) = nullptr;
};

struct PlotPanel {
  std::string title;
  PlotAxis x;
  PlotAxis y;
  std::vector<PlotSeries> series;
  bool legendBottomRight = false;  // else top left
};

// Draws a panel (frame, grid, ticks, labels, curves, legend) into the
// rectangle of a cairo context; curves are clipped to the plotting area.
void DrawPlotPanel(cairo_t* cr, double left, double top, double width, double height, const PlotPanel& panel);

// Panels stacked top to bottom in one PNG; false when it cannot be written.
bool WritePlotPng(const std::string& path, int width, int panelHeight, const std::vector<PlotPanel>& panels);

// Tick texts.
std::string FormatHertz(double hertz);
std::string FormatNumber(double value);
std::string FormatPercent(double percent);

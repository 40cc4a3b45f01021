/*
 * Draws line plots with cairo. Each panel gets a grid with tick labels, a frame, a title and axis
 * labels, its series clipped to the plot area, and a legend; WritePlotPng stacks panels of equal
 * height into one PNG on white. Fraction maps a value linearly or by log10 onto 0..1 of an axis,
 * and y is flipped so that larger values sit higher. Curves and legend rows both take their colour
 * from the palette by series index, so each swatch matches its curve.
 */
#include "app/LinePlot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/PlotFont.h"

namespace {

// These margins leave room for tick labels and axis labels around the plot area: a 900 by 400
// panel keeps an area 810 wide and 316 high.
constexpr double kMarginLeft = 70.0;
constexpr double kMarginRight = 20.0;
constexpr double kMarginTop = 36.0;
constexpr double kMarginBottom = 48.0;

struct Rgb {
  double r, g, b;
};
// Distinguishable on white, in the order series are drawn.
constexpr Rgb kPalette[] = {{0.12, 0.47, 0.71}, {1.00, 0.50, 0.05}, {0.17, 0.63, 0.17}, {0.84, 0.15, 0.16},
                            {0.58, 0.40, 0.74}, {0.55, 0.34, 0.29}, {0.89, 0.47, 0.76}, {0.50, 0.50, 0.50}};

// Position of value along an axis, 0 at its minimum, 1 at its maximum.
double Fraction(const PlotAxis& axis, double value) {
  // Values at or below zero are clamped to 1e-300 so log10 stays finite; such points fall far
  // below the axis and are clipped when curves are drawn. For example, on a 20 to 20000 axis, 200
  // gives (2.301 − 1.301) / 3 = 1/3.
  if (axis.logarithmic) {
    return (std::log10(std::max(value, 1e-300)) - std::log10(axis.minimum)) /
           (std::log10(axis.maximum) - std::log10(axis.minimum));
  }
  return (value - axis.minimum) / (axis.maximum - axis.minimum);
}

std::vector<double> TicksOf(const PlotAxis& axis) {
  if (axis.logarithmic) return axis.logTicks;
  std::vector<double> ticks;
  // Ticks start at the first multiple of step at or above the minimum, and the 1e-9 slack keeps
  // rounding from dropping the end ticks. For example, -45 to 5 in steps of 10 gives -40, -30,
  // -20, -10 and 0.
  const double first = std::ceil(axis.minimum / axis.step - 1e-9) * axis.step;
  for (double value = first; value <= axis.maximum + 1e-9; value += axis.step) ticks.push_back(value);
  return ticks;
}

std::string TickText(const PlotAxis& axis, double value) { return axis.format ? axis.format(value) : FormatNumber(value); }

void ShowText(cairo_t* cr, const std::string& text, double x, double y, double alignX, double alignY) {
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // The bearings are subtracted so the ink box itself is aligned: alignX 0.5 centres the text on
  // x, and alignY 0 puts the top of the ink at y.
  cairo_move_to(cr, x - extents.width * alignX - extents.x_bearing, y - extents.height * alignY - extents.y_bearing);
  cairo_show_text(cr, text.c_str());
}

void DrawGrid(cairo_t* cr, const PlotPanel& panel, double left, double top, double width, double height) {
  cairo_set_font_size(cr, 12.0);
  for (const double tick : TicksOf(panel.x)) {
    const double x = left + Fraction(panel.x, tick) * width;
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_move_to(cr, x, top);
    cairo_line_to(cr, x, top + height);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    // X tick labels are centred 6 px below the frame; y tick labels end 8 px left of it and are
    // centred on their line.
    ShowText(cr, TickText(panel.x, tick), x, top + height + 6.0, 0.5, 0.0);
  }
  for (const double tick : TicksOf(panel.y)) {
    const double y = top + (1.0 - Fraction(panel.y, tick)) * height;
    cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
    cairo_move_to(cr, left, y);
    cairo_line_to(cr, left + width, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    ShowText(cr, TickText(panel.y, tick), left - 8.0, y, 1.0, 0.5);
  }
}

void DrawLabels(cairo_t* cr, const PlotPanel& panel, double left, double top, double width, double height) {
  cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
  cairo_set_font_size(cr, 15.0);
  ShowText(cr, panel.title, left + width / 2.0, top - 12.0, 0.5, 1.0);
  cairo_set_font_size(cr, 13.0);
  ShowText(cr, panel.x.label, left + width / 2.0, top + height + 40.0, 0.5, 1.0);
  cairo_save(cr);
  // The y label is turned a quarter turn counter-clockwise about a point 52 px left of the plot,
  // and the restore undoes that transform.
  cairo_translate(cr, left - 52.0, top + height / 2.0);
  cairo_rotate(cr, -M_PI / 2.0);
  ShowText(cr, panel.y.label, 0.0, 0.0, 0.5, 0.5);
  cairo_restore(cr);
}

void DrawCurves(cairo_t* cr, const PlotPanel& panel, double left, double top, double width, double height) {
  cairo_save(cr);
  cairo_rectangle(cr, left, top, width, height);
  // Clipping keeps points outside an axis's range from drawing into the margins and labels.
  cairo_clip(cr);
  cairo_set_line_width(cr, 2.0);
  for (std::size_t s = 0; s < panel.series.size(); ++s) {
    const PlotSeries& series = panel.series[s];
    const Rgb colour = kPalette[s % std::size(kPalette)];
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    const double dash[] = {6.0, 4.0};
    // Dashed series use 6 px on and 4 px off, and a count of 0 draws solid; dashing is reset after
    // the loop so the legend's swatches come out solid.
    cairo_set_dash(cr, dash, series.dashed ? 2 : 0, 0.0);
    for (std::size_t i = 0; i < series.x.size(); ++i) {
      const double x = left + Fraction(panel.x, series.x[i]) * width;
      // series.y is read at each index of series.x, so it needs at least as many points.
      const double y = top + (1.0 - Fraction(panel.y, series.y[i])) * height;
      if (i == 0) {
        cairo_move_to(cr, x, y);
      } else {
        cairo_line_to(cr, x, y);
      }
    }
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0.0);
  cairo_restore(cr);
}

void DrawLegend(cairo_t* cr, const PlotPanel& panel, double left, double top, double width, double height) {
  cairo_set_font_size(cr, 12.0);
  double widest = 0.0;
  for (const PlotSeries& series : panel.series) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, series.label.c_str(), &extents);
    widest = std::max(widest, extents.x_advance);
  }
  const double rowHeight = 17.0;
  // The box is as wide as the widest label's advance plus 44 px for the swatch and padding; only
  // labelled series add a row.
  const double boxWidth = widest + 44.0;
  const auto rows = std::count_if(panel.series.begin(), panel.series.end(),
                                  [](const PlotSeries& series) { return !series.label.empty(); });
  const double boxHeight = rowHeight * static_cast<double>(rows) + 8.0;
  if (panel.legendBottomRight) {
    // This places the box's right and bottom edges 10 px inside the plot's corner, just as the
    // default places its top-left corner 10 px in.
    left += width - boxWidth - 20.0;
    top += height - boxHeight - 20.0;
  }
  // The white fill is 85% opaque, so curves under the legend stay faintly visible.
  cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, 0.85);
  cairo_rectangle(cr, left + 10.0, top + 10.0, boxWidth, boxHeight);
  cairo_fill(cr);
  int row = 0;
  for (std::size_t s = 0; s < panel.series.size(); ++s) {
    if (panel.series[s].label.empty()) continue;  // drawn, but not in the legend
    const Rgb colour = kPalette[s % std::size(kPalette)];
    const double y = top + 22.0 + rowHeight * static_cast<double>(row++);
    cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
    cairo_set_line_width(cr, 2.0);
    cairo_move_to(cr, left + 16.0, y);
    cairo_line_to(cr, left + 40.0, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    ShowText(cr, panel.series[s].label, left + 46.0, y, 0.0, 0.5);
  }
}

}  // namespace

std::string FormatNumber(double value) {
  char text[32];
  // Values within 1e-9 of zero print as 0, so stepped ticks do not show "-0" or tiny leftovers
  // such as 1e-17; %g keeps six significant digits.
  std::snprintf(text, sizeof text, "%g", std::fabs(value) < 1e-9 ? 0.0 : value);
  return text;
}

std::string FormatHertz(double hertz) {
  // For example, 2000 gives "2k", 1500 gives "1.5k" and 500 gives "500".
  return hertz >= 1000.0 ? FormatNumber(hertz / 1000.0) + "k" : FormatNumber(hertz);
}

std::string FormatPercent(double percent) { return FormatNumber(percent) + "%"; }

void DrawPlotPanel(cairo_t* cr, double left, double top, double width, double height, const PlotPanel& panel) {
  const double plotLeft = left + kMarginLeft;
  const double plotTop = top + kMarginTop;
  const double plotWidth = width - kMarginLeft - kMarginRight;
  const double plotHeight = height - kMarginTop - kMarginBottom;
  // When PlotFontFace gives null, cairo's current font face stays.
  if (cairo_font_face_t* face = PlotFontFace()) cairo_set_font_face(cr, face);
  cairo_set_line_width(cr, 1.0);
  // The grid is drawn first so that the frame, curves and legend cover it, and the legend comes
  // last, over the curves.
  DrawGrid(cr, panel, plotLeft, plotTop, plotWidth, plotHeight);
  cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
  cairo_rectangle(cr, plotLeft, plotTop, plotWidth, plotHeight);
  cairo_stroke(cr);
  DrawLabels(cr, panel, plotLeft, plotTop, plotWidth, plotHeight);
  DrawCurves(cr, panel, plotLeft, plotTop, plotWidth, plotHeight);
  DrawLegend(cr, panel, plotLeft, plotTop, plotWidth, plotHeight);
}

bool WritePlotPng(const std::string& path, int width, int panelHeight, const std::vector<PlotPanel>& panels) {
  // The image is the panel height times the number of panels; panel p is drawn starting p panel
  // heights down. The surface and context are destroyed whether or not the PNG was written.
  const int height = panelHeight * static_cast<int>(panels.size());
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
  cairo_paint(cr);
  for (std::size_t p = 0; p < panels.size(); ++p) {
    DrawPlotPanel(cr, 0.0, static_cast<double>(panelHeight) * static_cast<double>(p), width, panelHeight, panels[p]);
  }
  cairo_destroy(cr);
  const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written;
}

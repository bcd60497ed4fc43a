#pragma once
// The charts of the report page: horizontal bar charts drawn as inline SVG
// from the figures, one row per label and one bar per series in it, with a
// zero line and a scale. Every text is placed by character count in a
// monospace font at a width no font of that kind exceeds, so labels, scale
// and legend never run into each other whatever the data: rows are a fixed
// height apart, the label column is as wide as the longest label, and the
// scale has only as many marks as its widest text allows.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::exporter {

struct ChartSeries {
  std::string name;       // the legend text (no legend for a single series)
  std::string css_class;  // the class that colors its bars
};

struct ChartRow {
  std::string label;                          // UTF-8
  std::vector<std::optional<double>> values;  // one per series; none: no bar
};

// An <svg> element with `title` as its accessible name (id `id`), values
// in dollars; each bar carries its label, series and amount as a tooltip.
std::string bar_chart_svg(std::string_view id, std::string_view title,
                          const std::vector<ChartSeries>& series,
                          const std::vector<ChartRow>& rows);

}  // namespace qx::exporter

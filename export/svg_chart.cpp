#include "export/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "export/page_text.h"

namespace qx::exporter {

namespace {

// Geometry in CSS pixels. The font is 12 px monospace (the page's style
// sheet); no monospace face is wider than 0.62 em a character.
constexpr double kWidth = 560;
constexpr double kCharWidth = 7.5;
constexpr double kLegendHeight = 24;
constexpr double kBarHeight = 11;
constexpr double kBarGap = 2;
constexpr double kRowPadding = 5;
constexpr double kScaleHeight = 26;
constexpr double kLabelGap = 8;
constexpr double kScaleGap = 12;  // between two scale texts
constexpr int kMostMarks = 7;

std::string px(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", v);
  std::string s = buf;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s == "-0" ? "0" : s;
}

double text_width(std::string_view utf8) {
  return static_cast<double>(text_length(utf8)) * kCharWidth;
}

// 1, 2 or 5 times a power of ten, not below `raw`.
double nice_step(double raw) {
  const double p = std::pow(10.0, std::floor(std::log10(raw)));
  const double f = raw / p;
  return (f <= 1 ? 1 : f <= 2 ? 2 : f <= 5 ? 5 : 10) * p;
}

struct Scale {
  double lo = 0, hi = 1;  // the values at the ends of the plot
  double step = 1;
  std::vector<double> marks;
  std::vector<std::string> texts;
  double widest = 0;
};

// The plot runs from the lowest value to the highest (0 included), marked at
// the multiples of the smallest step (1, 2 or 5 times a power of ten; at most
// seven marks) whose texts fit side by side in `room`, the width left for the
// plot and the halves of the texts at its ends.
Scale choose_scale(double lo, double hi, double room) {
  lo = std::min(lo, 0.0);
  hi = std::max(hi, 0.0);
  if (hi - lo < 0.01) hi = lo + 1;
  Scale s;
  for (int want = kMostMarks - 1; want >= 1; --want) {
    s = Scale{};
    s.lo = lo;
    s.hi = hi;
    s.step = std::max(nice_step((hi - lo) / want), 0.01);
    const int decimals = s.step >= 1 ? 0 : s.step >= 0.1 ? 1 : 2;
    const long first = std::lround(std::ceil(lo / s.step - 1e-9));
    const long last = std::lround(std::floor(hi / s.step + 1e-9));
    for (long k = first; k <= last; ++k) {
      s.marks.push_back(k == 0 ? 0.0 : static_cast<double>(k) * s.step);
      s.texts.push_back(scale_figure(s.marks.back(), decimals));
      s.widest = std::max(s.widest, text_width(s.texts.back()));
    }
    const double spacing = s.step / (hi - lo) * (room - s.widest);
    if (spacing >= s.widest + kScaleGap) break;
  }
  return s;
}

void text(std::string& out, double x, double y, std::string_view anchor, std::string_view cls,
          std::string_view utf8) {
  out += "<text x=\"" + px(x) + "\" y=\"" + px(y) + "\" text-anchor=\"" + std::string(anchor) +
         "\" class=\"" + std::string(cls) + "\">" + html_escape(utf8) + "</text>";
}

void line(std::string& out, double x1, double y1, double x2, double y2, std::string_view cls) {
  out += "<line x1=\"" + px(x1) + "\" y1=\"" + px(y1) + "\" x2=\"" + px(x2) + "\" y2=\"" + px(y2) +
         "\" class=\"" + std::string(cls) + "\"/>";
}

}  // namespace

std::string bar_chart_svg(std::string_view id, std::string_view title,
                          const std::vector<ChartSeries>& series,
                          const std::vector<ChartRow>& rows) {
  const size_t n_series = std::max<size_t>(1, series.size());
  double lo = 0, hi = 0, label_width = 0;
  for (const ChartRow& r : rows) {
    label_width = std::max(label_width, text_width(r.label));
    for (const auto& v : r.values)
      if (v && std::isfinite(*v)) {
        lo = std::min(lo, *v);
        hi = std::max(hi, *v);
      }
  }
  const double plot_left_room = label_width + kLabelGap;
  const Scale scale = choose_scale(lo, hi, kWidth - plot_left_room);
  const double x0 = plot_left_room + scale.widest / 2;
  const double x1 = kWidth - scale.widest / 2;
  const auto x_of = [&](double v) {
    return x0 + (v - scale.lo) / (scale.hi - scale.lo) * (x1 - x0);
  };

  const bool legend = series.size() > 1;
  const double top = legend ? kLegendHeight : 4;
  const double pitch = 2 * kRowPadding + static_cast<double>(n_series) * kBarHeight +
                       static_cast<double>(n_series - 1) * kBarGap;
  const double plot_bottom = top + pitch * static_cast<double>(rows.size());
  const double height = plot_bottom + kScaleHeight;

  std::string out;
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"chart\" viewBox=\"0 0 " + px(kWidth) +
         " " + px(height) + "\" width=\"" + px(kWidth) + "\" height=\"" + px(height) +
         "\" role=\"img\" aria-labelledby=\"" + std::string(id) + "\">";
  out += "<title id=\"" + std::string(id) + "\">" + html_escape(title) + "</title>";

  if (legend) {
    double x = plot_left_room;
    for (const ChartSeries& s : series) {
      out += "<rect x=\"" + px(x) + "\" y=\"6\" width=\"12\" height=\"12\" class=\"" + s.css_class +
             "\"/>";
      text(out, x + 18, 16, "start", "legend", s.name);
      x += 18 + text_width(s.name) + 24;
    }
  }

  // The scale: a grid line and a text at each mark, the zero line darker.
  for (size_t i = 0; i < scale.marks.size(); ++i) {
    const double v = scale.marks[i];
    const double x = x_of(v);
    line(out, x, top, x, plot_bottom, v == 0 ? "zero" : "grid");
    text(out, x, plot_bottom + 16, "middle", "scale", scale.texts[i]);
  }

  const double zero = x_of(0);
  for (size_t r = 0; r < rows.size(); ++r) {
    const ChartRow& row = rows[r];
    const double row_top = top + pitch * static_cast<double>(r);
    text(out, plot_left_room - kLabelGap, row_top + pitch / 2 + 4, "end", "label", row.label);
    for (size_t k = 0; k < row.values.size() && k < n_series; ++k) {
      const auto& v = row.values[k];
      if (!v || !std::isfinite(*v)) continue;
      const double x = x_of(*v);
      double left = std::min(zero, x), width = std::fabs(x - zero);
      // A value that is not zero shows at least a hairline.
      if (*v != 0 && width < 1) {
        width = 1;
        if (*v < 0) left = zero - 1;
      }
      const double y = row_top + kRowPadding + static_cast<double>(k) * (kBarHeight + kBarGap);
      const std::string cls = k < series.size() ? series[k].css_class : "s1";
      std::string tip = row.label;
      if (k < series.size() && series.size() > 1) tip += ", " + series[k].name;
      tip += ": " + money_figure(*v);
      out += "<rect x=\"" + px(left) + "\" y=\"" + px(y) + "\" width=\"" + px(width) +
             "\" height=\"" + px(kBarHeight) + "\" class=\"" + cls + "\"><title>" +
             html_escape(tip) + "</title></rect>";
    }
  }
  out += "</svg>";
  return out;
}

}  // namespace qx::exporter

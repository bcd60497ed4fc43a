#pragma once
// The annualized change both report programs show: a value that became
// `ratio` times its base over `months` grows by the returned factor in twelve
// months at the same pace. Nothing when that has no real value (a negative
// ratio: a base that turned into a debt has no root) or months that are not
// above 0, so no figure built on it is ever NaN or infinite.
#include <cmath>
#include <optional>

namespace qx::reports {

inline std::optional<double> yearly_factor(double ratio, double months) {
  if (!(ratio >= 0) || !(months > 0)) return std::nullopt;
  const double f = std::pow(ratio, 12 / months);
  if (!std::isfinite(f)) return std::nullopt;
  return f;
}

// The factor as the percent change the reports show, and that percent as
// INT(factor * 10000 - 9999.5) / 100, rounded to cents.
inline std::optional<double> annual_percent(double ratio, double months) {
  const auto f = yearly_factor(ratio, months);
  if (!f) return std::nullopt;
  return *f * 100 - 100;
}
inline std::optional<double> rounded_annual_percent(double ratio, double months) {
  const auto f = yearly_factor(ratio, months);
  if (!f) return std::nullopt;
  return std::floor(*f * 10000 - 9999.5) / 100;
}

}  // namespace qx::reports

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

}  // namespace qx::reports

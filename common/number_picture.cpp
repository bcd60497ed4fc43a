#include "common/number_picture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qx {

namespace {

struct Field {
  size_t begin = 0, end = 0;  // characters of the picture it takes
  int positions = 0;          // integer positions: "#" and "," left of the point
  bool commas = false;
  bool point = false;
  int decimals = 0;
};

// The numeric field starting at `i`, if one does: a "#", or a "." followed
// by a "#". A comma belongs to the field only inside its integer part.
bool field_at(std::string_view p, size_t i, Field& f) {
  const auto at = [&](size_t k) { return k < p.size() ? p[k] : '\0'; };
  if (at(i) != '#' && !(at(i) == '.' && at(i + 1) == '#')) return false;
  f = Field{};
  f.begin = i;
  size_t j = i;
  while (at(j) == '#' || (at(j) == ',' && j > i && (at(j + 1) == '#' || at(j + 1) == ',' ||
                                                    at(j + 1) == '.'))) {
    if (at(j) == ',') f.commas = true;
    ++f.positions;
    ++j;
  }
  if (at(j) == '.') {
    f.point = true;
    ++j;
    while (at(j) == '#') {
      ++f.decimals;
      ++j;
    }
  }
  f.end = j;
  return true;
}

// round(a * 10^decimals) for a >= 0 as decimal digits, rounding half up on
// the value's 15 significant digits: what the figure reads as in decimal,
// so 1.005 gives 1.01 although its binary form lies a hair below.
std::string scaled_digits(double a, int decimals) {
  if (a == 0) return "0";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.14e", a);
  std::string mantissa;
  mantissa += buf[0];
  mantissa.append(buf + 2, 14);
  const int exponent = std::atoi(buf + 17);
  const int shift = exponent - 14 + decimals;
  if (shift >= 0) return mantissa + std::string(static_cast<size_t>(shift), '0');
  const int keep = 15 + shift;
  if (keep < 0) return "0";
  std::string head = mantissa.substr(0, static_cast<size_t>(keep));
  if (mantissa[static_cast<size_t>(keep)] >= '5') {
    size_t k = head.size();
    while (k > 0 && head[k - 1] == '9') head[--k] = '0';
    if (k == 0)
      head.insert(head.begin(), '1');
    else
      ++head[k - 1];
  }
  const size_t first = head.find_first_not_of('0');
  return first == std::string::npos ? "0" : head.substr(first);
}

std::string with_commas(const std::string& digits) {
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

std::string format_field(const Field& f, double value) {
  const bool negative = value < 0;
  std::string n = scaled_digits(std::fabs(value), f.decimals);
  const bool zero = n == "0";
  const size_t d = static_cast<size_t>(f.decimals);
  if (n.size() <= d) n.insert(0, d + 1 - n.size(), '0');
  std::string ints = n.substr(0, n.size() - d);
  const std::string frac = n.substr(n.size() - d);
  if (ints == "0") ints.clear();
  if (f.commas) ints = with_commas(ints);
  // A digit position in front of the point always shows at least a 0.
  if (ints.empty() && f.positions > 0) ints = "0";
  // A figure that rounds to zero prints without a sign: "-0.00" would show a
  // loss that is not there.
  std::string left = (negative && !zero ? "-" : "") + ints;
  std::string out = left;
  if (f.point) out += "." + frac;
  if (left.size() > static_cast<size_t>(f.positions)) return "%" + out;
  return std::string(static_cast<size_t>(f.positions) - left.size(), ' ') + out;
}

}  // namespace

std::string format_picture(std::string_view picture, std::span<const double> values) {
  std::string out;
  size_t next = 0;
  // A value that is not a number leaves its field blank, with the text that
  // belongs to it (a "%" after it): a column that cannot be computed shows
  // nothing rather than "nan" or "inf".
  bool blank = false;
  for (;;) {
    bool any_field = false;
    for (size_t i = 0; i < picture.size();) {
      Field f;
      if (!field_at(picture, i, f)) {
        out += blank ? ' ' : picture[i];
        ++i;
        continue;
      }
      any_field = true;
      if (next == values.size()) return out;
      const double v = values[next++];
      blank = !std::isfinite(v);
      out += blank ? std::string(f.end - f.begin, ' ') : format_field(f, v);
      i = f.end;
    }
    if (!any_field || next == values.size()) return out;
  }
}

std::string format_picture(std::string_view picture, std::initializer_list<double> values) {
  return format_picture(picture, std::span<const double>(values.begin(), values.size()));
}

std::string format_picture(std::string_view picture, double value) {
  return format_picture(picture, std::span<const double>(&value, 1));
}

}  // namespace qx

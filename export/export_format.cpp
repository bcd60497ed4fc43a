/*
 * Turns the stored bytes, doubles, singles and date serials into the text of the output files.
 * Money is first rounded to whole cents in a 64-bit integer, which callers can add up exactly
 * before printing, and the exact quotient works on integers throughout. No state is kept between
 * calls, so they need no order.
 */
#include "export/export_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/cp437.h"

namespace qx::exporter {

namespace {

void append_utf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    // Two bytes carry five and six bits: U+00E9 gives 0xC3 and 0xA9.
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    // Code page 437 lies wholly in the basic multilingual plane.
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

}  // namespace

std::string utf8_text(std::string_view cp437) {
  while (!cp437.empty() && (cp437.back() == ' ' || cp437.back() == '\0')) cp437.remove_suffix(1);
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) {
    const auto b = static_cast<uint8_t>(c);
    append_utf8(out, b == 0 ? U' ' : cp437_to_unicode(b));
  }
  return out;
}

namespace {

int64_t rounded(double scaled) {
  // Halves go up, toward positive infinity: 2.5 gives 3, but -2.5 gives -2.
  const double r = std::floor(scaled + 0.5);
  if (std::isnan(r)) return 0;
  // 2^63 is the first double beyond the range.
  if (r >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  // The lower end, -2^63, is itself a valid result, hence < here against >= above. Casting NaN or
  // a double out of range is undefined, so these tests must stay ahead of the cast.
  if (r < -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

}  // namespace

int64_t cents(double amount) { return rounded(amount * 100); }
int64_t thousandths(double quantity) { return rounded(quantity * 1000); }

std::string money_text(int64_t c) {
  const int64_t whole = c / 100;
  const int64_t part = c % 100;
  char buf[40];
  // The sign is written separately because the whole part can lose it: -50 splits into 0 and -50
  // and must read "-0.50". Dividing before negating keeps even the lowest int64_t in range.
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", c < 0 ? "-" : "",
                static_cast<long long>(whole < 0 ? -whole : whole),
                static_cast<long long>(part < 0 ? -part : part));
  return buf;
}

std::string quantity_text(double quantity) {
  const double q = std::floor(quantity * 1000 + 0.5) / 1000;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.3f", q == 0 ? 0.0 : q);
  return buf;
}

std::string single_text(float value) {
  // Never an exponent: the journal's amounts are plain decimals.
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
  return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0");
}

std::string decimal_quotient(int64_t numerator, int64_t denominator, int places) {
  const bool negative = numerator < 0;
  const uint64_t d = static_cast<uint64_t>(denominator);
  // Negating as unsigned also works for the lowest int64_t, whose positive counterpart does not
  // fit the signed type.
  const uint64_t n = negative ? 0 - static_cast<uint64_t>(numerator) : static_cast<uint64_t>(numerator);
  // The whole part and the decimals by long division, then rounded half up.
  uint64_t whole = n / d, decimals = 0, r = n % d, scale = 1;
  // Each turn yields one decimal. 1 / 8 to two places gives decimals 12 with remainder 4, which is
  // half of 8, so the result is 0.13.
  for (int i = 0; i < places; ++i) {
    r *= 10;
    decimals = decimals * 10 + r / d;
    r %= d;
    scale *= 10;
  }
  // The increment happens only when the remainder is at least half. If it fills the decimals, they
  // carry: 1999 / 1000 to two places has 99, which becomes 100, equal to scale, and the result is
  // 2.
  if (r >= d - r && ++decimals == scale) {
    ++whole;
    decimals = 0;
  }
  std::string out = std::to_string(whole);
  if (decimals != 0) {
    std::string digits = std::to_string(decimals);
    // Restores the leading zeros that the number cannot hold: 1 / 20 to three places has decimals
    // 50, padded to "050" and then trimmed to give "0.05".
    digits.insert(0, static_cast<size_t>(places) - digits.size(), '0');
    out += "." + digits.substr(0, digits.find_last_not_of('0') + 1);
  }
  return negative && out != "0" ? "-" + out : out;
}

std::optional<CivilDate> calendar_date(DateSerial serial) {
  if (!is_date(serial)) return std::nullopt;
  CivilDate d = to_calendar(serial);
  if (d.day < 1) d.day = 1;
  if (d.day > month_length(d.year, d.month)) d.day = month_length(d.year, d.month);
  return d;
}

std::string iso_date(const CivilDate& d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::string iso_date(DateSerial serial) {
  const std::optional<CivilDate> d = calendar_date(serial);
  return d ? iso_date(*d) : std::string();
}

std::optional<CivilDate> lot_day(DateSerial purchase_date) {
  if (purchase_date > 0) return calendar_date(purchase_date);
  return CivilDate{1920, 1, 1};
}

}  // namespace qx::exporter

/*
 * Turns stored values into the text of the export. Text goes byte by byte through Unicode to
 * UTF-8, amounts are rounded before they are formatted, and date serials pass through
 * calendar_date, where a missing date is caught.
 */
#include "export/export_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/cp437.h"

namespace qx::exporter {

namespace {

void append_utf8(std::string& out, char32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    // U+00E9 takes this branch: 0xE9 >> 6 is 3, giving C3, and the low six bits give A9.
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
    // A NUL inside the text becomes a blank, so it cannot end up in the output.
    append_utf8(out, b == 0 ? U' ' : cp437_to_unicode(b));
  }
  return out;
}

// Halves go upward, not away from zero: 0.125 gives 13 cents but -0.125 gives -12.
int64_t cents(double amount) { return static_cast<int64_t>(std::floor(amount * 100 + 0.5)); }

std::string money_text(int64_t c) {
  const int64_t whole = c / 100;
  const int64_t part = c % 100;
  char buf[40];
  // The sign comes from c itself, since division truncates toward zero: -50 has a whole part of 0,
  // which would lose the minus of "-0.50".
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

std::optional<CivilDate> calendar_date(DateSerial serial) {
  // Written as a negated test so that a NaN also counts as no date.
  if (!(serial > 0)) return std::nullopt;
  CivilDate d = to_calendar(serial);
  if (d.day < 1) d.day = 1;
  // A day of 31 in a month of 30 days becomes 30.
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

}  // namespace qx::exporter

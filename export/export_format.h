#pragma once
// How the export writes the values of the data files as text: code page 437
// as UTF-8, money to the cent, quantities to the thousandth, prices and rates
// as the single they are stored as, and dates as ISO dates.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/dates.h"

namespace qx::exporter {

// The text in UTF-8 without its trailing blanks; a NUL byte counts as a blank.
std::string utf8_text(std::string_view cp437);

// Money rounded to the cent as the programs round, INT(x * 100 + 0.5), and
// written with two decimals ("-1234.50"); the whole cents for exact sums.
// Values beyond the range of whole cents (damaged records) are held at its
// ends, and NaN counts as 0.
int64_t cents(double amount);
std::string money_text(int64_t cents);
inline std::string money_text(double amount) { return money_text(cents(amount)); }
// A quantity rounded to the thousandth, INT(x * 1000 + 0.5), three decimals;
// the whole thousandths for exact sums.
int64_t thousandths(double quantity);
std::string quantity_text(double quantity);
// The shortest decimal that reads back as the same single ("60.5", "0.2").
std::string single_text(float value);

// The exact decimal of numerator / denominator (denominator above 0 and
// below 2^64 / 10),
// rounded to `places` decimals at most (up to 18), without trailing zeros
// ("12.5").
std::string decimal_quotient(int64_t numerator, int64_t denominator, int places);

// The calendar date of a date serial; none for no date (0 or less, or beyond
// the years that dates hold). The day is kept within its month for serials
// that the programs never write.
std::optional<CivilDate> calendar_date(DateSerial serial);
// "1993-03-29", or empty for no date.
std::string iso_date(const CivilDate& date);
std::string iso_date(DateSerial serial);
// The day a purchase counts from: its date, or for a lot without one (0 or
// less, which the reports count as bought before any date) the first day
// that dates can hold, 1920-01-01. None for a serial beyond the years that
// dates hold: the reports compare it as later than every date, so such a
// purchase never comes.
std::optional<CivilDate> lot_day(DateSerial purchase_date);

}  // namespace qx::exporter

#pragma once
// Dates as every program stores, compares, shows and reads them. A date is a
// date serial, the single (year - 1920) * 1000 + day of year; 0 or less is no
// date, and the years 1920 to 2059 are representable. It is shown in one of
// 16 formats (order M, D, Y or B of the parts, separator - / . or ,) and
// typed as six digits in the same order.
#include <string>
#include <string_view>

#include "common/input_block.h"
#include "platform/clock.h"

namespace qx {

class Runtime;
class SetupRecord;
enum class ProgramId;

using DateSerial = float;

// Whether a serial is a date of the years 1920 to 2059. Any other value (0
// or less, 140000 and above, not a number), as a file may hold it, is no
// date: it shows blank, converts to the calendar as 0 does, has no next day
// (0) and no months elapsed to or from it.
bool is_date(DateSerial serial);

// February has 29 days when the year index (year - 1920) is divisible by 4.
bool leap_year(int year);
int month_length(int year, int month);

// Calendar dates with full years. A day of year beyond the end of the year
// stays in December (a day 0 shows as January 0): such serials are never
// written by the programs, and the conversion must not run off the months.
CivilDate to_calendar(DateSerial serial);
DateSerial to_serial(const CivilDate& date);

// Today from the clock.
DateSerial today(const Clock& clock);

inline constexpr char kDefaultDateOrder = 'M';
inline constexpr char kDefaultDateSeparator = '-';
bool valid_date_order(char order);
bool valid_date_separator(char separator);

// The 13-character date text: two spaces, the 9-character date, two spaces;
// 13 spaces for no date (0 or less, 140000 or more, day of year above 366).
// An invalid order or separator is shown as the default.
std::string format_date(DateSerial serial, char order, char separator);
// The same with the program's setup record, whose invalid order or separator
// is replaced there by the default before use.
std::string format_date(DateSerial serial, SetupRecord& setup);

// "mmddyy" and so on: how dates are typed in an order (an invalid order is M).
std::string_view typed_format_name(char order);

// Six typed characters as a date in `order`; a two-digit year at or above
// `pivot` is 19yy, below it 20yy.
enum class DateFault { kNone, kNotSixDigits, kImproperDate };
struct ParsedDate {
  DateFault fault = DateFault::kNone;
  DateSerial serial = 0;
};
ParsedDate parse_date(std::string_view six, char order, int pivot);

// How a program asks for a date: the catalog and quote programs write the
// whole prompt on row 24 and take 19yy from 60 on; the transaction program
// adds a format hint to the caller's question with an example line on row 24,
// takes 19yy from 40 on and warns about a date after today.
enum class DatePrompt { kRow24, kQuestion };
struct DateEntryStyle {
  DatePrompt prompt;
  int century_pivot;
};
DateEntryStyle date_entry_style(ProgramId id);

struct DateResult {
  DateSerial serial = 0;
  int length = 0;  // as the input block returns it: 0 Enter alone, -1 Esc
  bool esc = false;
  bool entered() const { return length > 0 && !esc; }
};

// Reads a date in the program's style, looping on faults until a valid date
// is typed or the entry is abandoned. kResume continues on the text of the
// previous entry, without a prompt, after a caller's own message.
DateResult date_entry(Runtime& rt, EntryStart start = EntryStart::kNew);
DateResult date_entry(Runtime& rt, const DateEntryStyle& style,
                      EntryStart start = EntryStart::kNew);

// The following day (0 for no date).
DateSerial next_day(DateSerial serial);
// Months from `earlier` to `later` with a fraction of the month reached; 0
// when either is no date or they are in the wrong order.
float elapsed_months(DateSerial earlier, DateSerial later);
// The same with `later` already in calendar form, for many dates against one.
float elapsed_months(DateSerial earlier, DateSerial later, const CivilDate& later_date);

}  // namespace qx

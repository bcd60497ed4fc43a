/*
 * Converts between date serials, calendar dates, typed digits and the text shown on screens. A
 * serial is a float holding 1000 times the years since 1920 plus the day of the year, so 4 January
 * 1991 is 71004; 0 stands for no date. Stored serials may hold other numbers, so is_date() is
 * tested before a float is turned into an int. Typed dates go from the input block through
 * parse_date() to to_serial(), and date_entry() repeats this until a date is accepted or the entry
 * ends without one.
 */
#include "common/dates.h"

#include <algorithm>
#include <cmath>

#include "common/runtime.h"
#include "datafiles/setup_record.h"

namespace qx {

namespace {

constexpr int kBaseYear = 1920;
constexpr float kNoDateFrom = 140000.0f;  // year 2060 on
constexpr const char* kMonthNames[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                         "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

// Whole part of serial / 1000, as the formatter and next day split a date.
// Only for a date (is_date), whose year index an int holds.
int year_index_floor(DateSerial serial) { return static_cast<int>(std::floor(serial / 1000.0f)); }

// Keeps the last two digits, so 104 gives "04". `n` must not be negative, or the characters fall
// below '0'.
std::string two_digits(int n) {
  return {static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

bool shows_date(DateSerial serial) {
  if (!is_date(serial)) return false;
  // The year is split off by rounding down, so 71600 leaves day 600 and is not shown.
  // to_calendar() rounds to the nearest year and would take the same serial into 1992.
  const float day_of_year = serial - 1000.0f * static_cast<float>(year_index_floor(serial));
  return day_of_year <= 366.0f;
}

}  // namespace

// The first serial that counts is 1, for 1 January 1920. A NaN fails both comparisons and is no
// date either.
bool is_date(DateSerial serial) { return serial > 0 && serial < kNoDateFrom; }

// Plain steps of four years are enough for the serials that is_date() accepts, 1920 to 2059: the
// one century year among them, 2000, is a leap year.
bool leap_year(int year) { return ((year - kBaseYear) % 4 + 4) % 4 == 0; }

int month_length(int year, int month) {
  static constexpr int kLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month == 2 && leap_year(year)) return 29;
  // Month 0 wraps to December and 13 to January, so a wrong month still gets a length. Callers
  // that must refuse such months test them first, as parse_date() does.
  return kLengths[(month - 1 + 12) % 12];
}

CivilDate to_calendar(DateSerial serial) {
  // A stored serial may hold any number; one of no date converts as 0 does
  // (a year index beyond an int's range would not convert at all).
  if (!is_date(serial)) serial = 0;
  // Rounded to nearest, ties to even: rint, which the compiler inlines (the
  // report programs convert every lot's purchase date).
  const int year_index = static_cast<int>(std::rint(serial / 1000.0f));
  // A day of the year is at most 366, less than half of 1000, so rounding to the nearest finds the
  // right year: 71004 / 1000 gives 71 and leaves day 4.
  const int day = static_cast<int>(std::rint(serial - static_cast<float>(year_index) * 1000.0f));
  const int year = kBaseYear + year_index;
  // Days before each month. A day beyond the year stays in December, one not
  // above 0 in January.
  static constexpr int kBefore[2][12] = {
      {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
      {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335}};
  const int* before = kBefore[leap_year(year) ? 1 : 0];
  // The month is the last one that begins before the day. No month is
  // longer than 31 days and the months before December are at most 7 days
  // short of 31 each taken together, so day / 31 falls on it or on the
  // month before.
  int month = day <= 0 ? 1 : std::min(12, (day - 1) / 31 + 1);
  // Day 60 starts from the guess (60 - 1) / 31 + 1 = 2. In a common year March begins after day
  // 59, so the month becomes 3 and the date 1 March; in a leap year it begins after day 60 and the
  // date stays 29 February. The test for 12 comes first because `before` has no entry after
  // December.
  if (month < 12 && day > before[month]) ++month;
  // Serial 0 comes out as day 0 of January 1920, so callers test for a date before they use the
  // result.
  return {year, month, day - before[month - 1]};
}

// Adds the lengths of the months before the date: 4 March 1992 is 31 + 29 + 4 = 64, serial 72064.
// The day and month are not checked here; parse_date() does so before it calls.
DateSerial to_serial(const CivilDate& date) {
  int day_of_year = date.day;
  for (int m = 1; m < date.month && m <= 12; ++m) day_of_year += month_length(date.year, m);
  return static_cast<float>(date.year - kBaseYear) * 1000.0f + static_cast<float>(day_of_year);
}

DateSerial today(const Clock& clock) { return to_serial(clock.today()); }

bool valid_date_order(char order) {
  return order == 'M' || order == 'D' || order == 'Y' || order == 'B';
}

bool valid_date_separator(char separator) {
  return separator == '-' || separator == '/' || separator == '.' || separator == ',';
}

std::string format_date(DateSerial serial, char order, char separator) {
  // The text is 13 characters wide with or without a date, so columns keep their alignment: two
  // blanks, nine characters of date, two blanks.
  std::string text(13, ' ');
  if (!shows_date(serial)) return text;
  if (!valid_date_order(order)) order = kDefaultDateOrder;
  if (!valid_date_separator(separator)) separator = kDefaultDateSeparator;
  const CivilDate d = to_calendar(serial);
  // The sum is the year less 1900: 1991 gives 91, and 2005 gives 105, cut to 05.
  const std::string yy = two_digits((d.year - kBaseYear + 20) % 100);
  const std::string dd = two_digits(d.day);
  const std::string mmm = kMonthNames[d.month - 1];
  const std::string s(1, separator);
  std::string date;
  switch (order) {
    case 'D': date = dd + s + mmm + s + yy; break;
    case 'Y': date = yy + s + mmm + s + dd; break;
    case 'B': date = yy + s + dd + s + mmm; break;
    default: date = mmm + s + dd + s + yy; break;
  }
  text.replace(2, 9, date);
  return text;
}

std::string format_date(DateSerial serial, SetupRecord& setup) {
  // The record is repaired only when there is a date to show.
  if (!shows_date(serial)) return std::string(13, ' ');
  // The two repairs change the caller's record, one half of the format at a time. The second reads
  // the separator back from the record, so it keeps what the first has just set.
  if (!valid_date_separator(setup.date_separator()))
    setup.set_date_format(setup.date_order(), kDefaultDateSeparator);
  if (!valid_date_order(setup.date_order()))
    setup.set_date_format(kDefaultDateOrder, setup.date_separator());
  return format_date(serial, setup.date_order(), setup.date_separator());
}

// An unknown order counts as month first, as it does in parse_date() and example_line(); the three
// must agree, or the prompt would ask for digits that are read differently.
std::string_view typed_format_name(char order) {
  switch (order) {
    case 'D': return "ddmmyy";
    case 'Y': return "yymmdd";
    case 'B': return "yyddmm";
    default: return "mmddyy";
  }
}

ParsedDate parse_date(std::string_view six, char order, int pivot) {
  if (six.size() != 6) return {DateFault::kNotSixDigits, 0};
  for (char c : six)
    if (c < '0' || c > '9') return {DateFault::kNotSixDigits, 0};
  const int a = (six[0] - '0') * 10 + (six[1] - '0');
  const int b = (six[2] - '0') * 10 + (six[3] - '0');
  const int c = (six[4] - '0') * 10 + (six[5] - '0');
  int month = a, day = b, yy = c;
  switch (order) {
    case 'D': day = a, month = b, yy = c; break;
    case 'Y': yy = a, month = b, day = c; break;
    case 'B': yy = a, day = b, month = c; break;
    default: break;
  }
  // The first branch gives 1900 + yy, the second 2000 + yy. With pivot 60, 91 is 1991 and 59 is
  // 2059. The pivot must lie between 20 and 60: outside that range some typed years would give
  // serials that is_date() refuses.
  const int year = kBaseYear + (yy >= pivot ? yy - 20 : yy + 80);
  // The month is tested before month_length() is called, since that would wrap a wrong month
  // instead of refusing it.
  if (month < 1 || month > 12 || day < 1 || day > month_length(year, month))
    return {DateFault::kImproperDate, 0};
  return {DateFault::kNone, to_serial({year, month, day})};
}

// The pivots differ for typed years 40 to 59: 50 is 1950 in the trade program and 2050 elsewhere.
// The question style also makes date_entry() ask about dates after today.
DateEntryStyle date_entry_style(ProgramId id) {
  if (id == ProgramId::kTrade) return {DatePrompt::kQuestion, 40};
  return {DatePrompt::kRow24, 60};
}

namespace {

constexpr std::string_view kImproperDate = "Improper month, day or year";

std::string_view example_line(char order) {
  switch (order) {
    case 'D': return "040191 for 4 Jan. 1991.";
    case 'Y': return "910104 for 1991-JAN-04.";
    case 'B': return "910401 for 1991-04-JAN.";
    default: return "010491 for Jan. 4, 1991.";
  }
}

void write_prompt(Console& con, DatePrompt prompt, char order) {
  const std::string format = std::string(typed_format_name(order)) + " format";
  if (prompt == DatePrompt::kRow24) {
    con.prompt(24, 1, " Enter the date here, as six consecutive digits in " + format + ".");
    return;
  }
  con.print(" (6 digits, " + format + "):");
  VideoMemory& v = con.video();
  // The example on row 24 moves the cursor, so the place after the question is kept and restored
  // for the input that follows.
  const int row = v.row(), col = v.col();
  con.prompt(24, 2, "For example: enter " + std::string(example_line(order)));
  con.locate(row, col);
}

// A date after today in the transaction program: true when the user accepts it.
bool accept_future_date(Console& con) {
  // The warning stays until the first key, when fresh_read() blanks it; a wrong key puts its own
  // message there and the wait goes on.
  con.show_message("WARNING: Unexpected date value");
  con.prompt(24, 2, {"Press ", "Enter", " to accept this date, or ", "Esc", " to change it."});
  VideoMemory& v = con.video();
  const int row = v.row(), col = v.col();
  for (;;) {
    con.show_cursor_at(row, col);
    con.fresh_read();
    if (con.esc() || con.key().first == kEnterCode) break;
    con.show_message(Console::kWrongKey);
  }
  con.clear_row(24);
  return !con.esc();
}

}  // namespace

DateResult date_entry(Runtime& rt, EntryStart start) {
  return date_entry(rt, date_entry_style(rt.id()), start);
}

DateResult date_entry(Runtime& rt, const DateEntryStyle& style, EntryStart start) {
  Console& con = rt.console();
  InputBlock& block = rt.input();
  const char order = rt.setup().date_order();  // anything but D, Y, B counts as M
  // Another start value writes no prompt, so the one from the first call must still be on the
  // screen.
  if (start == EntryStart::kNew) write_prompt(con, style.prompt, order);
  int length = block.entry(start, 6);
  for (;;) {
    DateResult result;
    result.length = length;
    result.esc = block.esc();
    // The entry ended without text: the caller gets the length and the Esc flag, and no serial is
    // set.
    if (length <= 0) return result;
    const ParsedDate p = parse_date(block.left(6), order, style.century_pivot);
    if (p.fault == DateFault::kNotSixDigits) {
      if (style.prompt == DatePrompt::kRow24)
        con.show_message("6 digits only, in proper format");
      else
        con.show_message("6 digits only, in " + std::string(typed_format_name(order)) + " format.");
    } else if (p.fault == DateFault::kImproperDate) {
      con.show_message(kImproperDate);
    } else if (style.prompt != DatePrompt::kQuestion || p.serial <= rt.today() ||
               accept_future_date(con)) {
      // Reached by a valid date in the row 24 style, by one not after today in the question style,
      // or by a later one that the user accepted. The conditions are tested in that order, so the
      // warning appears for future dates alone.
      result.serial = p.serial;
      return result;
    }
    // A fault or a refused future date leads here; the block takes up the entry again and the new
    // length is judged from the top of the loop.
    length = block.resume_entry();
  }
}

DateSerial next_day(DateSerial serial) {
  if (!is_date(serial)) return 0;
  const DateSerial s = serial + 1.0f;
  const int year_index = year_index_floor(s);
  const float day_of_year = s - 1000.0f * static_cast<float>(year_index);
  const float last = leap_year(kBaseYear + year_index) ? 366.0f : 365.0f;
  // Past the last day the serial jumps to day 1 of the next year: 71365 gives 72001, while 72365
  // gives 72366, as 1992 is a leap year. The last day of 2059 gives 140001, which is_date()
  // refuses.
  if (day_of_year > last) return static_cast<float>(year_index + 1) * 1000.0f + 1.0f;
  return s;
}

float elapsed_months(DateSerial earlier, DateSerial later) {
  return elapsed_months(earlier, later, to_calendar(later));
}

// `b` must be `later` already converted, which is not checked; a caller with one end date for many
// start dates can convert it once.
float elapsed_months(DateSerial earlier, DateSerial later, const CivilDate& b) {
  if (!is_date(earlier) || !is_date(later) || earlier > later) return 0;
  const CivilDate a = to_calendar(earlier);
  int months = 12 * (b.year - a.year) + (b.month - a.month);
  int days = b.day - a.day;
  int ref_year = b.year, ref_month = b.month;
  // The last month is not complete, so one month is turned back into days. From 20 January to 5
  // March 1991, 2 months and -15 days become 1 month and -15 + 28 = 13 days, with February as the
  // reference month.
  if (b.day < a.day) {
    --months;
    if (ref_month == 1) {
      ref_month = 12;
      --ref_year;
    } else {
      --ref_month;
    }
    days += month_length(ref_year, ref_month);
  }
  // The remaining days count as a share of the reference month: 1 + 13 / 28, about 1.46, in that
  // example. Without a borrow it is the month of the later date, so 5 January to 20 March 1991
  // gives 2 + 15 / 31.
  return static_cast<float>(months) +
         static_cast<float>(days) / static_cast<float>(month_length(ref_year, ref_month));
}

}  // namespace qx

/*
 * Checks the conversion between calendar dates and date serials, and the formatting, parsing and
 * arithmetic built on those serials. A serial is a float holding (year - 1920) * 1000 + day of the
 * year, so 1991-01-04 is 71 * 1000 + 4 = 71004. Nearly all tests run a table of literal cases and
 * stream the input into the failure message, which tells the failing row. They share no state, and
 * the tests of the clock and of the setup record build their own objects.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "common/dates.h"
#include "datafiles/setup_record.h"

namespace qx {
namespace {

TEST(DateSerial, FromAndToCalendarDates) {
  struct Case {
    CivilDate date;
    // These whole numbers are far below 2^24, so a float holds them exactly and EXPECT_EQ can
    // compare without a tolerance.
    float serial;
  } cases[] = {
      {{1991, 1, 4}, 71004},    {{1999, 12, 31}, 79365}, {{2000, 3, 1}, 80061},
      {{2000, 2, 29}, 80060},   {{2000, 12, 31}, 80366}, {{2059, 12, 31}, 139365},
      {{1960, 1, 1}, 40001},    {{1920, 1, 1}, 1},       {{1993, 3, 29}, 73088},
      {{1991, 3, 1}, 71060},    {{2039, 1, 1}, 119001},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_serial(c.date), c.serial) << c.date.year << "-" << c.date.month;
    const CivilDate back = to_calendar(c.serial);
    EXPECT_EQ(back.year, c.date.year) << c.serial;
    EXPECT_EQ(back.month, c.date.month) << c.serial;
    EXPECT_EQ(back.day, c.date.day) << c.serial;
  }
}

TEST(DateSerial, TheFirstAndLastDayOfEveryMonthInACommonAndALeapYear) {
  struct Year {
    int year;
    int lengths[12];
  } years[] = {{1993, {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}},
               {1996, {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}}};
  for (const Year& y : years) {
    int day_of_year = 0;
    for (int m = 1; m <= 12; ++m) {
      // Here day_of_year counts the days before month m, so adding a day of the month gives the
      // serial. For March 1996 it is 31 + 29 = 60, and March 1 is 76000 + 60 + 1 = 76061.
      const float start = static_cast<float>((y.year - 1920) * 1000 + day_of_year);
      const int length = y.lengths[m - 1];
      // The two ends of a month are where an error of one in the month table would show as the
      // neighbouring month.
      for (const int day : {1, length}) {
        const CivilDate d = to_calendar(start + static_cast<float>(day));
        EXPECT_EQ(d.year, y.year) << y.year << "-" << m << "-" << day;
        EXPECT_EQ(d.month, m) << y.year << "-" << m << "-" << day;
        EXPECT_EQ(d.day, day) << y.year << "-" << m << "-" << day;
      }
      day_of_year += length;
    }
  }
}

// Day 366 is accepted in a common year too. The 334 days before December leave 366 - 334 = 32,
// which is shown as it is and not carried into January.
TEST(DateSerial, DayOfYearPastTheEndStaysInDecember) {
  const CivilDate d = to_calendar(71366);  // 1991 has 365 days
  EXPECT_EQ(d.month, 12);
  EXPECT_EQ(d.day, 32);
  EXPECT_EQ(format_date(71366, 'M', '-'), "  DEC-32-91  ");
}

TEST(DateSerial, TodayFromTheClock) {
  EXPECT_EQ(today(FixedClock({1993, 3, 29})), 73088);
  EXPECT_EQ(today(FixedClock({2000, 12, 31})), 80366);
}

struct FormatCase {
  float serial;
  char order, separator;
  // Two spaces, nine characters of date and two spaces; the blank text for no date has the same
  // width.
  const char* text;  // the 13 characters
};

// Four orders times four separators: M is month-day-year, D day-month-year, Y year-month-day and B
// year-day-month.
TEST(FormatDate, TheSixteenFormats) {
  const FormatCase cases[] = {
      {73088, 'M', '-', "  MAR-29-93  "}, {73088, 'M', '/', "  MAR/29/93  "},
      {73088, 'M', '.', "  MAR.29.93  "}, {73088, 'M', ',', "  MAR,29,93  "},
      {73088, 'D', '-', "  29-MAR-93  "}, {73088, 'D', '/', "  29/MAR/93  "},
      {73088, 'D', '.', "  29.MAR.93  "}, {73088, 'D', ',', "  29,MAR,93  "},
      {73088, 'Y', '-', "  93-MAR-29  "}, {73088, 'Y', '/', "  93/MAR/29  "},
      {73088, 'Y', '.', "  93.MAR.29  "}, {73088, 'Y', ',', "  93,MAR,29  "},
      {73088, 'B', '-', "  93-29-MAR  "}, {73088, 'B', '/', "  93/29/MAR  "},
      {73088, 'B', '.', "  93.29.MAR  "}, {73088, 'B', ',', "  93,29,MAR  "},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(format_date(c.serial, c.order, c.separator), c.text) << c.order << c.separator;
}

// The year keeps its last two digits, so 139365 (2059) ends in 59 and serial 1 (1920) in 20. Day
// 367 is blank in 71367, although day 366 of the same year still prints. A bad order and a bad
// separator are replaced independently: D with '*' keeps D and takes '-'.
TEST(FormatDate, SerialsAndBlanks) {
  const FormatCase cases[] = {
      {71004, 'M', '-', "  JAN-04-91  "}, {71004, 'D', '.', "  04.JAN.91  "},
      {71004, 'B', ',', "  91,04,JAN  "}, {80001, 'Y', '/', "  00/JAN/01  "},
      {139365, 'M', '-', "  DEC-31-59  "}, {1, 'M', '-', "  JAN-01-20  "},
      {80366, 'D', '-', "  31-DEC-00  "}, {80060, 'M', '-', "  FEB-29-00  "},
      // No date: 13 spaces.
      {0, 'M', '-', "             "}, {-5, 'M', '-', "             "},
      {140000, 'M', '-', "             "}, {71367, 'M', '-', "             "},
      {71999, 'M', '-', "             "},
      // Invalid settings show as the defaults.
      {71004, 'Q', '/', "  JAN/04/91  "}, {71004, 'D', '*', "  04-JAN-91  "},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(format_date(c.serial, c.order, c.separator), c.text) << c.serial;
}

// Given a record, format_date also writes the defaults it used back into it. Just the invalid
// setting changes; the valid one beside it is kept.
TEST(FormatDate, RepairsTheProgramsSetupRecord) {
  SetupRecord setup(128);
  setup.set_date_format('Q', '*');
  EXPECT_EQ(format_date(71004, setup), "  JAN-04-91  ");
  EXPECT_EQ(setup.date_order(), 'M');
  EXPECT_EQ(setup.date_separator(), '-');

  setup.set_date_format(' ', '.');
  EXPECT_EQ(format_date(71004, setup), "  JAN.04.91  ");
  EXPECT_EQ(setup.date_order(), 'M');
  EXPECT_EQ(setup.date_separator(), '.');

  setup.set_date_format('D', 'x');
  EXPECT_EQ(format_date(71004, setup), "  04-JAN-91  ");
  EXPECT_EQ(setup.date_order(), 'D');
  EXPECT_EQ(setup.date_separator(), '-');
}

// The blank result comes without the repair, so an invalid order and separator are still in the
// record afterwards.
TEST(FormatDate, NoDateLeavesTheRecordAlone) {
  SetupRecord setup(128);
  setup.set_date_format('Q', '*');
  EXPECT_EQ(format_date(0, setup), std::string(13, ' '));
  EXPECT_EQ(setup.date_order(), 'Q');
  EXPECT_EQ(setup.date_separator(), '*');
}

// A two-digit year below the pivot belongs to 20xx, otherwise to 19xx: 45 is 2045 (125001) with
// pivot 60 and 1945 (25001) with pivot 40, and a year equal to the pivot is 19xx. Text that is not
// exactly six digits has a fault of its own, apart from six digits that name no real day, such as
// April 31 or month 0. With either fault the serial is 0.
TEST(ParseDate, SixDigitsInTheTypedOrder) {
  constexpr DateFault kOk = DateFault::kNone;
  constexpr DateFault kDigits = DateFault::kNotSixDigits;
  constexpr DateFault kBad = DateFault::kImproperDate;
  struct Case {
    const char* typed;
    char order;
    int pivot;
    DateFault fault;
    float serial;
  } cases[] = {
      {"010491", 'M', 60, kOk, 71004},     {"022900", 'M', 60, kOk, 80060},
      {"022999", 'M', 60, kBad, 0},        {"123159", 'M', 60, kOk, 139365},
      {"010160", 'M', 60, kOk, 40001},     {"010160", 'M', 40, kOk, 40001},
      {"010139", 'M', 40, kOk, 119001},    {"010139", 'M', 60, kOk, 119001},
      {"010145", 'M', 60, kOk, 125001},    {"010145", 'M', 40, kOk, 25001},
      {"010140", 'M', 40, kOk, 20001},     {"010159", 'M', 60, kOk, 139001},
      {"022996", 'M', 60, kOk, 76060},     {"022997", 'M', 60, kBad, 0},
      {"130191", 'M', 60, kBad, 0},        {"043191", 'M', 60, kBad, 0},
      {"003191", 'M', 60, kBad, 0},        {"010091", 'M', 60, kBad, 0},
      {"12345 ", 'M', 60, kDigits, 0},     {"1204A1", 'M', 60, kDigits, 0},
      {"12345", 'M', 60, kDigits, 0},      {" 10491", 'M', 60, kDigits, 0},
      // The other orders, with the examples the prompts give.
      {"040191", 'D', 60, kOk, 71004},     {"910104", 'Y', 60, kOk, 71004},
      {"910401", 'B', 60, kOk, 71004},     {"310191", 'D', 60, kOk, 71031},
      {"310491", 'D', 60, kBad, 0},        {"911301", 'Y', 60, kBad, 0},
      // An invalid order letter is read as M.
      {"010491", 'Q', 60, kOk, 71004},
  };
  for (const Case& c : cases) {
    const ParsedDate p = parse_date(c.typed, c.order, c.pivot);
    EXPECT_EQ(p.fault, c.fault) << c.typed << " " << c.order << c.pivot;
    EXPECT_EQ(p.serial, c.serial) << c.typed << " " << c.order << c.pivot;
  }
}

// The year rolls over after its real last day: 79365 goes to 80001, but 80365 goes to 80366
// because 2000 is a leap year. There is no stop at the end of 2059, where 139365 gives 140001.
TEST(DateArithmetic, NextDay) {
  const struct {
    float serial, next;
  } cases[] = {{79365, 80001}, {80365, 80366}, {80366, 81001}, {71004, 71005},
               {71364, 71365}, {139365, 140001}};
  for (const auto& c : cases) EXPECT_EQ(next_day(c.serial), c.next) << c.serial;
}

// When the end day is smaller than the start day, the difference in days is divided by the length
// of the month before the end date. From 1990-06-30 to 1993-03-29 that is 33 months less 1/28 for
// February 1993, or 32 + 27/28. These fractions are rounded in a float, hence EXPECT_FLOAT_EQ.
TEST(DateArithmetic, ElapsedMonths) {
  const struct {
    CivilDate from, to;
    float months;
  } cases[] = {
      {{1991, 1, 15}, {1991, 3, 15}, 2.0f},
      {{1991, 1, 31}, {1991, 3, 1}, 1.0f - 2.0f / 28.0f},
      {{1990, 5, 10}, {1990, 5, 25}, 15.0f / 31.0f},
      {{1990, 12, 20}, {1991, 1, 10}, 21.0f / 31.0f},  // December is the reference month
      {{1992, 1, 31}, {1992, 3, 1}, 1.0f - 1.0f / 29.0f},
      {{1990, 6, 30}, {1993, 3, 29}, 32.0f + 27.0f / 28.0f},
      {{1991, 4, 4}, {1991, 4, 4}, 0.0f},
      {{1991, 4, 5}, {1991, 4, 4}, 0.0f},  // the wrong way round
  };
  for (const auto& c : cases)
    EXPECT_FLOAT_EQ(elapsed_months(to_serial(c.from), to_serial(c.to)), c.months)
        << c.from.year << "-" << c.from.month << "-" << c.from.day;
  // A missing date on either side gives zero months, not an interval counted from 1920.
  EXPECT_EQ(elapsed_months(0, 71004), 0.0f);
  EXPECT_EQ(elapsed_months(71004, 0), 0.0f);
  EXPECT_EQ(elapsed_months(-1, 71004), 0.0f);
}

// A file may hold any single where a date belongs: the largest MBF single
// (FF FF 7F FF, 1.7e38), its negative, the infinities of IEEE and no number
// at all. Each is no date, with nothing converted that does not fit.
TEST(DateArithmetic, AStoredNumberOutOfRangeIsNoDate) {
  const float big = 1.7014117e38f;
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // NaN compares false with everything, so a range check that merely rejects values too low or too
  // high would let it through. Converting such a value, or an infinity, to an integer is undefined
  // in C++, so the check has to come first.
  for (const float v : {big, -big, inf, -inf, nan, 140000.0f, 0.0f}) {
    EXPECT_FALSE(is_date(v)) << v;
    EXPECT_EQ(format_date(v, 'M', '-'), std::string(13, ' ')) << v;
    EXPECT_EQ(next_day(v), 0.0f) << v;
    EXPECT_EQ(elapsed_months(v, 73088), 0.0f) << v;
    EXPECT_EQ(elapsed_months(71004, v), 0.0f) << v;
    // The answer for no date is day 0 of January 1920, which no real date can equal.
    const CivilDate d = to_calendar(v);
    EXPECT_EQ(d.year, 1920) << v;
    EXPECT_EQ(d.month, 1) << v;
    EXPECT_EQ(d.day, 0) << v;
  }
  // Both ends of the range are themselves dates: 1920-01-01 and 2059-12-31.
  EXPECT_TRUE(is_date(1.0f));
  EXPECT_TRUE(is_date(139365.0f));
}

}  // namespace
}  // namespace qx

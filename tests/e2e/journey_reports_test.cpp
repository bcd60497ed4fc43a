// Report day: with the quotes of MAR-26-93 in the catalog, the user tags
// both portfolios and reads every report of the two report programs on the
// screen, printing each one to the printer file named in QX3.CFG. The
// figures are worked out below from the data (see journey_data.h) with the
// rules of the reports, and compared with the screen and the paper.
#include <gtest/gtest.h>

#include <span>

#include "tests/e2e/journey_data.h"
#include "tests/e2e/journey_steps.h"

namespace qx::test {
namespace {

// `text` right-aligned in `width` columns, as a number picture places it.
std::string rj(std::string_view text, size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + std::string(text);
}
// The name field of a report line: a blank, the 20-character name, a blank.
std::string name_field(std::string_view name) {
  std::string n(name);
  n.resize(20, ' ');
  return " " + n + " ";
}
// The part of a line inside the report frame (columns 2 to 79).
std::string inside(const std::string& line) { return line.substr(1, 78); }

const std::string kIbm = name_field("INTL BUSINESS MACH");
const std::string kFund = name_field("GROWTH FUND");
const std::string kNote = name_field("US TREASURY NOTE");
const std::string kCash = name_field("MONEY MARKET FUND");

constexpr std::string_view kWorthMenu = "MARKET VALUE/TOTAL RETURN REPORTS MENU-QX3.00";
constexpr std::string_view kGainsMenu = "GAIN/LOSS REPORTS MENU -- QX3.00";

// --- Market value program (report date MAR-26-93, the ending date) --------
//
// Holdings (the sold IBM lot is left out: it was sold before the report
// date). Months held are the elapsed months to MAR-26-93.
//   MMKT   cash: cost 5000.00 = value. Income: 3 % paid monthly (n = 1):
//          INT(3 * 1 * 5000 / 12 + 0.5) / 100 = 12.50 a month, 150.00 a year.
//   NOTE   10 units at 99 = 990.00 on 900.00, 6 months: (990/900)^(12/6)
//          = 1.21 -> 21.0 %. Income 6.5 % yearly on 10 units of $100: 65.00.
//   IBM    100 at 121 = 12100.00 on 10000.00, 24 months: (1.21)^(12/24)
//          = 1.1 -> 10.0 %. Income 4.84 a share paid quarterly:
//          INT(4.84 * 3 * 100 * 100 / 12 + 0.5) / 100 = 121.00 -> 484.00.
//   GFUND  200 at 13 = 2600.00 on 2000.00, 12 months: 1.3 -> 30.0 %.
//          Income 0.48 quarterly: 24.00 a quarter -> 96.00.
// Totals: value 5000 + 990 + 12100 + 2600 = 20690.00; cost 5000 + 900 +
// 10000 + 2000 = 17900.00; gain 2790.00; income 795.00. The appreciation of
// the grand total weighs the months by the cost of the non-cash types:
// M = (6 * 900 + 24 * 10000 + 12 * 2000) / 12900 = 269400 / 12900 = 20.8837;
// (20690 / 17900)^(12 / M) = 1.0868 -> 8.68 %. Beta: (0.5 * 990 + 1.5 *
// 12100 + 1.0 * 2600) / 20690 = 21245 / 20690 = 1.03.
// Stocks and funds by category: COMPUTERS (IBM) and GROWTH (GFUND); total
// 14700.00 on 12000.00, M = 264000 / 12000 = 22, (14700 / 12000)^(12/22)
// = 1.1171 -> 11.71 %; beta (18150 + 2600) / 14700 = 1.41; income 580.00,
// yield INT(580 / 14700 * 10000 + 0.5) / 100 = 3.95 %.
// Shares of the grand total: 5000 / 20690 = 24.17 %, 990 -> 4.78 %, 12100
// -> 58.48 %, 2600 -> 12.57 %; of the stocks and funds: 82.31 % and 17.69 %.
// Yields (summaries, to cents): cash 3.00, note INT(65 / 990 * 10000 +
// 0.5) / 100 = 6.57, IBM 4.00, GFUND INT(96 / 2600 * 10000 + 0.5) / 100 =
// 3.69, all INT(795 / 20690 * 10000 + 0.5) / 100 = 3.84. Report R rounds
// to tenths: 3.0, 6.6, 4.0, 3.7.

// Report M lines: name, shares, market value, cost, gain, appreciation.
std::string m_line(const std::string& name, std::string_view shares, std::string_view value,
                   std::string_view cost, std::string_view gain, std::string_view appr) {
  return at_columns({{2, name},
                     {24, rj(shares, 10)},
                     {34, rj(value, 14)},
                     {48, rj(cost, 14)},
                     {62, rj(gain, 11)},
                     {73, rj(appr, 6)}});
}
// Report R lines: name, shares, value, % of its type, income, yield, return.
std::string r_line(const std::string& name, std::string_view shares, std::string_view value,
                   std::string_view pct, std::string_view income, std::string_view yield,
                   std::string_view ret) {
  return at_columns({{2, name},
                     {24, rj(shares, 10)},
                     {34, rj(value, 14)},
                     {48, rj(pct, 6)},
                     {54, rj(income, 12)},
                     {66, rj(yield, 6)},
                     {73, rj(ret, 6)}});
}
// Summaries 1 and 2: label, value, cost, gain, appreciation, beta.
std::string s12_line(std::string_view label, std::string_view value, std::string_view cost,
                     std::string_view gain, std::string_view appr, std::string_view beta) {
  return at_columns({{3, label},
                     {15, rj(value, 15)},
                     {30, rj(cost, 15)},
                     {45, rj(gain, 14)},
                     {59, rj(appr, 11)},
                     {70, rj(beta, 9)}});
}
// Summaries 3 and 4: label, value, % of total, income, yield, appreciation,
// total return, beta.
std::string s34_line(std::string_view label, std::string_view value, std::string_view pct,
                     std::string_view income, std::string_view yield, std::string_view appr,
                     std::string_view ret, std::string_view beta) {
  return at_columns({{3, label},
                     {15, rj(value, 14)},
                     {29, rj(pct, 7)},
                     {36, rj(income, 13)},
                     {49, rj(yield, 7)},
                     {57, rj(appr, 7)},
                     {65, rj(ret, 7)},
                     {73, rj(beta, 7)}});
}

const std::string kMIbm = m_line(kIbm, "100.000", "12,100.00", "10,000.00", "2,100.00", "10.0");
const std::string kMFund = m_line(kFund, "200.000", "2,600.00", "2,000.00", "600.00", "30.0");
const std::string kMNote = m_line(kNote, "10.000", "990.00", "900.00", "90.00", "21.0");
const std::string kMCash = m_line(kCash, "", "5,000.00", "5,000.00", "0.00", "0.0");

// % of type is 100.0 for each (one security a type); total return is the
// rounded appreciation plus the yield: 10.0 + 4.0, 30.0 + 3.7, 21.0 + 6.6,
// and 0 + 3.0 for cash.
const std::string kRIbm = r_line(kIbm, "100.000", "12,100.00", "100.0", "484.00", "4.0", "14.0");
const std::string kRFund = r_line(kFund, "200.000", "2,600.00", "100.0", "96.00", "3.7", "33.7");
const std::string kRNote = r_line(kNote, "10.000", "990.00", "100.0", "65.00", "6.6", "27.6");
const std::string kRCash = r_line(kCash, "", "5,000.00", "100.0", "150.00", "3.0", "3.0");

// Cash shows no appreciation in summaries 1 and 2; its beta is 0.
const std::string kS1[] = {
    s12_line("CASH EQUIV. ", "5,000.00", "5,000.00", "0.00", "", "0.00"),
    s12_line("TREASURIES  ", "990.00", "900.00", "90.00", "21.00%", "0.50"),
    s12_line("COMMON STOCK", "12,100.00", "10,000.00", "2,100.00", "10.00%", "1.50"),
    s12_line("MUTUAL FUND ", "2,600.00", "2,000.00", "600.00", "30.00%", "1.00"),
};
const std::string kS1Total =
    s12_line("GRAND TOTALS", "20,690.00", "17,900.00", "2,790.00", "8.68%", "1.03");
const std::string kS2[] = {
    s12_line("COMPUTERS   ", "12,100.00", "10,000.00", "2,100.00", "10.00%", "1.50"),
    s12_line("GROWTH      ", "2,600.00", "2,000.00", "600.00", "30.00%", "1.00"),
};
const std::string kS2Total =
    s12_line("TOTALS      ", "14,700.00", "12,000.00", "2,700.00", "11.71%", "1.41");
// Total return = appreciation + yield: 0 + 3.00 for cash, 21.00 + 6.57,
// 10.00 + 4.00, 30.00 + 3.69, 8.68 + 3.84; by category 11.71 + 3.95.
const std::string kS3[] = {
    s34_line("CASH EQUIV. ", "5,000.00", "24.17", "150.00", "3.00", "0.00", "3.00", "0.00"),
    s34_line("TREASURIES  ", "990.00", "4.78", "65.00", "6.57", "21.00", "27.57", "0.50"),
    s34_line("COMMON STOCK", "12,100.00", "58.48", "484.00", "4.00", "10.00", "14.00", "1.50"),
    s34_line("MUTUAL FUND ", "2,600.00", "12.57", "96.00", "3.69", "30.00", "33.69", "1.00"),
};
const std::string kS3Total =
    s34_line("GRAND TOTALS", "20,690.00", "100.00", "795.00", "3.84", "8.68", "12.52", "1.03");
const std::string kS4[] = {
    s34_line("COMPUTERS   ", "12,100.00", "82.31", "484.00", "4.00", "10.00", "14.00", "1.50"),
    s34_line("GROWTH      ", "2,600.00", "17.69", "96.00", "3.69", "30.00", "33.69", "1.00"),
};
const std::string kS4Total =
    s34_line("TOTALS      ", "14,700.00", "100.00", "580.00", "3.95", "11.71", "15.66", "1.41");

// --- Gain/loss program (FROM DEC-27-92, the day after the beginning quote
// date, THROUGH MAR-26-93) --------------------------------------------------
//
// Tax lots (GROWTH first, in list order):
//   L1 IBM 100, bought MAR-26-91 for 10000.00, held. At the start of the
//      period 100 * 110 = 11000.00, now 12100.00. Since purchase: 24 months,
//      1.21^(12/24) -> 10.00 %. In the period: 3 months (DEC-26-92 to
//      MAR-26-93), (12100 / 11000)^(12/3) = 1.1^4 = 1.4641 -> 46.41 %;
//      unrealized gain 1100.00, 10.00 % of the start.
//   L2 IBM 20, bought JUN-26-92 for 2000.00, sold JAN-27-93 for 2420.00.
//      Start 20 * 110 = 2200.00; realized 420.00, and the unrealized gain
//      total takes 2000 - 2200 = -200.00 (the part already there at the
//      start). In the period: 1 month (DEC-27-92 to JAN-27-93),
//      (2420 / 2200)^12 = 1.1^12 = 3.1384 -> 213.84 %; gain against the
//      start 220.00, 10.00 %.
//   L3 GFUND 200, bought MAR-26-92 for 2000.00; start 200 * 12.50 =
//      2500.00, now 2600.00. Since purchase 12 months, 30.00 %; period
//      1.04^4 = 1.1699 -> 16.99 %; gain 100.00, 4.00 %.
//   L4 MMKT 5000.00 as of MAR-01-93, bought in the period: no start value.
//   L5 NOTE 10, bought SEP-26-92 for 900.00; start 10 * 90 = 900.00, now
//      990.00. Since purchase 6 months, 1.1^2 -> 21.00 %; period 1.1^4 ->
//      46.41 %; gain 90.00, 10.00 %.
// Income (sold lots too): L1 INT(4.84 * 100 * 100 + 0.5) / 100 = 484.00,
// L2 96.80, L3 0.48 * 200 = 96.00, L4 3 % of 5000 = 150.00, L5 65.00;
// stocks 580.80, GROWTH 676.80, INCOME 215.00, all 891.80.
// Since purchase (summaries 1, 2), held lots: cost 17900.00, value
// 20690.00; months M = (24 * 10000 + 12 * 2000 + 6 * 900) / 12900 = 20.88;
// appreciation INT(1.1559^(12/M) * 10000 - 9999.5) / 100 = 8.68 %; total
// return = yield on the value (to cents) + appreciation:
//   cash 3.00 + 0.00; note INT(65 / 990 * 10000 + 0.5) / 100 = 6.57 +
//   21.00 = 27.57; stock 580.80 / 12100 = 4.80 + 10.00 = 14.80; fund 3.69
//   + 30.00 = 33.69; all 891.80 / 20690 = 4.31 + 8.68 = 12.99.
//   GROWTH: cost 12000, value 14700, M = 264000 / 12000 = 22.00,
//   1.225^(12/22) -> 11.71 %, yield 676.80 / 14700 = 4.60 -> 16.31 %.
//   INCOME: cost 5900, value 5990 (cash included), M = 5400 / 900 = 6.00,
//   (5990 / 5900)^2 -> 3.07 %, yield 215 / 5990 = 3.59 -> 6.66 %.
// In the period (summaries 3 to 6): beginning value A, realized E,
// unrealized F, S = A + E + F, months weighted by the start values:
//   note   A 900, E 0, F 90, S 990, M 3: 1.1^4 -> 46.41 %, yield 65 / 990
//          = 6.57 -> 52.98 %; 90 / 900 = 10.00 %.
//   stock  A 13200, E 420, F 1100 - 200 = 900, S 14520, M = (3 * 11000 +
//          1 * 2200) / 13200 = 2.6667: 1.1^4.5 -> 53.56 %, yield 580.80 /
//          14520 = 4.00 -> 57.56 %; 1320 / 13200 = 10.00 %.
//   fund   A 2500, E 0, F 100, S 2600, M 3: 16.99 %, +3.69 -> 20.68 %; 4.00 %.
//   cash   A 0 and S 0: no line.
//   all    A 16600, E 420, F 1090, S 18110, M = 45400 / 16600 = 2.7349:
//          (18110 / 16600)^(12/M) -> 46.52 %, yield 891.80 / 18110 = 4.92
//          -> 51.44 %; 1510 / 16600 = 9.10 %.
//   GROWTH A 15700, E 420, F 1000, S 17120, M = 42700 / 15700: 46.53 %,
//          yield 676.80 / 17120 = 3.95 -> 50.48 %; 1420 / 15700 = 9.04 %.
//   INCOME A 900, E 0, F 90, S 990, M 3: 46.41 %, yield 215 / 990 = 21.72
//          -> 68.13 %; 10.00 %.

// Report A, the two lines of a lot.
std::string a_line1(const std::string& name, std::string_view portfolio, std::string_view date,
                    std::string_view cost) {
  return at_columns({{2, name}, {26, portfolio}, {34, "   "}, {37, date}, {46, rj(cost, 13)}});
}
std::string a_line2(std::string_view shares, std::string_view value, std::string_view appr,
                    std::string_view months) {
  return at_columns(
      {{34, rj(shares, 12)}, {46, rj(value, 13)}, {61, rj(appr, 8)}, {69, rj(months, 10)}});
}
// Reports D and P: line 1 ends with the beginning price, line 2 has the
// shares, the ending price (or "sold"), the gain and the percentage.
std::string dp_line1(const std::string& name, std::string_view portfolio, std::string_view date,
                     std::string_view begin) {
  return at_columns({{2, name}, {26, portfolio}, {37, date}, {46, rj(begin, 11)}});
}
std::string dp_line2(std::string_view shares, std::string_view end, std::string_view gain,
                     std::string_view pct) {
  return at_columns(
      {{34, rj(shares, 12)}, {46, rj(end, 11)}, {57, rj(gain, 13)}, {71, rj(pct, 8)}});
}
// Gain/loss summaries 1 and 2: cost, value, % of total, months, apprec.,
// total return.
std::string g12_line(std::string_view label, std::string_view cost, std::string_view value,
                     std::string_view pct, std::string_view months, std::string_view appr,
                     std::string_view ret) {
  return at_columns({{3, label},
                     {15, rj(cost, 13)},
                     {28, rj(value, 13)},
                     {41, rj(pct, 9)},
                     {52, rj(months, 7)},
                     {61, rj(appr, 8)},
                     {69, rj(ret, 10)}});
}
// Summaries 3 and 4: beginning value, realized, unrealized, apprec., return.
std::string g34_line(std::string_view label, std::string_view begin, std::string_view realized,
                     std::string_view unrealized, std::string_view appr, std::string_view ret) {
  return at_columns({{3, label},
                     {17, rj(begin, 13)},
                     {31, rj(realized, 13)},
                     {45, rj(unrealized, 13)},
                     {58, rj(appr, 11)},
                     {69, rj(ret, 10)}});
}
// Summaries 5 and 6: beginning value, realized, unrealized, percent.
std::string g56_line(std::string_view label, std::string_view begin, std::string_view realized,
                     std::string_view unrealized, std::string_view pct) {
  return at_columns({{3, label},
                     {19, rj(begin, 13)},
                     {35, rj(realized, 13)},
                     {51, rj(unrealized, 13)},
                     {64, rj(pct, 14)}});
}

const std::string kA1[] = {a_line1(kIbm, "GROWTH  ", "MAR-26-91", "10,000.00"),
                           a_line2("100.000", "12,100.00", "10.00%", "24.00")};
// A sold lot: no value and no appreciation, its line 2 ends after the shares.
const std::string kA2[] = {
    at_columns({{2, kIbm}, {26, "GROWTH  "}, {37, "JUN-26-92"}, {46, "       sold! "}}),
    at_columns({{34, rj("20.000", 12)}})};
const std::string kA3[] = {a_line1(kFund, "GROWTH  ", "MAR-26-92", "2,000.00"),
                           a_line2("200.000", "2,600.00", "30.00%", "12.00")};
const std::string kA5[] = {a_line1(kNote, "INCOME  ", "SEP-26-92", "900.00"),
                           a_line2("10.000", "990.00", "21.00%", "6.00")};
const std::string kD1[] = {dp_line1(kIbm, "GROWTH  ", "MAR-26-91", "110.000"),
                           dp_line2("100.000", "121.000", "1,100.00", "46.41%")};
const std::string kD2[] = {dp_line1(kIbm, "GROWTH  ", "JUN-26-92", "110.000"),
                           dp_line2("20.000", "sold", "220.00", "213.84%")};
const std::string kD3[] = {dp_line1(kFund, "GROWTH  ", "MAR-26-92", "12.500"),
                           dp_line2("200.000", "13.000", "100.00", "16.99%")};
const std::string kD5[] = {dp_line1(kNote, "INCOME  ", "SEP-26-92", "90.000"),
                           dp_line2("10.000", "99.000", "90.00", "46.41%")};
const std::string kP1 = dp_line2("100.000", "121.000", "1,100.00", "10.00%");
const std::string kP2 = dp_line2("20.000", "sold", "220.00", "10.00%");
const std::string kP3 = dp_line2("200.000", "13.000", "100.00", "4.00%");
const std::string kP5 = dp_line2("10.000", "99.000", "90.00", "10.00%");

const std::string kG1[] = {
    g12_line("CASH EQUIV. ", "5,000.00", "5,000.00", "24.17%", "", "0.00%", "3.00%"),
    g12_line("TREASURIES  ", "900.00", "990.00", "4.78%", "6.00", "21.00%", "27.57%"),
    g12_line("COMMON STOCK", "10,000.00", "12,100.00", "58.48%", "24.00", "10.00%", "14.80%"),
    g12_line("MUTUAL FUND ", "2,000.00", "2,600.00", "12.57%", "12.00", "30.00%", "33.69%"),
};
const std::string kG2[] = {
    g12_line("GROWTH      ", "12,000.00", "14,700.00", "71.05%", "22.00", "11.71%", "16.31%"),
    g12_line("INCOME      ", "5,900.00", "5,990.00", "28.95%", "6.00", "3.07%", "6.66%"),
};
const std::string kG12Total =
    g12_line("GRAND TOTALS", "17,900.00", "20,690.00", "100.00%", "20.88", "8.68%", "12.99%");
const std::string kG3[] = {
    g34_line("TREASURIES  ", "900.00", "0.00", "90.00", "46.41%", "52.98%"),
    g34_line("COMMON STOCK", "13,200.00", "420.00", "900.00", "53.56%", "57.56%"),
    g34_line("MUTUAL FUND ", "2,500.00", "0.00", "100.00", "16.99%", "20.68%"),
};
const std::string kG4[] = {
    g34_line("GROWTH      ", "15,700.00", "420.00", "1,000.00", "46.53%", "50.48%"),
    g34_line("INCOME      ", "900.00", "0.00", "90.00", "46.41%", "68.13%"),
};
const std::string kG34Total =
    g34_line("GRAND TOTALS", "16,600.00", "420.00", "1,090.00", "46.52%", "51.44%");
const std::string kG5[] = {
    g56_line("TREASURIES  ", "900.00", "0.00", "90.00", "10.00%"),
    g56_line("COMMON STOCK", "13,200.00", "420.00", "900.00", "10.00%"),
    g56_line("MUTUAL FUND ", "2,500.00", "0.00", "100.00", "4.00%"),
};
const std::string kG6[] = {
    g56_line("GROWTH  ", "15,700.00", "420.00", "1,000.00", "9.04%"),
    g56_line("INCOME  ", "900.00", "0.00", "90.00", "10.00%"),
};
const std::string kG56Total = g56_line("GRAND TOTALS", "16,600.00", "420.00", "1,090.00", "9.10%");

// Prints the detail report on the screen without pauses between pages and
// gives what was printed; the viewer's legend is back when printing is done.
::testing::AssertionResult print_detail(VtermSession& s, PrintoutFile& paper,
                                        std::string& printed) {
  if (auto r = answer(s, "p", 24, " Do you wish to pause between pages"); !r) return r;
  if (auto r = answer(s, "n", 24, "Use  Esc or X  to EXIT back to the reports menu."); !r) return r;
  printed = paper.next();
  return ::testing::AssertionSuccess();
}

// Prints the summary on the screen, ejecting the page after it.
::testing::AssertionResult print_summary(VtermSession& s, PrintoutFile& paper,
                                         std::string& printed) {
  if (auto r = answer(s, "p", 24, " Get printer ready and press Enter to continue."); !r) return r;
  if (auto r = answer(s, "{Enter}", 24, " Eject printer page (Y=Yes, N=No)?"); !r) return r;
  if (auto r = answer(s, "y", 23, " Press Esc or X to EXIT to the reports menu"); !r) return r;
  printed = paper.next();
  return ::testing::AssertionSuccess();
}

TEST(Journey, EveryReportAndSummaryOnTheScreenAndOnPaper) {
  ProgramDir dir;
  write_host_file(dir.file("QXSETUP3.CTL"), setup_bytes('@', '2'));
  write_host_file(dir.file("CATALOG.POR"), journey::catalog_as_of_march().bytes());
  write_host_file(dir.file("DIRECTRY.POR"), journey::portfolio_list().bytes());
  write_host_file(dir.file("GROWTH.POR"), journey::growth_portfolio().bytes());
  write_host_file(dir.file("INCOME.POR"), journey::income_portfolio().bytes());
  write_host_file(dir.file("QX3.CFG"), "PRINTER=file:" + dir.file("printout.txt") + "\n");
  const std::string data_before = read_host_file_or_empty(dir.file("CATALOG.POR")) +
                                  read_host_file_or_empty(dir.file("GROWTH.POR")) +
                                  read_host_file_or_empty(dir.file("INCOME.POR"));
  PrintoutFile paper(dir.file("printout.txt"));
  std::string out;

  VtermSession s(dir.options("QX3", kJourneyTime));
  ASSERT_TRUE(shows(s, 4, kMasterMenu));

  // M: tag both portfolios, all security types.
  ASSERT_TRUE(answer(s, "m", 1, "PORTFOLIO SELECT SCREEN FOR REPORTS"));
  ASSERT_TRUE(press(s, "a"));
  EXPECT_EQ(cols(s, 5, 3, 3) + cols(s, 6, 3, 3), " X  X ");
  ASSERT_TRUE(
      answer(s, "{Enter}", 11, "CHOOSE THE SECURITY TYPES TO BE INCLUDED IN YOUR REPORTS:"));
  ASSERT_TRUE(answer(s, "{Enter}", 3, kWorthMenu));

  // Report M opens on the stocks.
  ASSERT_TRUE(answer(s, "m", 2, "MARKET VALUATION BY SECURITY FOR COMBINED PORTFOLIOS"));
  EXPECT_EQ(cols(s, 2, 64, 15), "AS OF MAR-26-93");
  EXPECT_EQ(cols(s, 4, 3, 12), "COMMON STOCK");
  EXPECT_EQ(cols(s, 7, 2, 78), inside(kMIbm)) << screen_dump(s);
  ASSERT_TRUE(answer(s, "{CtrlPgDn}", 4, "MUTUAL FUND "));
  EXPECT_EQ(cols(s, 7, 2, 78), inside(kMFund)) << screen_dump(s);
  ASSERT_TRUE(answer(s, "{CtrlPgUp}", 4, "COMMON STOCK"));
  ASSERT_TRUE(answer(s, "{CtrlPgUp}", 4, "TREASURIES  "));
  EXPECT_EQ(cols(s, 7, 2, 78), inside(kMNote)) << screen_dump(s);
  ASSERT_TRUE(answer(s, "{CtrlPgUp}", 4, "CASH EQUIV. "));
  EXPECT_EQ(cols(s, 7, 2, 78), inside(kMCash)) << screen_dump(s);
  ASSERT_TRUE(print_detail(s, paper, out));
  EXPECT_EQ(out.rfind("  MARKET VALUATION BY SECURITY FOR COMBINED PORTFOLIOS", 0), 0u) << out;
  for (const auto& line : {kMCash, kMNote, kMIbm, kMFund})
    EXPECT_TRUE(printed_line(out, line)) << line << "\n" << out;
  // The closing section: summary 1's column headings, lines and total.
  for (const auto& line : kS1) EXPECT_TRUE(printed_line(out, line)) << line << "\n" << out;
  EXPECT_TRUE(printed_line(out, kS1Total)) << out;
  EXPECT_EQ(out.back(), '\f');
  ASSERT_TRUE(answer(s, "x", 3, kWorthMenu));

  // Report R.
  ASSERT_TRUE(answer(s, "r", 2, "RETURN AND MARKET YIELD BY SECURITY FOR COMBINED PORTFOLIOS"));
  EXPECT_EQ(cols(s, 7, 2, 78), inside(kRIbm)) << screen_dump(s);
  ASSERT_TRUE(answer(s, "{CtrlPgDn}", 4, "MUTUAL FUND "));
  EXPECT_EQ(cols(s, 7, 2, 78), inside(kRFund)) << screen_dump(s);
  ASSERT_TRUE(print_detail(s, paper, out));
  EXPECT_EQ(out.rfind("  RETURN AND MARKET YIELD BY SECURITY FOR COMBINED PORTFOLIOS", 0), 0u)
      << out;
  for (const auto& line : {kRCash, kRNote, kRIbm, kRFund})
    EXPECT_TRUE(printed_line(out, line)) << line << "\n" << out;
  for (const auto& line : kS3) EXPECT_TRUE(printed_line(out, line)) << line << "\n" << out;
  EXPECT_TRUE(printed_line(out, kS3Total)) << out;
  ASSERT_TRUE(answer(s, "x", 3, kWorthMenu));

  // Summaries 1 to 4, each on the screen and on paper.
  struct Summary {
    const char* key;
    std::string_view title;
    std::span<const std::string> lines;
    const std::string& total;
  };
  const Summary worth_summaries[] = {
      {"1", "MARKET VALUES BY SECURITY TYPE FOR COMBINED PORTFOLIOS", kS1, kS1Total},
      {"2", "MARKET VALUES BY CATEGORY FOR COMBINED PORTFOLIOS", kS2, kS2Total},
      {"3", "RETURN AND MARKET YIELD BY TYPE FOR COMBINED PORTFOLIOS", kS3, kS3Total},
      {"4", "RETURN AND MARKET YIELD BY CATEGORY FOR COMBINED PORTFOLIOS", kS4, kS4Total},
  };
  for (const auto& sum : worth_summaries) {
    SCOPED_TRACE(sum.title);
    ASSERT_TRUE(answer(s, sum.key, 2, sum.title));
    for (size_t i = 0; i < sum.lines.size(); ++i)
      EXPECT_EQ(cols(s, 7 + static_cast<int>(i), 2, 78), inside(sum.lines[i])) << screen_dump(s);
    EXPECT_EQ(s.row_text(7 + static_cast<int>(sum.lines.size())).substr(1, 78),
              std::string(78, ' '));
    EXPECT_EQ(cols(s, 21, 2, 78), inside(sum.total)) << screen_dump(s);
    ASSERT_TRUE(print_summary(s, paper, out));
    EXPECT_EQ(out.rfind("  " + std::string(sum.title), 0), 0u) << out;
    for (size_t i = 0; i < sum.lines.size(); ++i)
      EXPECT_TRUE(printed_line(out, sum.lines[i])) << sum.lines[i] << "\n" << out;
    EXPECT_TRUE(printed_line(out, sum.total)) << out;
    EXPECT_EQ(out.back(), '\f');
    ASSERT_TRUE(answer(s, "x", 3, kWorthMenu));
  }

  // X: back to the master menu; G with the same tags and types.
  ASSERT_TRUE(answer(s, "x", 4, kMasterMenu));
  ASSERT_TRUE(answer(s, "g", 1, "PORTFOLIO SELECT SCREEN FOR REPORTS"));
  EXPECT_EQ(cols(s, 5, 3, 3) + cols(s, 6, 3, 3), " X  X ");
  ASSERT_TRUE(answer(s, "{Enter}", 11, "CHOOSE THE SECURITY TYPES"));
  ASSERT_TRUE(answer(s, "{Enter}", 2, kGainsMenu));
  EXPECT_EQ(cols(s, 3, 15, 52), "FOR TAX LOTS OWNED FROM: DEC-27-92 THROUGH MAR-26-93");

  // Report A: since purchase, lot by lot; the sold lot shows "sold!".
  ASSERT_TRUE(answer(s, "a", 2, "TAX LOT AVERAGE ANNUAL APPRECIATION IN COMBINED PORTFOLIOS"));
  EXPECT_EQ(cols(s, 2, 64, 15), "AS OF MAR-26-93");
  EXPECT_EQ(cols(s, 3, 3, 14), "COMMON STOCK: ");
  EXPECT_EQ(cols(s, 7, 2, 78), inside(kA1[0])) << screen_dump(s);
  EXPECT_EQ(cols(s, 8, 2, 78), inside(kA1[1])) << screen_dump(s);
  EXPECT_EQ(cols(s, 10, 2, 78), inside(kA2[0])) << screen_dump(s);
  EXPECT_EQ(cols(s, 11, 2, 78), inside(kA2[1])) << screen_dump(s);
  ASSERT_TRUE(print_detail(s, paper, out));
  for (const auto& line : {kA1[0], kA1[1], kA2[0], kA2[1], kA3[0], kA3[1], kA5[0], kA5[1]})
    EXPECT_TRUE(printed_line(out, line)) << line << "\n" << out;
  // The closing section is summary 1.
  for (const auto& line : kG1) EXPECT_TRUE(printed_line(out, line)) << line << "\n" << out;
  EXPECT_TRUE(printed_line(out, kG12Total)) << out;
  EXPECT_EQ(out.back(), '\f');
  ASSERT_TRUE(answer(s, "x", 2, kGainsMenu));

  // Report D: between the two dates.
  ASSERT_TRUE(answer(s, "d", 2, "TAX LOT APPRECIATION IN COMBINED PORTFOLIOS"));
  EXPECT_EQ(cols(s, 2, 47, 32), "FROM DEC-27-92 THROUGH MAR-26-93");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(cols(s, 7 + i, 2, 78), inside(kD1[i])) << screen_dump(s);
    EXPECT_EQ(cols(s, 10 + i, 2, 78), inside(kD2[i])) << screen_dump(s);
  }
  ASSERT_TRUE(answer(s, "{CtrlPgDn}", 3, "MUTUAL FUND:  "));
  for (int i = 0; i < 2; ++i) EXPECT_EQ(cols(s, 7 + i, 2, 78), inside(kD3[i])) << screen_dump(s);
  ASSERT_TRUE(print_detail(s, paper, out));
  for (const auto& line : {kD1[0], kD1[1], kD2[0], kD2[1], kD3[0], kD3[1], kD5[0], kD5[1]})
    EXPECT_TRUE(printed_line(out, line)) << line << "\n" << out;
  for (const auto& line : kG3) EXPECT_TRUE(printed_line(out, line)) << line << "\n" << out;
  EXPECT_TRUE(printed_line(out, kG34Total)) << out;
  ASSERT_TRUE(answer(s, "x", 2, kGainsMenu));

  // Report P: percent gain or loss between the two dates.
  ASSERT_TRUE(answer(s, "p", 2, "TAX LOT % GAIN/LOSS IN COMBINED PORTFOLIOS"));
  EXPECT_EQ(cols(s, 8, 2, 78), inside(kP1)) << screen_dump(s);
  EXPECT_EQ(cols(s, 11, 2, 78), inside(kP2)) << screen_dump(s);
  ASSERT_TRUE(print_detail(s, paper, out));
  for (const auto& line : {kP1, kP2, kP3, kP5})
    EXPECT_TRUE(printed_line(out, line)) << line << "\n" << out;
  for (const auto& line : kG5) EXPECT_TRUE(printed_line(out, line)) << line << "\n" << out;
  EXPECT_TRUE(printed_line(out, kG56Total)) << out;
  ASSERT_TRUE(answer(s, "x", 2, kGainsMenu));

  // Summaries 1 to 6.
  const Summary gains_summaries[] = {
      {"1", "AVERAGE ANNUAL APPRECIATION IN COMBINED PORTFOLIOS", kG1, kG12Total},
      {"2", "AVERAGE ANNUAL APPRECIATION BY PORTFOLIO", kG2, kG12Total},
      {"3", "ANNUAL APPRECIATION IN COMBINED PORTFOLIOS", kG3, kG34Total},
      {"4", "ANNUAL APPRECIATION BY PORTFOLIO", kG4, kG34Total},
      {"5", "PERCENT GAIN/LOSS IN COMBINED PORTFOLIOS", kG5, kG56Total},
      {"6", "PERCENT GAIN/LOSS BY PORTFOLIO", kG6, kG56Total},
  };
  for (const auto& sum : gains_summaries) {
    SCOPED_TRACE(sum.title);
    ASSERT_TRUE(answer(s, sum.key, 2, sum.title));
    for (size_t i = 0; i < sum.lines.size(); ++i)
      EXPECT_EQ(cols(s, 7 + static_cast<int>(i), 2, 78), inside(sum.lines[i])) << screen_dump(s);
    EXPECT_EQ(cols(s, 21, 2, 78), inside(sum.total)) << screen_dump(s);
    ASSERT_TRUE(print_summary(s, paper, out));
    EXPECT_EQ(out.rfind("  " + std::string(sum.title), 0), 0u) << out;
    for (size_t i = 0; i < sum.lines.size(); ++i)
      EXPECT_TRUE(printed_line(out, sum.lines[i])) << sum.lines[i] << "\n" << out;
    EXPECT_TRUE(printed_line(out, sum.total)) << out;
    ASSERT_TRUE(answer(s, "x", 2, kGainsMenu));
  }

  // X: back to the master menu. The reports read the data and wrote none of
  // it; the list keeps the tags.
  ASSERT_TRUE(answer(s, "x", 4, kMasterMenu));
  EXPECT_EQ(read_host_file_or_empty(dir.file("CATALOG.POR")) +
                read_host_file_or_empty(dir.file("GROWTH.POR")) +
                read_host_file_or_empty(dir.file("INCOME.POR")),
            data_before);
  const std::string list = read_host_file_or_empty(dir.file("DIRECTRY.POR"));
  ASSERT_GE(list.size(), 3u * 64u);
  EXPECT_EQ(list.substr(64, 10) + list.substr(128, 10), "GROWTH  XXINCOME  XX");
}

}  // namespace
}  // namespace qx::test

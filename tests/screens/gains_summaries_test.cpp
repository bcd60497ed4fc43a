// The six summaries of the gain/loss program on the screen and on paper.
// The figures were worked out by hand from the lots of the test world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/screens/gains_world.h"

namespace qx::test {
namespace {

// Places the non-empty fields of a line at their columns.
Columns fields(std::initializer_list<std::pair<int, std::string_view>> at) {
  // An empty string means that nothing is printed in that field, so callers can pass every field
  // of a line and leave blank ones as "". The blanks then have to show up as blanks on the screen
  // and on paper.
  Columns c;
  for (const auto& [col, text] : at)
    if (!text.empty()) c.at(col, text);
  return c;
}

// A line of summaries 1 and 2, measured since the purchase: cost, current value, share of the
// total, months held, annual appreciation and total return.
Columns since(std::string_view label, std::string_view cost, std::string_view value,
              std::string_view pct, std::string_view months, std::string_view appr,
              std::string_view ret) {
  return fields(
      {{3, label}, {15, cost}, {28, value}, {41, pct}, {52, months}, {61, appr}, {69, ret}});
}

// A line of summaries 3 and 4, measured over the period: beginning value, realized and unrealized
// gain, then the two annual rates.
Columns period(std::string_view label, std::string_view a, std::string_view e, std::string_view f,
               std::string_view appr, std::string_view ret) {
  return fields({{3, label}, {17, a}, {31, e}, {45, f}, {58, appr}, {69, ret}});
}

// A line of summaries 5 and 6: the same amounts as in period() at wider spacing, with one
// percentage of the beginning value.
Columns percent(std::string_view label, std::string_view a, std::string_view e, std::string_view f,
                std::string_view pct) {
  return fields({{3, label}, {19, a}, {35, e}, {51, f}, {64, pct}});
}

// Serves the screen and the paper alike: framed() gives the row on the screen and str() the
// printed line, so both tests compare against the same figures.
struct Summary {
  std::vector<Columns> header;  // rows 2 to 5
  std::vector<Columns> lines;   // from row 7
  Columns grand;                // row 21
};

// Summaries 1 and 2 split the same lots by type and by portfolio and must end in the same totals:
// GROWTH 7,150.00 and INCOME 220.00 also add up to 7,370.00.
const Columns kSinceGrand = since("GRAND TOTALS", "     7,370.00", "     7,670.00", "  100.00%",
                                  "  13.73", "   3.55%", "     8.44%");
const Columns kPeriodGrand = period("GRAND TOTALS", "     7,240.00", "        50.00",
                                    "        30.00", "      5.69%", "    10.81%");
// The gains taken together over the beginning value: (50 + 30) / 7,240 = 1.10%.
const Columns kPercentGrand =
    percent("GRAND TOTALS", "     7,240.00", "        50.00", "        30.00", "         1.10%");

// Rows 4 and 5 are the same on summaries 3 and 4, although the lines below are types on one and
// portfolios on the other.
const Columns kPeriodRow4 =
    Columns().at(3, "TYPE OF           BEGINNING           GAIN OR LOSS         APPREC./    TOTAL");
const Columns kPeriodRow5 =
    Columns().at(3, "SECURITY          MKT.VALUE      REALIZED    UNREALIZED    DEPREC.    RETURN");
const std::string kDates = "FROM DEC-30-92 THROUGH MAR-29-93";

// The type lines leave out the fund in summaries 3 and 5: it has neither a
// beginning value nor a gain. Every portfolio has its line, EMPTY too.
Summary summary(int n) {
  // The numbers are the keys of the reports menu, 1 to 6. Odd ones split by security type, even
  // ones by portfolio; 6 is the default branch, so any other number would get its lines too.
  switch (n) {
    case 1:
      return {
          {Columns()
               .at(3, "AVERAGE ANNUAL APPRECIATION IN COMBINED PORTFOLIOS")
               .at(64, "AS OF MAR-29-93"),
           Columns().at(55, "AVG.   ANNUAL"),
           Columns().at(
               3, "TYPE OF          PURCHASE      CURRENT     % OF   MONTHS   APPREC./    TOTAL"),
           Columns().at(
               3, "SECURITY           COST         VALUE     TOTAL     HELD   DEPREC.    RETURN")},
          {since("CASH EQUIV. ", "     5,000.00", "     5,000.00", "   65.19%", "", "   0.00%",
                 "     4.00%"),
           since("COMMON STOCK", "     2,270.00", "     2,570.00", "   33.51%", "  14.25",
                 "  11.02%", "    17.63%"),
           since("MUTUAL FUND ", "       100.00", "       100.00", "    1.30%", "   2.00",
                 "   0.00%", "     5.00%")},
          kSinceGrand};
    case 2:
      // EMPTY has no months and no return, but its appreciation is 0.00% and not blank. GROWTH's
      // 13.91 months are weighted by cost without the cash, 29,896 / 2,150.
      return {
          {Columns().at(3, "AVERAGE ANNUAL APPRECIATION BY PORTFOLIO").at(64, "AS OF MAR-29-93"),
           Columns().at(55, "AVG.   ANNUAL"),
           Columns().at(
               3, "                 PURCHASE      CURRENT     % OF   MONTHS   APPREC./    TOTAL"),
           Columns().at(
               3, "PORTFOLIO          COST         VALUE     TOTAL     HELD   DEPREC.    RETURN")},
          {since("GROWTH      ", "     7,150.00", "     7,410.00", "   96.61%", "  13.91",
                 "   3.13%", "     7.92%"),
           since("INCOME      ", "       220.00", "       260.00", "    3.39%", "  12.00",
                 "  18.18%", "    25.87%"),
           since("EMPTY       ", "         0.00", "         0.00", "    0.00%", "", "   0.00%",
                 "")},
          kSinceGrand};
    case 3:
      return {{Columns().at(3, "ANNUAL APPRECIATION IN COMBINED PORTFOLIOS").at(47, kDates),
               Columns().at(62, "ANNUAL"), kPeriodRow4, kPeriodRow5},
              {period("CASH EQUIV. ", "     5,000.00", "         0.00", "         0.00",
                      "      0.00%", "     4.00%"),
               period("COMMON STOCK", "     2,240.00", "        50.00", "        30.00",
                      "     19.23%", "    26.56%")},
              kPeriodGrand};
    case 4:
      // INCOME holds one lot, 240.00 at the beginning and 260.00 at the end, so its rate is that
      // of the lot in report D: (260/240)^4 - 1 = 37.74%.
      return {{Columns().at(3, "ANNUAL APPRECIATION BY PORTFOLIO").at(47, kDates),
               Columns().at(62, "ANNUAL"), kPeriodRow4, kPeriodRow5},
              {period("GROWTH      ", "     7,000.00", "        50.00", "        10.00",
                      "      4.49%", "     9.52%"),
               period("INCOME      ", "       240.00", "         0.00", "        20.00",
                      "     37.74%", "    45.43%"),
               period("EMPTY       ", "         0.00", "         0.00", "         0.00",
                      "      0.00%", "")},
              kPeriodGrand};
    case 5:
      return {
          {Columns().at(3, "PERCENT GAIN/LOSS IN COMBINED PORTFOLIOS").at(47, kDates), Columns(),
           Columns()
               .at(3, "TYPE OF")
               .at(23, "BEGINNING              GAIN OR LOSS             PERCENT"),
           Columns()
               .at(3, "SECURITY")
               .at(23, "MKT.VALUE        REALIZED      UNREALIZED      OF BEGIN.")},
          {percent("CASH EQUIV. ", "     5,000.00", "         0.00", "         0.00",
                   "         0.00%"),
           percent("COMMON STOCK", "     2,240.00", "        50.00", "        30.00",
                   "         3.57%")},
          kPercentGrand};
    default:
      // GROWTH gains 60.00 on 7,000.00, which is 0.86%. EMPTY has no beginning value to take a
      // percentage of, so that field is blank here, while summary 4 shows 0.00% for its
      // appreciation.
      return {
          {Columns().at(3, "PERCENT GAIN/LOSS BY PORTFOLIO").at(47, kDates), Columns(),
           Columns().at(23, "BEGINNING              GAIN OR LOSS             PERCENT"),
           Columns()
               .at(3, "PORTFOLIO")
               .at(23, "MKT.VALUE        REALIZED      UNREALIZED      OF BEGIN.")},
          {percent("GROWTH  ", "     7,000.00", "        50.00", "        10.00", "         0.86%"),
           percent("INCOME  ", "       240.00", "         0.00", "        20.00", "         8.33%"),
           percent("EMPTY   ", "         0.00", "         0.00", "         0.00", "")},
          kPercentGrand};
  }
}

TEST(GainsSummaries, EachOnItsScreen) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  ScreenWaits w(h);
  h.keys("1X2X3X4X5X6X");
  EXPECT_EQ(run_gains(h), RunEnd::kScriptEnded);
  // Frame characters of code page 437: double lines around the screen, single lines for the
  // dividers that join it at both sides.
  const std::string top = "\xC9" + std::string(78, '\xCD') + "\xBB";
  const std::string divider = "\xC7" + std::string(78, '\xC4') + "\xB6";
  const std::string bottom = "\xC8" + std::string(78, '\xCD') + "\xBC";
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE("summary " + std::to_string(n));
    // Two keys go to each summary, its number and X. Summary 3 is therefore on the screen at wait
    // 5, and the menu is back at wait 6.
    const size_t wait = static_cast<size_t>(2 * n - 1);
    const Summary s = summary(n);
    EXPECT_EQ(w.row(wait, 1), top);
    for (int r = 2; r <= 5; ++r)
      EXPECT_EQ(w.row(wait, r), s.header[static_cast<size_t>(r - 2)].framed()) << "row " << r;
    EXPECT_EQ(w.row(wait, 6), divider);
    // There is room for 13 lines between the dividers; the rows after the last type or portfolio
    // must be empty.
    for (int r = 7; r <= 19; ++r) {
      const size_t k = static_cast<size_t>(r - 7);
      EXPECT_EQ(w.row(wait, r), k < s.lines.size() ? s.lines[k].framed() : Columns().framed())
          << "row " << r;
    }
    EXPECT_EQ(w.row(wait, 20), divider);
    EXPECT_EQ(w.row(wait, 21), s.grand.framed());
    EXPECT_EQ(w.row(wait, 22), bottom);
    EXPECT_EQ(w.row(wait, 23),
              full_row(" Press Esc or X to EXIT to the reports menu, or P to PRINT this report."));
    // Back on the menu after X.
    EXPECT_EQ(w.text(wait + 1, 2, 25, 32), "GAIN/LOSS REPORTS MENU -- QX3.00");
  }
}

TEST(GainsSummaries, NegativeAmountsInTheNegativeColor) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  h.write_setup(setup_bytes('R', '1'));
  // GROWTH alone, its oldest AAA lot halved: 50 shares for 1000.00.
  fixture::PortfolioFixture p = growth_lots();
  // Relies on the order of growth_lots, where index 1 is this lot. The cost stays as it is, since
  // the gain of the period is measured from the beginning value, 50 times 12.00 = 600.00.
  p.lots[1].units = 50;  // AAA bought in 1991 now worth 650.00 for 1000.00
  h.write_file("GROWTH.POR", p.bytes());
  h.write_file("DIRECTRY.POR", tagged_list({"GROWTH"}).bytes());
  ScreenWaits w(h);
  h.keys("3");
  run_gains(h);
  // Unrealized: AAA 650 - 600 and 650 - 600, BBB 400 - 450, DDD 200 - 300,
  // FFF 110 - 100: -40.00.
  const std::string row = w.row(1, 8);
  EXPECT_EQ(row.substr(2, 12), "COMMON STOCK");
  // The row string counts from 0 and the screen from 1: index 44 is column 45, where the
  // unrealized gain starts. The stocks are on row 8 because the cash has row 7.
  EXPECT_EQ(row.substr(44, 13), "       -40.00");
  const auto fg = [&](int r, int c) { return attr_fg(w.at(1).at(r, c).attr); };
  EXPECT_EQ(fg(8, 54), 4);  // -40.00
  // Checks that the color belongs to the single amount and does not spread over the line.
  EXPECT_EQ(fg(8, 42), 0);  // the realized 50.00
  EXPECT_EQ(fg(4, 49), 4);  // LOSS in the heading
  EXPECT_EQ(fg(5, 62), 4);  // DEPREC.
}

// Declared ahead because the next test needs it before its definition. Being in the unnamed
// namespace, it does not collide with the function of the same name in the tests of the reports.
std::vector<std::string> paper_lines(const std::string& printed);

TEST(GainsSummaries, AValueThatTurnedNegativeLeavesTheAppreciationBlankOnScreenAndPaper) {
  // OLD is worth 1000.00 at both dates; NEW, 5000.00 bought in the period,
  // fell 30 percent to 3500.00. A = 1000.00, E = 0.00, F = -1500.00 and the
  // end value S = -500.00 has no annual rate and no return.
  ScreenHarness h(ProgramId::kGains);
  h.write_setup(setup_bytes('R', '0'));
  fixture::CatalogFixture c;
  c.ending_date = kMar29_93;
  c.beginning_date = kDec29_92;
  // NEW has no beginning price and needs none: a lot bought in the period starts from its cost and
  // adds nothing to the beginning value, so A is OLD's 100 times 10 alone.
  c.entries = {{.type = 'H', .symbol = "NEW", .exchange = "NY", .name = "NEWCO", .price = 7},
               {.type = 'H', .symbol = "OLD", .exchange = "NY", .name = "OLDCO", .price = 10,
                .begin = 10}};
  h.write_file("CATALOG.POR", c.bytes());
  h.write_file("DIRECTRY.POR", tagged_list({"GROWTH"}).bytes());
  fixture::PortfolioFixture p;
  p.last_updated = kMar29_93;
  p.lots = {{.type = 'H', .symbol = "NEW", .units = 500, .bought = kJan05_93, .cost = 5000},
            {.type = 'H', .symbol = "OLD", .units = 100, .bought = kMar29_91, .cost = 800}};
  h.write_file("GROWTH.POR", p.bytes());
  ScreenWaits w(h);
  // Waits 1 and 3 show summaries 3 and 4, with the menu in between. D is then printed for its
  // closing summary, which has the figures of summary 3.
  h.keys("3X4XDPN");
  run_gains(h);
  // The two empty strings are the point of this test: the rates are left blank, while the three
  // amounts are still shown.
  const Columns stock = period("COMMON STOCK", "     1,000.00", "         0.00", "    -1,500.00", "", "");
  const Columns growth = period("GROWTH      ", "     1,000.00", "         0.00", "    -1,500.00", "", "");
  const Columns grand = period("GRAND TOTALS", "     1,000.00", "         0.00", "    -1,500.00", "", "");
  EXPECT_EQ(w.row(1, 7), stock.framed());
  EXPECT_EQ(w.row(1, 21), grand.framed());
  EXPECT_EQ(w.row(3, 7), growth.framed());
  EXPECT_EQ(w.row(3, 21), grand.framed());
  const std::vector<std::string> paper = paper_lines(h.printed());
  const auto line_of = [&](std::string_view label) {
    // The length test skips the group heading of the detail part, which has the same label but
    // ends at column 14. It also keeps substr from throwing on lines shorter than its start
    // position.
    for (const std::string& l : paper)
      if (l.size() > 14 && l.substr(2, 12) == label) return l;
    return std::string("<missing>");
  };
  EXPECT_EQ(line_of("COMMON STOCK"), stock.str()) << "the closing summary of report D";
  EXPECT_EQ(line_of("GRAND TOTALS"), grand.str());
  // A negative ratio raised to a fractional power gives nan, here (-500 / 1000), and that would be
  // printed as text if the rate were worked out anyway.
  EXPECT_EQ(h.printed().find("nan"), std::string::npos);
}

std::vector<std::string> paper_lines(const std::string& printed) {
  std::vector<std::string> out;
  size_t p = 0;
  while (p < printed.size()) {
    const size_t e = printed.find("\r\n", p);
    // Text after the last line end becomes a line of its own. A printout that closes with a line
    // end yields no empty line at the end, because the loop stops there, and a form feed stays
    // part of the text that follows it.
    if (e == std::string::npos) {
      out.push_back(printed.substr(p));
      break;
    }
    out.push_back(printed.substr(p, e - p));
    p = e + 2;
  }
  return out;
}

TEST(GainsSummaries, PrintedWithRulesAndThreeEmptyLinesWithoutEject) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  ScreenWaits w(h);
  h.keys("2P{Enter}N");
  run_gains(h);
  const Summary s = summary(2);
  // The printout has the lines of the screen without its frame. Rules take the place of the
  // dividers, and the empty rows below the last portfolio are not printed.
  std::vector<std::string> want;
  for (const Columns& c : s.header) want.push_back(c.str());
  want.push_back("  " + std::string(76, '-'));
  for (const Columns& c : s.lines) want.push_back(c.str());
  want.push_back(std::string(14, ' ') + std::string(64, '-'));
  want.push_back(s.grand.str());
  want.push_back(std::string(14, ' ') + std::string(64, '='));
  // Together with the headings, rules and three portfolios this makes 14 lines. With the answer N
  // nothing may follow, so a form feed would show up as an extra line.
  want.insert(want.end(), {"", "", ""});
  const std::vector<std::string> got = paper_lines(h.printed());
  for (size_t i = 0; i < std::max(got.size(), want.size()); ++i)
    EXPECT_EQ(i < got.size() ? got[i] : "<missing>", i < want.size() ? want[i] : "<extra>")
        << "line " << i + 1;
  // The summary stays on the screen with its prompt.
  EXPECT_EQ(w.row(w.count() - 1, 21), s.grand.framed());
}

TEST(GainsSummaries, EjectWritesAFormFeed) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  h.keys("5P{Enter}Y");
  run_gains(h);
  const std::string printed = h.printed();
  // Fatal, because back() on an empty string is undefined and the position size() - 3 below would
  // wrap around.
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), '\f');
  // The form feed must come after a finished line, not in place of its line end.
  EXPECT_EQ(printed.substr(printed.size() - 3), "\r\n\f");
}

}  // namespace
}  // namespace qx::test

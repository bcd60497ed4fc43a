// The tax-lot reports A, D and P of the gain/loss program: their screens in
// the viewer, three rows a lot with the type heading on row 3, and their
// printouts with the closing summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/screens/gains_world.h"

namespace qx::test {
namespace {

// The two lines of a lot, as the layout places them; the same text goes to
// the screen (inside the frame) and to paper.
struct LotLines {
  Columns one, two;
};

// The name text brings its own leading blank and is 22 wide, so it fills columns 2 to 23, the same
// columns the selection bar is checked on; the 8 wide portfolio name runs from 26 to 33 and the
// date follows directly at 34.
Columns first_line(std::string_view name, std::string_view portfolio) {
  return Columns().at(2, name).at(26, portfolio);
}

// Report A in report order: the cash group, the common stocks (the lot not
// in the catalog first, then by name and purchase date), the fund.
std::vector<LotLines> report_a_lots() {
  // A lot still owned, with a current price. The rate is compound growth brought to one year:
  // 1,000.00 to 1,300.00 in 24 months is 1.3^(12/24) - 1 = 14.02%, and 600.00 to 650.00 in 2
  // months is 1.0833^6 - 1 = 61.65%.
  const auto held = [](std::string_view name, std::string_view pf, std::string_view date,
                       std::string_view cost, std::string_view shares, std::string_view value,
                       std::string_view appr, std::string_view months) {
    return LotLines{first_line(name, pf).at(34, date).at(46, cost),
                    Columns().at(34, shares).at(46, value).at(61, appr).at(69, months)};
  };
  // A sold lot keeps its date and share count, but the cost field says so in words and value, rate
  // and months stay blank. The portfolio is fixed because both sold lots belong to GROWTH.
  const auto sold = [](std::string_view name, std::string_view date, std::string_view shares) {
    return LotLines{first_line(name, "GROWTH  ").at(34, date).at(46, "       sold! "),
                    Columns().at(34, shares).at(79, " ")};
  };
  // Index 0 is the cash, 1 to 8 are the common stocks and 9 is the fund. The screen tests and
  // detail_paper pick lots by these positions, so a lot added here shifts the numbers there, and
  // report_dp_lots must keep the same order.
  return {
      {first_line(" MONEY MARKET FUND    ", "GROWTH  ")
           .at(34, "            ")
           .at(46, "     5,000.00"),
       Columns().at(46, "     5,000.00").at(61, "   0.00%").at(79, " ")},
      {first_line(" ZZZ    not in catlg. ", "GROWTH  ")
           .at(34, "   MAR-29-92")
           .at(46, "        50.00"),
       Columns().at(34, "       5.000").at(46, "  current price missing").at(69, "     12.00")},
      held(" ALPHA INDUSTRIES     ", "GROWTH  ", "   MAR-29-91", "     1,000.00", "     100.000",
           "     1,300.00", "  14.02%", "     24.00"),
      held(" ALPHA INDUSTRIES     ", "INCOME  ", "   MAR-29-92", "       220.00", "      20.000",
           "       260.00", "  18.18%", "     12.00"),
      held(" ALPHA INDUSTRIES     ", "GROWTH  ", "   JAN-29-93", "       600.00", "      50.000",
           "       650.00", "  61.65%", "      2.00"),
      sold(" BETA CORP            ", "   JAN-01-92", "      10.000"),
      held(" DELTA INC            ", "GROWTH  ", "   MAR-29-92", "       300.00", "      10.000",
           "       200.00", " -33.33%", "     12.00"),
      // Bought on the FROM date: 2 27/28 months.
      held(" FOXTROT              ", "GROWTH  ", "   DEC-30-92", "       100.00", "      10.000",
           "       110.00", "  47.08%", "      2.96"),
      sold(" GAMMA CO             ", "   JAN-05-93", "       4.000"),
      {first_line(" EPSILON FUND         ", "GROWTH  ")
           .at(34, "   JAN-29-93")
           .at(46, "       100.00"),
       Columns().at(34, "      10.000").at(46, "  current price missing").at(69, "      2.00")},
  };
}

// Reports D and P share their lines but the last column: the appreciation
// within the period (D) or the gain in percent of the start amount (P).
std::vector<LotLines> report_dp_lots(bool percent) {
  // The gain is shares times the price change, or the change from cost for a purchase in the
  // period: 100 shares from 12.000 to 13.000 gain 100.00, and 50 shares bought for 600.00 gain
  // 50.00 at 650.00.
  const auto lot = [](std::string_view name, std::string_view pf, std::string_view date,
                      std::string_view begin, std::string_view shares, std::string_view end,
                      std::string_view gain, std::string_view pct) {
    Columns two = Columns().at(34, shares).at(46, end);
    // Gain and percentage appear together or not at all: an empty gain drops both, whatever `pct`
    // holds. DELTA INC has an end price but no beginning price, so its line stops after the end
    // price.
    if (!gain.empty()) two.at(57, gain).at(71, pct);
    two.at(79, " ");
    return LotLines{first_line(name, pf).at(34, date).at(46, begin), two};
  };
  // Lets one table serve both reports. For the first ALPHA lot D expects (13/12)^4 - 1 = 37.74%,
  // three months brought to a year, and P expects the plain 1/12 = 8.33%. BETA CORP, 450.00 to
  // 500.00, has (500/450)^12 - 1 = 254.07% in D and 50/450 = 11.11% in P.
  const auto pick = [percent](std::string_view d, std::string_view p) { return percent ? p : d; };
  return {
      // Cash bought before the FROM date starts the period at 0: no percent of it.
      {first_line(" MONEY MARKET FUND    ", "GROWTH  "),
       Columns().at(57, "         0.00").at(71, pick("   0.00%", "")).at(79, " ")},
      // Owned at the start without either price: no gain.
      lot(" ZZZ    not in catlg. ", "GROWTH  ", "   MAR-29-92", "    missing", "       5.000",
          "    missing", "", ""),
      lot(" ALPHA INDUSTRIES     ", "GROWTH  ", "   MAR-29-91", "     12.000", "     100.000",
          "     13.000", "       100.00", pick("  37.74%", "   8.33%")),
      lot(" ALPHA INDUSTRIES     ", "INCOME  ", "   MAR-29-92", "     12.000", "      20.000",
          "     13.000", "        20.00", pick("  37.74%", "   8.33%")),
      lot(" ALPHA INDUSTRIES     ", "GROWTH  ", "   JAN-29-93", "     purch.", "      50.000",
          "     13.000", "        50.00", pick("  61.65%", "   8.33%")),
      // Sold in the period: measured from its value at the beginning price.
      lot(" BETA CORP            ", "GROWTH  ", "   JAN-01-92", "     45.000", "      10.000",
          "       sold", "        50.00", pick(" 254.07%", "  11.11%")),
      lot(" DELTA INC            ", "GROWTH  ", "   MAR-29-92", "    missing", "      10.000",
          "     20.000", "", ""),
      lot(" FOXTROT              ", "GROWTH  ", "   DEC-30-92", "     purch.", "      10.000",
          "     11.000", "        10.00", pick("  47.08%", "  10.00%")),
      lot(" GAMMA CO             ", "GROWTH  ", "   JAN-05-93", "     purch.", "       4.000",
          "       sold", "       -50.00", pick(" -96.83%", " -25.00%")),
      lot(" EPSILON FUND         ", "GROWTH  ", "   JAN-29-93", "     purch.", "      10.000",
          "    missing", "", ""),
  };
}

// Covers columns 3 to 78, the width of the text inside the frame; on paper it separates the column
// headings from what follows.
const std::string kRule76 = "  " + std::string(76, '-');

// Four entries, as on paper: title, empty line, two lines of column headings. On the screen the
// type heading takes the place of the empty one, so expect_screen uses entries 0, 2 and 3 only.
// The other two header functions keep this shape.
std::vector<std::string> header_a() {
  return {Columns()
              .at(3, "TAX LOT AVERAGE ANNUAL APPRECIATION IN COMBINED PORTFOLIOS   AS OF MAR-29-93")
              .str(),
          "",
          Columns()
              .at(3, "NAME OF SECURITY      PORTFOLIO  PURCH.DATE   PURCH.COST   APPREC./   MONTHS")
              .str(),
          Columns().at(36, "NO. SHARES   CURR.VALUE   DEPREC.      HELD").str()};
}

// The title is placed in two pieces because the dates start at column 47 whatever the length of
// the report name before them.
std::vector<std::string> header_d() {
  return {Columns()
              .at(3, "TAX LOT APPRECIATION IN COMBINED PORTFOLIOS")
              .at(47, "FROM DEC-30-92 THROUGH MAR-29-93")
              .str(),
          "",
          Columns()
              .at(3, "NAME OF SECURITY      PORTFOLIO  PURCH.DATE   BEG.PRICE               ANNUAL")
              .str(),
          Columns().at(36, "NO. SHARES   END.PRICE   GAIN/LOSS   APPREC.").str()};
}

// Differs from report D in the title and in the last two heading columns, which announce a dollar
// amount and a percentage of the beginning price instead of an annual rate.
std::vector<std::string> header_p() {
  return {Columns()
              .at(3, "TAX LOT % GAIN/LOSS IN COMBINED PORTFOLIOS")
              .at(47, "FROM DEC-30-92 THROUGH MAR-29-93")
              .str(),
          "",
          Columns()
              .at(3, "NAME OF SECURITY      PORTFOLIO  PURCH.DATE   BEG.PRICE   GAIN/LOSS   PCT.OF")
              .str(),
          Columns().at(36, "NO. SHARES   END.PRICE    $ AMOUNT   BEG.PR.").str()};
}

// Checks a report screen: the header on rows 2, 4 and 5, the heading on
// row 3, lots `first` to `first + n - 1` at rows 7, 10, 13, 16 and 19, and
// empty rows in between and after.
void expect_screen(const ScreenWaits& w, size_t wait, const std::vector<std::string>& header,
                   std::string_view heading, const std::vector<LotLines>& lots, size_t first,
                   size_t n) {
  // Names the wait in every failure below, since one test calls this function for several screens.
  SCOPED_TRACE("wait " + std::to_string(wait));
  // The header strings already contain their left margin and therefore go in at column 1, while
  // the type heading is bare text and needs column 3.
  EXPECT_EQ(w.row(wait, 2), Columns().at(1, header[0]).framed());
  EXPECT_EQ(w.row(wait, 3), Columns().at(3, heading).framed());
  EXPECT_EQ(w.row(wait, 4), Columns().at(1, header[2]).framed());
  EXPECT_EQ(w.row(wait, 5), Columns().at(1, header[3]).framed());
  for (int row = 7; row <= 20; ++row) {
    const size_t k = static_cast<size_t>(row - 7) / 3;
    const int line = (row - 7) % 3;
    std::string want = Columns().framed();
    // With fewer than five lots the rows from k = n on must be empty, which catches text left over
    // from the screen shown before. The test on k also keeps lots[first + k] within the lots the
    // caller asked for.
    if (k < n && line < 2) want = (line == 0 ? lots[first + k].one : lots[first + k].two).framed();
    EXPECT_EQ(w.row(wait, row), want) << "row " << row;
  }
}

// Wait 0 is the menu before any key, so wait n shows the screen after the nth key of the script: 1
// is the report after A, 3 the second End, 4 the fund.
TEST(GainsReportA, ScreensOfEachTypeThreeRowsALot) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  ScreenWaits w(h);
  // The first screen, End twice (the last five common stocks), the fund,
  // back to the stocks, then the cash.
  h.keys("A{End}{End}{CtrlPgDn}{CtrlPgUp}{CtrlPgUp}");
  // No key in the script leaves the report, so the run is over when the keys are used up and not
  // because the program finished.
  EXPECT_EQ(run_gains(h), RunEnd::kScriptEnded);
  const std::vector<LotLines> lots = report_a_lots();
  // Five lots fill a screen, so the first one shows stocks 1 to 5 and the last one 4 to 8; ALPHA
  // INDUSTRIES of JAN-29-93 and BETA CORP are on both.
  expect_screen(w, 1, header_a(), "COMMON STOCK: ", lots, 1, 5);
  expect_screen(w, 3, header_a(), "COMMON STOCK: ", lots, 4, 5);
  expect_screen(w, 4, header_a(), "MUTUAL FUND:  ", lots, 9, 1);
  expect_screen(w, 5, header_a(), "COMMON STOCK: ", lots, 1, 5);
  expect_screen(w, 6, header_a(), "CASH EQUIV.:  ", lots, 0, 1);
  // The two escapes are the up and down arrows of code page 437. The blank after each ends the hex
  // escape, which would otherwise go on through any hex digits that follow. Only the first 28
  // characters of the row are compared.
  EXPECT_EQ(w.row(1, 22).substr(0, 28), " Use  \x18 \x19 PgUp PgDn Home End");
}

// Positions are row and column counted from 1, and each one is picked to hit a visible character
// of the text named beside it.
TEST(GainsReportA, ColorsOfHeadingBarAndNegativeAmounts) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  h.write_setup(setup_bytes('R', '1'));  // black on white: highlight 14, errors red
  ScreenWaits w(h);
  h.keys("A{Down}{End}{End}");
  run_gains(h);
  // The recorded screens come into being during run_gains, so these references can only be taken
  // after it.
  const VideoMemory& first = w.at(1);
  const VideoMemory& second = w.at(2);  // the bar on the next lot
  const auto fg = [](const VideoMemory& v, int r, int c) { return attr_fg(v.at(r, c).attr); };
  EXPECT_EQ(fg(first, 3, 3), 14);   // the type heading
  EXPECT_EQ(fg(first, 5, 62), 4);   // DEPREC.
  // Taken from the second screen because on the first the bar lies over this name; after Down it
  // has moved on and the text shows its own color.
  EXPECT_EQ(fg(second, 7, 11), 4);  // not in catlg.
  EXPECT_EQ(fg(first, 8, 47), 4);   // current price missing
  EXPECT_EQ(fg(first, 11, 63), 0);  // a gain in the normal color
  // The bar starts on the first common stock and covers columns 2 to 23.
  EXPECT_EQ(attr_bg(first.at(7, 2).attr), 3);
  EXPECT_EQ(attr_bg(first.at(7, 23).attr), 3);
  // Column 24 is the first one past the 22 wide name and must have the normal background again, so
  // a bar that is one column too long fails here.
  EXPECT_EQ(attr_bg(first.at(7, 24).attr), 7);
  const VideoMemory& last = w.at(4);  // DELTA INC on row 14
  // The second End leaves stocks 4 to 8 on the screen. DELTA INC is the third of them, with its
  // lines on rows 13 and 14, and column 62 holds the minus sign.
  EXPECT_EQ(fg(last, 14, 62), 4);     // -33.33%
}

// Uses the same keys as the screen test of report A, so the waits have the same meaning; wait 5,
// the way back through the stocks, is not compared here.
TEST(GainsReportD, ScreensWithPurchasesInThePeriodSalesAndMissingPrices) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  h.write_setup(setup_bytes('R', '1'));
  ScreenWaits w(h);
  h.keys("D{End}{End}{CtrlPgDn}{CtrlPgUp}{CtrlPgUp}");
  run_gains(h);
  const std::vector<LotLines> lots = report_dp_lots(false);
  expect_screen(w, 1, header_d(), "COMMON STOCK: ", lots, 1, 5);
  expect_screen(w, 3, header_d(), "COMMON STOCK: ", lots, 4, 5);
  expect_screen(w, 4, header_d(), "MUTUAL FUND:  ", lots, 9, 1);
  expect_screen(w, 6, header_d(), "CASH EQUIV.:  ", lots, 0, 1);
  const auto fg = [&](size_t n, int r, int c) { return attr_fg(w.at(n).at(r, c).attr); };
  // Column 66 is the L of LOSS in GAIN/LOSS on row 5.
  EXPECT_EQ(fg(1, 5, 66), 4);   // LOSS
  EXPECT_EQ(fg(1, 7, 50), 4);   // missing
  EXPECT_EQ(fg(1, 11, 68), 0);  // 100.00
  // On the last stock screen GAMMA CO is the fifth lot, so its second line is row 20. The loss and
  // its rate are separate fields and both have to change color.
  EXPECT_EQ(fg(3, 20, 65), 4);  // -50.00
  EXPECT_EQ(fg(3, 20, 73), 4);  // and its -96.83%
}

// The fund is not visited here: the one CtrlPgUp goes from the stocks straight to the cash, which
// makes the cash wait 4 instead of 6.
TEST(GainsReportP, PercentOfTheStartAmount) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  ScreenWaits w(h);
  h.keys("P{End}{End}{CtrlPgUp}");
  run_gains(h);
  const std::vector<LotLines> lots = report_dp_lots(true);
  expect_screen(w, 1, header_p(), "COMMON STOCK: ", lots, 1, 5);
  expect_screen(w, 3, header_p(), "COMMON STOCK: ", lots, 4, 5);
  expect_screen(w, 4, header_p(), "CASH EQUIV.:  ", lots, 0, 1);
}

TEST(GainsReportA, ASharesCountWiderThanItsPictureStaysOnItsRow) {
  // Five lots of 75,000 base shares with factor 16: 1,200,000 shares, worth
  // 75,000.00 at 0.0625 for 50,000.00 a year ago. The fifth lot's second
  // line is row 20, just above the frame.
  ScreenHarness h(ProgramId::kGains);
  // This test writes all its files itself and does not call install_gains, so PENNY is the only
  // security and the five lots fill exactly one screen.
  h.write_setup(setup_bytes('R', '0'));
  fixture::CatalogFixture c;
  c.ending_date = kMar29_93;
  // The factor multiplies the units of a lot: 75,000 times 16 is 1,200,000 shares, and times
  // 0.0625 that is 75,000.00.
  c.entries = {{.type = 'H', .symbol = "PENNY", .name = "PENNY STOCK", .factor = 16,
                .price = 0.0625}};
  h.write_file("CATALOG.POR", c.bytes());
  // The name in this list has to match the portfolio file written below, GROWTH.POR.
  h.write_file("DIRECTRY.POR", tagged_list({"GROWTH"}).bytes());
  fixture::PortfolioFixture p;
  p.last_updated = kMar29_93;
  for (int i = 0; i < 5; ++i)
    p.lots.push_back(
        {.type = 'H', .symbol = "PENNY", .units = 75000, .bought = kMar29_92, .cost = 50000});
  h.write_file("GROWTH.POR", p.bytes());
  ScreenWaits w(h);
  h.keys("A");
  run_gains(h);
  // The count with its percent sign is 14 wide instead of 12 and reaches column 47, two columns
  // into the value field that starts at 46. The value is therefore placed without its leading
  // blanks, at column 50; padded and placed at 46 it would wipe out the last two digits.
  const std::string two = Columns()
                              .at(34, "%1,200,000.000")
                              .at(50, "75,000.00")
                              .at(61, "  50.00%")
                              .at(69, "     12.00")
                              .framed();
  for (int r : {8, 11, 14, 17, 20}) EXPECT_EQ(w.row(1, r), two) << "row " << r;
  // The bottom of the frame, a double line in code page 437, must be whole: a line that ran over
  // would have pushed text into row 21.
  EXPECT_EQ(w.row(1, 21), "\xC8" + std::string(78, '\xCD') + "\xBC");
}

TEST(GainsReportA, OnePortfolioTaggedNamesItInTheTitle) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  h.write_setup(setup_bytes('R', '1'));
  // Has to come after install_gains, so that this list with INCOME alone is the one the program
  // reads.
  h.write_file("DIRECTRY.POR", tagged_list({"INCOME"}).bytes());
  ScreenWaits w(h);
  h.keys("A");
  run_gains(h);
  EXPECT_EQ(
      w.row(1, 2),
      Columns()
          .at(3, "TAX LOT AVERAGE ANNUAL APPRECIATION IN PORTFOLIO: INCOME     AS OF MAR-29-93")
          .framed());
  // The title starts at column 3 and INCOME is its 51st character, hence column 53; column 45 lies
  // within the word PORTFOLIO and keeps the normal color.
  EXPECT_EQ(attr_fg(w.at(1).at(2, 53).attr), 14);  // the name
  EXPECT_EQ(attr_fg(w.at(1).at(2, 45).attr), 0);
}

// --- printouts -------------------------------------------------------------------------

// The printout as lines; a form feed is a line "\f" of its own.
std::vector<std::string> paper_lines(const std::string& printed) {
  // Only a carriage return followed by a line feed ends a line. Either one alone stays in the text
  // and shows up as a difference in the comparison.
  std::vector<std::string> out;
  std::string line;
  for (size_t i = 0; i < printed.size(); ++i) {
    const char c = printed[i];
    if (c == '\f') {
      // A non-fatal check, because fatal gtest assertions need a function that returns void. The
      // pending text is kept after a failure and joins the next line.
      EXPECT_TRUE(line.empty()) << "form feed inside a line";
      out.push_back("\f");
    } else if (c == '\r' && i + 1 < printed.size() && printed[i + 1] == '\n') {
      out.push_back(line);
      line.clear();
      // Steps over the line feed, which belongs to the line end just handled.
      ++i;
    } else {
      line += c;
    }
  }
  // The rest after the last line end is reported here and is not part of the result.
  EXPECT_TRUE(line.empty()) << "text without a line end: " << line;
  return out;
}

void expect_paper(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  // Runs to the longer of the two lists, so missing lines at the end and surplus ones are both
  // reported with their text, and one wrong line does not hide the others.
  for (size_t i = 0; i < std::max(got.size(), want.size()); ++i)
    EXPECT_EQ(i < got.size() ? got[i] : "<missing>", i < want.size() ? want[i] : "<extra>")
        << "line " << i + 1;
}

// `more` must be another vector than `to`, because insert does not allow a range taken from the
// vector it changes.
void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// The detail part of a printout: header, groups, lots with an empty line
// before each, a short rule between groups.
std::vector<std::string> detail_paper(const std::vector<std::string>& header,
                                      const std::vector<LotLines>& lots) {
  std::vector<std::string> p = header;
  p.push_back(kRule76);
  // Positions and counts fit the ten lots of report_a_lots and report_dp_lots and no other list.
  // The headings are padded to the 12 characters of the rule below them.
  const struct {
    std::string heading;
    size_t first, n;
  } groups[] = {{"  CASH EQUIV. ", 0, 1}, {"  COMMON STOCK", 1, 8}, {"  MUTUAL FUND ", 9, 1}};
  for (size_t g = 0; g < 3; ++g) {
    // The same short rule closes a group and underlines a heading, so between two groups the paper
    // has rule, heading, rule; the first group has only the one below its heading.
    if (g > 0) p.push_back("  ------------");
    p.push_back(groups[g].heading);
    p.push_back("  ------------");
    for (size_t k = groups[g].first; k < groups[g].first + groups[g].n; ++k) {
      p.push_back("");
      p.push_back(lots[k].one.str());
      p.push_back(lots[k].two.str());
    }
  }
  return p;
}

// Lines of summaries 3 and 5 by their columns.
std::string period_line(std::string_view label, std::string_view a, std::string_view e,
                        std::string_view f, std::string_view appr, std::string_view ret) {
  // The amounts stand under the headings for beginning market value, realized and unrealized gain,
  // in that order, followed by annual appreciation and total return.
  return Columns().at(3, label).at(17, a).at(31, e).at(45, f).at(58, appr).at(69, ret).str();
}
// Takes the same three amounts as period_line, set further apart, and one percentage of the
// beginning value in place of the two annual rates.
std::string percent_line(std::string_view label, std::string_view a, std::string_view e,
                         std::string_view f, std::string_view pct) {
  return Columns().at(3, label).at(19, a).at(35, e).at(51, f).at(64, pct).str();
}

// Both rules cover columns 15 to 78 and leave the label column free. The dashes go above the grand
// totals, the equals signs below.
const std::string kDash64 = std::string(14, ' ') + std::string(64, '-');
const std::string kEquals64 = std::string(14, ' ') + std::string(64, '=');

TEST(GainsPrinting, ReportAWithSummary1AfterThreeEmptyLines) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  h.keys("APN");
  run_gains(h);
  std::vector<std::string> want = detail_paper(header_a(), report_a_lots());
  // 44 lines so far: summary 1 with its three type lines fits on the page.
  append(want, {"", "", ""});
  // Sold lots are left out, and lots without a current price count at cost: the stocks are worth
  // 1,300 + 260 + 650 + 200 + 110 plus 50 for ZZZ, 2,570.00 for a cost of 2,270.00. The months are
  // weighted by cost, 32,336 / 2,270 = 14.25, and 1.1322^(12/14.25) - 1 gives 11.02%. The grand
  // total's 13.73 months leave out the cash, which has none.
  append(
      want,
      {
          Columns()
              .at(3, "AVERAGE ANNUAL APPRECIATION IN COMBINED PORTFOLIOS")
              .at(64, "AS OF MAR-29-93")
              .str(),
          Columns().at(55, "AVG.   ANNUAL").str(),
          Columns()
              .at(3, "TYPE OF          PURCHASE      CURRENT     % OF   MONTHS   APPREC./    TOTAL")
              .str(),
          Columns()
              .at(3, "SECURITY           COST         VALUE     TOTAL     HELD   DEPREC.    RETURN")
              .str(),
          kRule76,
          "  CASH EQUIV.      5,000.00     5,000.00   65.19%              0.00%     4.00%",
          "  COMMON STOCK     2,270.00     2,570.00   33.51%    14.25    11.02%    17.63%",
          "  MUTUAL FUND        100.00       100.00    1.30%     2.00     0.00%     5.00%",
          kDash64,
          "  GRAND TOTALS     7,370.00     7,670.00  100.00%    13.73     3.55%     8.44%",
          kEquals64,
          "\f",
      });
  expect_paper(paper_lines(h.printed()), want);
}

TEST(GainsPrinting, ReportsDAndPCloseWithSummaries3And5) {
  // Each report gets a harness of its own, so the printout compared below holds one report only.
  for (const bool percent : {false, true}) {
    SCOPED_TRACE(percent ? "P" : "D");
    ScreenHarness h(ProgramId::kGains);
    install_gains(h);
    h.keys(percent ? "PPN" : "DPN");
    run_gains(h);
    // The summaries count lots whose gain is blank in the detail part. The stocks begin at 1,200 +
    // 240 + 450 plus the cost of ZZZ and DELTA INC, 50 + 300, which makes 2,240.00. DELTA INC also
    // brings its 200 - 300 into the unrealized amount. In report P the percentage is (50 + 30) /
    // 2,240 = 3.57%.
    std::vector<std::string> want =
        detail_paper(percent ? header_p() : header_d(), report_dp_lots(percent));
    append(want, {"", "", ""});
    if (percent) {
      append(want, {
                       Columns()
                           .at(3, "PERCENT GAIN/LOSS IN COMBINED PORTFOLIOS")
                           .at(47, "FROM DEC-30-92 THROUGH MAR-29-93")
                           .str(),
                       "",
                       Columns()
                           .at(3, "TYPE OF")
                           .at(23, "BEGINNING              GAIN OR LOSS             PERCENT")
                           .str(),
                       Columns()
                           .at(3, "SECURITY")
                           .at(23, "MKT.VALUE        REALIZED      UNREALIZED      OF BEGIN.")
                           .str(),
                       kRule76,
                       percent_line("CASH EQUIV. ", "     5,000.00", "         0.00",
                                    "         0.00", "         0.00%"),
                       percent_line("COMMON STOCK", "     2,240.00", "        50.00",
                                    "        30.00", "         3.57%"),
                       kDash64,
                       percent_line("GRAND TOTALS", "     7,240.00", "        50.00",
                                    "        30.00", "         1.10%"),
                       kEquals64,
                       "\f",
                   });
    } else {
      append(want, {
                       Columns()
                           .at(3, "ANNUAL APPRECIATION IN COMBINED PORTFOLIOS")
                           .at(47, "FROM DEC-30-92 THROUGH MAR-29-93")
                           .str(),
                       Columns().at(62, "ANNUAL").str(),
                       Columns()
                           .at(3,
                               "TYPE OF           BEGINNING           GAIN OR LOSS         "
                               "APPREC./    TOTAL")
                           .str(),
                       Columns()
                           .at(3,
                               "SECURITY          MKT.VALUE      REALIZED    UNREALIZED    DEPREC. "
                               "   RETURN")
                           .str(),
                       kRule76,
                       period_line("CASH EQUIV. ", "     5,000.00", "         0.00",
                                   "         0.00", "      0.00%", "     4.00%"),
                       period_line("COMMON STOCK", "     2,240.00", "        50.00",
                                   "        30.00", "     19.23%", "    26.56%"),
                       kDash64,
                       period_line("GRAND TOTALS", "     7,240.00", "        50.00",
                                   "        30.00", "      5.69%", "    10.81%"),
                       kEquals64,
                       "\f",
                   });
    }
    expect_paper(paper_lines(h.printed()), want);
  }
}

// One portfolio of n lots: the cash account and n - 1 lots of one stock.
void install_lots(ScreenHarness& h, int n) {
  // Only the number of lots matters to the caller. The loop starts at 1 because the cash account
  // is already lot one, so n must be at least 1; the lots are alike but each still takes its three
  // lines on paper.
  h.write_setup(setup_bytes('R', '0'));
  h.write_file("CATALOG.POR", gains_catalog().bytes());
  h.write_file("DIRECTRY.POR", tagged_list({"BIG"}).bytes());
  fixture::PortfolioFixture p;
  p.lots.push_back({.type = 'A', .symbol = "MMFUND", .bought = kOct27_92, .cost = 5000});
  for (int i = 1; i < n; ++i)
    p.lots.push_back({.type = 'H', .symbol = "AAA", .units = 1, .bought = kMar29_92, .cost = 10});
  h.write_file("BIG.POR", p.bytes());
}

TEST(GainsPrinting, TheClosingSummaryTakesANewPageWhenItDoesNotFit) {
  // After n lots of two types the page holds 10 + 3n lines; summary 1 with
  // its two type lines needs 12 more, so 12 lots fill the page to 59 lines.
  for (const int n : {12, 13}) {
    SCOPED_TRACE(std::to_string(n) + " lots");
    ScreenHarness h(ProgramId::kGains);
    install_lots(h, n);
    h.keys("APN");
    run_gains(h);
    const std::vector<std::string> lines = paper_lines(h.printed());
    // The 10 are four header lines, the long rule, two lines of heading for each of the two groups
    // and the short rule between them; each lot adds an empty line and two lines of text.
    const size_t detail = 10 + 3 * static_cast<size_t>(n);
    // Fatal on purpose: the checks below index up to detail + 3 and would read past the end of a
    // shorter printout.
    ASSERT_GT(lines.size(), detail + 4);
    const std::string title = Columns()
                                  .at(3, "AVERAGE ANNUAL APPRECIATION IN PORTFOLIO: BIG     ")
                                  .at(64, "AS OF MAR-29-93")
                                  .str();
    if (n == 12) {
      // 12 lots give 46 lines of detail. Three empty lines, four of headings, a rule, two type
      // lines, a rule, the totals and the last rule bring them to 59.
      EXPECT_EQ(lines.size(), 60u);  // 59 lines and the form feed
      EXPECT_EQ(lines[detail], "");
      EXPECT_EQ(lines[detail + 2], "");
      EXPECT_EQ(lines[detail + 3], title);
    } else {
      // With 13 lots the detail is 49 lines long and the page is ended instead. The title then
      // comes directly after the form feed, without the three empty lines.
      EXPECT_EQ(lines[detail], "\f");
      EXPECT_EQ(lines[detail + 1], title);
    }
    EXPECT_EQ(lines.back(), "\f");
    // One form feed closes the printout in both cases; the second exists only where the summary
    // moved to a new page.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "\f"), n == 12 ? 1 : 2);
  }
}

}  // namespace
}  // namespace qx::test

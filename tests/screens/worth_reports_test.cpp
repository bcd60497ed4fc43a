// The market value program's menu, its detail reports M and R, the four
// summaries on the screen, and their printouts line by line.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/number_picture.h"
#include "tests/screens/screen_waits.h"
#include "tests/screens/worth_data.h"

namespace qx::test {
namespace {

// Box characters of code page 437: a frame line is 1 corner + 78 fill + 1 corner = 80 bytes, the
// full screen width. The top and bottom are double lines. The rule is a single line whose ends
// join the double sides.
const std::string kFrameTop = "\xC9" + std::string(78, '\xCD') + "\xBB";
const std::string kFrameRule = "\xC7" + std::string(78, '\xC4') + "\xB6";
const std::string kFrameBottom = "\xC8" + std::string(78, '\xCD') + "\xBC";
// A row with nothing between the two frame sides. It stands for the unused lines of a report, so
// comparing with it also proves that text of an earlier screen was cleared.
const std::string kEmpty = Columns().framed();

// Compares consecutive screen rows, rows[0] with screen row `first`, on the screen as it stood at
// key wait number `wait`. Wait 0 is the screen before the first key, wait n the one after n keys
// of the script. Rows past the end of the list are not looked at, so a caller that wants them
// empty must list them.
void expect_rows(const ScreenWaits& w, size_t wait, int first, const std::vector<std::string>& rows,
                 const char* what) {
  // EXPECT rather than ASSERT lets the loop run on after a mismatch, so one failure shows all the
  // wrong rows with their screen row numbers.
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(w.row(wait, first + static_cast<int>(i)), rows[i])
        << what << ", row " << first + static_cast<int>(i);
}

// The annual appreciation of a summary line as its rules define it.
double annual(double value, double cost, double months) {
  // Compound growth scaled to twelve months. A value of 6050 on a cost of 5000 held 24 months is
  // 1.21 to the power 0.5 = 1.10, which gives 10 percent. The power must be taken in floating
  // point, so `months` has to stay a double: with integers 12 / 24 would be 0.
  return std::pow(value / cost, 12 / months) * 100 - 100;
}
// The same rate, rounded to hundredths of a percent before it is used further. The return
// summaries add the yield to this rounded figure, and adding to the unrounded rate could differ in
// the last digit.
double annual_cents(double value, double cost, double months) {
  // Taking 9999.5 off instead of 10000 adds the half that makes floor round to the nearest
  // hundredth. A growth factor of 1.10 gives 11000 - 9999.5 = 1000.5, floor 1000, and so 10.00.
  return std::floor(std::pow(value / cost, 12 / months) * 10000 - 9999.5) / 100;
}
// Months of the fund bought 13 days before the report date, as a single.
const double kFundMonths = static_cast<double>(13.0f / 31.0f);

// --- the menu ------------------------------------------------------------------------

TEST(WorthMenu, ShowsItsBoxAndKeysAndLeavesForTheMasterMenu) {
  // The script is a wrong key and then Esc, which makes two waits: the untouched menu, and the
  // menu with the error message. Esc ends the run by starting another program, so there is no
  // third wait.
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  h.write_setup(setup_bytes('R', '1'));
  ScreenWaits waits(h);
  h.keys("z{Esc}");
  ASSERT_EQ(run_worth(h), RunEnd::kStarted);
  EXPECT_EQ(h.started(), "QXMAIN3");
  // The setup file is the way the choice reaches the next program, so the byte has to be written
  // before the run ends. Index 14 counts from 0.
  EXPECT_EQ(h.read_file("QXSETUP3.CTL").at(14), 'M');
  ASSERT_EQ(waits.count(), 2u);
  // One inner menu row: the sides stand at columns 15 and 65, which leaves the 49 columns 16 to 64
  // that the rules and borders fill. An empty text gives a blank row inside the box.
  const auto boxed = [](int col, std::string_view text) {
    return Columns().at(15, "\xBA").at(col, text).at(65, "\xBA").row();
  };
  // The separator is used three times in the list below. It carries its own side pieces, so it
  // does not go through boxed().
  const std::string rule = Columns().at(15, "\xC7" + std::string(49, '\xC4') + "\xB6").row();
  const std::vector<std::string> want = {
      Columns().at(15, "\xC9" + std::string(49, '\xCD') + "\xBB").row(),
      boxed(18, "MARKET VALUE/TOTAL RETURN REPORTS MENU-QX3.00"),
      rule,
      boxed(32, "DETAIL REPORTS:"),
      boxed(1, ""),
      boxed(18, "M = MARKET values - all holdings by security"),
      boxed(18, "R = RETURN and yield on market - by security"),
      boxed(1, ""),
      rule,
      boxed(32, "SUMMARY REPORTS:"),
      boxed(1, ""),
      boxed(18, "1 = market value & gain/loss by security type"),
      boxed(18, "2 = market value & gain/loss by industry cat."),
      boxed(18, "3 = return and market yield by security type"),
      boxed(18, "4 = return and market yield by industry cat."),
      boxed(1, ""),
      rule,
      boxed(18, "Q = Quit       X or Esc = eXit       H = Help"),
      Columns().at(15, "\xC8" + std::string(49, '\xCD') + "\xBC").row(),
      Columns().at(18, "Press appropriate key for required function:").row(),
  };
  // The list has 20 entries, so it covers screen rows 2 to 21, from the top border to the prompt
  // under the box. The color checks further down count on these positions: the M line is row 7,
  // the quit line row 19.
  expect_rows(waits, 0, 2, want, "menu");
  EXPECT_EQ(waits.row(0, 1), Columns().row());
  // Scheme 1: frame blue, headings and keys yellow, the rest black on white.
  const VideoMemory& v = waits.at(0);
  // Colors are checked at single cells given as row and column. In row 7 the key letter stands at
  // column 18 and the equals sign at column 20, so the pair proves that the highlight ends with
  // the letter.
  EXPECT_EQ(attr_fg(v.at(2, 15).attr), 1);
  EXPECT_EQ(attr_fg(v.at(5, 32).attr), 14);
  EXPECT_EQ(attr_fg(v.at(7, 18).attr), 14);
  EXPECT_EQ(attr_fg(v.at(7, 20).attr), 0);
  EXPECT_EQ(attr_fg(v.at(19, 33).attr), 14);  // X
  EXPECT_EQ(attr_fg(v.at(19, 38).attr), 14);  // Esc
  // The title inside the box is not a heading in this sense: it keeps the plain text color.
  EXPECT_EQ(attr_fg(v.at(3, 18).attr), 0);
  // Row 25, columns 2 to 29, at the wait after the wrong key. The run then still reacts to Esc, so
  // a wrong key costs the user nothing but the message.
  EXPECT_EQ(waits.text(1, 25, 2, 29), "Wrong key pressed, try again.");
}

TEST(WorthMenu, QuitsToDosAndHelpWithoutAFileKeepsTheMenu) {
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  ScreenWaits waits(h);
  // Lower case letters work like capitals. The first wait is the fresh menu, the second comes
  // after h, and q ends the run without another wait.
  h.keys("hq");
  EXPECT_EQ(run_worth(h), RunEnd::kQuit);
  ASSERT_EQ(waits.count(), 2u);
  EXPECT_EQ(waits.text(1, 25, 2, 26), "Help screen not available.");
  // The prompt and one of the menu lines are compared with the first wait, which shows that the
  // failed help request left the menu standing and did not clear or redraw it differently.
  EXPECT_EQ(waits.row(1, 21), waits.row(0, 21));
  EXPECT_EQ(waits.row(1, 7), waits.row(0, 7));
}

// --- report M --------------------------------------------------------------------------

TEST(WorthReportM, FirstScreenShowsTheCommonStocksAndOtherTypesFollow) {
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  h.write_setup(setup_bytes('R', '1'));
  ScreenWaits waits(h);
  // Six keys give seven waits: 0 menu, 1 stocks, 2 cash, 3 still cash with a message, 4 stocks
  // again, 5 mutual fund, 6 still the fund with a message. The report opens on the stocks although
  // cash is the first type, hence the steps back before the steps forward.
  h.keys("M{CtrlPgUp}{CtrlPgUp}{CtrlPgDn}{CtrlPgDn}{CtrlPgDn}");
  EXPECT_EQ(run_worth(h), RunEnd::kScriptEnded);
  ASSERT_EQ(waits.count(), 7u);

  // The part of the heading that is the same for each security type; only the name at column 3
  // changes. The wording belongs to screen row 4, and the second heading line in row 5 completes
  // the column titles.
  const std::string header3 = "NO. OF       MARKET       PURCHASE    GAIN OR  %ANN";
  const auto heading = [&](std::string_view type) {
    return Columns().at(3, type).at(28, header3).framed();
  };
  // The stocks screen from row 1 to row 21. An unpriced holding shows "missing" for its value, but
  // its cost stays and its gain is 0.00, as if it were worth what it cost. IBM is the priced case:
  // 6050 on 5000 over 24 months is 10.0 percent a year and a gain of 1,050.00.
  std::vector<std::string> want = {
      kFrameTop,
      Columns()
          .at(3, "MARKET VALUATION BY SECURITY FOR PORTFOLIO: GROWTH")
          .at(64, "AS OF MAR-29-93")
          .framed(),
      kEmpty,
      heading("COMMON STOCK"),
      Columns()
          .at(3, "NAME OF SECURITY")
          .at(28, "SHARES        VALUE         COST        LOSS   APPR")
          .framed(),
      kFrameRule,
      Columns()
          .at(2, " ZZZ    not in catlg. ")
          .at(24, "    10.000")
          .at(41, "missing")
          .at(48, "        100.00")
          .at(62, "       0.00")
          .at(73, "   0.0")
          .framed(),
      Columns()
          .at(2, " EXXON CORP           ")
          .at(24, "    50.000")
          .at(41, "missing")
          .at(48, "      2,000.00")
          .at(62, "       0.00")
          .at(73, "   0.0")
          .framed(),
      Columns()
          .at(2, " INTL BUSINESS MACH   ")
          .at(24, "   100.000")
          .at(34, "      6,050.00")
          .at(48, "      5,000.00")
          .at(62, "   1,050.00")
          .at(73, "  10.0")
          .framed(),
  };
  // Three stocks fill rows 7 to 9. The remaining data rows up to 20 must be blank inside the
  // frame, and the bottom border follows in row 21.
  for (int r = 10; r <= 20; ++r) want.push_back(kEmpty);
  want.push_back(kFrameBottom);
  expect_rows(waits, 1, 1, want, "report M, stocks");
  // The three help lines lie below the frame and span the full width, so they are compared as
  // whole rows: a remainder of the menu's text to the left or right of them would show up.
  EXPECT_EQ(waits.row(1, 22),
            full_row(" Use  \x18 \x19 PgUp PgDn Home End  keys to select other securities of the "
                     "SAME type. "));
  EXPECT_EQ(waits.row(1, 23),
            full_row(" Use  Ctrl-PgUp or Ctrl-PgDn  keys to select data for the other security "
                     "TYPES. "));
  EXPECT_EQ(waits.row(1, 24),
            full_row(" Use  Esc or X  to EXIT back to the reports menu.   Use P to PRINT this "
                     "report."));

  // Colors (scheme 1): the bar on the first stock, "missing" and "LOSS" in
  // the negative-amount color, the heading highlighted.
  const VideoMemory& v = waits.at(1);
  // The bar covers the name field, columns 2 to 23. Column 24 in the same row and the name in the
  // row below keep the normal background, which pins down both its width and its height.
  EXPECT_EQ(attr_bg(v.at(7, 2).attr), 3);
  EXPECT_EQ(attr_fg(v.at(7, 12).attr), 15);  // "not in catlg." under the bar
  EXPECT_EQ(attr_bg(v.at(7, 24).attr), 7);
  EXPECT_EQ(attr_bg(v.at(8, 2).attr), 7);
  EXPECT_EQ(attr_fg(v.at(8, 41).attr), 4);
  // The word stands in a warning color but must not blink, a separate bit of the attribute byte
  // that a comparison of the foreground alone would not notice.
  EXPECT_EQ(attr_blink(v.at(8, 41).attr), false);
  // Column 68 is the L of "LOSS" in the second heading line: the text starts at column 28 and the
  // word lies 40 characters further on.
  EXPECT_EQ(attr_fg(v.at(5, 68).attr), 4);
  EXPECT_EQ(attr_fg(v.at(4, 3).attr), 14);
  // A positive gain keeps the plain text color, so the negative-amount color is tied to the
  // content and not to the column.
  EXPECT_EQ(attr_fg(v.at(9, 62).attr), 0);

  // Cash: no shares, valued at the last balance, no gain, 0.0.
  EXPECT_EQ(waits.row(2, 4), heading("CASH EQUIV. "));
  EXPECT_EQ(waits.row(2, 7), Columns()
                                 .at(2, " MONEY MARKET FUND    ")
                                 .at(34, "      1,500.00")
                                 .at(48, "      1,500.00")
                                 .at(62, "       0.00")
                                 .at(73, "   0.0")
                                 .framed());
  // The stocks had used rows 8 and 9. An empty row 8 shows that changing to a type with fewer
  // holdings clears the old lines.
  EXPECT_EQ(waits.row(2, 8), kEmpty);
  // At either end of the list of types the key does not wrap around. The message comes up instead,
  // here after the second Ctrl-PgUp and below after the third Ctrl-PgDn.
  EXPECT_EQ(waits.text(3, 25, 2, 39), "Selector is at the first security type.");
  // The fund held less than a month shows no appreciation.
  EXPECT_EQ(waits.row(5, 4), heading("MUTUAL FUND "));
  // 2,500.00 on 2,400.00 gives a gain of 100.00, but the last column stays empty instead of
  // showing 0.0. A rate over 13 of 31 days would be raised to a power of about 28.6 and say
  // nothing useful.
  EXPECT_EQ(waits.row(5, 7), Columns()
                                 .at(2, " GROWTH FUND          ")
                                 .at(24, "   200.000")
                                 .at(34, "      2,500.00")
                                 .at(48, "      2,400.00")
                                 .at(62, "     100.00")
                                 .framed());
  EXPECT_EQ(waits.text(6, 25, 2, 38), "Selector is at the last security type.");
}

// --- report R ----------------------------------------------------------------------------

TEST(WorthReportR, FirstScreenShowsShareOfTypeIncomeYieldAndTotalReturn) {
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  ScreenWaits waits(h);
  // Three waits: the menu, the stocks of report R and, one type back, cash. The lower case key
  // also checks that report letters are taken in either case.
  h.keys("r{CtrlPgUp}");
  EXPECT_EQ(run_worth(h), RunEnd::kScriptEnded);
  ASSERT_EQ(waits.count(), 3u);
  const std::vector<std::string> want = {
      Columns()
          .at(3, "RETURN AND MARKET YIELD BY SECURITY FOR PORTFOLIO: GROWTH")
          .at(64, "AS OF MAR-29-93")
          .framed(),
      Columns().at(74, "TOTAL").framed(),
      Columns()
          .at(3, "COMMON STOCK")
          .at(28, "NO. OF       MARKET   % OF      ANNUAL    %    ANN.")
          .framed(),
      Columns()
          .at(3, "NAME OF SECURITY         SHARES        VALUE  TOTAL      INCOME  YIELD  RET%")
          .framed(),
      kFrameRule,
      // The unpriced holdings count with their cost; the yield is on it.
      Columns()
          .at(2, " ZZZ    not in catlg. ")
          .at(24, "    10.000")
          .at(41, "missing")
          .at(48, "   1.2")
          .at(54, "        0.00")
          .at(66, "   0.0")
          .at(73, "   0.0")
          .framed(),
      Columns()
          .at(2, " EXXON CORP           ")
          .at(24, "    50.000")
          .at(41, "missing")
          .at(48, "  24.5")
          .at(54, "      150.00")
          .at(66, "   7.5")
          .at(73, "   7.5")
          .framed(),
      Columns()
          .at(2, " INTL BUSINESS MACH   ")
          .at(24, "   100.000")
          .at(34, "      6,050.00")
          .at(48, "  74.2")
          .at(54, "      150.00")
          .at(66, "   2.5")
          .at(73, "  12.5")
          .framed(),
      kEmpty,
  };
  // The share column refers to the security type and not to the portfolio. The stocks count 100 +
  // 2,000 + 6,050 = 8,150, so the shares are 1.2, 24.5 and 74.2. The yield is income over value,
  // 150 / 6,050 = 2.5 percent, and the last column adds the appreciation: 10.0 + 2.5 = 12.5.
  expect_rows(waits, 1, 2, want, "report R, stocks");
  // Cash: 4 percent of the balance, monthly: 60.00 a year, 4.0 percent.
  EXPECT_EQ(waits.row(2, 7), Columns()
                                 .at(2, " MONEY MARKET FUND    ")
                                 .at(34, "      1,500.00")
                                 .at(48, " 100.0")
                                 .at(54, "       60.00")
                                 .at(66, "   4.0")
                                 .at(73, "   4.0")
                                 .framed());
}

// Covers two multiplications at once. 100 base shares times factor 2 are 200, and the portfolio
// tagged twice makes 400. At 30.25 they are worth 12,100.00. The factor does not touch the cost,
// which doubles just once to 10,000.00, so the ratio is 1.21 again and the rate stays at 10.0.
TEST(WorthReportM, TwoTaggedPortfoliosAreCombinedAndALotTaggedTwiceCountsTwice) {
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  // Must come after install_growth(), since it replaces the list of tagged portfolios. The same
  // holds for the changed catalog below.
  h.write_file("DIRECTRY.POR", tagged_list({"GROWTH", "GROWTH"}).bytes());
  // IBM was split two for one after the purchase.
  auto c = growth_catalog();
  // The price is halved along with the doubled factor, as after a real split, so that the
  // holding's worth stays what it is in the other tests.
  c.entries[1].factor = 2;
  c.entries[1].price = 30.25;
  h.write_file("CATALOG.POR", c.bytes());
  ScreenWaits waits(h);
  h.keys("M");
  EXPECT_EQ(run_worth(h), RunEnd::kScriptEnded);
  ASSERT_EQ(waits.count(), 2u);
  // With more than one tag the title names no portfolio, even though both tags mean the same one.
  EXPECT_EQ(waits.row(1, 2), Columns()
                                 .at(3, "MARKET VALUATION BY SECURITY FOR COMBINED PORTFOLIOS")
                                 .at(64, "AS OF MAR-29-93")
                                 .framed());
  EXPECT_EQ(waits.row(1, 9), Columns()
                                 .at(2, " INTL BUSINESS MACH   ")
                                 .at(24, "   400.000")
                                 .at(34, "     12,100.00")
                                 .at(48, "     10,000.00")
                                 .at(62, "   2,100.00")
                                 .at(73, "  10.0")
                                 .framed());
  // The portfolio file itself keeps its base units.
  EXPECT_EQ(h.read_file("GROWTH.POR"), growth_portfolio().bytes());
}

// --- summaries on the screen ----------------------------------------------------------

struct WorthSummaryScreen : ::testing::Test {
  // The harness has to be declared before the waits: members are built in this order, and the
  // recorder is given a reference to the harness.
  ScreenHarness h{ProgramId::kWorth};
  ScreenWaits waits{h};
  // Runs one summary and checks what the four have in common: frame, rules, help line and unused
  // rows. The test then compares its own rows 2 to 9 and the total in row 21. A failed ASSERT in
  // here leaves show() alone, not the test that called it.
  void show(const char* key) {
    install_growth(h);
    h.keys(key);
    ASSERT_EQ(run_worth(h), RunEnd::kScriptEnded);
    ASSERT_EQ(waits.count(), 2u);
    EXPECT_EQ(waits.row(1, 1), kFrameTop);
    EXPECT_EQ(waits.row(1, 6), kFrameRule);
    EXPECT_EQ(waits.row(1, 20), kFrameRule);
    EXPECT_EQ(waits.row(1, 22), kFrameBottom);
    EXPECT_EQ(waits.row(1, 23),
              full_row(" Press Esc or X to EXIT to the reports menu, or P to PRINT this report."));
    // The sample portfolio has three types and, without cash, three categories, so each of the
    // four summaries fills rows 7 to 9. More data in the sample would need this range changed.
    for (int r = 10; r <= 19; ++r) EXPECT_EQ(waits.row(1, r), kEmpty) << "row " << r;
  }
};

// Eleven characters wide, which fills columns 59 to 69 right up to the beta column at 70. Used
// where the expected rate is computed rather than written out.
std::string pct(double v) { return format_picture("#######.##%", v); }
// Seven characters wide and without a percent sign, for the narrower columns of the return
// summaries.
std::string cents7(double v) { return format_picture("###,.##", v); }

TEST_F(WorthSummaryScreen, MarketValuesByType) {
  show("1");
  // A group's holding time is the average of its lots' months weighted by cost: IBM 24 months on
  // 5,000, Exxon 12 on 2,000 and ZZZ 12 on 100. That is 145,200 / 7,100, about 20.45 months, and
  // an appreciation of about 8.43 percent.
  const double stock_months = (24 * 5000.0 + 12 * 2000.0 + 12 * 100.0) / 7100;
  // Adding the fund's short holding pulls the average down to about 15.39 months. The divisor
  // 9,500 is 7,100 + 2,400.
  const double all_months = (24 * 5000.0 + 12 * 2000.0 + 12 * 100.0 + kFundMonths * 2400) / 9500;
  const std::vector<std::string> want = {
      Columns()
          .at(3, "MARKET VALUES BY SECURITY TYPE FOR PORTFOLIO: GROWTH")
          .at(64, "AS OF MAR-29-93")
          .framed(),
      kEmpty,
      Columns()
          .at(3, "SECURITY            MARKET        PURCHASE       GAIN OR     ANNUAL")
          .framed(),
      Columns()
          .at(3, "TYPE                 VALUE          COST           LOSS      APPREC.    BETA")
          .framed(),
      kFrameRule,
      // Cash has no appreciation; the fund was held too briefly for one.
      Columns()
          .at(3, "CASH EQUIV. ")
          .at(15, "       1,500.00")
          .at(30, "       1,500.00")
          .at(45, "          0.00")
          .at(70, "     0.00")
          .framed(),
      Columns()
          .at(3, "COMMON STOCK")
          .at(15, "       8,150.00")
          .at(30, "       7,100.00")
          .at(45, "      1,050.00")
          .at(59, pct(annual(8150, 7100, stock_months)))
          .at(70, "     1.01")
          .framed(),
      Columns()
          .at(3, "MUTUAL FUND ")
          .at(15, "       2,500.00")
          .at(30, "       2,400.00")
          .at(45, "        100.00")
          .at(70, "     1.00")
          .framed(),
  };
  // Beta is weighted by value, with ZZZ and cash counting as 0. For the stocks, (1.10 * 6,050 +
  // 0.80 * 2,000) / 8,150 = 1.01. The unpriced stocks enter the market value with their cost:
  // 6,050 + 2,000 + 100 = 8,150.
  expect_rows(waits, 1, 2, want, "summary 1");
  // The grand total's months refer to the cost of all but the cash.
  EXPECT_EQ(waits.row(1, 21), Columns()
                                  .at(3, "GRAND TOTALS")
                                  .at(15, "      12,150.00")
                                  .at(30, "      11,000.00")
                                  .at(45, "      1,150.00")
                                  .at(59, pct(annual(12150, 11000, all_months)))
                                  .at(70, "     0.89")
                                  .framed());
  EXPECT_EQ(attr_fg(waits.at(1).at(2, 49).attr), 15);  // the portfolio name, highlighted
}

TEST_F(WorthSummaryScreen, MarketValuesByCategory) {
  show("2");
  // The same 15.39 months as in the summary by type, because cash has no part in the average there
  // and does not appear here at all.
  const double months = (24 * 5000.0 + 12 * 2000.0 + 12 * 100.0 + kFundMonths * 2400) / 9500;
  const std::vector<std::string> want = {
      Columns()
          .at(3, "MARKET VALUES BY CATEGORY FOR PORTFOLIO: GROWTH")
          .at(64, "AS OF MAR-29-93")
          .framed(),
      kEmpty,
      Columns()
          .at(3, "STOCK/FUND          MARKET        PURCHASE       GAIN OR     ANNUAL")
          .framed(),
      Columns()
          .at(3, "CATEGORY             VALUE          COST           LOSS      APPREC.    BETA")
          .framed(),
      kFrameRule,
      // The fund without a category and the security missing from the catalog.
      Columns()
          .at(3, "NO CATEGORY ")
          .at(15, "       2,600.00")
          .at(30, "       2,500.00")
          .at(45, "        100.00")
          .at(70, "     0.96")
          .framed(),
      Columns()
          .at(3, "COMPUTERS   ")
          .at(15, "       6,050.00")
          .at(30, "       5,000.00")
          .at(45, "      1,050.00")
          .at(59, "     10.00%")
          .at(70, "     1.10")
          .framed(),
      Columns()
          .at(3, "OIL         ")
          .at(15, "       2,000.00")
          .at(30, "       2,000.00")
          .at(45, "          0.00")
          .at(59, "      0.00%")
          .at(70, "     0.80")
          .framed(),
  };
  // The fund and ZZZ share the first line: 2,500 + 100 in value, 2,400 + 100 in cost. Their
  // cost-weighted holding time is about 0.88 months, under one month, so the rate is empty
  // although ZZZ alone was held for a year. Beta is 2,500 / 2,600 = 0.96.
  expect_rows(waits, 1, 2, want, "summary 2");
  // Without the 1,500 of cash the totals are lower than in the summary by type, and both rate and
  // beta are higher: 10,650 / 9,500 gives about 9.32 percent, and 10,755 / 10,650 gives 1.01.
  EXPECT_EQ(waits.row(1, 21), Columns()
                                  .at(3, "TOTALS      ")
                                  .at(15, "      10,650.00")
                                  .at(30, "       9,500.00")
                                  .at(45, "      1,150.00")
                                  .at(59, pct(annual(10650, 9500, months)))
                                  .at(70, "     1.01")
                                  .framed());
}

TEST_F(WorthSummaryScreen, ReturnAndYieldByType) {
  show("3");
  const double stock_months = (24 * 5000.0 + 12 * 2000.0 + 12 * 100.0) / 7100;
  const double all_months = (24 * 5000.0 + 12 * 2000.0 + 12 * 100.0 + kFundMonths * 2400) / 9500;
  // Needed as a number and not just as text, since the total return column is this rate plus the
  // yield. Both are rounded first: about 8.43 + 3.68 = 12.11.
  const double stock_a = annual_cents(8150, 7100, stock_months);
  const double all_a = annual_cents(12150, 11000, all_months);
  const std::vector<std::string> want = {
      Columns()
          .at(3, "RETURN AND MARKET YIELD BY TYPE FOR PORTFOLIO: GROWTH")
          .at(64, "AS OF MAR-29-93")
          .framed(),
      Columns().at(61, "%       %").framed(),
      Columns()
          .at(3, "SECURITY            MARKET   % OF       ANNUAL    %    ANNUAL   TOTAL")
          .framed(),
      Columns()
          .at(3, "TYPE                 VALUE  TOTAL       INCOME  YIELD   APPR.  RETURN   BETA")
          .framed(),
      kFrameRule,
      // Cash: 0.00 appreciation, the yield is the total return.
      Columns()
          .at(3, "CASH EQUIV. ")
          .at(15, "      1,500.00")
          .at(29, "  12.35")
          .at(36, "        60.00")
          .at(49, "   4.00")
          .at(57, "   0.00")
          .at(65, "   4.00")
          .at(73, "   0.00")
          .framed(),
      Columns()
          .at(3, "COMMON STOCK")
          .at(15, "      8,150.00")
          .at(29, "  67.08")
          .at(36, "       300.00")
          .at(49, "   3.68")
          .at(57, cents7(stock_a))
          .at(65, cents7(stock_a + 3.68))
          .at(73, "   1.01")
          .framed(),
      // No appreciation: its column and the total return stay empty.
      Columns()
          .at(3, "MUTUAL FUND ")
          .at(15, "      2,500.00")
          .at(29, "  20.58")
          .at(36, "       100.00")
          .at(49, "   4.00")
          .at(73, "   1.00")
          .framed(),
  };
  // Here the share refers to the whole portfolio: 8,150 / 12,150 = 67.08 percent. Each share is
  // rounded by itself, so the three add up to 100.01 while the total line shows 100.00. Unlike the
  // market value summary, this one prints 0.00 as the appreciation of cash.
  expect_rows(waits, 1, 2, want, "summary 3");
  // The yield is taken from the sums, 460 / 12,150 = 3.79, and is not an average of the yields
  // above it.
  EXPECT_EQ(waits.row(1, 21), Columns()
                                  .at(3, "GRAND TOTALS")
                                  .at(15, "     12,150.00")
                                  .at(29, " 100.00")
                                  .at(36, "       460.00")
                                  .at(49, "   3.79")
                                  .at(57, cents7(all_a))
                                  .at(65, cents7(all_a + 3.79))
                                  .at(73, "   0.89")
                                  .framed());
}

TEST_F(WorthSummaryScreen, ReturnAndYieldByCategory) {
  show("4");
  const double months = (24 * 5000.0 + 12 * 2000.0 + 12 * 100.0 + kFundMonths * 2400) / 9500;
  // The rate of the total line, about 9.32. With the yield of 400 / 10,650 = 3.76 the last column
  // comes to about 13.08.
  const double total_a = annual_cents(10650, 9500, months);
  const std::vector<std::string> want = {
      Columns()
          .at(3, "RETURN AND MARKET YIELD BY CATEGORY FOR PORTFOLIO: GROWTH")
          .at(64, "AS OF MAR-29-93")
          .framed(),
      Columns().at(61, "%       %").framed(),
      Columns()
          .at(3, "STOCK/FUND          MARKET   % OF       ANNUAL    %    ANNUAL   TOTAL")
          .framed(),
      Columns()
          .at(3, "CATEGORY             VALUE  TOTAL       INCOME  YIELD   APPR.  RETURN   BETA")
          .framed(),
      kFrameRule,
      Columns()
          .at(3, "NO CATEGORY ")
          .at(15, "      2,600.00")
          .at(29, "  24.41")
          .at(36, "       100.00")
          .at(49, "   3.85")
          .at(73, "   0.96")
          .framed(),
      Columns()
          .at(3, "COMPUTERS   ")
          .at(15, "      6,050.00")
          .at(29, "  56.81")
          .at(36, "       150.00")
          .at(49, "   2.48")
          .at(57, "  10.00")
          .at(65, "  12.48")
          .at(73, "   1.10")
          .framed(),
      Columns()
          .at(3, "OIL         ")
          .at(15, "      2,000.00")
          .at(29, "  18.78")
          .at(36, "       150.00")
          .at(49, "   7.50")
          .at(57, "   0.00")
          .at(65, "   7.50")
          .at(73, "   0.80")
          .framed(),
  };
  // The shares refer to 10,650, the total without cash: 6,050 is 56.81 percent of it. Where the
  // rate is empty, as for the first line, the total return is empty too, even though a yield of
  // 3.85 is known.
  expect_rows(waits, 1, 2, want, "summary 4");
  EXPECT_EQ(waits.row(1, 21), Columns()
                                  .at(3, "TOTALS      ")
                                  .at(15, "     10,650.00")
                                  .at(29, " 100.00")
                                  .at(36, "       400.00")
                                  .at(49, "   3.76")
                                  .at(57, cents7(total_a))
                                  .at(65, cents7(total_a + 3.76))
                                  .at(73, "   1.01")
                                  .framed());
}

// --- printouts --------------------------------------------------------------------------

// The printout split into pages at form feeds, each page into its lines.
std::vector<std::vector<std::string>> pages_of(const std::string& printed) {
  // Starts with one page, so the result is never empty. Each form feed opens another, which means
  // that a printout ending in a form feed has an empty last page, and the callers count it.
  std::vector<std::vector<std::string>> pages(1);
  size_t p = 0;
  while (p < printed.size()) {
    // A form feed is looked for at the start of a line. One in the middle of a line would stay in
    // the text and make the comparison of that line fail.
    if (printed[p] == '\f') {
      pages.emplace_back();
      ++p;
      continue;
    }
    const size_t e = printed.find("\r\n", p);
    EXPECT_NE(e, std::string::npos) << "text without a line end: " << printed.substr(p);
    // Without this break the next position would be npos + 2, which wraps around to 1, and the
    // loop would read the same text for ever.
    if (e == std::string::npos) break;
    pages.back().push_back(printed.substr(p, e - p));
    p = e + 2;
  }
  return pages;
}

void expect_page(const std::vector<std::string>& got, const std::vector<std::string>& want,
                 const std::string& what) {
  // A different length is reported first, and the loop then runs to the longer of the two, so that
  // the first line that is missing or too many can be seen.
  EXPECT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < std::max(got.size(), want.size()); ++i)
    EXPECT_EQ(i < got.size() ? got[i] : "<missing>", i < want.size() ? want[i] : "<extra>")
        << what << ", line " << i + 1;
}

// Rules on paper. The wide one spans columns 3 to 78; the short ones begin at column 17, under the
// amounts, and leave the label column open.
const std::string kRule76 = "  " + std::string(76, '-');
const std::string kRule62 = std::string(16, ' ') + std::string(62, '-');
const std::string kDouble62 = std::string(16, ' ') + std::string(62, '=');

// The five heading lines that open each page of report M. The title is 28 characters long and ends
// at column 30, so the portfolio text follows at 31 and must bring its own leading space.
std::vector<std::string> m_header(std::string_view portfolio_text) {
  return {Columns()
              .at(3, "MARKET VALUATION BY SECURITY")
              .at(31, portfolio_text)
              .at(64, "AS OF MAR-29-93")
              .str(),
          "", Columns().at(28, "NO. OF       MARKET       PURCHASE    GAIN OR  %ANN").str(),
          Columns()
              .at(3, "NAME OF SECURITY")
              .at(28, "SHARES        VALUE         COST        LOSS   APPR")
              .str(),
          kRule76};
}

// 1 to 99 as the securities' names number them: "01".
std::string two_digits(int i) { return (i < 10 ? "0" : "") + std::to_string(i); }

// GROWTH alone, tagged, with one lot of each of `n` securities: `make`
// gives security i's catalog entry and lot from i and its two-digit number.
struct Numbered {
  fixture::CatalogEntryFixture entry;
  fixture::LotFixture lot;
};
void install_numbered(ScreenHarness& h, int n,
                      const std::function<Numbered(int, const std::string&)>& make) {
  // Writes all the files itself instead of calling install_growth(), so the portfolio holds
  // nothing but the numbered securities and page and slot counts can be worked out from n.
  h.write_setup(setup_bytes('R', '0'));
  fixture::CatalogFixture c;
  c.ending_date = kMar29_93;
  fixture::PortfolioFixture p;
  for (int i = 1; i <= n; ++i) {
    // The number runs from 1 and has two digits, so that names sort in numerical order. The
    // callers give the entry and its lot the same type and symbol, which is what ties the two
    // together.
    const Numbered s = make(i, two_digits(i));
    c.entries.push_back(s.entry);
    p.lots.push_back(s.lot);
  }
  h.write_file("CATALOG.POR", c.bytes());
  h.write_file("DIRECTRY.POR", tagged_list({"GROWTH"}).bytes());
  h.write_file("GROWTH.POR", p.bytes());
}

TEST(WorthPrintout, ReportMOverSeveralPagesEndsWithTheSummaryOnAPageOfItsOwn) {
  ScreenHarness h(ProgramId::kWorth);
  // Value and cost are both 10 * 10 = 100.00, so each line reads the same but for its number and a
  // lost, doubled or misplaced line is easy to find.
  install_numbered(h, 97, [](int, const std::string& n) {
    return Numbered{{.type = 'H', .symbol = "S" + n, .name = "STOCK " + n, .price = 10},
                    {.type = 'H', .symbol = "S" + n, .units = 10, .bought = kMar29_92, .cost = 100}};
  });
  // M opens the report, P asks for the printout, N answers the question that comes before it, and
  // Esc goes back to the menu, where the script ends.
  h.keys("MPN{Esc}");
  EXPECT_EQ(run_worth(h), RunEnd::kScriptEnded);

  const auto item = [](int i) {
    const std::string n = two_digits(i);
    return Columns()
        .at(3, "STOCK " + n)
        .at(24, "    10.000")
        .at(34, "        100.00")
        .at(48, "        100.00")
        .at(62, "       0.00")
        .at(73, "   0.0")
        .str();
  };
  const auto pages = pages_of(h.printed());
  // ASSERT, because the pages are indexed below.
  ASSERT_EQ(pages.size(), 4u);  // three pages, each ended by a form feed
  EXPECT_TRUE(pages[3].empty());

  std::vector<std::string> page1 = m_header(" FOR PORTFOLIO: GROWTH");
  page1.push_back("  COMMON STOCK");
  page1.push_back("  ------------");
  // 5 heading lines + 2 for the type + 52 items make 59, the most a page takes. The remaining 97 -
  // 52 = 45 items go to the second page.
  for (int i = 1; i <= 52; ++i) page1.push_back(item(i));
  ASSERT_EQ(page1.size(), 59u);
  expect_page(pages[0], page1, "page 1");

  // The heading again on the continuation page.
  std::vector<std::string> page2 = m_header(" FOR PORTFOLIO: GROWTH");
  page2.push_back("  COMMON STOCK");
  page2.push_back("  ------------");
  for (int i = 53; i <= 97; ++i) page2.push_back(item(i));
  expect_page(pages[1], page2, "page 2");

  // 53 lines used: the summary's 9 would pass 59, so it gets a page.
  const std::string totals = Columns()
                                 .at(15, "       9,700.00")
                                 .at(30, "       9,700.00")
                                 .at(45, "          0.00")
                                 .at(59, "      0.00%")
                                 .at(70, "     0.00")
                                 .str();
  const std::vector<std::string> page3 = {
      Columns()
          .at(3, "MARKET VALUES BY SECURITY TYPE FOR PORTFOLIO: GROWTH")
          .at(64, "AS OF MAR-29-93")
          .str(),
      "",
      "  SECURITY            MARKET        PURCHASE       GAIN OR     ANNUAL",
      "  TYPE                 VALUE          COST           LOSS      APPREC.    BETA",
      kRule76,
      "  COMMON STOCK" + totals.substr(14),
      kRule62,
      "  GRAND TOTALS" + totals.substr(14),
      kDouble62};
  // The labels are 14 characters long with their indent, so substr(14) drops just the blanks they
  // replace. As the summary starts a page, it has its title, which it lacks when it follows the
  // report on the same page.
  expect_page(pages[2], page3, "page 3");
  for (const auto& page : pages) EXPECT_LE(page.size(), 59u);
}

TEST(WorthPrintout, ReportRWithItsSummaryOnTheSamePage) {
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  // On the screen the report shows one security type at a time; on paper all three follow one
  // another, so no key for choosing a type is needed.
  h.keys("RPN{Esc}");
  EXPECT_EQ(run_worth(h), RunEnd::kScriptEnded);
  const auto pages = pages_of(h.printed());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages[1].empty());

  const double stock_months = (24 * 5000.0 + 12 * 2000.0 + 12 * 100.0) / 7100;
  const double all_months = (24 * 5000.0 + 12 * 2000.0 + 12 * 100.0 + kFundMonths * 2400) / 9500;
  // The summary under the report has to give the same figures as the summary called from the menu,
  // so the expected rates are worked out the same way.
  const double stock_a = annual_cents(8150, 7100, stock_months);
  const double all_a = annual_cents(12150, 11000, all_months);
  const std::vector<std::string> want = {
      Columns()
          .at(3, "RETURN AND MARKET YIELD BY SECURITY FOR PORTFOLIO: GROWTH")
          .at(64, "AS OF MAR-29-93")
          .str(),
      Columns().at(74, "TOTAL").str(),
      Columns().at(28, "NO. OF       MARKET   % OF      ANNUAL    %    ANN.").str(),
      "  NAME OF SECURITY         SHARES        VALUE  TOTAL      INCOME  YIELD  RET%", kRule76,
      "  CASH EQUIV. ", "  ------------",
      Columns()
          .at(3, "MONEY MARKET FUND")
          .at(34, "      1,500.00")
          .at(48, " 100.0")
          .at(54, "       60.00")
          .at(66, "   4.0")
          .at(73, "   4.0")
          .str(),
      "", "  COMMON STOCK", "  ------------",
      Columns()
          .at(3, "ZZZ    not in catlg. ")
          .at(24, "    10.000")
          .at(41, "missing")
          .at(48, "   1.2")
          .at(54, "        0.00")
          .at(66, "   0.0")
          .at(73, "   0.0")
          .str(),
      Columns()
          .at(3, "EXXON CORP")
          .at(24, "    50.000")
          .at(41, "missing")
          .at(48, "  24.5")
          .at(54, "      150.00")
          .at(66, "   7.5")
          .at(73, "   7.5")
          .str(),
      Columns()
          .at(3, "INTL BUSINESS MACH")
          .at(24, "   100.000")
          .at(34, "      6,050.00")
          .at(48, "  74.2")
          .at(54, "      150.00")
          .at(66, "   2.5")
          .at(73, "  12.5")
          .str(),
      "", "  MUTUAL FUND ", "  ------------",
      // The fund's income is less than a month old: it has no total return.
      Columns()
          .at(3, "GROWTH FUND")
          .at(24, "   200.000")
          .at(34, "      2,500.00")
          .at(48, " 100.0")
          .at(54, "      100.00")
          .at(66, "   4.0")
          .str(),
      // Line 19 reached: three empty lines and the summary without its title.
      "", "", "", Columns().at(61, "%       %").str(),
      "  SECURITY            MARKET   % OF       ANNUAL    %    ANNUAL   TOTAL",
      "  TYPE                 VALUE  TOTAL       INCOME  YIELD   APPR.  RETURN   BETA", kRule76,
      Columns()
          .at(3, "CASH EQUIV. ")
          .at(15, "      1,500.00")
          .at(29, "  12.35")
          .at(36, "        60.00")
          .at(49, "   4.00")
          .at(57, "   0.00")
          .at(65, "   4.00")
          .at(73, "   0.00")
          .str(),
      Columns()
          .at(3, "COMMON STOCK")
          .at(15, "      8,150.00")
          .at(29, "  67.08")
          .at(36, "       300.00")
          .at(49, "   3.68")
          .at(57, cents7(stock_a))
          .at(65, cents7(stock_a + 3.68))
          .at(73, "   1.01")
          .str(),
      Columns()
          .at(3, "MUTUAL FUND ")
          .at(15, "      2,500.00")
          .at(29, "  20.58")
          .at(36, "       100.00")
          .at(49, "   4.00")
          .at(73, "   1.00")
          .str(),
      kRule62,
      Columns()
          .at(3, "GRAND TOTALS")
          .at(15, "     12,150.00")
          .at(29, " 100.00")
          .at(36, "       460.00")
          .at(49, "   3.79")
          .at(57, cents7(all_a))
          .at(65, cents7(all_a + 3.79))
          .at(73, "   0.89")
          .str(),
      kDouble62};
  expect_page(pages[0], want, "report R");
}

// 75,000 base shares with adjustment factor 16 are 1,200,000 shares, wider
// than the share pictures: the count is written in full behind "%" and the
// rest of the line stays on it. At 0.0625 they are worth 75,000.00 for a
// cost of 50,000.00 a year ago: a gain of 25,000.00, 50.0 percent a year.
TEST(WorthReports, AHoldingWiderThanItsPictureKeepsItsLineOnScreenAndPaper) {
  ScreenHarness h(ProgramId::kWorth);
  // 55 items are three more than the 52 that fit below the headings of the first page, so the wide
  // lines are also carried across a page break.
  install_numbered(h, 55, [](int, const std::string& n) {
    return Numbered{
        {.type = 'H', .symbol = "P" + n, .name = "PENNY STOCK " + n, .factor = 16, .price = 0.0625},
        {.type = 'H', .symbol = "P" + n, .units = 75000, .bought = kMar29_92, .cost = 50000}};
  });
  ScreenWaits w(h);
  // The printout is made from report M. R is pressed after the return to the menu, and its screen
  // is the last wait.
  h.keys("MPN{Esc}R");
  EXPECT_EQ(run_worth(h), RunEnd::kScriptEnded);

  // The widened count takes columns 24 to 36 and runs three columns into the value field, which
  // begins at 34. The 9 digits and signs of the value stand at 39 to 47, so the two do not meet.
  // The line is returned unfinished: the caller closes it with framed() for the screen or str()
  // for paper.
  const auto m_line = [](const std::string& n) {
    return Columns()
        .at(3, "PENNY STOCK " + n)
        .at(24, "%1,200,000.00")
        .at(39, "75,000.00")
        .at(48, "     50,000.00")
        .at(62, "  25,000.00")
        .at(73, "  50.0");
  };
  // Every stock on its own row, inside the frame; the bar is on the first.
  for (int r = 7; r <= 20; ++r) {
    // Rows 7 to 20 hold 14 securities, so row 7 shows number 01 and row 20 number 14. A line that
    // broke in two would shift all those below it.
    const std::string n = two_digits(r - 6);
    EXPECT_EQ(w.row(1, r), m_line(n).framed()) << "row " << r;
  }
  // Report R: 100.0 percent of the type would need 1.8 percent of it each.
  EXPECT_EQ(w.row(w.count() - 1, 7), Columns()
                                         .at(3, "PENNY STOCK 01")
                                         .at(24, "%1,200,000.00")
                                         .at(39, "75,000.00")
                                         .at(48, "   1.8")
                                         .at(54, "        0.00")
                                         .at(66, "   0.0")
                                         .at(73, "  50.0")
                                         .framed());

  // On paper each item is one line, and no page passes 59 lines.
  const auto pages = pages_of(h.printed());
  // The number of pages is left open here; what matters is that there is a page break and that no
  // item is lost at it.
  ASSERT_GE(pages.size(), 2u);
  std::vector<std::string> items;
  for (const auto& page : pages) {
    EXPECT_LE(page.size(), 59u);
    // Headings are repeated on each page, so the items are picked out by their name, indented by
    // two. A line that broke would leave a count of 55 but fail the comparison with the full text
    // below.
    for (const std::string& l : page)
      if (l.rfind("  PENNY STOCK ", 0) == 0) items.push_back(l);
  }
  ASSERT_EQ(items.size(), 55u);
  EXPECT_EQ(items[0], m_line("01").str());
  EXPECT_EQ(items[54], m_line("55").str());
}

TEST(WorthPrintout, WithoutAPrinterPShowsPrinterFaultAndTheSelectionStays) {
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  h.write_setup(setup_bytes('R', '1'));
  // The failure is set before the run and hits the opening of the printer, so no text may have
  // been sent when the message appears.
  h.printer->fail_open(DosError::kPrinterFault);
  ScreenWaits waits(h);
  // Five waits: menu, report, bar moved down, the question after P, and the screen after N with
  // the message. Wait 2 is therefore the last undisturbed screen and serves as the reference.
  h.keys("M{Down}PN");
  EXPECT_EQ(run_worth(h), RunEnd::kScriptEnded);
  ASSERT_EQ(waits.count(), 5u);
  EXPECT_EQ(waits.row(4, 25), full_row(" Printer fault"));
  EXPECT_EQ(h.printed(), "");
  // The bar still on the second stock, the screen as before.
  EXPECT_EQ(attr_bg(waits.at(4).at(8, 2).attr), 3);
  EXPECT_EQ(attr_bg(waits.at(4).at(7, 2).attr), 7);
  for (int r = 1; r <= 21; ++r) EXPECT_EQ(waits.row(4, r), waits.row(2, r)) << "row " << r;
  // The last help line is compared separately, so the question asked before printing must be gone
  // again.
  EXPECT_EQ(waits.row(4, 24), waits.row(2, 24));
}

// --- the category summary with more categories than screen lines -----------------

TEST(WorthCategories, TheScreenSumsTheRestIntoOtherCategoriesAndPaperListsEverySlot) {
  ScreenHarness h(ProgramId::kWorth);
  // Stock i is worth 10 * i units at 10 = 100 * i, and costs the same. As no two categories have
  // the same amount, a sum shows which ones went into it.
  install_numbered(h, 17, [](int i, const std::string& n) {
    return Numbered{
        {.type = 'H', .symbol = "S" + n, .name = "STOCK " + n, .category = "CAT" + n, .price = 10},
        {.type = 'H', .symbol = "S" + n, .units = 10.0 * i, .bought = kMar29_92,
         .cost = 100.0 * i}};
  });
  ScreenWaits waits(h);
  // P is followed by two answers here, Enter and N, before Esc leads back to the menu.
  h.keys("2P{Enter}N{Esc}");
  EXPECT_EQ(run_worth(h), RunEnd::kScriptEnded);
  ASSERT_GE(waits.count(), 2u);

  // The money picture is 15 characters wide, and one text serves as both value and cost. That
  // makes the gain 0.00 and the rate 0.00 percent on every line, the totals included. Labels are
  // 12 characters, so the callers pad the five of a category name with seven blanks.
  const auto line = [](std::string_view label, double value) {
    const std::string money = format_picture("###########,.##", value);
    return Columns()
        .at(3, label)
        .at(15, money)
        .at(30, money)
        .at(45, "          0.00")
        .at(59, "      0.00%")
        .at(70, "     0.00");
  };
  // Rows 7 to 18 show the first twelve categories, and row 19 is the last line above the rule.
  for (int i = 1; i <= 12; ++i) {
    const std::string n = two_digits(i);
    EXPECT_EQ(waits.row(1, 6 + i), line("CAT" + n + "       ", 100.0 * i).framed()) << i;
  }
  // Slots 13 to 16, the last holding the 16th and 17th categories.
  EXPECT_EQ(waits.row(1, 19), line("OTHER CATEG.", 100.0 * (13 + 14 + 15 + 16 + 17)).framed());
  // The total must not lose what was merged: 17 * 18 / 2 = 153, so 15,300.00.
  EXPECT_EQ(waits.row(1, 21), line("TOTALS      ", 100.0 * 17 * 18 / 2).framed());

  const auto pages = pages_of(h.printed());
  ASSERT_EQ(pages.size(), 1u);  // no eject: three empty lines instead
  const auto& paper = pages[0];
  // Two kinds of merging meet in this test: the screen keeps 12 categories apart, paper 15. The
  // sum lists the parts in order: 4 heading lines, a rule, 16 slots, a rule, the total, a double
  // rule and 3 empty lines, 27 in all.
  ASSERT_EQ(paper.size(), 4u + 1 + 16 + 1 + 1 + 1 + 3);
  for (int i = 1; i <= 15; ++i) {
    const std::string n = two_digits(i);
    // Index 4 is the rule under the headings, so category i stands at 4 + i, and the combined slot
    // follows at 20.
    EXPECT_EQ(paper[static_cast<size_t>(4 + i)], line("CAT" + n + "       ", 100.0 * i).str()) << i;
  }
  // On paper just the 16th and 17th categories are combined, 3,300.00, against 7,500.00 on the
  // screen.
  EXPECT_EQ(paper[20], line("OTHER CATEG.", 100.0 * (16 + 17)).str());
  // The rules of this summary start at column 16 and have 63 characters, one more than those of
  // the summary by type, so the shared constants do not fit.
  EXPECT_EQ(paper[21], std::string(15, ' ') + std::string(63, '-'));
  EXPECT_EQ(paper[22], line("TOTALS      ", 100.0 * 17 * 18 / 2).str());
  EXPECT_EQ(paper[23], std::string(15, ' ') + std::string(63, '='));
  EXPECT_EQ(paper[24], "");
  EXPECT_EQ(paper[26], "");
}

}  // namespace
}  // namespace qx::test

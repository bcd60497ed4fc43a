// The gain/loss reports menu: its screen with one or two report dates, the
// reports that need a FROM date, help, and the ways out.
#include <gtest/gtest.h>

#include <string>

#include "tests/screens/gains_world.h"

namespace qx::test {
namespace {

// A row of the menu box (columns 13 to 68) with text inside.
std::string boxed(int col, std::string_view text) {
  // An empty text leaves just the two borders, which is how the blank row 6 of the box is
  // expected.
  return Columns().at(13, "\xBA").at(68, "\xBA").at(col, text).row();
}

TEST(GainsMenu, TheScreenWithBothReportDates) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  h.write_setup(setup_bytes('R', '1'));
  // No keys are scripted, so the run ends as soon as the menu waits for one, and h then holds the
  // untouched menu screen.
  EXPECT_EQ(run_gains(h), RunEnd::kScriptEnded);
  // The 54 line characters fill columns 14 to 67, between the corners in 13 and 68.
  const std::string line54 = std::string(54, '\xCD'), thin54 = std::string(54, '\xC4');
  EXPECT_EQ(h.row(1), Columns().at(13, "\xC9" + line54 + "\xBB").row());
  EXPECT_EQ(h.row(2), boxed(25, "GAIN/LOSS REPORTS MENU -- QX3.00"));
  EXPECT_EQ(h.row(3), boxed(15, "FOR TAX LOTS OWNED FROM: DEC-30-92 THROUGH MAR-29-93"));
  for (int r : {4, 10, 19}) EXPECT_EQ(h.row(r), Columns().at(13, "\xC7" + thin54 + "\xB6").row());
  EXPECT_EQ(h.row(5), boxed(33, "DETAIL REPORTS:"));
  EXPECT_EQ(h.row(6), boxed(14, ""));
  EXPECT_EQ(h.row(7), boxed(15, "A = Annual Appreciation  since purchase - by tax lot"));
  EXPECT_EQ(h.row(8), boxed(15, "D = ann. appreciation between two Dates - by tax lot"));
  EXPECT_EQ(h.row(9), boxed(15, "P = Percent gain/loss between two dates - by tax lot"));
  EXPECT_EQ(h.row(11), boxed(33, "SUMMARY REPORTS:"));
  EXPECT_EQ(h.row(13), boxed(15, "1 = annual apprec. since purchase - by security type"));
  EXPECT_EQ(h.row(14), boxed(15, "2 = annual apprec. since purchase - by portfolio"));
  EXPECT_EQ(h.row(15), boxed(15, "3 = annual appr.between two dates - by security type"));
  EXPECT_EQ(h.row(16), boxed(15, "4 = annual appr.between two dates - by portfolio"));
  EXPECT_EQ(h.row(17), boxed(15, "5 = percent G/L between two dates - by security type"));
  EXPECT_EQ(h.row(18), boxed(15, "6 = percent G/L between two dates - by portfolio"));
  EXPECT_EQ(h.row(20), boxed(15, "Q=Quit      Esc or X=eXit to Master Menu      H=Help"));
  EXPECT_EQ(h.row(21), Columns().at(13, "\xC8" + line54 + "\xBC").row());
  // Rows 22 to 25 lie outside the box and are therefore compared without its borders.
  EXPECT_EQ(h.row(22), full_row("The report dates are set in the Current Quote screen.", 15));
  EXPECT_EQ(h.row(23), full_row("(To go there, Enter curr.quotes from the Master Menu)", 15));
  EXPECT_EQ(h.row(24), full_row("Press appropriate key for required function:", 15));
  EXPECT_EQ(h.row(25), full_row(""));
  // Scheme 1: frame blue, highlight yellow, text black.
  EXPECT_EQ(h.fg(1, 13), 1);
  EXPECT_EQ(h.fg(5, 33), 14);
  EXPECT_EQ(h.fg(11, 40), 14);
  // The key letter is highlighted but not the "=" two columns on, so the pair of checks pins where
  // the highlight stops.
  EXPECT_EQ(h.fg(7, 15), 14);
  EXPECT_EQ(h.fg(7, 17), 0);
  EXPECT_EQ(h.fg(3, 40), 0);    // the dates are plain text
  EXPECT_EQ(h.fg(20, 27), 14);  // Esc
  EXPECT_EQ(h.fg(20, 61), 14);  // H
  EXPECT_EQ(h.fg(20, 62), 0);
  // The cursor rests right behind the prompt: its 44 characters start in column 15 and end in 58,
  // which leaves the cursor in 59.
  EXPECT_EQ(h.video.row(), 24);
  EXPECT_EQ(h.video.col(), 59);
}

TEST(GainsMenu, WithoutABeginningQuoteDateOnlyA1And2Work) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h, /*beginning_date=*/0);
  ScreenWaits w(h);
  // Wait 0 is the menu, waits 1 to 8 follow the eight refused keys, and from wait 9 on a report
  // and the menu alternate. A key added to the script shifts every later wait number.
  h.keys("DdPp3456AX1X2X");
  EXPECT_EQ(run_gains(h), RunEnd::kScriptEnded);
  // Without a FROM date the line is shorter and starts in column 24 instead of 15: its 34
  // characters leave 10 blanks on either side of the 54 columns.
  EXPECT_EQ(w.row(0, 3), boxed(24, "FOR TAX LOTS OWNED AS OF MAR-29-93"));
  for (size_t n = 1; n <= 8; ++n) {
    EXPECT_EQ(w.row(n, 25), full_row(" Beginning report date missing")) << "key " << n;
    EXPECT_EQ(w.row(n, 2), w.row(0, 2)) << "the menu stays, key " << n;
  }
  // A, then 1 and 2, each between two menus.
  EXPECT_EQ(w.text(9, 2, 3, 39), "TAX LOT AVERAGE ANNUAL APPRECIATION IN ");
  // The message of the last refused key must be gone once a report opens.
  EXPECT_EQ(w.row(9, 25), full_row(""));
  EXPECT_EQ(w.text(10, 2, 25, 22), "GAIN/LOSS REPORTS MENU");
  EXPECT_EQ(w.text(11, 2, 3, 31), "AVERAGE ANNUAL APPRECIATION IN ");
  EXPECT_EQ(w.text(13, 2, 3, 40), "AVERAGE ANNUAL APPRECIATION BY PORTFOLIO");
  EXPECT_EQ(w.text(14, 2, 25, 22), "GAIN/LOSS REPORTS MENU");
}

TEST(GainsMenu, WithoutAFromDateSoldLotsAreLeftOut) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h, /*beginning_date=*/0);
  ScreenWaits w(h);
  // Wait 3 is the screen after the second End. Of the six stocks left, the last five fill rows 7,
  // 10, 13, 16 and 19, so ZZZ has scrolled off and the first AAA lot is on row 7.
  h.keys("A{End}{End}");
  run_gains(h);
  // The common stocks: ZZZ, three AAA lots, DDD and FFF; BBB and CCC were
  // sold by the THROUGH date.
  EXPECT_EQ(w.text(3, 7, 3, 16), "ALPHA INDUSTRIES");
  EXPECT_EQ(w.text(3, 13, 3, 16), "ALPHA INDUSTRIES");
  EXPECT_EQ(w.text(3, 16, 3, 16), "DELTA INC       ");
  EXPECT_EQ(w.text(3, 19, 3, 16), "FOXTROT         ");
}

TEST(GainsMenu, ExitAndEscRunTheMasterMenuQQuits) {
  for (const char* key : {"x", "X", "{Esc}"}) {
    // Leaving the menu ends the run, so each key needs a harness of its own.
    ScreenHarness h(ProgramId::kGains);
    install_gains(h);
    h.keys(key);
    EXPECT_EQ(run_gains(h), RunEnd::kStarted) << key;
    EXPECT_EQ(h.started(), "QXMAIN3") << key;
    // Besides starting the master menu, the exit must leave an 'M' at index 14 of the setup file.
    EXPECT_EQ(h.read_file("QXSETUP3.CTL")[14], 'M') << key;
  }
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  h.keys("q");
  EXPECT_EQ(run_gains(h), RunEnd::kQuit);
  // Q ends the run without naming a next program, unlike the exits above.
  EXPECT_EQ(h.started(), "");
}

TEST(GainsMenu, HelpWrongKeysAndAMissingHelpFile) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  ScreenWaits w(h);
  h.keys("hZ");
  run_gains(h);
  // No help file: the message, and the menu as it was.
  EXPECT_EQ(w.row(1, 25), full_row(" Help screen not available."));
  // Messages go to row 25 alone, so rows 1 to 24 must equal the first menu screen.
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(w.row(1, r), w.row(0, r)) << "row " << r;
  EXPECT_EQ(w.row(2, 25), full_row(" Wrong key pressed, try again."));

  ScreenHarness with_help(ProgramId::kGains);
  install_gains(with_help);
  with_help.write_file("QXGAINS3.HLP", "FIRST HELP LINE\r\nSECOND\r\n");
  ScreenWaits hw(with_help);
  // Wait 1 is the help text and wait 2 the menu after Esc, which has to come back complete because
  // help had covered it.
  with_help.keys("H{Esc}");
  run_gains(with_help);
  EXPECT_EQ(hw.row(1, 1), full_row("FIRST HELP LINE"));
  EXPECT_EQ(hw.text(1, 24, 1, 17), "Finished - press ");
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(hw.row(2, r), hw.row(0, r)) << "row " << r;
}

TEST(GainsMenu, MoreThan340LotsGoBackToTheMasterMenu) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h);
  fixture::PortfolioFixture p;
  // With 180 lots a single portfolio stays below the limit of 340. It is the total over the tagged
  // portfolios, 9 + 180 + 180 = 369, that exceeds it.
  for (int i = 0; i < 180; ++i)
    p.lots.push_back({.type = 'H', .symbol = "AAA", .units = 1, .bought = kMar29_92, .cost = 1});
  // Both files replace those written by install_gains, while GROWTH keeps its 9 lots.
  h.write_file("INCOME.POR", p.bytes());
  h.write_file("EMPTY.POR", p.bytes());
  ScreenWaits w(h);
  // The message is already on the screen at wait 0, before any menu, and Enter answers it.
  h.keys("{Enter}");
  EXPECT_EQ(run_gains(h), RunEnd::kStarted);
  // 9 lots of GROWTH and 180 of each of the others.
  EXPECT_EQ(w.row(0, 22),
            full_row(" Found   369transactions, exceeding the program capacity of 340."));
  EXPECT_EQ(w.row(0, 23),
            full_row(" Too many portfolios tagged or too many security types specified!"));
  EXPECT_EQ(w.row(0, 24), full_row(" Press the Esc or Enter key to return to the Master Menu."));
  EXPECT_EQ(h.started(), "QXMAIN3");
}

}  // namespace
}  // namespace qx::test

// A prompt written over a row that still shows earlier text (another prompt,
// a legend, a status line) leaves nothing of that text around it.
#include <gtest/gtest.h>

#include <string>

#include "tests/screens/catalog_screen.h"
#include "tests/screens/menu_test_support.h"
#include "tests/screens/trade_world.h"
#include "tests/screens/worth_data.h"

namespace qx::test {
namespace {

TEST(PromptRows, APromptTakesItsWholeRowAndLeavesTheCursorAfterItsText) {
  ScreenHarness h(ProgramId::kMenu);
  h.run([](Runtime& rt) {
    Console& con = rt.console();
    for (int r = 22; r <= 24; ++r) con.put(r, 1, std::string(80, 'x'));
    con.prompt(22, 5, {"Press ", "Enter", " now."});
    EXPECT_EQ(con.video().row(), 22);
    EXPECT_EQ(con.video().col(), 21);
    con.prompt(24, 2, "Last row");
  });
  EXPECT_EQ(h.text(22, 1, 80), full_row("Press Enter now.", 5));
  EXPECT_EQ(h.fg(22, 11), 15) << "Enter in the highlight color";
  EXPECT_EQ(h.fg(22, 16), 7);
  EXPECT_EQ(h.text(23, 1, 80), std::string(80, 'x'));
  // Row 24 is cleared as clearing it does: 79 columns.
  EXPECT_EQ(h.text(24, 1, 80), full_row("Last row", 2).substr(0, 79) + "x");
}

TEST(PromptRows, TheMasterMenusQuestionsAndPromptsLeaveNothingOfItsStatusRows) {
  MenuProgram quit;
  quit.run("q");
  EXPECT_EQ(quit.waits.row(quit.waits.wait_with(22, 18, "Do you want"), 22),
            full_row("Do you want to QUIT now (Y=Yes, N=No)?", 18));

  MenuProgram list;  // no portfolio list yet
  list.run("b");
  EXPECT_EQ(list.waits.row(list.waits.wait_with(22, 2, "Are you"), 22),
            full_row("Are you starting a new portfolio list (Y=Yes, N=No)?", 2));

  MenuProgram start;  // QXSECUR3 is not in the program directory
  start.run("a");
  const size_t insert = start.waits.wait_with(23, 2, "Insert PROGRAM");
  EXPECT_EQ(start.waits.row(insert, 23),
            full_row("Insert PROGRAM # 1  diskette and close the door or latch.", 2));
  EXPECT_EQ(start.waits.row(insert, 24),
            full_row("Press Enter to continue, or Esc to cancel.", 2));
}

TEST(PromptRows, ThePrintingQuestionsReplaceTheViewersLegend) {
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  ScreenWaits w(h);
  h.keys("MP");
  h.run(reports::run_worth);
  const size_t pause = w.wait_with(24, 2, "Do you wish");
  EXPECT_EQ(w.row(pause, 23), full_row("Press the Esc key any time to cancel printing.", 2));
  EXPECT_EQ(w.row(pause, 24).substr(0, 79),
            full_row("Do you wish to pause between pages (Y=Yes, N=No, H=HELP with printing)?", 2)
                .substr(0, 79));
}

TEST(PromptRows, TheCatalogsQuestionsReplaceItsLegend) {
  CatalogRun c;
  c.catalog(sample_catalog());
  c.run("a{Enter}abc{Enter}{Enter}");
  EXPECT_EQ(c.row(static_cast<size_t>(c.wait_with(24, 2, "Continue data entry")), 24).substr(0, 79),
            full_row("Continue data entry (Y=Yes, N=No)?", 2).substr(0, 79));
}

TEST(PromptRows, TheStepsOfAPurchaseClearTheSymbolRowOfTheShortcut) {
  // With a lot selected the symbol is asked on row 20, under the Enter-alone
  // line; the date, quantity and cost are asked on row 19 with row 20 blank.
  trade_test::TradeWorld w;
  w.catalog.entries = {trade_test::stock("XYZ", 10)};
  w.portfolio.lots = {trade_test::open_lot('H', "XYZ", 10, 72015, 100)};
  ScreenWaits waits(w.h);
  w.run("b{Enter}030193{Enter}5{Enter}");
  const size_t symbol = waits.wait_with(20, 1, " Enter the ticker symbol");
  EXPECT_EQ(waits.row(symbol, 19), full_row(" Press the Enter key alone to select XYZ"));
  for (std::string_view step : {"Enter the date of purchase", "Enter the number of shares",
                                "Enter the purchase cost basis"}) {
    const size_t at = waits.wait_with(19, 2, step);
    EXPECT_EQ(waits.row(at, 20), std::string(80, ' ')) << step;
  }
}

}  // namespace
}  // namespace qx::test

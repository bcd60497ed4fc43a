// Quote day: the user brings the prices up to date. From the master menu, E
// opens the quote screen on the catalog as of DEC-26-92; the user types the
// closing prices of MAR-26-93 for the stock, the fund and the treasury note,
// dates them (a date after today is refused first), sets targets for the
// stock, and saves with U, so that the December prices become the beginning
// prices of the reports and the new ones the current prices.
#include <gtest/gtest.h>

#include "tests/e2e/journey_data.h"
#include "tests/e2e/journey_steps.h"

namespace qx::test {
namespace {

// A quote line: the name part, then current price, buy target, sell target
// and new quote ("####.###" each, blank when none) and the change column.
std::string quote_line(std::string_view name_part, std::string_view prices,
                       std::string_view change) {
  return std::string(name_part) + std::string(prices) + std::string(change);
}

TEST(Journey, QuotesAreEnteredDatedAndSavedAsCurrentAndHistorical) {
  ProgramDir dir;
  write_host_file(dir.file("QXSETUP3.CTL"), setup_bytes('@', '2'));
  write_host_file(dir.file("CATALOG.POR"), journey::catalog_as_of_december().bytes());
  VtermSession s(dir.options("QX3", kJourneyTime));
  ASSERT_TRUE(shows(s, 4, kMasterMenu));

  // E: the quote screen opens on the stocks, as of the last quotes.
  ASSERT_TRUE(answer(s, "e", 2, "CURRENT QUOTE SCREEN AS OF DEC-26-92 -- RELEASE 3.00"));
  EXPECT_EQ(cols(s, 5, 3, 25), "PREFERRED & COMMON STOCKS");
  const std::string ibm = " IBM     NY  INTL BUSINESS MACH   ";
  EXPECT_EQ(cols(s, 8, 2, 77),
            quote_line(ibm, " 110.000" + std::string(24, ' '), std::string(11, ' ')));

  // IBM closed at 121 on Friday: 11 above 110, up 10.00 percent.
  ASSERT_TRUE(answer(s, "e", 19, " Enter the current price for the selected security:"));
  EXPECT_EQ(cols(s, 23, 2, 56), "Press the Enter key by itself to skip just the selected ");
  ASSERT_TRUE(answer(s, "121{Enter}", 19, " The program needs the date for which these prices"));
  EXPECT_EQ(cols(s, 21, 2, 72),
            "Press Enter by itself to accept the DOS system date, which is MAR-29-93.");
  EXPECT_EQ(cols(s, 22, 2, 72),
            "Press Esc  to accept the original date of valuation, which is DEC-26-92.");
  EXPECT_EQ(cols(s, 8, 2, 77),
            quote_line(ibm, " 110.000" + std::string(16, ' ') + " 121.000", "  up 10.00%"));

  // The user first types next Friday by mistake, then Friday's date.
  ASSERT_TRUE(answer(s, "040293{Enter}", 25, "Cannot be later than the DOS system date"));
  ASSERT_TRUE(answer(s, "{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}032693{Enter}", 3,
                     "New quotes are as of MAR-26-93."));
  EXPECT_EQ(cols(s, 3, 48, 31), "New quotes are as of MAR-26-93.");

  // Targets for the stock: buy below 100, sell above 150.
  ASSERT_TRUE(answer(s, "b", 19, " Enter the buy target price (or zero for no target):"));
  ASSERT_TRUE(answer(s, "100{Enter}", 8, " 110.000 100.000"));
  ASSERT_TRUE(answer(s, "s", 19, " Enter the sell target price (or zero for no target):"));
  ASSERT_TRUE(answer(s, "150{Enter}", 8, " 110.000 100.000 150.000"));
  EXPECT_EQ(cols(s, 8, 2, 77), quote_line(ibm, " 110.000 100.000 150.000 121.000", "  up 10.00%"));

  // The fund, the next group: 12.50 to 13, up 4.00 percent.
  ASSERT_TRUE(answer(s, "{CtrlPgDn}", 5, "MUTUAL FUND "));
  ASSERT_TRUE(answer(s, "e", 19, " Enter the current price for the selected security:"));
  ASSERT_TRUE(answer(s, "13{Enter}", 19, " The program needs the date"));
  ASSERT_TRUE(answer(s, "032693{Enter}", 24, " Press appropriate key for required function:"));
  EXPECT_EQ(cols(s, 8, 2, 77),
            quote_line(" GFUND       GROWTH FUND          ",
                       "  12.500" + std::string(16, ' ') + "  13.000", "  up  4.00%"));

  // The treasury note, two groups back: 90 to 99, up 10.00 percent.
  ASSERT_TRUE(answer(s, "{CtrlPgUp}", 5, "PREFERRED & COMMON STOCKS"));
  ASSERT_TRUE(answer(s, "{CtrlPgUp}", 5, "TREASURIES "));
  ASSERT_TRUE(answer(s, "e", 19, " Enter the current price for the selected security:"));
  ASSERT_TRUE(answer(s, "99{Enter}", 19, " The program needs the date"));
  ASSERT_TRUE(answer(s, "032693{Enter}", 24, " Press appropriate key for required function:"));
  EXPECT_EQ(cols(s, 8, 2, 77),
            quote_line(" 912828A     US TREASURY NOTE     ",
                       "  90.000" + std::string(16, ' ') + "  99.000", "  up 10.00%"));

  // X: the save choice. The new quotes (MAR-26-93) are later than the ending
  // date (DEC-26-92), so E and U are offered; B (historical only) is not.
  ASSERT_TRUE(answer(s, "x", 19, " to EXIT, "));
  EXPECT_EQ(cols(s, 21, 2, 78),
            "E=ENDING (current) price quote update only - changes ending date to MAR-26-93.");
  EXPECT_EQ(s.row_text(22).find("BEGINNING"), std::string::npos) << screen_dump(s);
  EXPECT_NE(s.row_text(23).find("U=UPDATE both current and historical quotes - changes the "
                                "beginning"),
            std::string::npos)
      << screen_dump(s);
  // The beginning report date will be the day after the old ending date.
  EXPECT_NE(s.row_text(24).find("  report date to DEC-27-92  and the ending ('as of') report "
                                "date to MAR-26-93."),
            std::string::npos)
      << screen_dump(s);

  // U writes the catalog and hands over to the master menu.
  ASSERT_TRUE(answer(s, "u", 4, kMasterMenu));

  // Every quoted security now carries the December price as its beginning
  // price and Friday's as its current price, with IBM's targets; the money
  // market fund, which has no quotes, is untouched; the header holds the
  // two report dates. The quote program does not stamp the catalog.
  EXPECT_EQ(read_host_file_or_empty(dir.file("CATALOG.POR")),
            journey::catalog_as_of_march().bytes());
  const std::string setup = read_host_file_or_empty(dir.file("QXSETUP3.CTL"));
  EXPECT_EQ(setup.size(), 232u) << "the quote program's longer record";
  EXPECT_EQ(setup.substr(0, 1) + setup.substr(14, 1), "Q@");
}

}  // namespace
}  // namespace qx::test

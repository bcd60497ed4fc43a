// The gain/loss report program as a real executable: the menu, a tax-lot
// report printed to a file, and the way back to the master menu.
#include <gtest/gtest.h>

#include "tests/e2e/program_dir.h"
#include "tests/screens/gains_world.h"

namespace qx::test {
namespace {

// The program is started directly on prepared files, so the master menu first appears when the
// last x leaves the reports menu.
TEST(GainsE2e, ReportAOnTheScreenAndOnPaperThenBackToTheMasterMenu) {
  ProgramDir dir;
  write_host_file(dir.file("QXSETUP3.CTL"), setup_bytes('R', '2'));
  write_host_file(dir.file("CATALOG.POR"), gains_catalog().bytes());
  write_host_file(dir.file("DIRECTRY.POR"), tagged_list({"GROWTH", "INCOME"}).bytes());
  write_host_file(dir.file("GROWTH.POR"), growth_lots().bytes());
  write_host_file(dir.file("INCOME.POR"), income_lots().bytes());
  // Sends printer output to a file in the program directory, where the test can read it back
  // afterwards.
  write_host_file(dir.file("QX3.CFG"), "PRINTER=file:printout.txt\n");
  VtermSession s(dir.options("QXGAINS3"));
  ASSERT_TRUE(s.wait_for_text(2, "GAIN/LOSS REPORTS MENU -- QX3.00")) << s.row_text(2);
  ASSERT_TRUE(s.wait_until_settled());
  EXPECT_NE(s.row_text(3).find("FOR TAX LOTS OWNED FROM: DEC-30-92 THROUGH MAR-29-93"),
            std::string::npos);
  s.type("a");
  // Byte BA is the double vertical line of code page 437; the space after it ends the hex escape,
  // which would otherwise take in the C as another digit.
  ASSERT_TRUE(s.wait_for_text(3, "\xBA COMMON STOCK:"));
  ASSERT_TRUE(s.wait_until_settled());
  EXPECT_NE(s.row_text(11).find("100.000     1,300.00    14.02%     24.00"), std::string::npos)
      << s.row_text(11);
  s.type("p");
  ASSERT_TRUE(s.wait_for_text(24, " Do you wish to pause between pages"));
  ASSERT_TRUE(s.wait_until_settled());
  s.type("n");
  // The report's own prompt returning to row 24 shows that the print dialogue is over, so x now
  // leaves the report.
  ASSERT_TRUE(s.wait_for_text(24, " Use  Esc or X  to EXIT back to the reports menu."));
  ASSERT_TRUE(s.wait_until_settled());
  s.type("x");
  ASSERT_TRUE(s.wait_for_text(2, "GAIN/LOSS REPORTS MENU -- QX3.00"));
  ASSERT_TRUE(s.wait_until_settled());
  s.type("x");
  ASSERT_TRUE(s.wait_for_text(4, "MASTER MENU SCREEN - QX3.00")) << s.row_text(4);

  const std::string printed = read_host_file_or_empty(dir.file("printout.txt"));
  // Searching backwards from position 0 can match only there, so this requires the printout to
  // begin with the title.
  EXPECT_EQ(printed.rfind("  TAX LOT AVERAGE ANNUAL APPRECIATION IN COMBINED PORTFOLIOS", 0), 0u)
      << printed;
  // The leading line break ties the totals to the start of a printed line.
  EXPECT_NE(printed.find("\r\n  GRAND TOTALS     7,370.00     7,670.00  100.00%"),
            std::string::npos);
  EXPECT_EQ(printed.back(), '\f');
}

}  // namespace
}  // namespace qx::test

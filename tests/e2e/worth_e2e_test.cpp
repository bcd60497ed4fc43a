// The market value report program as a real executable: its menu, a report,
// printing through the configured spooler or file, and the way back to the
// master menu.
#include <gtest/gtest.h>

#include "tests/e2e/program_dir.h"
#include "tests/screens/worth_data.h"

namespace qx::test {
namespace {

// Lays out what the program reads: its setup, a catalog, a directory naming GROWTH, that
// portfolio, and a configuration whose PRINTER line chooses between a spooler and a file.
void install(const ProgramDir& dir, std::string_view printer_setting) {
  write_host_file(dir.file("QXSETUP3.CTL"), setup_bytes('R', '2'));
  write_host_file(dir.file("CATALOG.POR"), growth_catalog().bytes());
  write_host_file(dir.file("DIRECTRY.POR"), tagged_list({"GROWTH"}).bytes());
  write_host_file(dir.file("GROWTH.POR"), growth_portfolio().bytes());
  write_host_file(dir.file("QX3.CFG"), "PRINTER=" + std::string(printer_setting) + "\n");
}

const char* const kMenuTitle = "MARKET VALUE/TOTAL RETURN REPORTS MENU-QX3.00";

// The spooler command does not exist, and this surfaces when printing begins, after the pause
// question is answered. The report has to stay on the screen behind the fault.
TEST(WorthE2e, ASpoolerThatCannotStartIsAPrinterFaultAndXReturnsToTheMasterMenu) {
  ProgramDir dir;
  install(dir, "spool:qx-no-such-spooler-here");
  VtermSession s(dir.options("QXWORTH3"));
  ASSERT_TRUE(s.wait_for_text(3, kMenuTitle)) << s.row_text(3);
  // The title can appear before the rest of the screen is drawn, so the test waits for quiet
  // before it sends the next key.
  ASSERT_TRUE(s.wait_until_settled());
  s.type("m");
  // 0xBA is the double vertical bar in code page 437, the encoding of row_text.
  ASSERT_TRUE(s.wait_for_text(2, "\xBA MARKET VALUATION BY SECURITY FOR PORTFOLIO: GROWTH"));
  ASSERT_TRUE(s.wait_until_settled());
  EXPECT_NE(s.row_text(9).find("INTL BUSINESS MACH      100.000      6,050.00"), std::string::npos)
      << s.row_text(9);
  s.type("p");
  ASSERT_TRUE(s.wait_for_text(24, " Do you wish to pause between pages"));
  ASSERT_TRUE(s.wait_until_settled());
  s.type("n");
  ASSERT_TRUE(s.wait_for_text(25, " Printer fault"));
  EXPECT_NE(s.row_text(2).find("MARKET VALUATION BY SECURITY"), std::string::npos);
  ASSERT_TRUE(s.wait_until_settled());
  s.type("x");
  ASSERT_TRUE(s.wait_for_text(3, kMenuTitle));
  ASSERT_TRUE(s.wait_until_settled());
  s.type("x");
  ASSERT_TRUE(s.wait_for_text(4, "MASTER MENU SCREEN - QX3.00")) << s.row_text(4);
  // at() throws on a short or missing file, so that fails the test instead of reading past the
  // end.
  EXPECT_EQ(read_host_file_or_empty(dir.file("QXSETUP3.CTL")).at(14), '@');
}

TEST(WorthE2e, ASummaryPrintedToAFile) {
  ProgramDir dir;
  install(dir, "file:printout.txt");
  VtermSession s(dir.options("QXWORTH3"));
  ASSERT_TRUE(s.wait_for_text(3, kMenuTitle));
  ASSERT_TRUE(s.wait_until_settled());
  s.type("1");
  ASSERT_TRUE(s.wait_for_text(2, "\xBA MARKET VALUES BY SECURITY TYPE"));
  ASSERT_TRUE(s.wait_until_settled());
  s.type("p");
  ASSERT_TRUE(s.wait_for_text(24, " Get printer ready and press Enter to continue."));
  ASSERT_TRUE(s.wait_until_settled());
  s.type("{Enter}");
  ASSERT_TRUE(s.wait_for_text(24, " Eject printer page (Y=Yes, N=No)?"));
  ASSERT_TRUE(s.wait_until_settled());
  s.type("y");
  ASSERT_TRUE(s.wait_for_text(23, " Press Esc or X to EXIT to the reports menu"));
  ASSERT_TRUE(s.wait_until_settled());
  s.type("x");
  ASSERT_TRUE(s.wait_for_text(3, kMenuTitle));
  ASSERT_TRUE(s.wait_until_settled());
  s.type("q");
  // The program must have ended before the printout is read, so that its output is complete.
  ASSERT_TRUE(s.wait_exit());
  const std::string printed = read_host_file_or_empty(dir.file("printout.txt"));
  // rfind with position 0 matches just at the start, so the heading must be the very first thing
  // printed.
  EXPECT_EQ(printed.rfind("  MARKET VALUES BY SECURITY TYPE FOR PORTFOLIO: GROWTH", 0), 0u)
      << printed;
  EXPECT_NE(printed.find("\r\n  GRAND TOTALS      12,150.00      11,000.00      1,150.00"),
            std::string::npos);
  // Answering Y to the eject question leaves a form feed as the last byte.
  EXPECT_EQ(printed.back(), '\f');
}

}  // namespace
}  // namespace qx::test

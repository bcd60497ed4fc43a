// The market value report program as a real executable: its menu, a report,
// printing through the configured spooler or file, and the way back to the
// master menu. Spoolers that hang, stall or scribble on the terminal never
// take the program with them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/e2e/journey_steps.h"
#include "tests/e2e/program_dir.h"
#include "tests/screens/worth_data.h"

namespace qx::test {
namespace {

void install(const ProgramDir& dir, std::string_view printer_setting,
             std::string_view more_settings = {}) {
  write_host_file(dir.file("QXSETUP3.CTL"), setup_bytes('R', '2'));
  write_host_file(dir.file("CATALOG.POR"), growth_catalog().bytes());
  write_host_file(dir.file("DIRECTRY.POR"), tagged_list({"GROWTH"}).bytes());
  write_host_file(dir.file("GROWTH.POR"), growth_portfolio().bytes());
  write_host_file(dir.file("QX3.CFG"),
                  "PRINTER=" + std::string(printer_setting) + "\n" + std::string(more_settings));
}

// A spooler script in the program directory; its command for QX3.CFG.
std::string spooler(const ProgramDir& dir, std::string_view body) {
  const std::string path = dir.file("spooler");
  write_host_file(path, "#!/bin/sh\n" + std::string(body) + "\n");
  ::chmod(path.c_str(), 0755);
  return "spool:" + path;
}

// Whether process `pid` (from a file a spooler wrote) has ended, within 10 s.
bool ends_soon(const std::string& pid_file) {
  for (int i = 0; i < 1000; ++i) {
    const std::string pid = read_host_file_or_empty(pid_file);
    if (!pid.empty()) {
      const char state = process_state(std::atoi(pid.c_str()));
      if (state == '\0' || state == 'Z') return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// From the menu, opens report M.
void start_report_m(VtermSession& s) {
  ASSERT_TRUE(answer(s, "m", 2, "\xBA MARKET VALUATION BY SECURITY FOR PORTFOLIO: GROWTH"));
}

// In the report viewer: P, then No to pausing between pages.
void print_without_pauses(VtermSession& s) {
  ASSERT_TRUE(answer(s, "p", 24, " Do you wish to pause between pages"));
  s.type("n");
}

// From the menu, opens summary 1 and starts printing it: P, then Enter at
// the printer prompt.
void start_summary_1(VtermSession& s) {
  ASSERT_TRUE(answer(s, "1", 2, "\xBA MARKET VALUES BY SECURITY TYPE"));
  ASSERT_TRUE(answer(s, "p", 24, " Get printer ready and press Enter to continue."));
  s.type("{Enter}");
}

// Eject printer page? Yes.
void eject(VtermSession& s) {
  ASSERT_TRUE(shows(s, 24, " Eject printer page (Y=Yes, N=No)?"));
  s.type("y");
}

void print_summary_1(VtermSession& s) {
  start_summary_1(s);
  eject(s);
}

const char* const kMenuTitle = "MARKET VALUE/TOTAL RETURN REPORTS MENU-QX3.00";

TEST(WorthE2e, ASpoolerThatCannotStartIsAPrinterFaultAndXReturnsToTheMasterMenu) {
  ProgramDir dir;
  install(dir, "spool:qx-no-such-spooler-here");
  VtermSession s(dir.options("QXWORTH3"));
  ASSERT_TRUE(shows(s, 3, kMenuTitle));
  start_report_m(s);
  EXPECT_NE(s.row_text(9).find("INTL BUSINESS MACH      100.000      6,050.00"), std::string::npos)
      << s.row_text(9);
  print_without_pauses(s);
  ASSERT_TRUE(s.wait_for_text(25, " Printer fault"));
  EXPECT_NE(s.row_text(2).find("MARKET VALUATION BY SECURITY"), std::string::npos);
  ASSERT_TRUE(s.wait_until_settled());
  ASSERT_TRUE(answer(s, "x", 3, kMenuTitle));
  s.type("x");
  ASSERT_TRUE(s.wait_for_text(4, "MASTER MENU SCREEN - QX3.00")) << s.row_text(4);
  EXPECT_EQ(read_host_file_or_empty(dir.file("QXSETUP3.CTL")).at(14), '@');
}

TEST(WorthE2e, ASummaryPrintedToAFile) {
  ProgramDir dir;
  install(dir, "file:printout.txt");
  VtermSession s(dir.options("QXWORTH3"));
  ASSERT_TRUE(shows(s, 3, kMenuTitle));
  print_summary_1(s);
  ASSERT_TRUE(shows(s, 23, " Press Esc or X to EXIT to the reports menu"));
  ASSERT_TRUE(answer(s, "x", 3, kMenuTitle));
  s.type("q");
  ASSERT_TRUE(s.wait_exit());
  const std::string printed = read_host_file_or_empty(dir.file("printout.txt"));
  EXPECT_EQ(printed.rfind("  MARKET VALUES BY SECURITY TYPE FOR PORTFOLIO: GROWTH", 0), 0u)
      << printed;
  EXPECT_NE(printed.find("\r\n  GRAND TOTALS      12,150.00      11,000.00      1,150.00"),
            std::string::npos);
  EXPECT_EQ(printed.back(), '\f');
}

TEST(WorthE2e, EscCancelsAtOnceWhileASpoolerHangs) {
  ProgramDir dir;
  // A spooler that never reads, and a timeout that never comes: only Esc
  // can end the wait.
  install(dir, spooler(dir, "echo $$ > \"$(dirname \"$0\")/spooler.pid\"; exec sleep 3600"),
          "PRINTER_TIMEOUT=3600\n");
  VtermSession s(dir.options("QXWORTH3"));
  ASSERT_TRUE(shows(s, 3, kMenuTitle));
  print_summary_1(s);
  ASSERT_TRUE(s.wait_until_settled());
  ASSERT_TRUE(answer(s, "{Esc}", 24, " Cancel printing (Y=Yes, N=No)?"));
  ASSERT_TRUE(answer(s, "y", 23, " Press Esc or X to EXIT to the reports menu"));
  EXPECT_EQ(s.row_text(24).find_first_not_of(' '), std::string::npos) << s.row_text(24);
  EXPECT_EQ(s.row_text(25).find("Printer fault"), std::string::npos);
  EXPECT_TRUE(ends_soon(dir.file("spooler.pid"))) << "the cancelled spooler is stopped";

  // A detail report: the wait comes at its end as well.
  ::unlink(dir.file("spooler.pid").c_str());
  ASSERT_TRUE(answer(s, "x", 3, kMenuTitle));
  start_report_m(s);
  print_without_pauses(s);
  ASSERT_TRUE(s.wait_until_settled());
  EXPECT_EQ(s.row_text(23).rfind(" Press the Esc key any time to cancel printing.", 0), 0u);
  ASSERT_TRUE(answer(s, "{Esc}", 24, " Cancel printing (Y=Yes, N=No)?"));
  s.type("y");
  ASSERT_TRUE(s.wait_for_text(24, " Use  Esc or X  to EXIT back to the reports menu."));
  EXPECT_TRUE(ends_soon(dir.file("spooler.pid")));
  ASSERT_TRUE(s.wait_until_settled());
  s.type("x");
  ASSERT_TRUE(s.wait_for_text(3, kMenuTitle));
}

TEST(WorthE2e, APrinterThatTakesNothingIsAPrinterFault) {
  struct Case {
    const char* what;
    bool fifo;  // a printer file that is a FIFO nobody reads
  };
  for (const Case c : {Case{"hung spooler", false}, Case{"FIFO", true}}) {
    ProgramDir dir;
    if (c.fifo) {
      ASSERT_EQ(::mkfifo(dir.file("printer.fifo").c_str(), 0644), 0);
      install(dir, "file:printer.fifo");
    } else {
      install(dir, "spool:sleep 3600", "PRINTER_TIMEOUT=1\n");
    }
    VtermSession s(dir.options("QXWORTH3"));
    ASSERT_TRUE(shows(s, 3, kMenuTitle));
    start_summary_1(s);
    // The pipe takes the lines; the spooler's silence shows at the end.
    if (!c.fifo) eject(s);
    ASSERT_TRUE(s.wait_for_text(25, " Printer fault", 15000)) << c.what << ": " << s.row_text(25);
    EXPECT_NE(s.row_text(2).find("MARKET VALUES BY SECURITY TYPE"), std::string::npos);
    ASSERT_TRUE(s.wait_until_settled());
    s.type("x");
    ASSERT_TRUE(s.wait_for_text(3, kMenuTitle)) << c.what;
  }
}

TEST(WorthE2e, ASpoolerNeverDrawsOnTheScreen) {
  ProgramDir dir;
  install(dir, spooler(dir,
                       "here=$(dirname \"$0\")\n"
                       "echo SPOOLER-STDOUT; echo SPOOLER-STDERR >&2\n"
                       "if (echo SPOOLER-TTY > /dev/tty) 2>/dev/null; then echo tty > \"$here/tty\";"
                       " else echo none > \"$here/tty\"; fi\n"
                       "cat > \"$here/job\""));
  VtermSession s(dir.options("QXWORTH3"));
  ASSERT_TRUE(shows(s, 3, kMenuTitle));
  print_summary_1(s);
  ASSERT_TRUE(shows(s, 23, " Press Esc or X to EXIT to the reports menu"));
  EXPECT_EQ(read_host_file_or_empty(dir.file("tty")), "none\n");
  EXPECT_EQ(s.find_row("SPOOLER"), 0) << s.row_text(s.find_row("SPOOLER"));
  EXPECT_EQ(read_host_file_or_empty(dir.file("job")).rfind("  MARKET VALUES BY SECURITY TYPE", 0),
            0u);
  EXPECT_EQ(s.row_text(25).find("Printer fault"), std::string::npos);
}

}  // namespace
}  // namespace qx::test

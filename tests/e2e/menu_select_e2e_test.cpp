// The buying and selling select screen with the real programs: a first run
// without a portfolio list, the new list, the first portfolio and the
// hand-over to the transaction program.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/e2e/program_dir.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

// Types keys and waits until the program has answered and gone quiet.
void type_and_settle(VtermSession& s, std::string_view keys) {
  const uint64_t before = s.bytes_received();
  s.type(keys);
  ASSERT_TRUE(s.wait_until([&] { return s.bytes_received() > before; }));
  ASSERT_TRUE(s.wait_until_settled());
}

TEST(MenuSelectE2e, NewListFirstPortfolioAndTheHandOver) {
  ProgramDir dir;
  // When the transaction program is built, it is started through a wrapper
  // that keeps a copy of the setup file as it was handed over (the started
  // program writes "@" back into it at once).
  const std::string real_trade = std::string(QX_BIN_DIR) + "/QXTRADE3";
  const bool have_trade = fs::exists(real_trade);
  if (have_trade) {
    fs::remove(dir.file("QXTRADE3"));
    write_host_file(dir.file("QXTRADE3"),
                    "#!/bin/sh\ncp QXSETUP3.CTL HANDOVER.CTL\nexec '" + real_trade + "'\n");
    ::chmod(dir.file("QXTRADE3").c_str(), 0755);
  }

  VtermSession s(dir.options("QX3"));
  ASSERT_TRUE(s.wait_for_text(4, "MASTER MENU SCREEN - QX3.00"));
  ASSERT_TRUE(s.wait_until_settled());

  type_and_settle(s, "b");
  ASSERT_TRUE(s.wait_for_text(22, " Are you starting a new portfolio list (Y=Yes, N=No)?"))
      << s.row_text(22);
  EXPECT_NE(s.row_text(25).find("File DIRECTRY.POR missing from data disk"), std::string::npos);

  type_and_settle(s, "y");
  ASSERT_TRUE(s.wait_for_text(24, " for you automatically later.  Enter a portfolio name here:"));
  EXPECT_NE(s.row_text(1).find("PORTFOLIO SELECT SCREEN FOR BUYING & SELLING"), std::string::npos);
  EXPECT_EQ(read_host_file_or_empty(dir.file("DIRECTRY.POR")).size(), 2048u);

  type_and_settle(s, "growth{Enter}");
  ASSERT_TRUE(s.wait_for_text(21, " Description / comments:"));
  type_and_settle(s, "Long term{Enter}");
  ASSERT_TRUE(s.wait_for_text(24, " 1/31 full"));
  EXPECT_EQ(s.row_text(5).substr(7, 10), " GROWTH   ");
  EXPECT_EQ(s.cell(5, 8).bg, 2) << "the bar (input colors of scheme 2) is on the new portfolio";
  const std::string list = read_host_file_or_empty(dir.file("DIRECTRY.POR"));
  ASSERT_EQ(list.size(), 2048u);
  EXPECT_EQ(list.substr(8, 2), std::string("\x01\x00", 2)) << "count 1";
  EXPECT_EQ(list.substr(64, 19), "GROWTH    LONG TERM");

  s.type("{Enter}");
  if (have_trade) {
    ASSERT_TRUE(s.wait_until([&] { return fs::exists(dir.file("HANDOVER.CTL")); }));
    const std::string handed = read_host_file_or_empty(dir.file("HANDOVER.CTL"));
    ASSERT_GE(handed.size(), 128u);
    EXPECT_EQ(handed[14], 'M');
    EXPECT_EQ(handed.substr(56, 8), "GROWTH  ");
  } else {
    ASSERT_TRUE(s.wait_for_text(25, "File QXTRADE3.EXE not found on prog.disk"));
    EXPECT_NE(s.row_text(23).find("Insert PROGRAM # 1  diskette and close the door or latch."),
              std::string::npos);
    ASSERT_TRUE(s.wait_until_settled());
    type_and_settle(s, "{Esc}");
    ASSERT_TRUE(s.wait_for_text(22, " A=Add a new portfolio to the list"));
    // Without the program file the setup file is not written at all.
    const std::string setup = read_host_file_or_empty(dir.file("QXSETUP3.CTL"));
    ASSERT_GE(setup.size(), 128u);
    EXPECT_EQ(setup[14], '@');
    EXPECT_EQ(setup.substr(56, 8), std::string(8, ' '));
  }
}

}  // namespace
}  // namespace qx::test

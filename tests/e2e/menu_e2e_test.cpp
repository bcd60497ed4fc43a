#include <gtest/gtest.h>

#include "tests/e2e/program_dir.h"

namespace qx::test {
namespace {

// Types a key and waits until the program has answered it and gone quiet:
// the menu's fresh reads drop keys typed ahead, as a user would see.
void type_and_settle(VtermSession& s, std::string_view keys) {
  const uint64_t before = s.bytes_received();
  s.type(keys);
  ASSERT_TRUE(s.wait_until([&] { return s.bytes_received() > before; }));
  ASSERT_TRUE(s.wait_until_settled());
}

// First run: QX3 makes the setup file and starts the master menu, which
// paints in the initial scheme (white on blue).
TEST(MenuE2e, FirstRunShowsTheMasterMenuAndQuitLeavesACleanShell) {
  ProgramDir dir;
  VtermSession s(dir.options("QX3"));
  ASSERT_TRUE(s.wait_for_text(4, "MASTER MENU SCREEN - QX3.00")) << s.row_text(4);
  ASSERT_TRUE(s.wait_until_settled());
  EXPECT_EQ(s.row_text(3).substr(5, 70), "\xC9" + std::string(68, '\xCD') + "\xBB");
  EXPECT_EQ(s.row_text(7).substr(17, 46), "A = ADD, delete or change security information");
  EXPECT_EQ(s.row_text(24).substr(6, 44), "Press appropriate key for required function:");
  EXPECT_EQ(s.cell(3, 6).fg, 11);
  EXPECT_EQ(s.cell(3, 6).bg, 1);
  EXPECT_EQ(s.cell(7, 18).fg, 14);
  EXPECT_EQ(s.cell(7, 19).fg, 15);
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 51);

  s.type("{Up}");
  ASSERT_TRUE(s.wait_for_text(25, "Wrong key pressed, try again."));
  EXPECT_EQ(s.cell(25, 2).fg, 12) << "error color 28: light red, blinking";
  EXPECT_TRUE(s.cell(25, 2).blink);
  type_and_settle(s, "z");
  type_and_settle(s, "7");
  EXPECT_NE(s.row_text(25).find("Wrong key pressed, try again."), std::string::npos);

  s.type("{Esc}");
  ASSERT_TRUE(s.wait_for_text(22, "Do you want to QUIT now (Y=Yes, N=No)?"))
      << s.row_text(22) << "|" << s.row_text(25);
  EXPECT_EQ(s.row_text(25).substr(1, 29), std::string(29, ' ')) << "Esc cleared the message";
  s.type("y");
  ASSERT_TRUE(s.wait_exit());
  EXPECT_EQ(s.exit_code(), 0);
  EXPECT_TRUE(s.tty_modes().cooked());
  EXPECT_EQ(s.row_text(4).find("MASTER"), std::string::npos);
}

TEST(MenuE2e, HelpShowsTheMenuHelpAndEscRepaintsTheMenu) {
  ProgramDir dir;
  VtermSession s(dir.options("QX3"));
  ASSERT_TRUE(s.wait_for_text(4, "MASTER MENU SCREEN - QX3.00"));
  s.type("h");
  ASSERT_TRUE(s.wait_until([&] {
    const std::string r = s.row_text(24);
    return r.find("next Help screen") != std::string::npos || r.find("Finished") != std::string::npos;
  }));
  EXPECT_EQ(s.find_row("MASTER MENU SCREEN"), 0) << "the help page replaced the menu";
  // Esc at the page question and at the "Finished" question both return.
  s.type("{Esc}");
  ASSERT_TRUE(s.wait_for_text(4, "MASTER MENU SCREEN - QX3.00"));
  ASSERT_TRUE(s.wait_for_text(24, "      Press appropriate key for required function:"));
}

}  // namespace
}  // namespace qx::test

// --help and --version of every command, in a pseudo-terminal as a user
// types them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/command_line.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/screen_harness.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

// A row of the terminal without its trailing blanks.
std::string row(const VtermSession& s, int r) {
  std::string text = s.row_text(r);
  return text.erase(text.find_last_not_of(' ') + 1);
}

// --help and --version answer on standard output before anything touches the
// terminal or a file: run in a pseudo-terminal, in an empty directory.
TEST(CommandOptions, EveryCommandAnswersHelpAndVersionWithoutStartingAnything) {
  for (const std::string name :
       {"QX3", "QXMAIN3", "QXSECUR3", "QXTRADE3", "QXPRICE3", "QXWORTH3", "QXGAINS3", "qxexport"}) {
    for (const std::string option : {"--version", "--help"}) {
      TempDir cwd;
      VtermOptions o;
      o.path = std::string(QX_BIN_DIR) + "/" + name;
      o.args = {option};
      o.cwd = cwd.path();
      VtermSession s(o);
      ASSERT_TRUE(s.wait_exit()) << name << " " << option;
      s.pump_for(20);  // what it wrote before it ended
      EXPECT_EQ(s.exit_code(), 0) << name << " " << option;
      if (option == "--version")
        EXPECT_EQ(row(s, 1), name + " (QX3) " + std::string(release()));
      else
        EXPECT_EQ(row(s, 1).rfind("usage: " + name + " ", 0), 0u) << row(s, 1);
      EXPECT_EQ(s.alt_screen_exits(), 0) << name << " " << option;
      EXPECT_TRUE(fs::is_empty(cwd.path())) << name << " " << option;
    }
  }
  TempDir cwd;
  VtermOptions o;
  o.path = std::string(QX_BIN_DIR) + "/QX3";
  o.args = {"start"};
  o.cwd = cwd.path();
  VtermSession s(o);
  ASSERT_TRUE(s.wait_exit());
  s.pump_for(20);
  EXPECT_EQ(s.exit_code(), 2);
  EXPECT_EQ(row(s, 1), "QX3: unknown argument 'start'");
  EXPECT_EQ(row(s, 2), "Try 'QX3 --help'.");
  EXPECT_TRUE(fs::is_empty(cwd.path()));
}

}  // namespace
}  // namespace qx::test

/*
 * Checks how a program answers its command line: the exit status it should end with, and what goes
 * to standard output or standard error. An empty status means that the program carries on, with
 * nothing printed.
 */
#include "common/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/screen_harness.h"

namespace qx {
namespace {

TEST(CommandLine, TheReleaseIsTheOneOfTheVersionFile) {
  // The file ends in a newline that release() does not include.
  EXPECT_EQ(std::string(release()) + "\n",
            test::read_host_file_or_empty(std::string(QX_SOURCE_DIR) + "/VERSION"));
}

TEST(CommandLine, HelpAndVersionAreAnsweredAndAnyOtherArgumentRefused) {
  const std::string usage = "usage: QXMAIN3 [--help | --version]\n";
  const std::string version = "QXMAIN3 (QX3) " + std::string(release()) + "\n";
  const std::string refused = "QXMAIN3: unknown argument '";
  struct Case {
    std::vector<std::string> args;
    std::optional<int> status;
    std::string out, err;
  };
  // An unknown argument is refused wherever it stands, even beside a valid one, and the message
  // names that argument. Two known ones get the other message, which names the second. Refusals
  // give status 2 and write only to the error stream.
  const Case cases[] = {
      {{}, std::nullopt, "", ""},
      {{"--help"}, 0, usage, ""},
      {{"-h"}, 0, usage, ""},
      {{"--version"}, 0, version, ""},
      {{"-v"}, 2, "", refused + "-v'\nTry 'QXMAIN3 --help'.\n"},
      {{"--version", "x"}, 2, "", refused + "x'\nTry 'QXMAIN3 --help'.\n"},
      {{"x", "--help"}, 2, "", refused + "x'\nTry 'QXMAIN3 --help'.\n"},
      {{"--help", "--version"},
       2,
       "",
       "QXMAIN3: one argument at most, not '--version'\nTry 'QXMAIN3 --help'.\n"},
      {{"QXSETUP3.CTL"}, 2, "", refused + "QXSETUP3.CTL'\nTry 'QXMAIN3 --help'.\n"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(check_program_arguments(c.args, "QXMAIN3", usage, out, err), c.status)
        << testing::PrintToString(c.args);
    EXPECT_EQ(out.str(), c.out) << testing::PrintToString(c.args);
    EXPECT_EQ(err.str(), c.err) << testing::PrintToString(c.args);
  }
  // A command with arguments of its own gets the rest back untouched.
  std::ostringstream out;
  EXPECT_EQ(answer_help_or_version({"data", "out"}, "qxexport", usage, out), std::nullopt);
  // Here --help counts only when it stands alone; followed by another argument it is left for the
  // command itself to judge.
  EXPECT_EQ(answer_help_or_version({"--help", "out"}, "qxexport", usage, out), std::nullopt);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace qx

#include <gtest/gtest.h>

#include "startup/startup.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::ScreenHarness;
using test::setup_bytes;

std::string initial_record() {
  std::string r(128, ' ');
  r.replace(0, 4, "QXS3");
  r[14] = 'I';
  r[15] = '9';
  r[18] = '2';
  r[20] = 'M';
  r[21] = '-';
  r[28] = '\xFF';
  r[29] = '\x1F';
  r[30] = r[31] = '\0';
  return r;
}

TEST(Startup, CreatesTheInitialRecordAndStartsTheMasterMenu) {
  ScreenHarness h(ProgramId::kStartup);
  EXPECT_EQ(h.run(startup::run), RunEnd::kStarted);
  EXPECT_EQ(h.started(), "QXMAIN3");
  EXPECT_EQ(h.read_file("QXSETUP3.CTL"), initial_record());
  EXPECT_FALSE(h.exists("QXSETUP3.BAK"));
}

TEST(Startup, UnusableFileIsKeptAsBackupAndReplaced) {
  for (std::string_view bad : {std::string_view("junk"), std::string_view("")}) {
    ScreenHarness h(ProgramId::kStartup);
    std::string old = setup_bytes('a');
    if (bad.empty()) old.clear(); else old = std::string(bad);
    h.write_setup(old);
    EXPECT_EQ(h.run(startup::run), RunEnd::kStarted);
    EXPECT_EQ(h.read_file("QXSETUP3.CTL"), initial_record());
    EXPECT_EQ(h.read_file("QXSETUP3.BAK"), old);
  }
}

TEST(Startup, UsableFileKeepsTheUsersSettingsAndGetsLetterI) {
  ScreenHarness h(ProgramId::kStartup);
  std::string mine = setup_bytes('M', '5', "B:\\DATA\\", 232);
  mine[200] = 'q';
  h.write_setup(mine);
  EXPECT_EQ(h.run(startup::run), RunEnd::kStarted);
  std::string expected = mine;
  expected[14] = 'I';
  EXPECT_EQ(h.read_file("QXSETUP3.CTL"), expected);
}

}  // namespace
}  // namespace qx

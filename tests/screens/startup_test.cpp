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

TEST(Startup, UnusableFieldsOfAUsableRecordGetTheirFirstRunValues) {
  struct Case {
    const char* what;
    int pos;      // 1-based
    char bad;
    char repaired;
  };
  const Case cases[] = {
      {"data directory start outside 33 to 57", 16, '\x10', '9'},
      {"scheme that is not a digit", 19, 'X', '2'},
      {"date order", 21, 'Q', 'M'},
      {"date separator", 22, '*', '-'},
  };
  // Each alone: the other fields, the directory among them, stay.
  for (const Case& c : cases) {
    ScreenHarness h(ProgramId::kStartup);
    std::string mine = setup_bytes('M', '5', "B:\\DATA\\", 232);
    mine[20] = 'D';
    mine[21] = '/';
    mine.replace(56, 8, "GROWTH  ");
    mine[200] = 'q';
    mine[static_cast<size_t>(c.pos - 1)] = c.bad;
    h.write_setup(mine);
    EXPECT_EQ(h.run(startup::run), RunEnd::kStarted) << c.what;
    std::string expected = mine;
    expected[14] = 'I';
    expected[static_cast<size_t>(c.pos - 1)] = c.repaired;
    if (c.pos == 16) expected.replace(32, 24, std::string(24, ' '));  // the default directory
    EXPECT_EQ(h.read_file("QXSETUP3.CTL"), expected) << c.what;
    EXPECT_FALSE(h.exists("QXSETUP3.BAK")) << c.what;
  }
  // A start in range before a text that is no directory.
  ScreenHarness h(ProgramId::kStartup);
  std::string odd = setup_bytes('M', '5', "", 128);
  odd[15] = '5';               // a text of 4 characters at positions 53 to 56 ...
  odd.replace(52, 4, "1:  ");  // ... starting with a digit
  h.write_setup(odd);
  h.run(startup::run);
  const std::string got = h.read_file("QXSETUP3.CTL");
  EXPECT_EQ(got[15], '9');
  EXPECT_EQ(got.substr(32, 24), std::string(24, ' '));
}

}  // namespace
}  // namespace qx

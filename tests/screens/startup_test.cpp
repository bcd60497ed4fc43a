#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/file_locks.h"
#include "startup/startup.h"
#include "tests/screens/screen_waits.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::ScreenHarness;
using test::ScreenWaits;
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

// The master menu cannot be started: a device that failed reads as a drive
// that is not ready, as it does everywhere else; any other class as a
// program that is not there.
TEST(Startup, AFailedStartOfTheMasterMenuSaysWhyAndAsksToTryAgain) {
  const std::vector<std::pair<DosError, std::string>> cases = {
      {DosError::kFileNotFound, "File QXMAIN3.EXE not found."},
      {DosError::kAccessDenied, "File QXMAIN3.EXE not found."},
      {DosError::kDiskNotReady, "Disk drive not ready."},
      {DosError::kDeviceIo, "Disk drive not ready."},
  };
  for (const auto& [e, message] : cases) {
    ScreenHarness h(ProgramId::kStartup);
    ScreenWaits waits(h);
    h.starter.fail_with = e;
    h.keys("{Esc}");
    EXPECT_EQ(h.run(startup::run), RunEnd::kQuit);
    ASSERT_EQ(waits.count(), 1u);
    EXPECT_EQ(waits.row(0, 25), test::full_row(message, 2)) << static_cast<int>(e);
    EXPECT_EQ(waits.row(0, 22), test::full_row("", 1)) << "the loading message is taken back";
  }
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

// The record is made under the hand-over lock, which goes on to the master
// menu with the start: QX3 waits while another session's hand-over holds
// it, and says so; a start that fails lets go before its prompt.
TEST(Startup, MakesTheRecordUnderTheHandOverLockAndLetsGoAtAPrompt) {
  ScreenHarness other(ProgramId::kMenu);
  const std::string theirs = setup_bytes('B', '5', "", 128);
  other.write_setup(theirs);
  ASSERT_EQ(other.starter.handover_lock().take("QXSETUP3.CTL", 0), LockState::kHeld);

  ScreenHarness h(ProgramId::kStartup, other);
  ScreenWaits waits(h);
  h.starter.fail_with = DosError::kFileNotFound;
  std::vector<std::string> file_at;
  std::vector<LockState> probe_at;
  waits.then = [&](size_t n) {
    file_at.push_back(h.read_file("QXSETUP3.CTL"));
    HandoverLock probe(h.dir());
    probe_at.push_back(probe.take("QXSETUP3.CTL", 0));
    if (n == 0) other.starter.handover_lock().release();
  };
  h.keys("{Enter}{Esc}");
  EXPECT_EQ(h.run(startup::run), RunEnd::kQuit);
  ASSERT_EQ(waits.count(), 2u);
  EXPECT_EQ(waits.row(0, 25), test::full_row("QXSETUP3.CTL in use by another session.", 2));
  EXPECT_EQ(file_at[0], theirs);
  EXPECT_EQ(probe_at[0], LockState::kBusy);
  EXPECT_EQ(waits.row(1, 25), test::full_row("File QXMAIN3.EXE not found.", 2));
  EXPECT_EQ(file_at[1][14], 'I');
  EXPECT_EQ(probe_at[1], LockState::kHeld) << "the prompt waits without the lock";
}

}  // namespace
}  // namespace qx

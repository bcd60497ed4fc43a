// Starting the next program in place of this one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/program_start.h"
#include "platform/terminal.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::TempDir;
using test::read_host_file_or_empty;
using test::write_host_file;

class CountingTerminal : public Terminal {
 public:
  Key read_key() override { return {}; }
  bool poll_key(Key&) override { return false; }
  void discard_typeahead() override {}
  void present() override {}
  void beep() override {}
  void shutdown() override {}
  void prepare_exec() override { ++exec_preparations; }
  int exec_preparations = 0;

 protected:
  std::chrono::steady_clock::duration since_update() const override { return {}; }
};

void add_file(const TempDir& tmp, const std::string& name, const std::string& body, mode_t mode) {
  write_host_file(tmp / name, body);
  ASSERT_EQ(::chmod((tmp / name).c_str(), mode), 0);
}

TEST(ExecStarter, FailuresBeforeTheStartKeepTheTerminal) {
  TempDir tmp;
  // Mode 0644 leaves out the execute bit, so this file is found but refused, while the directory
  // and the name with a path in it count as not found.
  add_file(tmp, "QXPLAIN3", "#!/bin/sh\n", 0644);
  test::make_host_dir(tmp / "QXDIR3");
  CountingTerminal term;
  ExecStarter starter(tmp.path(), term);
  EXPECT_EQ(starter.start("QXMAIN3"), DosError::kFileNotFound);
  EXPECT_EQ(starter.start("QXDIR3"), DosError::kFileNotFound);
  EXPECT_EQ(starter.start("../QXMAIN3"), DosError::kFileNotFound);
  EXPECT_EQ(starter.start("QXPLAIN3"), DosError::kAccessDenied);  // not executable
  ExecStarter nowhere(tmp / "gone", term);
  EXPECT_EQ(nowhere.start("QXMAIN3"), DosError::kDiskNotReady);
  EXPECT_EQ(term.exec_preparations, 0);
}

TEST(ExecStarter, AProgramThatCannotRunReturnsAfterTheTerminalWasPrepared) {
  TempDir tmp;
  add_file(tmp, "QXBAD3", "not a program\n", 0755);
  CountingTerminal term;
  ExecStarter starter(tmp.path(), term);
  ASSERT_EQ(starter.handover_lock().take("QXSETUP3.CTL", 0), LockState::kHeld);
  EXPECT_EQ(starter.start("QXBAD3"), DosError::kUnexpected);
  EXPECT_EQ(term.exec_preparations, 1);
  // The lock is still this program's, and named to no later start.
  EXPECT_TRUE(starter.handover_lock().held());
  EXPECT_EQ(std::getenv(kHandoverLockVariable), nullptr);
  HandoverLock other(tmp.path());
  EXPECT_EQ(other.take("QXSETUP3.CTL", 0), LockState::kBusy);
}

// The started program gets the hand-over lock: the descriptor the variable
// names is the lock file's, and while it runs no other session has the lock;
// when it ends, the lock goes with it.
TEST(ExecStarter, TheStartedProgramHoldsTheHandOverLockUntilItEnds) {
  TempDir tmp;
  ASSERT_EQ(::mkfifo((tmp / "go").c_str(), 0600), 0);
  add_file(tmp, "QXMAIN3",
           "#!/bin/sh\ncd \"$(dirname \"$0\")\"\n"
           "readlink \"/proc/$$/fd/$QX3_HANDOVER_LOCK\" > mark.new && mv mark.new mark\n"
           "read line < go\n",
           0755);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    CountingTerminal term;
    ExecStarter starter(tmp.path(), term);
    if (starter.handover_lock().take("QXSETUP3.CTL", 0) != LockState::kHeld) ::_exit(98);
    starter.start("QXMAIN3");
    ::_exit(99);
  }
  for (int i = 0; i < 1000 && !test::host_file_exists(tmp / "mark"); ++i) ::usleep(10000);
  EXPECT_EQ(read_host_file_or_empty(tmp / "mark"), tmp / ".QX3LOCK\n");
  HandoverLock other(tmp.path());
  EXPECT_EQ(other.take("QXSETUP3.CTL", 0), LockState::kBusy) << "the started program has it";
  write_host_file(tmp / "go", "\n");
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(other.take("QXSETUP3.CTL", 0), LockState::kHeld);
}

TEST(ExecStarter, TheProgramReplacesTheProcess) {
  TempDir tmp;
  // Found by its DOS name, whatever its case on the host.
  add_file(tmp, "qxmain3",
           "#!/bin/sh\necho started \"$QX_TEST_MARK\" \"${QX3_HANDOVER_LOCK-none}\" > "
           "\"$(dirname \"$0\")/mark\"\n",
           0755);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::setenv("QX_TEST_MARK", "with-env", 1);
    // Without a hand-over lock, no descriptor is named, whatever this
    // program found in its environment.
    ::setenv(kHandoverLockVariable, "7", 1);
    CountingTerminal term;
    ExecStarter starter(tmp.path(), term);
    starter.start("QXMAIN3");
    ::_exit(99);  // only reached when the start failed
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_host_file_or_empty(tmp / "mark"), "started with-env none\n");
}

TEST(RecordingStarter, RecordsTheStartOrFailsAsTold) {
  RecordingStarter starter;
  // This starter throws ProgramStarted where a real start would not return, so the code after a
  // successful call is skipped here too.
  try {
    starter.start("QXSECUR3");
    ADD_FAILURE() << "start returned";
  } catch (const ProgramStarted& s) {
    EXPECT_EQ(s.name, "QXSECUR3");
  }
  // With an error set, start returns it instead of throwing.
  starter.fail_with = DosError::kDiskNotReady;
  EXPECT_EQ(starter.start("QXSECUR3"), DosError::kDiskNotReady);
}

}  // namespace
}  // namespace qx

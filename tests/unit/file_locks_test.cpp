// The sessions' advisory locks: which byte of the lock file names which data
// file, and how two sessions' locks meet (two FileLocks of one process
// exclude each other as two processes do); the hand-over lock and how a
// program finds the one passed on to it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/file_locks.h"
#include "platform/files.h"
#include "tests/support/screen_harness.h"
#include "tests/support/unprivileged.h"

namespace qx {
namespace {

using test::TempDir;
using test::write_host_file;

TEST(LockOffset, EveryDataFileAndUseHasAByteOfItsOwn) {
  const char* names[] = {"CATALOG.POR", "DIRECTRY.POR", "A.POR",     "B.POR",    "AA.POR",
                         "A-.POR",      "-.POR",        "0.POR",     "Z.POR",    "GROWTH.POR",
                         "GROWTH1.POR", "ZZZZZZZZ.POR", "99999999.POR", "--------.POR",
                         "NOTES.TXT",   "TOOLONGNAME.POR"};
  std::set<uint64_t> seen;
  for (const char* n : names)
    for (LockUse use : {LockUse::kLoaded, LockUse::kWriting})
      EXPECT_TRUE(seen.insert(lock_offset(n, use)).second) << n;
  // The catalog and the list come first; DOS names ignore case.
  EXPECT_EQ(lock_offset("CATALOG.POR", LockUse::kLoaded), 0u);
  EXPECT_EQ(lock_offset("catalog.por", LockUse::kWriting), 1u);
  EXPECT_EQ(lock_offset("Directry.Por", LockUse::kLoaded), 2u);
  EXPECT_EQ(lock_offset("growth.por", LockUse::kWriting),
            lock_offset("GROWTH.POR", LockUse::kWriting));
}

struct Locks : ::testing::Test {
  TempDir tmp;
  FileLocks a, b;
  LockKey key(const char* name, LockUse use = LockUse::kWriting) const {
    return {tmp.path(), lock_offset(name, use)};
  }
};

TEST_F(Locks, AnExclusiveLockShutsOutTheOtherSessionUntilItIsLetGo) {
  EXPECT_EQ(a.lock(key("GROWTH.POR"), LockMode::kExclusive), LockState::kHeld);
  EXPECT_EQ(b.lock(key("GROWTH.POR"), LockMode::kExclusive), LockState::kBusy);
  EXPECT_EQ(b.lock(key("GROWTH.POR"), LockMode::kShared), LockState::kBusy);
  // Other files, and the other use of the same file, are free.
  EXPECT_EQ(b.lock(key("INCOME.POR"), LockMode::kExclusive), LockState::kHeld);
  EXPECT_EQ(b.lock(key("GROWTH.POR", LockUse::kLoaded), LockMode::kExclusive), LockState::kHeld);
  // Taking it again in the same session changes nothing.
  EXPECT_EQ(a.lock(key("GROWTH.POR"), LockMode::kExclusive), LockState::kHeld);
  a.unlock(key("GROWTH.POR"));
  EXPECT_EQ(b.lock(key("GROWTH.POR"), LockMode::kExclusive), LockState::kHeld);
  EXPECT_EQ(a.lock(key("GROWTH.POR"), LockMode::kExclusive), LockState::kBusy);
  // The end of a process lets go of everything.
  b.release_all();
  EXPECT_EQ(a.lock(key("GROWTH.POR"), LockMode::kExclusive), LockState::kHeld);
  EXPECT_EQ(a.lock(key("INCOME.POR"), LockMode::kExclusive), LockState::kHeld);
}

TEST_F(Locks, SharedLocksGoTogetherAndKeepAnExclusiveOneOut) {
  EXPECT_EQ(a.lock(key("CATALOG.POR", LockUse::kLoaded), LockMode::kShared), LockState::kHeld);
  EXPECT_EQ(b.lock(key("CATALOG.POR", LockUse::kLoaded), LockMode::kShared), LockState::kHeld);
  FileLocks c;
  EXPECT_EQ(c.lock(key("CATALOG.POR", LockUse::kLoaded), LockMode::kExclusive), LockState::kBusy);
  // A shared lock does not turn exclusive while another is held ...
  EXPECT_EQ(a.lock(key("CATALOG.POR", LockUse::kLoaded), LockMode::kExclusive), LockState::kBusy);
  b.unlock(key("CATALOG.POR", LockUse::kLoaded));
  // ... and does once it is alone; it turns shared again in one step.
  EXPECT_EQ(a.lock(key("CATALOG.POR", LockUse::kLoaded), LockMode::kExclusive), LockState::kHeld);
  EXPECT_EQ(b.lock(key("CATALOG.POR", LockUse::kLoaded), LockMode::kShared), LockState::kBusy);
  EXPECT_EQ(a.lock(key("CATALOG.POR", LockUse::kLoaded), LockMode::kShared), LockState::kHeld);
  EXPECT_EQ(b.lock(key("CATALOG.POR", LockUse::kLoaded), LockMode::kShared), LockState::kHeld);
}

TEST_F(Locks, TheLockFileIsHiddenAndCreatedOnce) {
  EXPECT_EQ(a.lock(key("GROWTH.POR"), LockMode::kExclusive), LockState::kHeld);
  struct stat st {};
  ASSERT_EQ(::stat((tmp / ".QX3LOCK").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_size, 0) << "the ranges are locked, nothing is written";
}

TEST_F(Locks, NoLockWhereTheDirectoryIsMissingOrTheNameIsNoFile) {
  EXPECT_EQ(a.lock({tmp / "GONE", 1}, LockMode::kExclusive), LockState::kUnavailable);
  test::make_host_dir(tmp / ".QX3LOCK");
  FileLocks c;
  EXPECT_EQ(c.lock(key("GROWTH.POR"), LockMode::kExclusive), LockState::kUnavailable);
}

// A lock file someone else made, which this user may only read: its locks
// still show, and a lock that cannot be had is no reason to stop.
TEST_F(Locks, ALockFileThatCannotBeWrittenStillShowsTheOthersLocks) {
  ASSERT_EQ(a.lock(key("GROWTH.POR"), LockMode::kShared), LockState::kHeld);
  ASSERT_EQ(::chmod((tmp / ".QX3LOCK").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(tmp.path().c_str(), 0777), 0);
  // As an ordinary user (root could write the file anyway).
  const auto other_user = [&] {
    FileLocks other;
    EXPECT_EQ(other.lock(key("GROWTH.POR"), LockMode::kExclusive), LockState::kBusy);
    EXPECT_EQ(other.lock(key("INCOME.POR"), LockMode::kExclusive), LockState::kUnavailable);
    EXPECT_EQ(other.lock(key("INCOME.POR"), LockMode::kShared), LockState::kHeld);
  };
  EXPECT_TRUE(test::as_unprivileged_user(other_user));
}

// Through the file system: DOS paths, resolved as the files are, and the
// second name a rename gives a file.
TEST(FileSystemLocks, DosNamesOfOneFileMeanOneLock) {
  TempDir tmp;
  write_host_file(tmp / "growth.por", "lots");
  DriveMap map;
  map.current_root = map.program_dir = tmp.path();
  FileSystem one(map), two(map);
  EXPECT_EQ(one.lock("GROWTH.POR", LockUse::kWriting, LockMode::kExclusive), LockState::kHeld);
  EXPECT_EQ(two.lock("growth.POR", LockUse::kWriting, LockMode::kExclusive), LockState::kBusy);
  EXPECT_EQ(two.lock("NEW.POR", LockUse::kWriting, LockMode::kExclusive), LockState::kHeld)
      << "a file that does not exist yet has its lock too";
  EXPECT_EQ(two.lock("NODIR\\X.POR", LockUse::kWriting, LockMode::kExclusive),
            LockState::kUnavailable);
  one.release_locks();
  EXPECT_EQ(two.lock("GROWTH.POR", LockUse::kWriting, LockMode::kExclusive), LockState::kHeld);
}

TEST(FileSystemLink, ASecondNameForTheSameFile) {
  TempDir tmp;
  write_host_file(tmp / "OLD.POR", "lots");
  write_host_file(tmp / "OTHER.POR", "lots");
  write_host_file(tmp / "THIRD.POR", "more");
  DriveMap map;
  map.current_root = map.program_dir = tmp.path();
  FileSystem fs(map);
  EXPECT_EQ(fs.link("NONE.POR", "NEW.POR"), DosError::kFileNotFound);
  EXPECT_EQ(fs.link("OLD.POR", "other.por"), DosError::kFileExists);
  EXPECT_EQ(fs.link("OLD.POR", "NODIR\\NEW.POR"), DosError::kPathNotFound);
  ASSERT_EQ(fs.link("old.por", "new.por"), DosError::kNone);
  EXPECT_EQ(test::read_host_file_or_empty(tmp / "NEW.POR"), "lots");
  EXPECT_TRUE(fs.exists("OLD.POR"));
  EXPECT_TRUE(fs.same_file("OLD.POR", "NEW.POR"));
  EXPECT_TRUE(fs.same_file("OLD.POR", "OTHER.POR")) << "a copy counts";
  EXPECT_FALSE(fs.same_file("OLD.POR", "THIRD.POR"));
  EXPECT_FALSE(fs.same_file("OLD.POR", "NONE.POR"));
}

// --- the hand-over lock ------------------------------------------------------

constexpr std::string_view kSetup = "QXSETUP3.CTL";

TEST(HandoverLock, ShutsOutTheOtherSessionAndNotTheDataFileLocks) {
  TempDir tmp;
  HandoverLock a(tmp.path()), b(tmp.path());
  EXPECT_EQ(a.take(kSetup, 0), LockState::kHeld);
  EXPECT_EQ(a.take(kSetup, 0), LockState::kHeld) << "held already";
  EXPECT_EQ(b.take(kSetup, 0), LockState::kBusy);
  EXPECT_FALSE(b.held());
  // A description of its own: the program's own data file locks in the same
  // lock file neither meet it nor go with it.
  FileLocks own;
  const LockKey catalog{tmp.path(), lock_offset("CATALOG.POR", LockUse::kWriting)};
  EXPECT_EQ(own.lock(catalog, LockMode::kExclusive), LockState::kHeld);
  own.release_all();
  EXPECT_EQ(b.take(kSetup, 0), LockState::kBusy);
  a.release();
  EXPECT_EQ(b.take(kSetup, 0), LockState::kHeld);
  EXPECT_EQ(a.take(kSetup, 0), LockState::kBusy);
  HandoverLock nowhere(tmp / "GONE");
  EXPECT_EQ(nowhere.take(kSetup, 0), LockState::kUnavailable);
}

// A sender that finds another session's hand-over under way waits for its
// end: the other process lets go while this one waits (however late that
// comes within the wait, the outcome is the same).
TEST(HandoverLock, AWaitEndsWhenTheOtherSessionLetsGo) {
  TempDir tmp;
  int busy_seen[2];
  ASSERT_EQ(::pipe(busy_seen), 0);
  HandoverLock mine(tmp.path());
  ASSERT_EQ(mine.take(kSetup, 0), LockState::kHeld);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(busy_seen[0]);
    mine.release();  // the child's copy of the descriptor: the parent's still holds
    HandoverLock other(tmp.path());
    if (other.take(kSetup, 0) != LockState::kBusy || ::write(busy_seen[1], "x", 1) != 1)
      ::_exit(1);
    ::_exit(other.take(kSetup, 20000) == LockState::kHeld ? 0 : 2);
  }
  ::close(busy_seen[1]);
  char c;
  ASSERT_EQ(::read(busy_seen[0], &c, 1), 1);
  ::usleep(50000);  // most likely inside the wait by now
  mine.release();
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ::close(busy_seen[0]);
}

// What a program takes over at its start, by the variable. Only a
// descriptor of the program directory's lock file that has the lock counts;
// the variable goes whatever it named.
TEST(HandoverLock, ItTakesOverOnlyADescriptorOfItsLockFileThatHasTheLock) {
  TempDir tmp;
  HandoverLock other(tmp.path());
  ASSERT_EQ(other.take(kSetup, 0), LockState::kHeld);
  other.release();  // the lock file exists from here on
  const std::string lock_file = tmp / std::string(kLockFileName);
  write_host_file(tmp / "OTHER", "");
  const int elsewhere = ::open((tmp / "OTHER").c_str(), O_RDWR | O_CLOEXEC);
  const int read_only = ::open(lock_file.c_str(), O_RDONLY | O_CLOEXEC);
  const int passed = ::open(lock_file.c_str(), O_RDWR);  // as the exec left it
  ASSERT_GE(elsewhere, 0);
  ASSERT_GE(read_only, 0);
  ASSERT_GE(passed, 0);
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(lock_offset(kSetup, LockUse::kWriting));
  fl.l_len = 1;
  ASSERT_EQ(::fcntl(passed, F_OFD_SETLK, &fl), 0);

  for (const std::string& named :
       std::vector<std::string>{"", "x", "-1", std::to_string(passed) + "x", "999",
                                std::to_string(elsewhere), std::to_string(read_only)}) {
    ASSERT_EQ(::setenv(kHandoverLockVariable, named.c_str(), 1), 0);
    HandoverLock lock(tmp.path());
    lock.inherit(kSetup);
    EXPECT_FALSE(lock.held()) << named;
    EXPECT_EQ(std::getenv(kHandoverLockVariable), nullptr) << named;
    EXPECT_EQ(lock.take(kSetup, 0), LockState::kBusy) << named << ": the passed one still has it";
  }
  EXPECT_GE(::fcntl(elsewhere, F_GETFD), 0) << "a descriptor not ours is left open";
  EXPECT_GE(::fcntl(read_only, F_GETFD), 0);

  ::setenv(kHandoverLockVariable, std::to_string(passed).c_str(), 1);
  HandoverLock lock(tmp.path());
  lock.inherit(kSetup);
  EXPECT_TRUE(lock.held());
  EXPECT_EQ(std::getenv(kHandoverLockVariable), nullptr);
  EXPECT_EQ(::fcntl(passed, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC) << "no further program gets it";
  EXPECT_EQ(other.take(kSetup, 0), LockState::kBusy);
  lock.release();
  EXPECT_EQ(::fcntl(passed, F_GETFD), -1) << "closed";
  EXPECT_EQ(other.take(kSetup, 0), LockState::kHeld);

  // A description of the lock file that another has shut out is of no use.
  const int shut_out = ::open(lock_file.c_str(), O_RDWR);
  ASSERT_GE(shut_out, 0);
  ::setenv(kHandoverLockVariable, std::to_string(shut_out).c_str(), 1);
  HandoverLock late(tmp.path());
  late.inherit(kSetup);
  EXPECT_FALSE(late.held());
  ::close(elsewhere);
  ::close(read_only);
}

}  // namespace
}  // namespace qx

// Safe replacement of host files: the old file stays whole whatever fails,
// and no temporary file is left behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::TempDir;
using test::read_host_file_or_empty;
using test::write_host_file;
namespace fs = std::filesystem;

// Sorted because a directory is read in no fixed order. Hidden names are listed as well, so a
// leftover temporary file would show up.
std::vector<std::string> names_in(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Keeps the permission bits only; st_mode also holds the file type, which would spoil the
// comparison.
mode_t mode_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

// Lowers a resource limit for one scope (limits bind root as well, so they
// provoke real failures where permission bits would not).
class LimitGuard {
 public:
  // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft one
  // again without special rights.
  LimitGuard(int resource, rlim_t soft) : resource_(resource) {
    ::getrlimit(resource_, &saved_);
    rlimit lower = saved_;
    lower.rlim_cur = soft;
    EXPECT_EQ(::setrlimit(resource_, &lower), 0);
  }
  ~LimitGuard() { ::setrlimit(resource_, &saved_); }

 private:
  int resource_;
  rlimit saved_{};
};

TEST(SafeWrite, ReplacesTheFileKeepingItsModeAndLeavesNoTemporary) {
  // A replacement whose name is flushed later is the same replacement.
  for (const Durability d : {Durability::kDurable, Durability::kTransient}) {
    TempDir tmp;
    const std::string path = tmp / "CATALOG.POR";
    write_host_file(path, "old contents");
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    // The length is given because the NUL inside would otherwise end the string. It counts the 12
    // characters written and the literal's own closing NUL.
    const std::string content("new\0bytes\r\n\x1A", 13);
    ASSERT_EQ(safe_write_file(path, content, d), DosError::kNone);
    EXPECT_EQ(read_host_file_or_empty(path), content);
    // The mode comes from the replaced file; a file newly made with the usual mode would not have
    // 0600 here.
    EXPECT_EQ(mode_of(path), 0600u);
    EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"CATALOG.POR"});
  }
}

// A write in progress holds a lock on its temporary; one that was killed
// left it unlocked.
TEST(SafeWrite, TemporariesLeftByAKilledWriteGoButNotThoseOfAWriteInProgress) {
  TempDir tmp;
  const std::string path = tmp / "CATALOG.POR";
  write_host_file(path, "old");
  write_host_file(tmp / ".CATALOG.POR.a1B2c3", "half of a killed save");
  write_host_file(tmp / ".CATALOG.POR.d4E5f6", "a save running now");
  write_host_file(tmp / ".DIRECTRY.POR.x9Y8z7", "another file's");
  write_host_file(tmp / ".CATALOG.POR.keep", "not a temporary's name");
  const int running = ::open((tmp / ".CATALOG.POR.d4E5f6").c_str(), O_RDONLY);
  ASSERT_GE(running, 0);
  // Another open file description, as another process would hold.
  ASSERT_EQ(::flock(running, LOCK_EX), 0);
  const std::vector<std::string> after = {".CATALOG.POR.d4E5f6", ".CATALOG.POR.keep",
                                          ".DIRECTRY.POR.x9Y8z7", "CATALOG.POR"};
  remove_leftover_temporaries(path);
  EXPECT_EQ(names_in(tmp.path()), after);
  write_host_file(tmp / ".CATALOG.POR.g7H8i9", "killed again");
  ASSERT_EQ(safe_write_file(path, "new"), DosError::kNone);
  EXPECT_EQ(names_in(tmp.path()), after);
  ::close(running);
  remove_leftover_temporaries(path);
  EXPECT_EQ(names_in(tmp.path()),
            (std::vector<std::string>{".CATALOG.POR.keep", ".DIRECTRY.POR.x9Y8z7", "CATALOG.POR"}));
}

// From here on in this process, flock fails with ENOLCK, as it does on a
// network file system whose lock service is not there.
bool flock_without_locks() {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_flock, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOLCK),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

TEST(SafeWrite, AFileSystemWithoutLocksIsWrittenAllTheSame) {
  TempDir tmp;
  const std::string path = tmp / "CATALOG.POR";
  write_host_file(path, "old");
  // In a process of its own, which a write that keeps trying cannot hold up
  // for more than a few seconds.
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    ::alarm(5);
    if (!flock_without_locks()) ::_exit(2);
    ::_exit(ok(safe_write_file(path, "new contents")) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_host_file_or_empty(path), "new contents");
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"CATALOG.POR"});
}

TEST(SafeWrite, ANewFileGetsTheUsualMode) {
  TempDir tmp;
  // The umask is fixed for the write, so that the result does not depend on the user's own
  // setting: 0666 without 022 is 0644. It is put back before the checks.
  const mode_t mask = ::umask(022);
  ASSERT_EQ(safe_write_file(tmp / "NEW.POR", "x"), DosError::kNone);
  ::umask(mask);
  EXPECT_EQ(mode_of(tmp / "NEW.POR"), 0644u);
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"NEW.POR"});
}

TEST(SafeWrite, WritingThroughALinkReplacesItsTarget) {
  TempDir tmp;
  write_host_file(tmp / "real.ctl", "old");
  // Renaming a new file over the link would turn it into a plain file and leave the target with
  // the old contents, so the link has to be followed first.
  fs::create_symlink(tmp / "real.ctl", tmp / "QXSETUP3.CTL");
  ASSERT_EQ(safe_write_file(tmp / "QXSETUP3.CTL", "new"), DosError::kNone);
  EXPECT_TRUE(fs::is_symlink(tmp / "QXSETUP3.CTL"));
  EXPECT_EQ(read_host_file_or_empty(tmp / "real.ctl"), "new");
}

TEST(SafeWrite, AMissingDirectoryIsPathNotFound) {
  TempDir tmp;
  EXPECT_EQ(safe_write_file(tmp / "NODIR/X.POR", "x"), DosError::kPathNotFound);
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

TEST(SafeWrite, AFailedWriteLeavesTheOldFileWhole) {
  TempDir tmp;
  const std::string path = tmp / "CATALOG.POR";
  const std::string old = "the old catalog";
  write_host_file(path, old);
  ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of a signal
  DosError e;
  {
    // 5000 bytes cannot fit under a limit of 100, so the write breaks off partway. The scope ends
    // before the checks, and the limit with it.
    LimitGuard limit(RLIMIT_FSIZE, 100);
    e = safe_write_file(path, std::string(5000, 'n'));
  }
  EXPECT_EQ(e, DosError::kDiskFull);
  EXPECT_EQ(read_host_file_or_empty(path), old);
  // The half-written temporary must be removed as well, not only kept away from the real name.
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"CATALOG.POR"});
}

TEST(SafeWrite, NoFreeDescriptorIsTooManyFilesAndTheOldFileStays) {
  TempDir tmp;
  const std::string path = tmp / "CATALOG.POR";
  write_host_file(path, "old");
  // dup returns the lowest free descriptor number. Used as the limit below, it leaves the open
  // files usable but lets no new one be opened, so the very first open of the write fails.
  const int lowest_free = ::dup(0);
  ASSERT_GE(lowest_free, 0);
  ::close(lowest_free);
  DosError e;
  {
    // The scope has to end before the file is read back, since reading needs a descriptor too.
    LimitGuard limit(RLIMIT_NOFILE, static_cast<rlim_t>(lowest_free));
    e = safe_write_file(path, "new");
  }
  EXPECT_EQ(e, DosError::kTooManyFiles);
  EXPECT_EQ(read_host_file_or_empty(path), "old");
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"CATALOG.POR"});
}

TEST(SafeWrite, StagedFilesReplaceNothingUntilCommitted) {
  TempDir tmp;
  write_host_file(tmp / "a.csv", "old a");
  write_host_file(tmp / "b.csv", "old b");
  StagedFile a, b;
  ASSERT_EQ(stage_file(tmp / "a.csv", "new a", a), DosError::kNone);
  ASSERT_EQ(stage_file(tmp / "b.csv", "new b", b), DosError::kNone);
  EXPECT_EQ(read_host_file_or_empty(tmp / "a.csv"), "old a");
  EXPECT_EQ(names_in(tmp.path()).size(), 4u);  // the two and their temporaries
  ASSERT_EQ(commit_staged_file(a), DosError::kNone);
  discard_staged_file(b);
  EXPECT_EQ(read_host_file_or_empty(tmp / "a.csv"), "new a");
  EXPECT_EQ(read_host_file_or_empty(tmp / "b.csv"), "old b");
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"a.csv", "b.csv"}));
}

// The class is what the programs see; a command may tell the system's reason.
TEST(SafeWrite, TheSystemsReasonStaysAtHandForCommands) {
  TempDir tmp;
  write_host_file(tmp / "plain", "x");
  StagedFile s;
  clear_last_host_errno();
  const DosError e = stage_file(tmp / "plain/X.POR", "x", s);
  EXPECT_EQ(e, DosError::kPathNotFound);
  EXPECT_EQ(last_host_errno(), ENOTDIR);
  EXPECT_EQ(host_error_text(e), "Not a directory");
  // Without a recorded errno the class speaks for itself.
  clear_last_host_errno();
  EXPECT_EQ(host_error_text(DosError::kPathNotFound), "No such file or directory");
  EXPECT_EQ(host_error_text(DosError::kDiskFull), "No space left on device");
  EXPECT_EQ(host_error_text(DosError::kUnexpected), "Not a regular file");
}

TEST(SafeWrite, ADirectoryInTheWayIsNotReplaced) {
  TempDir tmp;
  test::make_host_dir(tmp / "X.POR/inner");
  EXPECT_EQ(safe_write_file(tmp / "X.POR", "x"), DosError::kAccessDenied);
  EXPECT_TRUE(fs::is_directory(tmp / "X.POR/inner"));
  EXPECT_EQ(names_in(tmp.path()), std::vector<std::string>{"X.POR"});
}

TEST(WriteSectorInPlace, WritesOnlyWhatTheFileStillHoldsAndNothingElse) {
  TempDir tmp;
  const std::string path = tmp / "QXSETUP3.CTL";
  const std::string old = "QXS3          M9";
  std::string changed = old;
  changed[14] = '@';
  write_host_file(path, old);
  const int64_t size = static_cast<int64_t>(old.size());
  ASSERT_TRUE(write_sector_in_place(path, old, changed, size));
  EXPECT_EQ(read_host_file_or_empty(path), changed);

  // The file is not the length the caller read: left alone for a replacement.
  write_host_file(path, old + "more");
  EXPECT_FALSE(write_sector_in_place(path, old, changed, size));
  EXPECT_EQ(read_host_file_or_empty(path), old + "more");
  // The same with the caller knowing what lies beyond the part it read.
  ASSERT_TRUE(write_sector_in_place(path, old, changed, size + 4));
  EXPECT_EQ(read_host_file_or_empty(path), changed + "more");
  // Contents of another length, or no file at all.
  EXPECT_FALSE(write_sector_in_place(path, old + "more", old, size + 4));
  EXPECT_FALSE(write_sector_in_place(tmp / "NONE", old, changed, size));
  EXPECT_FALSE(test::host_file_exists(tmp / "NONE"));
  // A FIFO in the file's place neither hangs the write nor is written.
  ASSERT_EQ(::mkfifo((tmp / "FIFO").c_str(), 0600), 0);
  EXPECT_FALSE(write_sector_in_place(tmp / "FIFO", old, changed, size));
  EXPECT_EQ(names_in(tmp.path()), (std::vector<std::string>{"FIFO", "QXSETUP3.CTL"}));
}

TEST(WriteSectorInPlace, AFailedWriteLeavesTheOldBytes) {
  TempDir tmp;
  const std::string path = tmp / "CATALOG.POR";
  const std::string old(600, 'o');
  std::string changed = old;
  changed[590] = 'n';
  write_host_file(path, old);
  ::signal(SIGXFSZ, SIG_IGN);
  {
    // Offsets past the limit cannot be written.
    LimitGuard limit(RLIMIT_FSIZE, 512);
    EXPECT_FALSE(write_sector_in_place(path, old, changed, static_cast<int64_t>(old.size())));
  }
  EXPECT_EQ(read_host_file_or_empty(path), old);
}

TEST(ReadHostFile, ReadsRegularFilesOnly) {
  TempDir tmp;
  std::string content = "stale";
  const std::string bytes("a\0b", 3);
  write_host_file(tmp / "F", bytes);
  EXPECT_EQ(read_host_file(tmp / "F", content), DosError::kNone);
  EXPECT_EQ(content, bytes);
  EXPECT_EQ(read_host_file(tmp / "NONE", content), DosError::kFileNotFound);
  EXPECT_EQ(read_host_file(tmp / "NODIR/F", content), DosError::kPathNotFound);
  EXPECT_EQ(read_host_file(tmp.path(), content), DosError::kAccessDenied);
  // A FIFO would block a plain open for ever.
  ASSERT_EQ(::mkfifo((tmp / "FIFO").c_str(), 0600), 0);
  EXPECT_EQ(read_host_file(tmp / "FIFO", content), DosError::kAccessDenied);
  EXPECT_TRUE(content.empty());
  // No more than asked for.
  write_host_file(tmp / "F", "0123456789");
  EXPECT_EQ(read_host_file(tmp / "F", content, 4), DosError::kNone);
  EXPECT_EQ(content, "0123");
}

}  // namespace
}  // namespace qx

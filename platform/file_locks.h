#pragma once
// Advisory locks between sessions that share a data directory. Each data file
// has two locks, byte ranges of one lock file in its directory (".QX3LOCK")
// whose offsets name the catalog, the portfolio list and each portfolio
// exactly: a save replaces the data file by another inode, so the file itself
// is nothing to lock. The locks are open-file-description locks: two file
// systems of one process (the tests' two sessions) exclude each other as two
// processes do, and the lock file is opened close-on-exec, so that a program
// start lets go of every lock of the program it replaces. The one lock that
// a start passes on is the hand-over lock (HandoverLock below).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace qx {

enum class LockUse {
  // Held shared by every program that compares the file's stamp (or disk
  // identity) later: while another program holds it, a starting program
  // keeps the stamp it finds instead of drawing a new one.
  kLoaded,
  // Held exclusively by a program while it holds changes it will write.
  kWriting,
};
enum class LockMode { kShared, kExclusive };
enum class LockState {
  kHeld,
  kBusy,         // another session holds it
  kUnavailable,  // no lock can be had here (the directory is not writable,
                 // or its file system has no locks): the caller goes on without
};

struct LockKey {
  std::string dir;  // host directory of the data file
  uint64_t offset = 0;
};

// Where in the lock file the lock of `use` of the data file `file_name`
// ("CATALOG.POR", "GROWTH.POR", in any case) lies.
uint64_t lock_offset(std::string_view file_name, LockUse use);
inline constexpr std::string_view kLockFileName = ".QX3LOCK";

class FileLocks {
 public:
  FileLocks() = default;
  ~FileLocks() { release_all(); }
  FileLocks(const FileLocks&) = delete;
  FileLocks& operator=(const FileLocks&) = delete;

  // Takes or changes the lock (a held lock turns shared or exclusive in one
  // step). Never blocks: a lock another session holds is kBusy at once, or,
  // with `wait_ms`, after trying again for up to that long (for the moment in
  // which a starting program holds the stamp lock alone).
  LockState lock(const LockKey& key, LockMode mode, int wait_ms = 0);
  void unlock(const LockKey& key);
  // Lets go of every lock, as the end of the process would.
  void release_all();

 private:
  struct Dir {
    int fd = -1;
    bool writable = false;
  };
  // The lock file of a directory, opened at its first lock.
  const Dir* dir_for(const std::string& dir);
  std::map<std::string, Dir> dirs_;
};

// The hand-over lock of a file that one program writes for the next (the
// setup file): exclusive, on a description of the directory's lock file of
// its own, which a program start passes on to the started program. So it
// covers the file from the write of the program that hands over to the read
// of the one it starts, and no other session's write comes between. The
// description is close-on-exec but across a start, for which the variable
// kHandoverLockVariable names its descriptor in the started program's
// environment.
inline constexpr const char* kHandoverLockVariable = "QX3_HANDOVER_LOCK";

class HandoverLock {
 public:
  explicit HandoverLock(std::string dir) : dir_(std::move(dir)) {}
  ~HandoverLock() { release(); }
  HandoverLock(const HandoverLock&) = delete;
  HandoverLock& operator=(const HandoverLock&) = delete;

  // Takes the lock of `file_name` in the directory; kHeld at once while this
  // program holds it (or was passed it). While another session holds it,
  // tries again for up to `wait_ms`, then kBusy; never blocks longer.
  LockState take(std::string_view file_name, int wait_ms);
  bool held() const { return fd_ >= 0; }
  void release();
  // At the start of a program: takes over the lock of `file_name` that the
  // program before passed on, when the variable names a descriptor of this
  // directory's lock file that has it (any other descriptor it might name is
  // left alone). The variable is removed either way, so that it reaches no
  // program this one starts.
  void inherit(std::string_view file_name);
  // Right before the exec of the next program: the descriptor stays open
  // across it and is named in the environment. After an exec that failed,
  // keep() makes it this program's own again.
  void pass_on();
  void keep();

 private:
  std::string dir_;
  int fd_ = -1;
};

}  // namespace qx

#pragma once
// Advisory locks between sessions that share a data directory. Each data file
// has two locks, byte ranges of one lock file in its directory (".QX3LOCK")
// whose offsets name the catalog, the portfolio list and each portfolio
// exactly: a save replaces the data file by another inode, so the file itself
// is nothing to lock. The locks are open-file-description locks: two file
// systems of one process (the tests' two sessions) exclude each other as two
// processes do, and the lock file is opened close-on-exec, so that a program
// start lets go of every lock of the program it replaces.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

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

}  // namespace qx

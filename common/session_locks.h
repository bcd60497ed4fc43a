#pragma once
// What the programs do with the sessions' advisory locks
// (platform/file_locks.h): the writing lock of a file, with the message a
// second session gets, and the stamp lock of the programs that compare a
// file's catalog stamp or disk identity later.
#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"

namespace qx {

// "GROWTH.POR in use by another session." for the data file at `dos_path`.
std::string in_use_message(std::string_view dos_path);

// Takes the writing lock of the data file at `dos_path`, for as long as this
// program holds changes that it will write there. While another session
// holds it: the message naming the file and the continue-or-cancel prompt;
// Enter tries again, Esc gives up (false, with the Esc flag set). Where no
// lock can be had, the program goes on without one.
bool lock_for_writing(Runtime& rt, std::string_view dos_path);
void unlock_writing(Runtime& rt, std::string_view dos_path);

// The writing locks of one command, let go when it ends.
class WritingLocks {
 public:
  explicit WritingLocks(Runtime& rt) : rt_(rt) {}
  ~WritingLocks() { release(); }
  WritingLocks(const WritingLocks&) = delete;
  WritingLocks& operator=(const WritingLocks&) = delete;
  bool take(std::string_view dos_path);
  void release();

 private:
  Runtime& rt_;
  std::vector<std::string> paths_;
};

// Made before a stamp pass reads the header: takes the file's stamp lock,
// which the program then holds shared until it ends (or lets go of it).
// may_draw() when no other session holds it, so that this program may give
// the file a new stamp; the lock stays exclusive for that until the claim
// ends. Otherwise the program keeps the stamp the file holds, which the
// others compare theirs with.
class StampClaim {
 public:
  StampClaim(Runtime& rt, std::string dos_path);
  ~StampClaim();
  StampClaim(const StampClaim&) = delete;
  StampClaim& operator=(const StampClaim&) = delete;
  bool may_draw() const { return exclusive_; }

 private:
  Runtime& rt_;
  std::string path_;
  bool exclusive_ = false;
};
// Lets go of the stamp lock of a file when the scope that used it ends.
class StampLockScope {
 public:
  StampLockScope(Runtime& rt, std::string dos_path) : rt_(rt), path_(std::move(dos_path)) {}
  ~StampLockScope();
  StampLockScope(const StampLockScope&) = delete;
  StampLockScope& operator=(const StampLockScope&) = delete;

 private:
  Runtime& rt_;
  std::string path_;
};
// Holds the stamp lock shared, for a program that only compares the stamp.
void share_stamp_lock(Runtime& rt, std::string_view dos_path);
void release_stamp_lock(Runtime& rt, std::string_view dos_path);

}  // namespace qx

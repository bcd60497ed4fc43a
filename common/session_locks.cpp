/*
 * Wraps the file system's advisory locks for two uses. The writing lock is exclusive and asks the
 * user what to do while another session holds it; WritingLocks collects such paths and releases
 * them together. The stamp lock is tried exclusive by StampClaim and turned shared when the claim
 * ends, and StampLockScope lets it go.
 */
#include "common/session_locks.h"

#include "platform/ascii_case.h"

namespace qx {

namespace {

// A starting program holds a stamp lock alone only while it writes a header,
// a moment; a shared hold waits that long rather than give up.
constexpr int kStampWaitMs = 200;

}  // namespace

std::string in_use_message(std::string_view dos_path) {
  // Cuts after the last backslash or colon, so both C:\DATA\growth.por and C:growth.por give
  // GROWTH.POR; a bare name is kept whole.
  const size_t cut = dos_path.find_last_of("\\:");
  return ascii_upper(cut == std::string_view::npos ? dos_path : dos_path.substr(cut + 1)) +
         " in use by another session.";
}

bool lock_for_writing(Runtime& rt, std::string_view dos_path) {
  Console& con = rt.console();
  for (;;) {
    if (rt.files().lock(dos_path, LockUse::kWriting, LockMode::kExclusive) != LockState::kBusy)
      return true;
    con.show_message(in_use_message(dos_path));
    con.continue_or_cancel();
    if (con.esc()) return false;
  }
}

void unlock_writing(Runtime& rt, std::string_view dos_path) {
  rt.files().unlock(dos_path, LockUse::kWriting);
}

bool WritingLocks::take(std::string_view dos_path) {
  if (!lock_for_writing(rt_, dos_path)) return false;
  // Recorded only after the lock call succeeds, so a cancelled path is not added to what release()
  // unlocks.
  paths_.emplace_back(dos_path);
  return true;
}

void WritingLocks::release() {
  for (const std::string& p : paths_) unlock_writing(rt_, p);
  paths_.clear();
}

StampClaim::StampClaim(Runtime& rt, std::string dos_path) : rt_(rt), path_(std::move(dos_path)) {
  exclusive_ =
      rt_.files().lock(path_, LockUse::kLoaded, LockMode::kExclusive) != LockState::kBusy;
  if (!exclusive_) share_stamp_lock(rt_, path_);
}

StampClaim::~StampClaim() {
  if (exclusive_) share_stamp_lock(rt_, path_);
}

StampLockScope::~StampLockScope() { release_stamp_lock(rt_, path_); }

void share_stamp_lock(Runtime& rt, std::string_view dos_path) {
  // The result is not looked at: after the wait the program goes on with or without the shared
  // hold.
  rt.files().lock(dos_path, LockUse::kLoaded, LockMode::kShared, kStampWaitMs);
}

void release_stamp_lock(Runtime& rt, std::string_view dos_path) {
  rt.files().unlock(dos_path, LockUse::kLoaded);
}

}  // namespace qx

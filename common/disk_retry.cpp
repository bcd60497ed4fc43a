/*
 * Turns a failed disk operation into a dialogue and its answer. The console's Esc flag carries the
 * user's choice, and the bool functions return its opposite; repeating the operation is left to
 * the caller.
 */
#include "common/disk_retry.h"

#include "common/abend.h"
#include "common/disk_errors.h"

namespace qx {

bool retry_not_ready(Runtime& rt) {
  show_disk_message(rt, DiskMessage::kNotReady);
  rt.console().continue_or_cancel();
  return !rt.console().esc();
}

bool retry_with_diskette_prompt(Runtime& rt, std::string_view message) {
  rt.console().show_message(message);
  data_diskette_prompt(rt);
  return !rt.console().esc();
}

bool retry_wrong_disk(Runtime& rt) {
  return retry_with_diskette_prompt(rt, disk_message_text(rt.id(), DiskMessage::kWrongDisk));
}

bool retry_write_protected(Runtime& rt) {
  return retry_with_diskette_prompt(rt, disk_message_text(rt.id(), DiskMessage::kWriteProtected));
}

void refuse_to_menu(Runtime& rt, std::string_view message) {
  rt.console().show_message(message);
  rt.console().esc_or_enter(Console::kReturnToMenu);
  // Enter gives up here too, so the flag is set by hand for callers that test esc().
  rt.console().set_esc(true);
}

void refuse_full(Runtime& rt, DosError e) {
  // Any class but kDiskFull gets the directory message, kTooManyFiles among them.
  refuse_to_menu(
      rt, disk_message_text(rt.id(), e == DosError::kDiskFull ? DiskMessage::kDiskFull
                                                              : DiskMessage::kDirectoryFull));
}

bool opening_counts_as_missing(DosError e) {
  return is_full(e) || e == DosError::kAccessDenied || e == DosError::kPathNotFound;
}

bool retry_failed_write(Runtime& rt, DosError e, int line, const char* file) {
  if (is_full(e)) {
    refuse_full(rt, e);
    return false;
  }
  if (is_not_ready(e)) return retry_not_ready(rt);
  if (e == DosError::kAccessDenied) return retry_write_protected(rt);
  if (e == DosError::kPathNotFound) return retry_wrong_disk(rt);
  // No value follows, so abnormal_end must not return. kFileNotFound, for example, matches no test
  // above and ends here.
  abnormal_end(e, line, file);
}

}  // namespace qx

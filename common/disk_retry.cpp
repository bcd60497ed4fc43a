/*
 * Shows a disk message, prompts, and turns the console's Esc flag into the caller's answer: flag
 * clear means try again. The refusals offer no retry and set the flag themselves, so Enter also
 * counts as giving up.
 */
#include "common/disk_retry.h"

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
  rt.console().set_esc(true);
}

// Any error but kDiskFull gets the directory-full text, so callers need to have tested the error
// with is_full() first.
void refuse_full(Runtime& rt, DosError e) {
  refuse_to_menu(
      rt, disk_message_text(rt.id(), e == DosError::kDiskFull ? DiskMessage::kDiskFull
                                                              : DiskMessage::kDirectoryFull));
}

}  // namespace qx

#pragma once
// The recovery dialogues the file routines share. Each shows its disk message
// and prompt; the ones that return bool say whether the user asked to try
// again (false: gave up, with the Esc flag set).
#include <string_view>

#include "common/runtime.h"
#include "platform/dos_error.h"

namespace qx {

// "Disk drive not ready." and the continue-or-cancel prompt.
bool retry_not_ready(Runtime& rt);
// "Wrong disk in drive, or missing file." and the data diskette prompt.
bool retry_wrong_disk(Runtime& rt);
// A message of the caller and the data diskette prompt.
bool retry_with_diskette_prompt(Runtime& rt, std::string_view message);
// The write-protection message and the data diskette prompt.
bool retry_write_protected(Runtime& rt);
// A message, then "Press Esc or Enter to return to the Master Menu." at row
// 24; either key gives up (the Esc flag is set).
void refuse_to_menu(Runtime& rt, std::string_view message);
// The disk-full or directory-full message of the class and the same prompt.
void refuse_full(Runtime& rt, DosError e);
inline bool is_full(DosError e) { return e == DosError::kDiskFull || e == DosError::kTooManyFiles; }

// A read or a write that the device failed (57) is put right as a drive that
// is not ready is: the user may try again or give up.
inline bool is_not_ready(DosError e) {
  return e == DosError::kDiskNotReady || e == DosError::kDeviceIo;
}
// Opening a data file to read it: the classes that mean the file cannot be
// there (a full or write-protected disk, a file that may not be read or is
// no data file at all, a data directory that has gone).
bool opening_counts_as_missing(DosError e);
// The dialogue of a data file write, its open or its close, that failed with
// `e`: a full disk or directory refuses (false); write protection asks for
// the diskette, a data directory that has gone for the right one, a drive
// that is not ready to try again (true: the user asked to). Any other class
// ends the program, at the caller's place.
bool retry_failed_write(Runtime& rt, DosError e, int line = __builtin_LINE(),
                        const char* file = __builtin_FILE());

}  // namespace qx

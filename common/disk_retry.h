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

}  // namespace qx

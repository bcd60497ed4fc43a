#pragma once
// The disk messages in each program's wording and the data diskette prompt.
#include "common/runtime.h"

namespace qx {

enum class DiskMessage { kNotReady, kWrongDisk, kWriteProtected, kDirectoryFull, kDiskFull };

// The text of a disk message as the running program words it.
std::string_view disk_message_text(ProgramId program, DiskMessage m);
// Shows it on the message line (error color, beep).
void show_disk_message(Runtime& rt, DiskMessage m);

// "Insert the correct ... diskette ..." on row 23 and the continue-or-cancel
// prompt; returns with the Esc flag set when the user gave up.
void data_diskette_prompt(Runtime& rt);

}  // namespace qx

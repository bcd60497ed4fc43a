#pragma once
// QX3, the startup program: makes QXSETUP3.CTL usable and starts the master
// menu program. It runs on a first start and whenever a program finds the
// setup control file unusable.
#include "common/runtime.h"

namespace qx::startup {

inline constexpr const char* kBackupName = "QXSETUP3.BAK";

// Keeps a usable record (with the hand-over letter "I"), replaces a missing
// or unusable one by the initial record after keeping the old file as
// QXSETUP3.BAK, then starts QXMAIN3.
void run(Runtime& rt);

// The file step alone: returns the error class of the first step that failed.
DosError prepare_setup_file(Runtime& rt);

}  // namespace qx::startup

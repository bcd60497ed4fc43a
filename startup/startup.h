#pragma once
// QX3, the startup program: makes QXSETUP3.CTL usable and starts the master
// menu program. It runs on a first start and whenever a program finds the
// setup control file unusable.
#include "common/runtime.h"
#include "datafiles/setup_record.h"

namespace qx::startup {

inline constexpr const char* kBackupName = "QXSETUP3.BAK";

// Keeps a usable record (with the hand-over letter "I"), replaces a missing
// or unusable one by the initial record after keeping the old file as
// QXSETUP3.BAK, then starts QXMAIN3.
void run(Runtime& rt);

// The file step alone: returns the error class of the first step that failed.
DosError prepare_setup_file(Runtime& rt);

// In a record that passes the setup check, sets each field the programs
// cannot use to its value in the initial record: a data directory start
// outside 33 to 57 or before a text that is no directory (the default
// directory then), a scheme that is not a digit, a date order other than
// M, D, Y, B, a separator other than - / . ,. Every other byte stays.
void repair_unusable_fields(SetupRecord& record);

}  // namespace qx::startup

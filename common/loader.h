#pragma once
// Hand-over between the programs: the setup check every program runs first,
// the setup write before every hand-over, and the program loader.
#include <string_view>

#include "common/runtime.h"
#include "platform/dos_error.h"

namespace qx {

// Reads QXSETUP3.CTL into the setup record, validates it, writes "@" back at
// once and returns the received letter (also put back into position 15 of the
// memory copy). Starts the startup program instead, and never returns, when
// the file is missing, empty or unusable.
char setup_check(Runtime& rt);

// Writes the setup record as record 1; returns when written (or quits to DOS
// at the user's request), with the setup file's hand-over lock held for the
// program start that follows.
void setup_write(Runtime& rt);

// The setup file is read and written under the hand-over lock
// (platform/file_locks.h), from a program's setup write to the setup check of
// the program it starts, so that another session's write cannot come between
// and the started program reads the record written for it. lock_setup_file
// takes it; while another session's hand-over holds it past a moment:
// "QXSETUP3.CTL in use by another session." and the continue-or-return-to-DOS
// prompt, Enter tries again. A program start passes it on; no prompt waits
// with it held.
void lock_setup_file(Runtime& rt);
void unlock_setup_file(Runtime& rt);

// The progress message of every program start.
inline constexpr std::string_view kLoadingProgram = "One moment please, loading program ...";

// The presence test of a file: opened for record access and looked at. kNone
// when it is there with some length; 53 when absent (a file of length 0 is
// deleted, as the test's own empty file would be); else the failure's class.
DosError presence_test(Runtime& rt, std::string_view dos_path);

// Master menu: presence test of the program file (e.g. "QXSECUR3.EXE"),
// setup write, "One moment please, loading program ...", start. Returns only
// when the user gave up at a prompt (Esc flag set).
void start_program(Runtime& rt, std::string_view exe_name, int diskette);

// The other programs' fixed hand-overs ("QXMAIN3", "QXSECUR3", "QXTRADE3"):
// setup write, then start; never returns except by quit to DOS.
[[noreturn]] void hand_over(Runtime& rt, std::string_view name);

// Starts "QX3" in the fallback colors; never returns.
[[noreturn]] void start_startup_program(Runtime& rt);

}  // namespace qx

#pragma once
// The terminal of the real programs: the video memory shown on the user's
// terminal through ncursesw, keys decoded from its escape sequences.
#include <memory>

#include "platform/terminal.h"
#include "platform/video.h"

namespace qx {

// Takes over the terminal on stdin/stdout. The keyboard is read in raw mode:
// Ctrl-C and Ctrl-Z are ordinary keys, so that a stray keystroke cannot stop
// a program in the middle of its work; SIGTERM and SIGHUP still end it, with
// the terminal restored, and a SIGTSTP from outside stops it the same way
// until it is continued and draws its screen again. A window smaller than the
// screen shows a notice instead, and there Esc or Ctrl-C asks the program to
// end (kLeaveKey). Exits with a message on standard error, and status 1,
// when standard input or output is not a terminal or the terminal type is
// unknown or cannot place the cursor.
std::unique_ptr<Terminal> make_ncurses_terminal(VideoMemory& video);

}  // namespace qx

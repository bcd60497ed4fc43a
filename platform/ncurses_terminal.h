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
// the terminal restored. Exits with a message when the terminal type is
// unknown.
std::unique_ptr<Terminal> make_ncurses_terminal(VideoMemory& video);

}  // namespace qx

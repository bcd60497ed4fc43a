#pragma once
// The help viewer behind every "H": a plain text file of the program
// directory shown page by page, 23 lines to a page.
#include <string_view>

#include "common/runtime.h"

namespace qx {

// Pages the help file `file_name` (a bare name such as "QXMAIN3.HLP").
// Returns true when the viewer took the screen (the caller repaints all of
// it), false when only the message line changed ("Help screen not
// available.") or a disk prompt on rows 23 and 24 was given up.
bool show_help(Runtime& rt, std::string_view file_name);

}  // namespace qx

#pragma once
// The abnormal-end trap: every error that no routine handles ends here, with
// the program's name, the error code and the place it happened.
#include <source_location>
#include <stdexcept>

#include "platform/dos_error.h"

namespace qx {

class Runtime;

// Thrown by abnormal_end(); the program's top level shows the screen.
struct AbnormalEnd {
  int code;
  int location;  // source line of the place that gave up
  const char* file;
};

// Gives up on an error class the calling routine does not handle.
[[noreturn]] void abnormal_end(DosError error,
                               std::source_location where = std::source_location::current());
[[noreturn]] void abnormal_end(int code, std::source_location where = std::source_location::current());

// Shows the abnormal-end screen and waits for Esc; then quits to DOS.
[[noreturn]] void show_abnormal_end(Runtime& rt, const AbnormalEnd& e);

}  // namespace qx

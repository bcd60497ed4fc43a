#pragma once
// The abnormal-end trap: every error that no routine handles ends here, with
// the program's name, the error code and the place it happened.
#include <string>
#include <string_view>

#include "platform/dos_error.h"

namespace qx {

class Runtime;

// Thrown by abnormal_end(); the program's top level shows the screen.
struct AbnormalEnd {
  int code;
  int location;      // source line of the place that gave up (0: not known)
  const char* file;  // source file of that place ("" when not known)
  std::string detail = {};  // what() of an unexpected C++ exception
};

// Error codes of failures that are not file errors.
inline constexpr int kOutOfMemoryCode = 7;
inline constexpr int kInternalErrorCode = 51;

// The name of the error log in the program directory.
inline constexpr std::string_view kErrorLogName = "QXERROR.LOG";

// Gives up on an error class the calling routine does not handle. The
// defaults record the caller's place (the builtins work with gcc and clang
// alike, where std::source_location does not).
[[noreturn]] void abnormal_end(DosError error, int line = __builtin_LINE(),
                               const char* file = __builtin_FILE());
[[noreturn]] void abnormal_end(int code, int line = __builtin_LINE(),
                               const char* file = __builtin_FILE());

// The line the error log gets for `e`, without its line end: date, time,
// program, code, source file:line and the exception text, if any.
std::string abnormal_end_log_line(Runtime& rt, const AbnormalEnd& e);

// Appends that line to QXERROR.LOG without ever waiting (a FIFO or a device
// in its place is written only as far as it takes the line at once); a log
// that cannot be written is ignored, the screen matters more.
void log_abnormal_end(Runtime& rt, const AbnormalEnd& e);

// Shows the abnormal-end screen under whatever rows 1 to 18 hold, logs the
// error, and waits for Esc; then quits to DOS.
[[noreturn]] void show_abnormal_end(Runtime& rt, const AbnormalEnd& e);

}  // namespace qx

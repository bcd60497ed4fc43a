#include "common/abend.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "common/runtime.h"
#include "platform/append_file.h"
#include "platform/files.h"

namespace qx {

void abnormal_end(DosError error, int line, const char* file) { abnormal_end(code(error), line, file); }

void abnormal_end(int code, int line, const char* file) {
  throw AbnormalEnd{code, line, file};
}

namespace {

// "common/loader.cpp" out of the full path the compiler recorded: the layer
// folder and the file are what a developer needs to find the place.
std::string_view short_source_name(std::string_view path) {
  // For "src/common/loader.cpp" the slashes are at 10 and 3, giving "common/loader.cpp". A slash
  // at 0 returns early, since last - 1 would wrap round.
  const size_t last = path.find_last_of('/');
  if (last == std::string_view::npos || last == 0) return path;
  const size_t before = path.find_last_of('/', last - 1);
  return before == std::string_view::npos ? path : path.substr(before + 1);
}

}  // namespace

std::string abnormal_end_log_line(Runtime& rt, const AbnormalEnd& e) {
  const CivilDate d = rt.clock().today();
  // Floor first, so that 59.7 seconds logs as 59 and not as the next minute.
  const long secs = std::lround(std::floor(rt.clock().time_of_day()));
  char head[64];
  std::snprintf(head, sizeof head, "%04d-%02d-%02d %02ld:%02ld:%02ld ", d.year, d.month, d.day,
                secs / 3600 % 24, secs / 60 % 60, secs % 60);
  std::string line = head;
  line += rt.info().name;
  line += " error " + std::to_string(e.code) + " at ";
  // A string_view must not be built from a null pointer, so a null file becomes an empty view and
  // logs as "(unknown)".
  const std::string_view file = e.file != nullptr ? std::string_view(e.file) : std::string_view();
  line += file.empty() ? std::string_view("(unknown)") : short_source_name(file);
  line += ":" + std::to_string(e.location);
  if (!e.detail.empty()) line += ": " + e.detail;
  return line;
}

void log_abnormal_end(Runtime& rt, const AbnormalEnd& e) {
  try {
    const Resolved r = resolve_dos_path(rt.files().drive_map(), kErrorLogName);
    if (!ok(r.error)) return;
    (void)append_without_waiting(r.host_path, abnormal_end_log_line(rt, e) + '\n');
  } catch (...) {
    // Out of memory: the screen still shows the error.
  }
}

void show_abnormal_end(Runtime& rt, const AbnormalEnd& e) {
  Console& con = rt.console();
  con.beep();
  con.clear_row(19);
  char tail[40];
  std::snprintf(tail, sizeof tail, "%4d  AT LINE%6d.  ", e.code % 10000, e.location % 1000000);
  con.prompt(20, 1,
             "PROGRAM " + std::string(rt.info().name) +
                 ".00 ENDED ABNORMALLY DUE TO RUN TIME ERROR" + tail);
  con.prompt(21, 1, "IF YOU HAVE A PRINTER, TAKE A SCREEN DUM"
                    "P BY PRESSING THE SHIFT AND PRTSC KEYS  ");
  con.prompt(22, 1, "SIMULTANEOUSLY.  THEN PRESS THE ESC KEY "
                    "TO GO BACK TO DOS.  NOTIFY THE AUTHOR.  ");
  con.clear_row(23);
  con.clear_row(24);
  con.show_cursor_at(22, 79);
  // The screen is out before the log is touched: the log may live on a
  // device or a disk that fails too.
  con.terminal().present();
  log_abnormal_end(rt, e);
  for (;;) {
    con.show_cursor_at(22, 79);
    con.fresh_read();
    if (con.esc()) con.quit_to_dos();
    con.show_message(Console::kWrongKey);
  }
}

}  // namespace qx

#include "common/help_viewer.h"

#include <string>

#include "common/abend.h"
#include "common/disk_retry.h"
#include "platform/files.h"
#include "platform/video.h"

namespace qx {

namespace {

constexpr int kPageLines = 23;

void next_page_question(Console& con) {
  con.prompt(24, 1, {"Press ", "Enter", " to see next Help screen, or ", "Esc",
                     " to cancel Help screen display."});
  con.wait_enter_or_esc();
}

void finished_question(Console& con) {
  con.prompt(24, 1, {"Finished - press ", "Enter", " to see Help screens again, or ", "Esc",
                     " to return to menu."});
  con.wait_enter_or_esc();
}

enum class Pass { kFinished, kCancelled, kNotReady };

// One pass through the file from its first line; `f` is open.
Pass show_pages(Console& con, TextFile& f) {
  con.clear_screen();
  int line_row = 1;
  std::string line;
  while (!f.eof()) {
    // A line longer than the screen would spill into the question and
    // message rows; it can only show its first 80 columns anyway.
    const DosError e = f.read_line(line, static_cast<size_t>(kCols));
    if (is_not_ready(e)) return Pass::kNotReady;
    if (!ok(e)) abnormal_end(e);
    if (line_row > kPageLines) {
      next_page_question(con);
      if (con.esc()) return Pass::kCancelled;
      con.clear_screen();
      line_row = 1;
    }
    con.locate(line_row, 1);
    con.print(line);
    con.newline();
    ++line_row;
  }
  return Pass::kFinished;
}

}  // namespace

bool show_help(Runtime& rt, std::string_view file_name) {
  Console& con = rt.console();
  bool shown = false;
  for (;;) {
    TextFile f(rt.files());
    const DosError e = f.open(file_name);
    // A file that may not be read, or is no text file, is as good as none;
    // so is one whose program directory has gone.
    if (e == DosError::kFileNotFound || e == DosError::kPathNotFound ||
        e == DosError::kAccessDenied) {
      con.show_message("Help screen not available.");
      return shown;
    }
    if (is_not_ready(e)) {
      if (retry_not_ready(rt)) continue;
      // The caller rewrites its prompt rows only when nothing was shown;
      // the prompt must not show through them.
      if (!shown) con.clear_row(24);
      return shown;
    }
    if (!ok(e)) abnormal_end(e);

    shown = true;
    const Pass pass = show_pages(con, f);
    f.close();
    if (pass == Pass::kCancelled) return shown;
    if (pass == Pass::kNotReady) {
      con.clear_screen();
      if (!retry_not_ready(rt)) return shown;
      continue;
    }
    finished_question(con);
    if (con.esc()) return shown;
  }
}

}  // namespace qx

#include "common/abend.h"

#include <cstdio>
#include <string>

#include "common/runtime.h"

namespace qx {

void abnormal_end(DosError error, std::source_location where) { abnormal_end(code(error), where); }

void abnormal_end(int code, std::source_location where) {
  throw AbnormalEnd{code, static_cast<int>(where.line()), where.file_name()};
}

void show_abnormal_end(Runtime& rt, const AbnormalEnd& e) {
  Console& con = rt.console();
  con.beep();
  con.clear_row(19);
  char tail[40];
  std::snprintf(tail, sizeof tail, "%4d  AT LINE%6d.  ", e.code % 10000, e.location % 1000000);
  con.locate(20, 1);
  con.print("PROGRAM " + std::string(rt.info().name) + ".00 ENDED ABNORMALLY DUE TO RUN TIME ERROR" +
            tail);
  con.locate(21, 1);
  con.print("IF YOU HAVE A PRINTER, TAKE A SCREEN DUMP BY PRESSING THE SHIFT AND PRTSC KEYS  ");
  con.locate(22, 1);
  con.print("SIMULTANEOUSLY.  THEN PRESS THE ESC KEY TO GO BACK TO DOS.  NOTIFY THE AUTHOR.  ");
  con.clear_row(23);
  con.clear_row(24);
  for (;;) {
    con.show_cursor_at(22, 79);
    con.fresh_read();
    if (con.esc()) con.quit_to_dos();
    con.show_message(Console::kWrongKey);
  }
}

}  // namespace qx

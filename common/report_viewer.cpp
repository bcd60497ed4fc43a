/*
 * Runs an interactive screen over a detail report. Hooks turn the selector's item numbers into
 * calls on the report, which draws through the printer's channel, while the prompts and the key
 * reading go through the console. Once the selection is placed and the screen drawn, a loop shows
 * the bar, reads a key and offers it to the selector first; the keys it declines are tested for
 * exit and printing.
 */
#include "common/report_viewer.h"

#include "common/list_selector.h"

namespace qx {

namespace {

void draw_legend(Console& con) {
  const std::string arrows = std::string{box::kArrowUp, ' ', box::kArrowDown} + " PgUp PgDn Home End";
  con.prompt(22, 2, {"Use  ", arrows, "  keys to select other securities of the SAME type. "});
  con.prompt(23, 2, {"Use  ", "Ctrl-PgUp", " or ", "Ctrl-PgDn",
                     "  keys to select data for the other security TYPES. "});
  con.prompt(24, 2, {"Use  ", "Esc", " or ", "X", "  to EXIT back to the reports menu.   Use ", "P",
                     " to PRINT this report."});
}

// Where the selection starts: the first common stock or mutual fund.
int first_selected(const DetailReport& report) {
  for (int i = 0; i < report.size(); ++i) {
    const char t = report.type_of(i);
    if (t == 'H' || t == 'I') return i + 1;
  }
  return report.size() > 0 ? 1 : 0;
}

}  // namespace

void view_detail_report(Runtime& rt, ReportPrinter& printer, DetailReport& report) {
  Console& con = rt.console();
  ReportChannel& ch = printer.channel();

  // The selector counts items from 1, the report from 0.
  ListWindow window;
  window.first_row = 7;
  window.last_row = 20;
  window.lines_per_item = report.lines_per_item();
  ListHooks hooks;
  hooks.draw_item = [&](int item, int row) { report.item(ch, item - 1, row); };
  hooks.draw_bar = [&](int item, int row, int, bool on) {
    ch.locate(row, 2);
    write_name_field(ch, report.name_of(item - 1), on);
  };
  hooks.group_of = [&](int item) { return static_cast<int>(report.type_of(item - 1)); };
  hooks.draw_heading = [&](int item) { report.screen_group_heading(ch, report.type_of(item - 1)); };
  ListSelector list(rt, window, hooks);
  list.set_count(report.size());

  const auto draw_screen = [&] {
    draw_detail_frame(con);
    ch.open_screen();
    report.page_header(ch);
    // With no items, top() - 1 would not be an index into the report, so an empty one gets the
    // frame, page header and legend alone.
    if (list.count() > 0) {
      report.screen_group_heading(ch, report.type_of(list.top() - 1));
      list.draw_window();
    }
    draw_legend(con);
  };

  const int start = first_selected(report);
  // Must come before the first drawing, because draw_screen takes its heading from list.top().
  list.place(start, start);
  draw_screen();
  for (;;) {
    list.show_bar();
    con.locate(24, 80);
    const Key key = con.fresh_read();
    if (const auto move = list.move_for_key(key)) {
      list.move(*move);
      continue;
    }
    const uint8_t c = key.first;
    if (con.esc() || c == 'x' || c == 'X') {
      ch.close();
      return;
    }
    if (c == 'p' || c == 'P') {
      if (printer.print_detail(report) == PrintEnd::kHelpRedraw) {
        // Help took the screen: everything again, the selection unmoved.
        list.place(list.top(), list.selected());
        draw_screen();
      } else {
        // After other endings only prompt rows 22 to 24 are drawn again.
        draw_legend(con);
      }
      continue;
    }
    con.show_message(Console::kWrongKey);
  }
}

}  // namespace qx

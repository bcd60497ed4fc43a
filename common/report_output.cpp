#include "common/report_output.h"

#include "common/abend.h"
#include "common/help_viewer.h"
#include "common/number_picture.h"
#include "datafiles/catalog.h"

namespace qx {

namespace {

std::string fit(std::string_view text, size_t width) {
  std::string s(text.substr(0, width));
  s.resize(width, ' ');
  return s;
}

// A report's title is the text its first line starts with; what follows
// after a gap (the "AS OF" date) is not part of it.
std::string printout_title(std::string_view line) {
  // The first run of two blanks ends the title: "  STOCK LIST   AS OF" gives "STOCK LIST". Without
  // such a gap the rest of the line is taken.
  const size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  line.remove_prefix(start);
  return std::string(line.substr(0, line.find("  ")));
}

bool is_printer_fault(DosError e) {
  return e == DosError::kPrinterTimeout || e == DosError::kPrinterFault ||
         e == DosError::kOutOfPaper;
}

}  // namespace

// --- report channel ------------------------------------------------------------

ReportChannel::~ReportChannel() {
  // A channel dropped mid-printout lets the device go without a word: the
  // program is on its way out.
  if (on_printer()) let_printer_go();
  rt_.platform().printer.set_wait_check(nullptr);
}

void ReportChannel::open_screen() {
  close();
  device_ = Device::kScreen;
  layout_ = LineLayout(kScreenLastColumn);
  at_ = 0;
}

bool ReportChannel::open_printer() {
  close();
  faulted_ = false;
  abandoned_ = false;
  line_.clear();
  layout_ = LineLayout(kPaperLastColumn);
  at_ = 0;
  title_.clear();
  PrinterDevice& printer = rt_.platform().printer;
  printer.set_wait_check([this] { return printer_wait(); });
  printer.set_job_name(rt_.info().name);
  const DosError e = printer.open();
  if (!ok(e)) {
    fault(e);
    return false;
  }
  device_ = Device::kPrinter;
  return true;
}

void ReportChannel::close() {
  if (!on_printer()) {
    device_ = Device::kClosed;
    return;
  }
  flush();
  if (!on_printer()) return;  // the last line met a fault or was given up
  PrinterDevice& printer = rt_.platform().printer;
  const DosError e = printer.close();
  if (abandoned_) return;  // the device let itself go
  device_ = Device::kClosed;
  printer.set_wait_check(nullptr);
  if (!ok(e)) fault(e);
}

void ReportChannel::abandon() {
  if (!on_printer()) return;
  let_printer_go();
  abandoned_ = true;
}

void ReportChannel::let_printer_go() {
  PrinterDevice& printer = rt_.platform().printer;
  printer.abandon();
  printer.set_wait_check(nullptr);
  device_ = Device::kClosed;
  line_.clear();
}

// The device is waiting for the printer: the screen must show what the
// program is doing, and the user may give the printout up.
bool ReportChannel::printer_wait() {
  rt_.console().terminal().present();
  if (!wait_check_ || wait_check_()) return true;
  // The device lets itself go when this answers false (the check it holds
  // is replaced at the next open).
  abandoned_ = true;
  device_ = Device::kClosed;
  line_.clear();
  return false;
}

void ReportChannel::fault(DosError e) {
  if (!is_printer_fault(e)) abnormal_end(e);
  let_printer_go();
  faulted_ = true;
  rt_.console().show_message(kPrinterFault);
}

void ReportChannel::send(std::string_view bytes) {
  if (!on_printer()) return;
  const DosError e = rt_.platform().printer.write(bytes);
  if (!ok(e) && !abandoned_) fault(e);
}

void ReportChannel::flush() {
  if (line_.empty()) return;
  std::string bytes;
  bytes.swap(line_);
  send(bytes);
}

void ReportChannel::locate(int row, int column) {
  row_ = row;
  if (!on_screen()) return;
  rt_.console().locate(row, column);
  layout_.start(column);
  at_ = 0;
}

void ReportChannel::at(int column) {
  if (device_ != Device::kClosed) at_ = column;
}

void ReportChannel::write(std::string_view text, Role role) {
  if (device_ == Device::kClosed) return;
  const LineLayout::Placed p = at_ > 0 ? layout_.place(at_, text) : layout_.append(text);
  at_ = 0;
  if (p.text.empty()) return;
  if (on_screen()) {
    Console& con = rt_.console();
    con.locate(row_, p.column);
    if (role == Role::kNormal)
      con.print(p.text);
    else
      con.print(p.text, role);
  } else {
    const size_t from = static_cast<size_t>(p.column - 1);
    if (line_.size() < from + p.text.size()) line_.resize(from + p.text.size(), ' ');
    line_.replace(from, p.text.size(), p.text);
  }
}

void ReportChannel::number(std::string_view picture, double value, Role role) {
  write(format_picture(picture, value), role);
}

void ReportChannel::end_line() {
  at_ = 0;
  layout_.start(1);
  if (on_screen()) {
    rt_.console().newline();
    row_ = rt_.console().video().row();
  } else if (on_printer()) {
    if (title_.empty()) {
      title_ = printout_title(line_);
      // Named as soon as known, so a printout given up early keeps it too.
      if (!title_.empty())
        rt_.platform().printer.set_job_name(std::string(rt_.info().name) + " " + title_);
    }
    line_ += "\r\n";
    flush();
  }
}

void ReportChannel::rule(int column, char c, int n) {
  write_at(column, std::string(static_cast<size_t>(n), c));
  end_line();
}

void ReportChannel::form_feed() {
  if (!on_printer()) return;
  // Whatever the line holds goes out first; the next text starts a line.
  line_ += '\f';
  flush();
  layout_.start(1);
  at_ = 0;
}

// --- shared pieces of report screens ----------------------------------------------

void write_name_field(ReportChannel& ch, const NameField& field, bool bar) {
  // Both forms fill 22 columns, 1 + 20 + 1 or 1 + 7 + 14, so what follows lines up whether or not
  // the item is in the catalog.
  const Role plain = bar ? Role::kInput : Role::kNormal;
  ch.at(2);
  if (field.in_catalog) {
    ch.write(" " + fit(field.name, 20) + " ", plain);
  } else {
    ch.write(" " + fit(field.symbol, 7), plain);
    ch.write("not in catlg. ", bar ? Role::kInput : Role::kErrorSteady);
  }
}

void draw_detail_frame(Console& con) {
  con.clear_screen();
  con.frame(1, 21, 1, 80);
  con.divider(6, 1, 80);
}

void draw_summary_frame(Console& con) {
  con.clear_screen();
  con.frame(1, 22, 1, 80);
  con.divider(6, 1, 80);
  con.divider(20, 1, 80);
}

void DetailReport::screen_group_heading(ReportChannel& ch, char type_letter) {
  ch.locate(4, 3);
  // Type numbers start at 1: the letter 'A' is 65 and gives 1.
  ch.write(security_type_name(type_letter - 64), Role::kHighlight);
}

std::string DetailReport::paper_group_heading(char type_letter) const {
  return std::string(security_type_name(type_letter - 64));
}

// --- the prompts of a printout ----------------------------------------------------

PauseAnswer ReportPrinter::pause_question() {
  Console& con = rt_.console();
  con.prompt(23, 2, {"Press the ", "Esc", " key any time to cancel printing."});
  con.prompt(24, 2, {"Do you wish to pause between pages (", "Y", "=Yes, ", "N", "=No, ", "H",
                     "=HELP with printing)?"});
  const int row = con.video().row(), col = con.video().col();
  for (;;) {
    con.show_cursor_at(row, col);
    con.fresh_read();
    const uint8_t c = con.key().first;
    if (c == 'y' || c == 'Y' || c == 'n' || c == 'N') {
      pause_ = c == 'y' || c == 'Y';
      // Row 23 stays as the reminder while the printout runs.
      con.clear_row(24);
      return pause_ ? PauseAnswer::kYes : PauseAnswer::kNo;
    }
    if (c == 'h' || c == 'H' || con.esc()) {
      con.clear_row(23);
      return con.esc() ? PauseAnswer::kCancel : PauseAnswer::kHelp;
    }
    con.show_message(Console::kWrongKey);
  }
}

bool ReportPrinter::printer_ready() {
  Console& con = rt_.console();
  con.prompt(24, 2, {"Get printer ready and press ", "Enter", " to continue."});
  for (;;) {
    con.show_cursor_at(24, 48);
    con.fresh_read();
    if (con.esc() || con.key().first == kEnterCode) break;
    con.show_message(Console::kWrongKey);
  }
  con.clear_row(24);
  if (con.esc()) cancelled_ = true;
  return !con.esc();
}

bool ReportPrinter::page_step() {
  cancelled_ = false;
  // With pausing on, the step waits for Enter or Esc; otherwise it only looks for an Esc already
  // typed.
  return pause_ ? printer_ready() : cancel_check();
}

bool ReportPrinter::cancel_check() {
  Console& con = rt_.console();
  Key key;
  // Any key but Esc typed during the printout is dropped unseen.
  if (!con.poll(key) || key.first != kEscCode) return true;
  con.prompt(24, 2, "Cancel printing");
  const bool cancel = con.yes_no() || con.esc();
  con.clear_row(24);
  if (cancel) cancelled_ = true;
  return !cancel;
}

bool ReportPrinter::eject_question() {
  Console& con = rt_.console();
  con.clear_row(23);
  con.prompt(24, 2, "Eject printer page");
  const bool eject = con.yes_no();
  con.clear_row(24);
  return eject;
}

// --- detail printing --------------------------------------------------------------

bool ReportPrinter::start_page(DetailReport& report) {
  // The finished sheet is ejected before the prompt, so the user can handle the paper; the first
  // page has nothing to eject.
  if (page_ > 0) ch_.form_feed();
  if (!page_step()) return false;
  report.page_header(ch_);
  ch_.rule(3, '-', 76);
  line_ = 6;
  ++page_;
  group_ = 0;
  return true;
}

bool ReportPrinter::closing_room(DetailReport& report, int lines) {
  if (line_ + lines - 1 <= kPageLength) {
    ch_.end_line();
    line_ += lines;
    return true;
  }
  if (!start_page(report)) return false;
  // The empty line is left out under a page header, hence one line less.
  line_ += lines - 1;
  return true;
}

PrintEnd ReportPrinter::print_detail(DetailReport& report) {
  Console& con = rt_.console();
  con.clear_row(22);
  switch (pause_question()) {
    case PauseAnswer::kCancel:
      return PrintEnd::kCancelled;
    case PauseAnswer::kHelp:
      con.clear_row(22);
      return show_help(rt_, kHelpFile) ? PrintEnd::kHelpRedraw : PrintEnd::kHelpShown;
    case PauseAnswer::kYes:
    case PauseAnswer::kNo:
      break;
  }
  ch_.close();
  if (!ch_.open_printer()) {
    ch_.open_screen();
    return PrintEnd::kFault;
  }

  // An item of k lines after one of its own type needs k lines up to the
  // page length; one of another type needs one separating line, the two
  // lines of its heading and its own k lines.
  const int k = report.lines_per_item();
  const int same_type_limit = kPageLength - (k - 1);
  const int other_type_limit = kPageLength - 3 - (k - 1);

  page_ = 0;
  bool finished = false;
  if (start_page(report) && !ch_.stopped()) {
    const int n = report.size();
    for (int i = 0;;) {
      if (i == n) {
        finished = report.closing(*this);
        break;
      }
      if (!cancel_check()) break;
      const char type = report.type_of(i);
      if (type != group_) {
        const std::string heading = report.paper_group_heading(type);
        ch_.write_at(3, heading);
        ch_.end_line();
        ch_.rule(3, '-', static_cast<int>(heading.size()));
        line_ += 2;
        group_ = type;
      }
      if (k > 1) ch_.end_line();
      report.item(ch_, i, 0);
      line_ += k;
      if (ch_.stopped()) break;
      if (++i == n) continue;
      bool new_page;
      if (report.type_of(i) == group_) {
        new_page = line_ > same_type_limit;
      } else {
        // Tax lots close a group with a short rule; other items with a gap.
        if (k > 1)
          ch_.rule(3, '-', 12);
        else
          ch_.end_line();
        line_ += 1;
        new_page = line_ > other_type_limit;
      }
      if (ch_.stopped()) break;
      if (new_page && (!start_page(report) || ch_.stopped())) break;
    }
  }
  // Cancelled: the page stays unfinished, without a form feed, and the
  // printer is not waited for.
  if (finished && !ch_.stopped()) {
    ch_.form_feed();
    ch_.close();
  } else {
    ch_.abandon();
  }
  const PrintEnd end = ch_.faulted()                   ? PrintEnd::kFault
                       : finished && !ch_.abandoned() ? PrintEnd::kFinished
                                                       : PrintEnd::kCancelled;
  ch_.open_screen();
  return end;
}

// --- summaries ------------------------------------------------------------------

PrintEnd ReportPrinter::print_summary(SummaryReport& report) {
  rt_.console().clear_row(23);
  if (!printer_ready() || !page_step()) return PrintEnd::kCancelled;
  if (!ch_.open_printer()) return PrintEnd::kFault;
  report.header(ch_);
  ch_.rule(3, '-', 76);
  if (!ch_.stopped()) report.lines(ch_);
  if (!ch_.stopped()) {
    ch_.rule(report.rule_column(), '-', report.rule_length());
    report.totals(ch_);
    ch_.rule(report.rule_column(), '=', report.rule_length());
  }
  if (!ch_.stopped()) {
    if (eject_question())
      ch_.form_feed();
    else
      ch_.empty_lines(3);
    ch_.close();
  }
  return ch_.faulted() ? PrintEnd::kFault : ch_.abandoned() ? PrintEnd::kCancelled : PrintEnd::kFinished;
}

void run_summary(Runtime& rt, ReportPrinter& printer, SummaryReport& report) {
  Console& con = rt.console();
  ReportChannel& ch = printer.channel();
  draw_summary_frame(con);
  ch.open_screen();
  report.header(ch);
  report.lines(ch);
  report.totals(ch);
  ch.close();
  for (;;) {
    con.prompt(23, 2, {"Press ", "Esc", " or ", "X", " to EXIT to the reports menu, or ", "P",
                       " to PRINT this report."});
    for (;;) {
      con.show_cursor_at(23, 72);
      con.fresh_read();
      const uint8_t c = con.key().first;
      if (con.esc() || c == 'x' || c == 'X') return;
      if (c == 'p' || c == 'P') break;
      con.show_message(Console::kWrongKey);
    }
    printer.print_summary(report);
  }
}

}  // namespace qx

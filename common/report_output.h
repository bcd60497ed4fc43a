#pragma once
// Report output: the report channel every report line goes through, on the
// screen or on the printer, and the printing procedure with its prompts,
// page model and printer-fault handling. A report plugs its line routines
// in as a DetailReport or a SummaryReport; the same routine writes the
// screen view and the paper.
#include <functional>
#include <string>
#include <string_view>

#include "common/console.h"
#include "common/line_layout.h"
#include "common/runtime.h"

namespace qx {

// One output channel, open on the screen or on "LPT1:", never on both.
// Text is placed with column stops, so a line routine shapes paper and screen
// alike; on the screen it also sets the cursor row before a line and may use
// color roles, which have no effect on paper.
class ReportChannel {
 public:
  enum class Device { kClosed, kScreen, kPrinter };

  explicit ReportChannel(Runtime& rt) : rt_(rt) {}
  ReportChannel(const ReportChannel&) = delete;
  ReportChannel& operator=(const ReportChannel&) = delete;
  ~ReportChannel();

  void open_screen();
  // Opens the printer. False after a printer fault, which has then been
  // reported (see faulted()).
  bool open_printer();
  // A printer channel sends what is left of its line and lets the device go;
  // the device can still report a fault then. The device knows the job's
  // name by then: the program and the printout's title, its first line.
  void close();

  Device device() const { return device_; }
  bool on_screen() const { return device_ == Device::kScreen; }
  bool on_printer() const { return device_ == Device::kPrinter; }
  // A printer fault ended the last printer channel: it was closed, "Printer
  // fault" is on the message line, and everything written since was dropped.
  bool faulted() const { return faulted_; }
  // The user gave the last printout up (abandon(), or the wait check while
  // the printer kept the program waiting); everything written since was
  // dropped.
  bool abandoned() const { return abandoned_; }
  // Printing has ended early, by a fault or by the user.
  bool stopped() const { return faulted_ || abandoned_; }
  // Lets the printer go at once with the printout unfinished: nothing more
  // is sent and nothing is waited for.
  void abandon();
  // Asked, after the screen is brought up to date, again and again while the
  // printer keeps the program waiting; false gives the printout up at once.
  void set_wait_check(std::function<bool()> check) { wait_check_ = std::move(check); }

  // Screen: puts the cursor at row, column before a line. Paper: only the row
  // is remembered (row() stays where the screen cursor was told to be).
  void locate(int row, int column = 1);
  int row() const { return row_; }
  // Goes to column n of the current line (on paper with blanks). A line that
  // has already run past it, a figure wider than its picture before it,
  // stays the same line: see LineLayout. Nothing goes past column 79 on the
  // screen (the frame) or 80 on paper.
  void at(int column);
  void write(std::string_view text, Role role = Role::kNormal);
  void write_at(int column, std::string_view text, Role role = Role::kNormal) {
    at(column);
    write(text, role);
  }
  void number(std::string_view picture, double value, Role role = Role::kNormal);
  void number_at(int column, std::string_view picture, double value, Role role = Role::kNormal) {
    at(column);
    number(picture, value, role);
  }
  void end_line();
  void empty_lines(int n) {
    for (int i = 0; i < n; ++i) end_line();
  }
  // n copies of `c` from `column`, as a line of its own.
  void rule(int column, char c, int n);
  // The single character 12, without a line end.
  void form_feed();

  static constexpr std::string_view kPrinterFault = "Printer fault";

 private:
  void send(std::string_view bytes);
  void flush();
  void fault(DosError e);
  bool printer_wait();
  void let_printer_go();

  static constexpr int kScreenLastColumn = 79, kPaperLastColumn = 80;

  Runtime& rt_;
  Device device_ = Device::kClosed;
  bool faulted_ = false;
  bool abandoned_ = false;
  std::function<bool()> wait_check_;
  std::string line_;  // paper: the line being built, one character a column
  LineLayout layout_{kScreenLastColumn};
  int at_ = 0;         // the column given to at() for the next text; 0: none
  int row_ = 1;        // the row of the current line (paper: as told by locate())
  std::string title_;  // paper: the printout's title once its first line is out
};

// Columns 2 to 23 of an item's first line: a blank, the 20-character name and
// a blank; for an item that is not in the catalog a blank, the 7-character
// symbol and "not in catlg. " in the negative-amount color. With `bar` the
// whole field is in the input colors (the viewer's selector bar).
struct NameField {
  std::string name;
  std::string symbol;
  bool in_catalog = true;
};
void write_name_field(ReportChannel& ch, const NameField& field, bool bar = false);

// The detail report frame (report lines on rows 7 to 20) and the summary
// frame (lines on rows 7 to 19, totals on row 21), after clearing the screen.
void draw_detail_frame(Console& con);
void draw_summary_frame(Console& con);

class ReportPrinter;

// The line routines of a detail report: items in report order, grouped by
// security type letter.
class DetailReport {
 public:
  virtual ~DetailReport() = default;
  virtual int size() const = 0;
  // 1 for one line an item; 3 for items of two lines that paper separates by
  // an empty line before each and the screen by an empty row after each.
  virtual int lines_per_item() const { return 1; }
  virtual char type_of(int item) const = 0;
  virtual NameField name_of(int item) const = 0;
  // The 4 lines of the page header (screen rows 2 to 5).
  virtual void page_header(ReportChannel& ch) = 0;
  // The item's line(s) without the empty one; on the screen starting at
  // `row` (paper: `row` is 0).
  virtual void item(ReportChannel& ch, int item, int row) = 0;
  // The screen's group heading: by default the type name (12 characters) at
  // row 4, column 3, in the highlight color.
  virtual void screen_group_heading(ReportChannel& ch, char type_letter);
  // The group heading on paper, underlined by as many "-": by default the
  // type name (12 characters).
  virtual std::string paper_group_heading(char type_letter) const;
  // Written after the last item of a printout, before the final form feed.
  // False when the user cancelled at a page step in it.
  virtual bool closing(ReportPrinter& printer) = 0;
};

// The routines of a summary report: shown whole on one screen, printed on one
// page.
class SummaryReport {
 public:
  virtual ~SummaryReport() = default;
  virtual void header(ReportChannel& ch) = 0;
  virtual void lines(ReportChannel& ch) = 0;
  virtual void totals(ReportChannel& ch) = 0;
  // Where paper puts the rules above and below the totals line.
  virtual int rule_column() const = 0;
  virtual int rule_length() const = 0;
};

enum class PauseAnswer { kYes, kNo, kHelp, kCancel };
enum class PrintEnd { kFinished, kCancelled, kFault, kHelpShown, kHelpRedraw };

// The print state of a program run (pause choice, cancel flag) with the
// prompts of a printout and its page model of 59 lines.
class ReportPrinter {
 public:
  static constexpr int kPageLength = 59;
  static constexpr std::string_view kHelpFile = "QXPRINT3.HLP";

  // The cancel check also holds while the printer keeps the program waiting.
  ReportPrinter(Runtime& rt, ReportChannel& channel) : rt_(rt), ch_(channel) {
    ch_.set_wait_check([this] { return cancel_check(); });
  }
  ~ReportPrinter() { ch_.set_wait_check(nullptr); }
  ReportPrinter(const ReportPrinter&) = delete;
  ReportPrinter& operator=(const ReportPrinter&) = delete;

  ReportChannel& channel() { return ch_; }
  bool pause_choice() const { return pause_; }
  bool cancelled() const { return cancelled_; }

  // The prompts; true means Continue (the eject question: Eject).
  PauseAnswer pause_question();
  bool printer_ready();
  bool page_step();
  bool cancel_check();
  bool eject_question();

  // Page model: the number of the next line on the page, and pages begun.
  int line() const { return line_; }
  int page() const { return page_; }
  void count_lines(int n) { line_ += n; }
  // Room for a closing section of `lines` lines, the first an empty line
  // after the last item: on the last page when they fit, else on a new page
  // under the report's page header, without the empty line. False when the
  // user cancelled at the page step.
  bool closing_room(DetailReport& report, int lines);

  // The whole detail report on paper, from its pause question to the
  // reopened screen channel. kHelpRedraw: help took the screen, which the
  // viewer must draw again; kHelpShown: help ended without taking it.
  PrintEnd print_detail(DetailReport& report);
  // The summary on paper, from the printer-ready prompt to the eject
  // question; the summary screen stays as it is.
  PrintEnd print_summary(SummaryReport& report);

 private:
  bool start_page(DetailReport& report);

  Runtime& rt_;
  ReportChannel& ch_;
  bool pause_ = false;
  bool cancelled_ = false;
  int line_ = 0;
  int page_ = 0;
  char group_ = 0;  // type letter of the group heading last printed on this page
};

// The summary screen: the whole summary in its frame and the prompt to exit
// or print, until the user leaves it.
void run_summary(Runtime& rt, ReportPrinter& printer, SummaryReport& report);

}  // namespace qx

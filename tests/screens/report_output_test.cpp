/*
 * Drives the report channel, detail and summary printing and the report viewer with scripted keys
 * and a scripted printer, and checks what is left on the screen and on paper. The fake reports
 * write fixed text through a ReportChannel, and the same calls serve both devices. Helpers such as
 * header_lines() and item_line() build the expected paper separately, so a change to a fake
 * report's layout must be repeated there. Keys, printer faults and wait hooks go into the harness
 * before the run. A wait takes one key, so recorded waits follow the dialogue step by step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/number_picture.h"
#include "common/report_output.h"
#include "common/report_viewer.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::ScreenHarness;
using test::TestPrinter;

// Fourteen positions wide, so a value written at column 34 ends in column 47. The comma before the
// point gives thousands separators: 1000.25 comes out as 1,000.25, right-aligned.
constexpr std::string_view kValuePicture = "##########,.##";

// One entry of a fake report. When in_catalog is false, the name field shows the symbol and a
// remark that it is not in the catalog, in place of the name.
struct Item {
  char type;
  std::string name;
  double value;
  bool in_catalog = true;
};

// A detail report small enough to predict line by line on paper.
class FakeDetail : public DetailReport {
 public:
  std::vector<Item> items;
  // Lines per item: 1 for a plain list, 3 for tax lots. With 3, item() writes a second line as
  // well; the third line of such an item is a blank one that the layout supplies.
  int k = 1;
  std::vector<std::string> closing_text = {"", "", "", "CLOSING"};

  int size() const override { return static_cast<int>(items.size()); }
  int lines_per_item() const override { return k; }
  char type_of(int i) const override { return items[static_cast<size_t>(i)].type; }
  NameField name_of(int i) const override {
    const Item& it = items[static_cast<size_t>(i)];
    return {it.name, "SYM" + std::to_string(i), it.in_catalog};
  }
  void page_header(ReportChannel& ch) override {
    ch.locate(2, 3);
    ch.write_at(3, "TEST REPORT");
    ch.write_at(64, "AS OF MAR-29-93");
    ch.end_line();
    ch.locate(3, 3);
    ch.end_line();
    ch.locate(4, 28);
    ch.write_at(28, "MARKET");
    ch.end_line();
    ch.locate(5, 3);
    ch.write_at(3, "NAME OF SECURITY");
    ch.write_at(34, "VALUE", Role::kErrorSteady);
    ch.end_line();
  }
  // The name field covers columns 2 to 23 and the value starts at 34. `row` matters on the screen;
  // with three lines per item the second goes to row + 1, and nothing is written to row + 2.
  void item(ReportChannel& ch, int i, int row) override {
    ch.locate(row, 2);
    write_name_field(ch, name_of(i));
    ch.number_at(34, kValuePicture, items[static_cast<size_t>(i)].value);
    ch.end_line();
    if (k == 3) {
      ch.locate(row + 1, 34);
      ch.write_at(34, "SECOND " + std::to_string(i));
      ch.end_line();
    }
  }
  // An empty string still ends a line, which gives a blank one, so the default text adds four
  // lines after the last item.
  bool closing(ReportPrinter& printer) override {
    for (const std::string& line : closing_text) {
      if (!line.empty()) printer.channel().write_at(3, line);
      printer.channel().end_line();
    }
    return true;
  }
};

// `first` carries the numbering on from group to group: items_of('H', 2, 47) gives SECURITY 47
// with 47000.25 and SECURITY 48 with 48000.25. No two items look alike, so a line out of place
// shows up in the comparison.
std::vector<Item> items_of(char type, int n, int first = 0) {
  std::vector<Item> v;
  for (int i = 0; i < n; ++i)
    v.push_back({type, "SECURITY " + std::to_string(first + i), 1000.0 * (first + i) + 0.25, true});
  return v;
}

// --- the expected paper, built from the layout ----------------------------------

std::string pad_to(std::string s, int column) {
  // The text now ends just before `column`, and whatever is appended starts there: pad_to("", 34)
  // is 33 blanks. A column of 81 gives a full screen row. Longer text is cut.
  s.resize(static_cast<size_t>(column - 1), ' ');
  return s;
}

std::vector<std::string> header_lines() {
  return {pad_to("  TEST REPORT", 64) + "AS OF MAR-29-93", "", pad_to("", 28) + "MARKET",
          pad_to("  NAME OF SECURITY", 34) + "VALUE", "  " + std::string(76, '-')};
}

std::vector<std::string> heading(std::string_view type_name) {
  return {"  " + std::string(type_name), "  ------------"};
}

// Two blanks, the name in 20 columns and one more blank fill columns 1 to 23; the value starts at
// 34. Screen comparisons take substr(1), because column 1 holds the frame there.
std::string item_line(const Item& it) {
  std::string name = it.name;
  name.resize(20, ' ');
  return pad_to("  " + name + " ", 34) + format_picture(kValuePicture, it.value);
}

// The printout split into pages at form feeds, each page into its lines.
// Every line must end with CR LF; a page's text before the form feed must
// end with a line end.
std::vector<std::vector<std::string>> pages_of(const std::string& printed) {
  // What follows the last form feed counts as a page too: a printout of two ended pages gives
  // three entries, the last one empty, and an empty printout gives one empty page. That is how the
  // tests tell an ended page from one left unfinished.
  std::vector<std::vector<std::string>> pages;
  size_t start = 0;
  for (;;) {
    const size_t ff = printed.find('\f', start);
    const std::string page = printed.substr(start, ff == std::string::npos ? ff : ff - start);
    std::vector<std::string> lines;
    size_t p = 0;
    while (p < page.size()) {
      const size_t e = page.find("\r\n", p);
      EXPECT_NE(e, std::string::npos) << "text without a line end: " << page.substr(p);
      // EXPECT_NE records the failure and goes on, so the loop must be left here: npos + 2 wraps
      // around to 1 and would send the scan back to the start of the page.
      if (e == std::string::npos) break;
      const std::string line = page.substr(p, e - p);
      EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "bare CR or LF in " << line;
      lines.push_back(line);
      p = e + 2;
    }
    pages.push_back(lines);
    if (ff == std::string::npos) break;
    start = ff + 1;
  }
  return pages;
}

void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

void append_items(std::vector<Item>& to, const std::vector<Item>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want,
                  const std::string& what) {
  // Runs to the end of the longer list, so a surplus line is reported against <extra> and a lost
  // one against <missing>, each with its line number.
  for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    EXPECT_EQ(i < got.size() ? got[i] : "<missing>", i < want.size() ? want[i] : "<extra>")
        << what << ", line " << i + 1;
  }
}

// Runs a detail printout from the viewer's screen channel.
struct PrintRun {
  RunEnd end;
  PrintEnd result;
  bool on_screen_after;
};

PrintRun print(ScreenHarness& h, FakeDetail& report) {
  // The last two members are filled after print_detail() returns. When the program ends inside it
  // they keep their zero values, so they have a meaning only if the run got past the printing.
  PrintRun r{};
  r.end = h.run([&](Runtime& rt) {
    ReportChannel ch(rt);
    ReportPrinter printer(rt, ch);
    ch.open_screen();
    r.result = printer.print_detail(report);
    r.on_screen_after = ch.on_screen();
  });
  return r;
}

// --- the channel ----------------------------------------------------------------------

TEST(ReportChannel, OneLineRoutineShapesScreenAndPaperByColumnStops) {
  ScreenHarness h(ProgramId::kWorth);
  // The same lambda writes to the screen and then to the printer, so a difference between the two
  // results comes from the channel alone.
  const auto line = [](ReportChannel& ch) {
    ch.locate(9, 2);
    ch.write_at(3, "NAME\xC4");
    ch.write_at(12, "LOSS", Role::kErrorSteady);
    ch.number_at(20, "####.#", -12.34, Role::kErrorSteady);
    ch.end_line();
    // Worked through: the letters fill columns 5 to 14, X goes to 16 after a blank at 15, and the
    // next text, due at 16, starts at 17 with one padding blank less, so 1.50 stays at 19 to 22.
    ch.write_at(5, "ABCDEFGHIJ");
    ch.write_at(8, "X");  // behind the column already reached: after one blank
    ch.write_at(16, "   1.50");  // its padding takes the overrun: 1.50 keeps its place
    ch.end_line();
    // A line never runs past the frame (screen) or the printer's width.
    ch.write_at(70, "%123456789012345");
    ch.write_at(75, "Y");
    ch.end_line();
  };
  h.run([&](Runtime& rt) {
    rt.console().apply_scheme(1);
    ReportChannel ch(rt);
    ch.open_screen();
    line(ch);
    // From here on the channel writes to the printer; the screen keeps what the first call left,
    // and the row checks below read that.
    ASSERT_TRUE(ch.open_printer());
    line(ch);
    ch.form_feed();
    ch.close();
  });
  EXPECT_EQ(h.text(9, 1, 25), "  NAME\xC4    LOSS     -12.3");
  EXPECT_EQ(h.fg(9, 3), 0);
  EXPECT_EQ(h.fg(9, 12), 4);
  EXPECT_EQ(h.fg(9, 22), 4);
  EXPECT_EQ(h.text(10, 1, 25), "    ABCDEFGHIJ X  1.50   ");
  // The 16 characters from column 70 would reach column 85. The screen keeps ten of them, up to
  // 79, and the paper eleven, up to 80; the Y meant for column 75 finds no room on either.
  EXPECT_EQ(h.text(11, 1, 80), std::string(69, ' ') + "%123456789 ");
  EXPECT_EQ(h.text(12, 1, 80), std::string(80, ' '));
  EXPECT_EQ(h.printed(), "  NAME\xC4    LOSS     -12.3\r\n    ABCDEFGHIJ X  1.50\r\n" +
                             std::string(69, ' ') + "%1234567890\r\n\f");
}

// --- pages ------------------------------------------------------------------------

TEST(DetailPrinting, OneTypeRepeatsItsHeadingOnEveryPageAndFillsPagesTo59Lines) {
  ScreenHarness h(ProgramId::kWorth);
  FakeDetail report;
  // Sixty items need two pages. The first takes 5 header lines, 2 heading lines and 52 items, 59
  // in all; the other 8 items follow under a repeated header and heading, then the four closing
  // lines.
  report.items = items_of('H', 60);
  h.keys("N");
  const PrintRun r = print(h, report);
  ASSERT_EQ(r.end, RunEnd::kQuit);
  EXPECT_EQ(r.result, PrintEnd::kFinished);
  EXPECT_TRUE(r.on_screen_after);

  const auto pages = pages_of(h.printed());
  ASSERT_EQ(pages.size(), 3u);  // two pages, each ended by a form feed
  EXPECT_TRUE(pages[2].empty());

  std::vector<std::string> page1 = header_lines();
  append(page1, heading("COMMON STOCK"));
  for (int i = 0; i < 52; ++i) page1.push_back(item_line(report.items[static_cast<size_t>(i)]));
  ASSERT_EQ(page1.size(), 59u);
  expect_lines(pages[0], page1, "page 1");

  std::vector<std::string> page2 = header_lines();
  append(page2, heading("COMMON STOCK"));
  for (int i = 52; i < 60; ++i) page2.push_back(item_line(report.items[static_cast<size_t>(i)]));
  append(page2, {"", "", "", "  CLOSING"});
  expect_lines(pages[1], page2, "page 2");
}

TEST(DetailPrinting, ANewTypeFollowsAfterAnEmptyLineOrOnTheNextPage) {
  // After 47 cash items a new heading still fits (empty line 55, heading on
  // 56 and 57, the stocks on 58 and 59); after 48 the empty line is line 56
  // and the next type starts a page of its own.
  for (int cash : {47, 48}) {
    ScreenHarness h(ProgramId::kWorth);
    FakeDetail report;
    report.items = items_of('A', cash);
    append_items(report.items, items_of('H', 2, cash));
    report.closing_text = {};
    h.keys("N");
    ASSERT_EQ(print(h, report).result, PrintEnd::kFinished);

    std::vector<std::string> page1 = header_lines();
    append(page1, heading("CASH EQUIV. "));
    for (int i = 0; i < cash; ++i) page1.push_back(item_line(report.items[static_cast<size_t>(i)]));
    // The blank line that ends the cash group stays on page 1 even when the stocks move on, so
    // with 48 items that page has 56 lines.
    page1.push_back("");
    std::vector<std::string> stocks = heading("COMMON STOCK");
    stocks.push_back(item_line(report.items[static_cast<size_t>(cash)]));
    stocks.push_back(item_line(report.items[static_cast<size_t>(cash + 1)]));

    const auto pages = pages_of(h.printed());
    if (cash == 47) {
      append(page1, stocks);
      ASSERT_EQ(pages.size(), 2u);
      expect_lines(pages[0], page1, "47 cash items");
    } else {
      ASSERT_EQ(pages.size(), 3u);
      expect_lines(pages[0], page1, "48 cash items, page 1");
      std::vector<std::string> page2 = header_lines();
      append(page2, stocks);
      expect_lines(pages[1], page2, "48 cash items, page 2");
    }
  }
}

TEST(DetailPrinting, ThreeLineItemsStartWithAnEmptyLineAndGroupsEndWithAShortRule) {
  ScreenHarness h(ProgramId::kGains);
  FakeDetail report;
  report.k = 3;
  report.items = items_of('A', 2);
  append_items(report.items, items_of('H', 20, 2));
  report.closing_text = {};
  h.keys("N");
  ASSERT_EQ(print(h, report).result, PrintEnd::kFinished);

  const auto lot = [&](int i) {
    return std::vector<std::string>{"", item_line(report.items[static_cast<size_t>(i)]),
                                    pad_to("", 34) + "SECOND " + std::to_string(i)};
  };
  // Page 1: cash lots on lines 8 to 13, the rule on 14, the stock heading on
  // 15 and 16, then stock lots while the next line stays at 57 or less.
  std::vector<std::string> page1 = header_lines();
  append(page1, heading("CASH EQUIV. "));
  append(page1, lot(0));
  append(page1, lot(1));
  page1.push_back("  ------------");
  append(page1, heading("COMMON STOCK"));
  // Lots 0 and 1 were the cash. The page stands at 16 lines here and grows by three a lot: 55
  // lines still allow one more, 58 do not, so 14 stock lots fit and i ends at 16.
  int i = 2;
  while (page1.size() + 1 <= 57) append(page1, lot(i++));
  EXPECT_EQ(i, 16);
  const auto pages = pages_of(h.printed());
  ASSERT_EQ(pages.size(), 3u);
  expect_lines(pages[0], page1, "page 1");
  // The short rule closes a group that another one follows; after the last lots none is expected.
  // This page has 5 + 2 + 6 * 3 = 25 lines.
  std::vector<std::string> page2 = header_lines();
  append(page2, heading("COMMON STOCK"));
  while (i < 22) append(page2, lot(i++));
  expect_lines(pages[1], page2, "page 2");
  for (const auto& page : pages) EXPECT_LE(page.size(), 59u);
}

// --- pause question and page steps --------------------------------------------------

TEST(DetailPrinting, PausingAsksForThePrinterBeforeEveryPage) {
  ScreenHarness h(ProgramId::kWorth);
  FakeDetail report;
  report.items = items_of('H', 60);
  std::vector<std::string> row24, row23;
  std::vector<int> key_colors;  // "Y" of the question, "Enter" of the prompts
  h.terminal.on_wait = [&](const VideoMemory& v) {
    row23.push_back(v.row_text(23));
    row24.push_back(v.row_text(24));
    // row24 already holds this wait's row, so size 1 means the pause question, whose Y stands at
    // column 38. The later waits are printer prompts, with Enter from column 30.
    key_colors.push_back(attr_fg(v.at(24, row24.size() == 1 ? 38 : 30).attr));
  };
  h.keys("y{Enter}{Enter}");
  const PrintRun r = print(h, report);
  ASSERT_EQ(r.end, RunEnd::kQuit);  // exactly three waits
  EXPECT_EQ(r.result, PrintEnd::kFinished);
  ASSERT_EQ(row24.size(), 3u);
  EXPECT_EQ(row24[0], pad_to(" Do you wish to pause between pages (Y=Yes, N=No, H=HELP with "
                             "printing)?", 81));
  EXPECT_EQ(row23[0], pad_to(" Press the Esc key any time to cancel printing.", 81));
  const std::string ready = pad_to(" Get printer ready and press Enter to continue.", 81);
  EXPECT_EQ(row24[1], ready);
  EXPECT_EQ(row24[2], ready);
  EXPECT_EQ(row23[2], row23[0]);  // the reminder stays while printing
  EXPECT_EQ(key_colors, (std::vector<int>{15, 15, 15}));
  // Column 80 is left out, because clearing row 24 covers 79 columns.
  EXPECT_EQ(h.text(24, 1, 79), std::string(79, ' '));
  EXPECT_EQ(pages_of(h.printed()).size(), 3u);
}

TEST(DetailPrinting, AWrongKeyAtThePauseQuestionIsRefusedAndEscCancels) {
  ScreenHarness h(ProgramId::kWorth);
  FakeDetail report;
  report.items = items_of('H', 3);
  std::vector<std::string> row25;
  h.terminal.on_wait = [&](const VideoMemory& v) { row25.push_back(v.text(25, 1, 41)); };
  // The z is refused with a message and the question waits again. Esc then gives up before the
  // printer is opened, and the reminder on row 23 is removed.
  h.keys("z{Esc}");
  const PrintRun r = print(h, report);
  EXPECT_EQ(r.result, PrintEnd::kCancelled);
  EXPECT_TRUE(r.on_screen_after);
  ASSERT_EQ(row25.size(), 2u);
  EXPECT_EQ(row25[1], pad_to(" Wrong key pressed, try again.", 42));
  EXPECT_EQ(h.printer->opens(), 0);
  EXPECT_EQ(h.row(23), std::string(80, ' '));
}

TEST(DetailPrinting, EscTypedAheadAsksToCancelAndYesLeavesTheRestUnprinted) {
  ScreenHarness h(ProgramId::kWorth);
  FakeDetail report;
  report.items = items_of('H', 3);
  std::string asked;
  h.terminal.on_wait = [&](const VideoMemory& v) { asked = v.row_text(24); };
  // Both keys are there at once, so the Esc is already pending when the first page begins. `asked`
  // is overwritten at each wait and ends up holding the cancel question, which the y answers.
  h.burst("N{Esc}");
  h.keys("y");
  const PrintRun r = print(h, report);
  EXPECT_EQ(r.result, PrintEnd::kCancelled);
  EXPECT_TRUE(r.on_screen_after);
  EXPECT_EQ(asked, pad_to(" Cancel printing (Y=Yes, N=No)?", 81));
  EXPECT_EQ(h.row(24).substr(0, 79), std::string(79, ' '));
  EXPECT_EQ(h.printer->opens(), 1);
  // Let go without waiting for the printer to finish anything.
  EXPECT_EQ(h.printer->closes(), 0);
  EXPECT_EQ(h.printer->abandons(), 1);
  EXPECT_EQ(h.printed(), "");  // cancelled at the first page step: no form feed either
}

TEST(DetailPrinting, CancelAnswersAtTheCancelQuestion) {
  struct Case {
    const char* answer;
    PrintEnd result;
  };
  for (const Case& c : {Case{"{Esc}", PrintEnd::kCancelled}, Case{"n", PrintEnd::kFinished}}) {
    ScreenHarness h(ProgramId::kWorth);
    FakeDetail report;
    report.items = items_of('H', 3);
    // Enter at the first page's prompt, then Esc pending during the page.
    h.keys("Y");
    // Enter and Esc arrive together: Enter satisfies the printer prompt, and Esc is noticed after
    // the page header has gone out but before the type heading.
    h.burst(std::string("{Enter}{Esc}"));
    h.keys(c.answer);
    EXPECT_EQ(print(h, report).result, c.result) << c.answer;
    const auto pages = pages_of(h.printed());
    if (c.result == PrintEnd::kCancelled) {
      // The page header is out, no item, no form feed.
      ASSERT_EQ(pages.size(), 1u);
      expect_lines(pages[0], header_lines(), "cancelled");
    } else {
      ASSERT_EQ(pages.size(), 2u);
      EXPECT_EQ(pages[0].size(), 5u + 2u + 3u + 4u);
    }
  }
}

TEST(DetailPrinting, OtherKeysTypedDuringPrintingAreDroppedUnseen) {
  ScreenHarness h(ProgramId::kWorth);
  FakeDetail report;
  report.items = items_of('H', 3);
  h.burst("NxP");
  EXPECT_EQ(print(h, report).result, PrintEnd::kFinished);
  EXPECT_EQ(h.terminal.keys_left(), 0u);
  EXPECT_EQ(pages_of(h.printed()).size(), 2u);
}

TEST(DetailPrinting, EscAtThePrinterPromptOfALaterPageLeavesTheFormFeedBeforeIt) {
  ScreenHarness h(ProgramId::kWorth);
  FakeDetail report;
  report.items = items_of('H', 60);
  // Y turns pausing on and the Enter starts page 1. That page is full and has been ended by its
  // form feed before the prompt for page 2, where the Esc is given.
  h.keys("Y{Enter}{Esc}");
  EXPECT_EQ(print(h, report).result, PrintEnd::kCancelled);
  const auto pages = pages_of(h.printed());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].size(), 59u);
  EXPECT_TRUE(pages[1].empty());
}

// --- printer faults ---------------------------------------------------------------

TEST(DetailPrinting, APrinterThatIsOffFaultsAtOnceAndTheScreenChannelComesBack) {
  for (DosError e : {DosError::kPrinterTimeout, DosError::kPrinterFault, DosError::kOutOfPaper}) {
    ScreenHarness h(ProgramId::kWorth);
    FakeDetail report;
    report.items = items_of('H', 3);
    h.printer->fail_open(e);
    h.keys("N");
    const int beeps = h.terminal.beeps();
    bool message_occupied = false;
    PrintRun r{};
    // Written out instead of calling print(), because the state of the message row has to be read
    // while the program is still running.
    r.end = h.run([&](Runtime& rt) {
      ReportChannel ch(rt);
      ReportPrinter printer(rt, ch);
      ch.open_screen();
      r.result = printer.print_detail(report);
      r.on_screen_after = ch.on_screen();
      message_occupied = !rt.console().message_clear();
    });
    EXPECT_EQ(r.result, PrintEnd::kFault) << code(e);
    EXPECT_TRUE(r.on_screen_after);
    EXPECT_TRUE(message_occupied);
    EXPECT_EQ(h.text(25, 1, 15), " Printer fault ");
    EXPECT_EQ(h.fg(25, 2), 31);
    EXPECT_EQ(h.terminal.beeps(), beeps + 1);
    EXPECT_EQ(h.printed(), "");
  }
}

TEST(DetailPrinting, AFaultWhileWritingStopsThePrintoutAtOnce) {
  ScreenHarness h(ProgramId::kWorth);
  FakeDetail report;
  report.items = items_of('H', 60);
  // Each line is one write. Ten go through, 5 of header, 2 of heading and 3 items, and the
  // eleventh fails.
  h.printer->fail_after_writes(10, DosError::kOutOfPaper);
  // Pausing: a printout that went on after the fault would ask for the
  // printer again before page 2, and the script has no key for that.
  h.keys("Y{Enter}");
  const PrintRun r = print(h, report);
  EXPECT_EQ(r.end, RunEnd::kQuit);
  EXPECT_EQ(r.result, PrintEnd::kFault);
  EXPECT_EQ(h.printer->writes(), 11);  // nothing is tried after the failed write
  EXPECT_EQ(h.printer->abandons(), 1);  // a faulted printer is not waited for
  EXPECT_EQ(h.text(25, 2, 13), "Printer fault");
  const auto pages = pages_of(h.printed());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].size(), 10u);
}

TEST(DetailPrinting, AnyOtherDeviceErrorEndsTheProgramAbnormally) {
  ScreenHarness h(ProgramId::kWorth);
  FakeDetail report;
  report.items = items_of('H', 3);
  h.printer->fail_open(DosError::kDeviceIo);
  h.keys("N{Esc}");
  // This error does not come back as a printer fault; the run ends with it recorded in
  // rt.abnormal_end. The ASSERT keeps the line after it from reading an empty optional.
  print(h, report);
  ASSERT_TRUE(h.rt.abnormal_end.has_value());
  EXPECT_EQ(h.rt.abnormal_end->code, 57);
}

// --- a printer that keeps the program waiting ------------------------------------------

// The paper of three common stocks up to and including item `items`.
std::vector<std::string> stock_paper(const FakeDetail& report, int items) {
  std::vector<std::string> want = header_lines();
  append(want, heading("COMMON STOCK"));
  for (int i = 0; i < items; ++i) want.push_back(item_line(report.items[static_cast<size_t>(i)]));
  return want;
}

TEST(DetailPrinting, TheCancelCheckHoldsWhileThePrinterKeepsTheProgramWaiting) {
  struct Case {
    const char* what;
    bool in_close;        // else in the write of the second item
    const char* ahead;    // typed while the printer waits
    const char* answer;   // to "Cancel printing"; none: not asked
    PrintEnd result;
  } cases[] = {
      {"Y cancels", false, "{Esc}", "y", PrintEnd::kCancelled},
      {"Esc cancels", false, "{Esc}", "{Esc}", PrintEnd::kCancelled},
      {"N waits on", false, "{Esc}", "n", PrintEnd::kFinished},
      {"other keys are dropped", false, "x", nullptr, PrintEnd::kFinished},
      {"while the end goes out", true, "{Esc}", "y", PrintEnd::kCancelled},
  };
  for (const Case& c : cases) {
    ScreenHarness h(ProgramId::kWorth);
    FakeDetail report;
    report.items = items_of('H', 3);
    // The printer makes the program ask five times and then takes the data without an error. Asks
    // count from 0, so a key typed at ask 2 arrives during the third one.
    const TestPrinter::Stall stall{
        5, DosError::kNone, [&](int ask) {
          if (ask == 2) h.terminal.type_ahead(c.ahead);
        }};
    // Header 5 lines, heading 2, first item 1: the second item waits.
    if (c.in_close)
      h.printer->stall_close(stall);
    else
      h.printer->stall_write(8, stall);
    std::vector<std::string> presented23, presented24, asked24;
    // The two hooks keep two views apart: on_present records what the user sees while the printer
    // stalls, and on_wait records the screens at which the program wants a key, the pause question
    // first.
    h.terminal.on_present = [&](const VideoMemory& v) {
      presented23.push_back(v.row_text(23));
      presented24.push_back(v.row_text(24));
    };
    h.terminal.on_wait = [&](const VideoMemory& v) { asked24.push_back(v.row_text(24)); };
    h.keys("N");
    if (c.answer) h.keys(c.answer);
    const PrintRun r = print(h, report);
    ASSERT_EQ(r.end, RunEnd::kQuit) << c.what;
    EXPECT_EQ(r.result, c.result) << c.what;
    EXPECT_TRUE(r.on_screen_after) << c.what;
    // Each ask shows the screen as it stands: the reminder, the question gone.
    EXPECT_EQ(h.printer->asks(), c.answer && c.result == PrintEnd::kCancelled ? 3 : 5) << c.what;
    ASSERT_GE(presented23.size(), 3u) << c.what;
    EXPECT_EQ(presented23[0], pad_to(" Press the Esc key any time to cancel printing.", 81));
    EXPECT_EQ(presented24[0], std::string(80, ' '));
    if (c.answer) {
      ASSERT_EQ(asked24.size(), 2u) << c.what;
      EXPECT_EQ(asked24[1], pad_to(" Cancel printing (Y=Yes, N=No)?", 81)) << c.what;
    } else {
      EXPECT_EQ(asked24.size(), 1u) << c.what;
    }
    EXPECT_EQ(h.text(24, 1, 79), std::string(79, ' ')) << c.what;
    EXPECT_EQ(h.text(25, 2, 13), std::string(13, ' ')) << c.what;  // no printer fault
    const auto pages = pages_of(h.printed());
    // With the stall in the close, the report and its form feed are already out, so even a
    // cancelled printout is complete on paper.
    if (c.result == PrintEnd::kFinished || c.in_close) {
      ASSERT_EQ(pages.size(), 2u) << c.what;
      std::vector<std::string> want = stock_paper(report, 3);
      append(want, {"", "", "", "  CLOSING"});
      expect_lines(pages[0], want, c.what);
    } else {
      // Given up in the middle: what the printer took, without a form feed.
      ASSERT_EQ(pages.size(), 1u) << c.what;
      expect_lines(pages[0], stock_paper(report, 1), c.what);
      EXPECT_EQ(h.printer->abandons(), 1) << c.what;
    }
  }
}

TEST(DetailPrinting, APrinterThatTakesNothingForTooLongIsAPrinterFault) {
  for (const bool in_close : {false, true}) {
    ScreenHarness h(ProgramId::kWorth);
    FakeDetail report;
    report.items = items_of('H', 3);
    const TestPrinter::Stall stall{3, DosError::kPrinterTimeout, {}};
    if (in_close)
      h.printer->stall_close(stall);
    else
      h.printer->stall_write(8, stall);
    h.keys("N");
    const PrintRun r = print(h, report);
    ASSERT_EQ(r.end, RunEnd::kQuit);
    EXPECT_EQ(r.result, PrintEnd::kFault) << in_close;
    EXPECT_TRUE(r.on_screen_after);
    EXPECT_EQ(h.text(25, 2, 13), "Printer fault") << in_close;
    // Nothing is written after the fault (the close comes after the form feed).
    EXPECT_EQ(h.printer->writes(), in_close ? 15 : 9);
  }
}

// --- summaries --------------------------------------------------------------------

class FakeSummary : public SummaryReport {
 public:
  void header(ReportChannel& ch) override {
    ch.locate(2, 3);
    ch.write_at(3, "SUMMARY TITLE");
    ch.end_line();
    ch.locate(3, 3);
    ch.end_line();
    ch.locate(4, 3);
    ch.write_at(3, "TYPE");
    ch.end_line();
    ch.locate(5, 3);
    ch.write_at(20, "VALUE");
    ch.end_line();
  }
  // Rows 7 and 8 lie under the rule on row 6. The picture is 15 positions wide, so the amounts
  // fill columns 15 to 29.
  void lines(ReportChannel& ch) override {
    ch.locate(7, 3);
    ch.write_at(3, "CASH EQUIV. ");
    ch.number_at(15, "###########,.##", 1234.5);
    ch.end_line();
    ch.locate(8, 3);
    ch.write_at(3, "COMMON STOCK");
    ch.number_at(15, "###########,.##", -20);
    ch.end_line();
  }
  // On the screen row 21 lies between the rule on row 20 and the bottom of the frame. On paper the
  // totals come right after the last line, between a rule of dashes and one of equals signs.
  void totals(ReportChannel& ch) override {
    ch.locate(21, 3);
    ch.write_at(3, "GRAND TOTALS");
    ch.number_at(15, "###########,.##", 1214.5);
    ch.end_line();
  }
  // With a length of 63 the rule runs from column 16 to 78, and so ends where the 76 dashes from
  // column 3 end.
  int rule_column() const override { return 16; }
  int rule_length() const override { return 63; }
};

// Label at column 3, the amount in 15 positions from column 15.
const std::string kCashLine = "CASH EQUIV. " + std::string(7, ' ') + "1,234.50";
const std::string kStockLine = "COMMON STOCK" + std::string(9, ' ') + "-20.00";
const std::string kTotalLine = "GRAND TOTALS" + std::string(7, ' ') + "1,214.50";

std::vector<std::string> summary_paper() {
  return {"  SUMMARY TITLE",
          "",
          "  TYPE",
          pad_to("", 20) + "VALUE",
          "  " + std::string(76, '-'),
          "  " + kCashLine,
          "  " + kStockLine,
          pad_to("", 16) + std::string(63, '-'),
          "  " + kTotalLine,
          pad_to("", 16) + std::string(63, '=')};
}

RunEnd show_summary(ScreenHarness& h) {
  return h.run([&](Runtime& rt) {
    ReportChannel ch(rt);
    ReportPrinter printer(rt, ch);
    FakeSummary report;
    // Comes back when the user leaves with Esc or X, so the key script of each summary test has to
    // end with one of them.
    run_summary(rt, printer, report);
  });
}

TEST(SummaryScreen, ShowsTheSummaryInItsFrameAndOffersPrintOrExit) {
  ScreenHarness h(ProgramId::kWorth);
  h.keys("q");
  h.keys("X");
  std::vector<std::string> row25;
  h.terminal.on_wait = [&](const VideoMemory& v) { row25.push_back(v.text(25, 2, 29)); };
  ASSERT_EQ(show_summary(h), RunEnd::kQuit);
  EXPECT_EQ(h.row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(h.row(6), "\xC7" + std::string(78, '\xC4') + "\xB6");
  EXPECT_EQ(h.row(20), "\xC7" + std::string(78, '\xC4') + "\xB6");
  EXPECT_EQ(h.row(21).substr(0, 29), "\xBA " + kTotalLine);
  EXPECT_EQ(h.row(22), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(h.text(7, 3, 27), kCashLine);
  EXPECT_EQ(h.text(8, 3, 27), kStockLine);
  EXPECT_EQ(h.row(23), pad_to(" Press Esc or X to EXIT to the reports menu, or P to PRINT this "
                              "report.", 81));
  EXPECT_EQ(h.fg(23, 49), 15);  // "P"
  ASSERT_EQ(row25.size(), 2u);
  EXPECT_EQ(row25[1], "Wrong key pressed, try again.");
  EXPECT_EQ(h.printer->opens(), 0);
}

TEST(SummaryScreen, EjectingWritesAFormFeedAndSkippingThreeEmptyLines) {
  for (bool eject : {true, false}) {
    ScreenHarness h(ProgramId::kWorth);
    std::string question, row23_at_ready = "not asked";
    h.terminal.on_wait = [&](const VideoMemory& v) {
      if (v.text(24, 2, 5) == "Eject") question = v.row_text(24);
      if (v.text(24, 2, 17) == "Get printer ready") row23_at_ready = v.row_text(23);
    };
    // The keys in order: print, printer ready, the eject question, leave the summary. P and N or Y
    // are given in both cases to show that either is taken.
    h.keys(eject ? "p{Enter}y{Esc}" : "P{Enter}N{Esc}");
    ASSERT_EQ(show_summary(h), RunEnd::kQuit);
    EXPECT_EQ(row23_at_ready, std::string(80, ' '));  // the summary prompt made way
    EXPECT_EQ(question, pad_to(" Eject printer page (Y=Yes, N=No)?", 81));
    std::string want;
    for (const std::string& line : summary_paper()) want += line + "\r\n";
    want += eject ? "\f" : "\r\n\r\n\r\n";
    EXPECT_EQ(h.printed(), want) << (eject ? "eject" : "skip");
    EXPECT_EQ(h.row(21).substr(2, 12), "GRAND TOTALS");  // the summary stays on the screen
  }
}

TEST(SummaryScreen, EscAtThePrinterPromptAndAFaultReturnToThePrompt) {
  ScreenHarness h(ProgramId::kWorth);
  h.printer->fail_open(DosError::kPrinterFault);
  std::vector<std::string> row25;
  h.terminal.on_wait = [&](const VideoMemory& v) { row25.push_back(v.text(25, 2, 13)); };
  // Five waits: the summary prompt, the printer prompt, the summary prompt after Esc, the printer
  // prompt again, and the summary prompt after the failed open, where X leaves. opens() is 1
  // because the Esc came before the printer was opened.
  h.keys("P{Esc}P{Enter}X");
  ASSERT_EQ(show_summary(h), RunEnd::kQuit);
  ASSERT_EQ(row25.size(), 5u);
  EXPECT_EQ(row25[4], "Printer fault");  // shown when the prompt waits again
  EXPECT_EQ(h.printer->opens(), 1);
  EXPECT_EQ(h.printed(), "");
}

TEST(SummaryScreen, EscWhileThePrinterKeepsTheProgramWaitingReturnsToThePrompt) {
  ScreenHarness h(ProgramId::kWorth);
  // Writes count from 0, so number 2 is the third line. The two lines before it are already on
  // paper when y confirms the cancel.
  h.printer->stall_write(2, {5, DosError::kNone, [&](int ask) {
                               if (ask == 0) h.terminal.type_ahead("{Esc}");
                             }});
  std::vector<std::string> row24;
  h.terminal.on_wait = [&](const VideoMemory& v) { row24.push_back(v.row_text(24)); };
  h.keys("P{Enter}yX");
  ASSERT_EQ(show_summary(h), RunEnd::kQuit);
  // The summary prompt, the printer prompt, the cancel question, the prompt again.
  ASSERT_EQ(row24.size(), 4u);
  EXPECT_EQ(row24[2], pad_to(" Cancel printing (Y=Yes, N=No)?", 81));
  EXPECT_EQ(row24[3], std::string(80, ' '));  // no eject question
  EXPECT_EQ(h.printer->abandons(), 1);
  EXPECT_EQ(h.printed(), "  SUMMARY TITLE\r\n\r\n");
}

// --- the report viewer ------------------------------------------------------------

// Three cash items, 20 common stocks, 2 mutual funds.
std::vector<Item> mixed_items() {
  // Indexes 0 to 2 are cash, 3 to 22 stocks, 23 and 24 funds; the viewer tests below rely on these
  // places.
  std::vector<Item> v = items_of('A', 3);
  append_items(v, items_of('H', 20, 3));
  append_items(v, items_of('I', 2, 23));
  return v;
}

// Rows of the report window where the selector bar is (input background).
std::vector<int> bar_rows(const VideoMemory& v, int input_bg) {
  std::vector<int> rows;
  // Rows 7 to 20 are the item area, and column 2 is where the bar begins, so one cell per row is
  // enough. Without a bar the list is empty.
  for (int r = 7; r <= 20; ++r) {
    if (attr_bg(v.at(r, 2).attr) == input_bg) rows.push_back(r);
  }
  return rows;
}

RunEnd view(ScreenHarness& h, DetailReport& report, bool* closed_after = nullptr) {
  return h.run([&](Runtime& rt) {
    rt.console().apply_scheme(1);  // input colors 15 on 3, negative amounts 4
    rt.console().clear_screen();
    ReportChannel ch(rt);
    ReportPrinter printer(rt, ch);
    view_detail_report(rt, printer, report);
    if (closed_after) *closed_after = ch.device() == ReportChannel::Device::kClosed;
  });
}

const std::string kLegend22 =
    " Use  \x18 \x19 PgUp PgDn Home End  keys to select other securities of the SAME type. ";
const std::string kLegend23 =
    " Use  Ctrl-PgUp or Ctrl-PgDn  keys to select data for the other security TYPES. ";
const std::string kLegend24 =
    " Use  Esc or X  to EXIT back to the reports menu.   Use P to PRINT this report. ";

TEST(ReportViewer, OpensOnTheFirstCommonStockWithItsGroupAndTheLegend) {
  ScreenHarness h(ProgramId::kWorth);
  FakeDetail report;
  report.items = mixed_items();
  report.items[5].in_catalog = false;
  h.keys("X");
  bool closed = false;
  ASSERT_EQ(view(h, report, &closed), RunEnd::kQuit);
  EXPECT_TRUE(closed);

  EXPECT_EQ(h.row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(h.fg(1, 1), 1);
  EXPECT_EQ(h.row(6), "\xC7" + std::string(78, '\xC4') + "\xB6");
  EXPECT_EQ(h.row(21), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(h.text(20, 1, 1), "\xBA");
  EXPECT_EQ(h.text(20, 80, 1), "\xBA");
  EXPECT_EQ(h.text(2, 3, 11), "TEST REPORT");
  EXPECT_EQ(h.text(4, 3, 12), "COMMON STOCK");
  EXPECT_EQ(h.fg(4, 3), 14);

  // The stocks from the first one down to row 20; item 5 is not in the catalog.
  for (int r = 7; r <= 20; ++r) {
    // The first stock, index 3, is on row 7, so row 20 shows index 16 and the last six stocks stay
    // below the window.
    const Item& it = report.items[static_cast<size_t>(r - 7 + 3)];
    if (!it.in_catalog) continue;
    EXPECT_EQ(h.text(r, 2, 46), item_line(it).substr(1)) << "row " << r;
  }
  // SYM5 starts in column 3 and the remark in column 10, which is why the colors are looked up
  // there. The field is as wide as the bar, columns 2 to 23.
  EXPECT_EQ(h.text(9, 2, 22), " SYM5   not in catlg. ");
  EXPECT_EQ(h.fg(9, 10), 4);
  EXPECT_EQ(h.fg(9, 3), 0);
  EXPECT_EQ(h.text(9, 34, 14), format_picture(kValuePicture, report.items[5].value));

  // The bar covers the name field of the first line only.
  for (int c = 2; c <= 23; ++c) {
    EXPECT_EQ(h.bg(7, c), 3) << c;
    EXPECT_EQ(h.fg(7, c), 15) << c;
  }
  EXPECT_EQ(h.bg(7, 24), 7);
  EXPECT_EQ(bar_rows(h.video, 3), std::vector<int>{7});

  EXPECT_EQ(h.row(22), kLegend22);
  EXPECT_EQ(h.row(23), kLegend23);
  EXPECT_EQ(h.row(24), kLegend24);
  EXPECT_EQ(h.fg(22, 7), 14);   // the arrows
  EXPECT_EQ(h.fg(22, 12), 14);  // PgUp
  EXPECT_EQ(h.fg(22, 30), 0);
  EXPECT_EQ(h.fg(23, 7), 14);   // Ctrl-PgUp
  EXPECT_EQ(h.fg(24, 7), 14);   // Esc
  EXPECT_EQ(h.fg(24, 14), 14);  // X
  EXPECT_EQ(h.fg(24, 57), 14);  // P
}

TEST(ReportViewer, WithoutStocksOrFundsTheSelectionStartsOnTheFirstFundOrItem) {
  struct Case {
    std::vector<char> types;
    const char* heading;
  };
  for (const Case& c :
       {Case{{'A', 'A', 'I', 'K'}, "MUTUAL FUND "}, Case{{'B', 'K'}, "MARGIN ACCT."}}) {
    ScreenHarness h(ProgramId::kWorth);
    FakeDetail report;
    for (char t : c.types)
      append_items(report.items, items_of(t, 1, static_cast<int>(report.items.size())));
    h.keys("X");
    ASSERT_EQ(view(h, report), RunEnd::kQuit);
    // The mutual fund is chosen over the cash items before it. With neither stocks nor funds, the
    // selection falls on the first item, which is the B here.
    EXPECT_EQ(h.text(4, 3, 12), c.heading);
    EXPECT_EQ(bar_rows(h.video, 3), std::vector<int>{7});
    EXPECT_EQ(h.text(8, 2, 78), std::string(78, ' '));  // one item of that type only
  }
}

TEST(ReportViewer, MovesInsideATypeAndStepsBetweenTypes) {
  ScreenHarness h(ProgramId::kWorth);
  FakeDetail report;
  report.items = mixed_items();
  struct Seen {
    std::string heading, message;
    std::vector<int> bar;
    std::string row10;
  };
  std::vector<Seen> seen;
  h.terminal.on_wait = [&](const VideoMemory& v) {
    std::string msg = v.text(25, 2, 40);
    msg.erase(msg.find_last_not_of(' ') + 1);
    seen.push_back({v.text(4, 3, 12), msg, bar_rows(v, 3), v.text(10, 2, 78)});
  };
  // Eleven keys make eleven waits, and seen[n] is the screen after n keys: seen[2] follows the
  // first Ctrl-PgUp, seen[7] the third Ctrl-PgDn, seen[10] the z. The Esc leaves, so no wait comes
  // after it.
  h.keys("{Down}{CtrlPgUp}{CtrlPgUp}{Up}{CtrlPgDn}{CtrlPgDn}{CtrlPgDn}2{Down}z{Esc}");
  ASSERT_EQ(view(h, report), RunEnd::kQuit);
  ASSERT_EQ(seen.size(), 11u);
  const std::string blank(78, ' ');
  EXPECT_EQ(seen[0].bar, std::vector<int>{7});
  EXPECT_EQ(seen[1].bar, std::vector<int>{8});
  EXPECT_EQ(seen[2].heading, "CASH EQUIV. ");
  EXPECT_EQ(seen[2].bar, std::vector<int>{7});
  EXPECT_EQ(seen[2].row10, blank);  // three cash items, then nothing
  EXPECT_EQ(seen[3].message, "Selector is at the first security type.");
  EXPECT_EQ(seen[4].message, "Selector block is at beginning of data.");
  EXPECT_EQ(seen[5].heading, "COMMON STOCK");
  EXPECT_EQ(seen[6].heading, "MUTUAL FUND ");
  EXPECT_EQ(seen[6].row10, blank);
  EXPECT_EQ(seen[7].message, "Selector is at the last security type.");
  EXPECT_EQ(seen[8].bar, std::vector<int>{8});  // keypad 2 is Down
  EXPECT_EQ(seen[9].message, "Selector block is at end of data.");
  EXPECT_EQ(seen[10].message, "Wrong key pressed, try again.");
  EXPECT_EQ(seen[10].bar, std::vector<int>{8});
}

TEST(ReportViewer, PrintingKeepsTheSelectionAndWritesTheLegendAgain) {
  ScreenHarness h(ProgramId::kWorth);
  FakeDetail report;
  report.items = mixed_items();
  h.keys("{Down}{Down}PNX");
  ASSERT_EQ(view(h, report), RunEnd::kQuit);
  EXPECT_EQ(bar_rows(h.video, 3), std::vector<int>{9});
  EXPECT_EQ(h.row(22), kLegend22);
  EXPECT_EQ(h.row(23), kLegend23);
  EXPECT_EQ(h.row(24), kLegend24);
  // The whole report went out, every type, from the first item.
  const auto pages = pages_of(h.printed());
  // All 25 items fit on one page: 5 header lines, three headings of 2, the items, 2 blank lines
  // between groups and 4 closing lines make 42. Index 5 is then the first heading and index 7 the
  // first item.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0][5], "  CASH EQUIV. ");
  EXPECT_EQ(pages[0][7], item_line(report.items[0]));
}

TEST(ReportViewer, APrinterFaultLeavesTheViewerAsItWas) {
  ScreenHarness h(ProgramId::kWorth);
  FakeDetail report;
  report.items = mixed_items();
  h.printer->fail_open(DosError::kPrinterFault);
  std::string message;
  std::vector<int> bar;
  h.terminal.on_wait = [&](const VideoMemory& v) {
    message = v.text(25, 2, 13);
    bar = bar_rows(v, 3);
  };
  // The hook overwrites `message` at each wait, so its last value belongs to the wait that takes
  // X, after the N has run into the fault.
  h.keys("{Down}PNX");
  ASSERT_EQ(view(h, report), RunEnd::kQuit);
  EXPECT_EQ(message, "Printer fault");  // at the wait for the next viewer key
  EXPECT_EQ(bar, std::vector<int>{8});
  EXPECT_EQ(h.row(22), kLegend22);
  EXPECT_EQ(h.text(7, 2, 46), item_line(report.items[3]).substr(1));
}

TEST(ReportViewer, HelpAtThePauseQuestionNeverPrints) {
  // With the help file the viewer takes the screen, and the report is drawn
  // again with the same selection; without it only a message appears.
  for (bool with_file : {true, false}) {
    ScreenHarness h(ProgramId::kWorth);
    if (with_file) h.write_file("QXPRINT3.HLP", "PRINTING HELP TEXT\r\n");
    FakeDetail report;
    report.items = mixed_items();
    std::string row1_seen_in_help, message;
    h.terminal.on_wait = [&](const VideoMemory& v) {
      if (v.text(1, 1, 18) == "PRINTING HELP TEXT") row1_seen_in_help = "yes";
      message = v.text(25, 2, 26);
    };
    // With the file, Esc closes the help screen and X leaves the viewer. Without it no such screen
    // opens, so the script has no key for one.
    h.keys(with_file ? "{Down}PH{Esc}X" : "{Down}PhX");
    ASSERT_EQ(view(h, report), RunEnd::kQuit);
    EXPECT_EQ(h.printer->opens(), 0);
    EXPECT_EQ(row1_seen_in_help, with_file ? "yes" : "");
    if (!with_file) {
      EXPECT_EQ(message, "Help screen not available.");
    }
    EXPECT_EQ(h.text(2, 3, 11), "TEST REPORT");
    EXPECT_EQ(h.text(4, 3, 12), "COMMON STOCK");
    EXPECT_EQ(bar_rows(h.video, 3), std::vector<int>{8});
    EXPECT_EQ(h.row(22), kLegend22);
    EXPECT_EQ(h.row(24), kLegend24);
  }
}

// Tax lots: three rows a lot on the screen, the heading on row 3.
class FakeLots : public FakeDetail {
 public:
  FakeLots() { k = 3; }
  // Puts the heading on row 3, while the other viewer tests find it on row 4. The type passed in
  // is ignored, because the lots in this test are all common stock.
  void screen_group_heading(ReportChannel& ch, char) override {
    ch.locate(3, 3);
    ch.write("COMMON STOCK: ", Role::kHighlight);
  }
};

TEST(ReportViewer, LotsTakeThreeRowsAndScrollByALot) {
  ScreenHarness h(ProgramId::kGains);
  FakeLots report;
  report.items = items_of('H', 7);
  std::vector<std::vector<int>> bars;
  h.terminal.on_wait = [&](const VideoMemory& v) { bars.push_back(bar_rows(v, 3)); };
  // Rows 7 to 20 hold five lots, at 7, 10, 13, 16 and 19. Four Downs bring the bar to 19; the
  // fifth scrolls by one whole lot and leaves the bar in place.
  h.keys("{Down}{Down}{Down}{Down}{Down}X");
  ASSERT_EQ(view(h, report), RunEnd::kQuit);
  EXPECT_EQ(h.text(3, 3, 14), "COMMON STOCK: ");
  ASSERT_EQ(bars.size(), 6u);
  EXPECT_EQ(bars[0], std::vector<int>{7});
  EXPECT_EQ(bars[1], std::vector<int>{10});
  EXPECT_EQ(bars[4], std::vector<int>{19});
  EXPECT_EQ(bars[5], std::vector<int>{19});  // scrolled: the sixth lot on the last place
  // After the scroll the window shows lots 2 to 6 at rows 7, 10, 13, 16, 19.
  for (int j = 0; j < 5; ++j) {
    const int r = 7 + 3 * j;
    EXPECT_EQ(h.text(r, 2, 46), item_line(report.items[static_cast<size_t>(j + 1)]).substr(1));
    EXPECT_EQ(h.text(r + 1, 34, 8), "SECOND " + std::to_string(j + 1));
    // The third row of the last lot would be row 21, outside the item area, so a blank row is
    // checked for the first four lots only.
    if (r + 2 <= 20) {
      EXPECT_EQ(h.text(r + 2, 2, 78), std::string(78, ' '));
    }
  }
}

}  // namespace
}  // namespace qx

// Every file routine under every error class at every one of its file
// operations: one row per routine with the handling each class must get.
// The matrix prints what it covered.
#include <gtest/gtest.h>

#include <iostream>

#include "common/catalog_io.h"
#include "common/help_viewer.h"
#include "common/loader.h"
#include "common/portfolio_io.h"
#include "common/portfolio_list_io.h"
#include "common/report_output.h"
#include "menu/list_maintenance.h"
#include "menu/select_screen.h"
#include "menu/settings_screens.h"
#include "quotes/quote_catalog.h"
#include "quotes/quote_screen.h"
#include "reports/gathering.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"
#include "tests/screens/small_data.h"
#include "tests/support/fault_matrix.h"
#include "trade/catalog_update.h"

namespace qx::test {
namespace {

constexpr float kToday = 73088;  // MAR-29-93

// Short names keep each rule's set of error classes on one line. The rules below mostly split them
// into refusals such as k61, k67, k70 and k76, and the retryable pair k57 and k71.
constexpr DosError k24 = DosError::kPrinterTimeout, k25 = DosError::kPrinterFault,
                   k27 = DosError::kOutOfPaper, k53 = DosError::kFileNotFound,
                   k57 = DosError::kDeviceIo, k58 = DosError::kFileExists,
                   k61 = DosError::kDiskFull, k67 = DosError::kTooManyFiles,
                   k70 = DosError::kAccessDenied, k71 = DosError::kDiskNotReady,
                   k75 = DosError::kUnexpected, k76 = DosError::kPathNotFound;

// --- the handlings ----------------------------------------------------------------

constexpr std::string_view kNotReady = "Disk drive not ready.";
// Shared by the data file and setup file handlings and by trade_options; what differs between them
// is the hint on row 23 and the prompt.
constexpr std::string_view kWrongDisk = "Wrong disk in drive, or missing file.";
constexpr std::string_view kSystemDrive =
    "Insert the correct diskette in the system drive and close the door or latch.";
// Belongs to the setup file's handling alone, where it takes the place of the data diskette hint
// on row 23.
constexpr std::string_view kMakeSure = "Make sure you have inserted the correct diskette.";

// Disk not ready, then the continue-or-cancel prompt; Enter tries again.
constexpr Handling kNR{.code = "NR", .message = kNotReady, .prompt = Prompt::kContinueOrCancel,
                       .enter_retries = true};
// The same with the continue-or-return-to-DOS prompt.
constexpr Handling kNRdos{.code = "NR/dos", .message = kNotReady,
                          .prompt = Prompt::kContinueOrDos, .enter_retries = true};
// Disk not ready while writing: either key tries again.
constexpr Handling kNRtry{.code = "NR/try", .message = kNotReady, .prompt = Prompt::kTryAgain,
                          .enter_retries = true, .esc_retries = true};
// Wrong diskette, then the data diskette prompt.
constexpr Handling kWD{.code = "WD", .message = kWrongDisk, .row23 = kSystemDrive,
                       .prompt = Prompt::kContinueOrCancel, .enter_retries = true};
// The setup file's wrong diskette: the hint and continue-or-return-to-DOS.
constexpr Handling kWDdos{.code = "WD/dos", .message = kWrongDisk, .row23 = kMakeSure,
                          .prompt = Prompt::kContinueOrDos, .enter_retries = true};
// The routine carries on as if nothing had happened.
constexpr Handling kGoesOn{.code = "on", .completes = true};
// An error that counts as a file that is not there: the routine goes on
// without it (the undisturbed result need not follow).
constexpr Handling kSkips{.code = "skip"};

// The write protection, directory full and disk full messages in the master
// menu's wording (`terse` false) or the catalog and transaction programs'.
Handling write_protected(bool terse) {
  // The two wordings differ only in the hyphen of "write-protected", and the comparison depends on
  // it. Enter tries again once the diskette is changed; Esc is not marked as retrying.
  return {.code = "WP",
          .message = terse ? "Disk write protected-don't use original!"
                           : "Disk write-protected-don't use original!",
          .row23 = kSystemDrive,
          .prompt = Prompt::kContinueOrCancel,
          .enter_retries = true};
}
Handling disk_full(bool terse) {
  // No key is marked as retrying here: a full disk ends the routine and leads back to the menu,
  // unlike write protection, where the user can change the diskette and go on.
  return {.code = "DF",
          .message = terse ? "Data disk is full!" : "Data diskette is full!",
          .prompt = Prompt::kToMenu};
}
Handling directory_full(bool terse) {
  return {.code = "DD",
          .message = terse ? "Directory is full on data diskette!"
                           : "DOS directory is full on data diskette!",
          .prompt = Prompt::kToMenu};
}
// A message alone; the routine reports the file as missing.
Handling missing(std::string_view message) { return {.code = "MS", .message = message}; }

// The rules of a data file that is written: full disk and directory refuse,
// write protection asks for the diskette, a data directory that has gone for
// the right one, a drive not ready or a device error asks to try again
// (`writing_not_ready` while the records go out).
std::vector<Rule> write_rules(bool terse, const Handling& writing_not_ready,
                              std::string_view file = {}) {
  // The same class can need another handling at another step. For a catalog save, k71 while
  // opening gives kNR, where Esc cancels, but k71 while the records go out gives kNRtry, where Esc
  // tries again too. Routines that touch several files pass a name, so that these rules stay with
  // the one being written.
  return {
      {kOpening | kWriting, {k61}, disk_full(terse), file},
      {kOpening | kWriting, {k67}, directory_full(terse), file},
      {kOpening | kWriting, {k70}, write_protected(terse), file},
      {kOpening | kWriting, {k76}, kWD, file},
      {kOpening | kReading, {k57, k71}, kNR, file},
      {kWriting, {k57, k71}, writing_not_ready, file},
  };
}

// The rules of a data file that is only read: what stops the opening (a
// full disk or directory, no access, no data directory) means the file is
// not there (`missing`); a drive not ready or a device error asks to try
// again.
std::vector<Rule> read_rules(const Handling& missing) {
  // Inside this function the parameter hides the helper function missing. The rules name no file,
  // which suits the routines using them, since each reads a single one.
  return {
      {kOpening, {k61, k67, k70, k76}, missing},
      {kOpening | kReading, {k57, k71}, kNR},
  };
}

std::vector<Rule> operator+(std::vector<Rule> a, const std::vector<Rule>& b) {
  // The left operand's rules stay in front. The stamp and first-pass rows rely on this to put
  // their own opening rule ahead of the write_rules entries covering the same classes. The left
  // side is spelled out as a vector because a bare braced list cannot be an operand of +.
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// --- the files ----------------------------------------------------------------------

void use_setup(Runtime& rt, char letter = '@') {
  // The record keeps the length the running program gave it, and only the copy in memory is
  // replaced. Rows that call a routine directly need this, since no start-up has read a setup
  // record for them.
  rt.setup().assign(setup_bytes(letter, '0', "", rt.setup().length()));
}

void with_catalog(ScreenHarness& h) { h.write_file("CATALOG.POR", two_stock_catalog().bytes()); }
void with_list(ScreenHarness& h) {
  // The list is written together with both portfolio files, because deleting, renaming and report
  // gathering reach past the list to the files themselves.
  h.write_file("DIRECTRY.POR", two_portfolio_list().bytes());
  h.write_file("P1.POR", two_lot_portfolio().bytes());
  h.write_file("P2.POR", two_lot_portfolio("XON").bytes());
}
void with_everything(ScreenHarness& h) {
  // Report gathering reads the catalog as well as the list and its portfolios, so those rows need
  // both sets.
  with_catalog(h);
  with_list(h);
}

// The transaction program's catalog passes, as its start-up runs them.
CatalogReadOptions trade_options() {
  // With these options a catalog that cannot be opened leads to the diskette prompt and a retry.
  // Under the default options the same failure gives a message alone, which is why the two stamp
  // rows expect different handlings at opening.
  CatalogReadOptions opt;
  opt.defective = kCatalogUnusable;
  opt.missing = kWrongDisk;
  opt.ask_for_diskette = true;
  opt.convert = false;
  return opt;
}

// The buying and selling select screen over the list, read as it reads it.
template <typename F>
void on_select_screen(Runtime& rt, const std::function<void()>& arm, F command) {
  // The preparation runs in the order the screen needs: setup record, list header, list entries,
  // layout, then the first page. A failed read returns here before arm, so the command never
  // starts on half a list.
  use_setup(rt);
  PortfolioList list;
  ASSERT_EQ(read_list_header(rt, list), ListResult::kOk);
  ASSERT_EQ(read_list_entries(rt, list), ListResult::kOk);
  menu::PortfolioScreen screen(rt, list, menu::SelectMode::kTrading);
  screen.paint_layout();
  screen.show_list(1, 1);
  WritingLocks locks(rt);
  // Arming comes last, so the reads above are left undisturbed and only the file operations of the
  // command itself are put to the test.
  arm();
  command(screen, locks);
}

// A report small enough to read, for the printing rows.
struct TinySummary : SummaryReport {
  // Each line is written and then ended separately. With so few of them the matrix can fail the
  // printer at every step without the number of cases growing large.
  void header(ReportChannel& ch) override {
    ch.write_at(3, "SUMMARY OF TEST DATA");
    ch.end_line();
  }
  void lines(ReportChannel& ch) override {
    for (const char* l : {"FIRST LINE", "SECOND LINE", "THIRD LINE"}) {
      ch.write_at(3, l);
      ch.end_line();
    }
  }
  void totals(ReportChannel& ch) override {
    ch.write_at(3, "TOTAL");
    ch.number_at(20, "#####.##", 123.45);
    ch.end_line();
  }
  // Matches the column at which the header, lines and totals start.
  int rule_column() const override { return 3; }
  int rule_length() const override { return 30; }
};

struct TinyDetail : DetailReport {
  // Three items are enough for printing steps before, between and after items while the run stays
  // short.
  int size() const override { return 3; }
  char type_of(int) const override { return 'H'; }
  // The name is built from the item number, so the printed lines differ from each other and a lost
  // or repeated one can be told.
  NameField name_of(int item) const override { return {"ITEM " + std::to_string(item), "", true}; }
  void page_header(ReportChannel& ch) override {
    for (const char* l : {"DETAIL OF TEST DATA", "", "NAME", ""}) {
      ch.write_at(3, l);
      ch.end_line();
    }
  }
  void item(ReportChannel& ch, int item, int) override {
    write_name_field(ch, name_of(item));
    ch.end_line();
  }
  // Prints nothing of its own and returns true, so the printing steps of this report come from the
  // page header, the items and the printer's own output.
  bool closing(ReportPrinter&) override { return true; }
};

// --- the routines -----------------------------------------------------------------

std::vector<Routine> routines() {
  // Has neither message nor prompt: what is checked is that the program named in starts was
  // started.
  const Handling starts_qx3{.code = "QX3", .starts = "QX3"};
  const Handling no_help{.code = "NA", .message = "Help screen not available."};
  const Handling catalog_missing = missing(kCatalogMissing);
  // Same message as catalog_missing, but followed by the diskette prompt, where Enter tries again.
  // The quote program's catalog read uses this one.
  const Handling catalog_missing_asks{.code = "MS/disk", .message = kCatalogMissing,
                                      .row23 = kSystemDrive,
                                      .prompt = Prompt::kContinueOrCancel,
                                      .enter_retries = true};
  const Handling unreachable{.code = "UR",
                             .message = "Invalid disk drive / can't find sub-dir."};
  const Handling printer_fault{.code = "PF", .message = "Printer fault"};
  constexpr std::string_view kProgDisk =
      "Insert PROGRAM # 1  diskette and close the door or latch.";
  // Names the program diskette on row 23, not the data diskette, since the file looked for is a
  // program. The message carries the file name, so it fits only the row that starts QXSECUR3.
  const Handling prog_missing{.code = "PD", .message = "File QXSECUR3.EXE not found on prog.disk",
                              .row23 = kProgDisk, .prompt = Prompt::kContinueOrCancel,
                              .enter_retries = true};
  const Handling prog_not_ready{.code = "PD/nr", .message = kNotReady, .row23 = kProgDisk,
                                .prompt = Prompt::kContinueOrCancel, .enter_retries = true};
  const Handling presence_wrong_disk{.code = "WD", .message = kWrongDisk,
                                     .row23 = kSystemDrive,
                                     .prompt = Prompt::kContinueOrCancel, .enter_retries = true};
  // Differs from kNR in its row 23 hint: the presence check asks for the diskette even when the
  // drive is merely not ready.
  const Handling presence_not_ready{.code = "NR", .message = kNotReady, .row23 = kSystemDrive,
                                    .prompt = Prompt::kContinueOrCancel, .enter_retries = true};
  // A tagged portfolio file that cannot be read is skipped on Enter.
  auto portfolio_gone = [](std::string_view message) {
    // Enter is deliberately not marked as retrying: continuing here means going on without that
    // portfolio.
    return Handling{.code = "NF", .message = message, .prompt = Prompt::kContinueOrCancel};
  };
  const Handling gathering_abandoned{.code = "NR/menu", .message = kNotReady,
                                     .prompt = Prompt::kReportsToMenu};
  // The message appears while the file name is still being entered, so there is no separate
  // prompt; at_entry marks this, and Enter tries the name again.
  const Handling import_not_found{.code = "NF", .message = "File not found in specified directory.",
                                  .enter_retries = true, .at_entry = true};
  const Handling import_bad_path{.code = "UR",
                                 .message = "Invalid disk drive / can't find sub-dir.",
                                 .enter_retries = true, .at_entry = true};

  // The report programs: the list and the catalog must be there, a tagged
  // portfolio file may be missing; only a drive not ready is retried.
  auto gathering_rules = [&] {
    // The handling depends on both file and step. The list and the catalog are asked for again
    // when they cannot be opened, while a portfolio that cannot be opened may be skipped. A k71 on
    // P1.POR is retried at opening, but during reading it abandons the gathering and returns to
    // the master menu.
    return std::vector<Rule>{
        {kOpening, {k61, k67, k70, k76}, kWD, "DIRECTRY.POR"},
        {kOpening, {k61, k67, k70, k76}, kWD, "CATALOG.POR"},
        {kOpening | kReading, {k57, k71}, kNR, "DIRECTRY.POR"},
        {kOpening | kReading, {k57, k71}, kNR, "CATALOG.POR"},
        {kOpening, {k53, k61, k67, k70, k76},
         portfolio_gone("P1.POR not found in data directory"), "P1.POR"},
        {kOpening, {k53, k61, k67, k70, k76},
         portfolio_gone("P2.POR not found in data directory"), "P2.POR"},
        {kOpening, {k57, k71}, kNR, "P1.POR"},
        {kOpening, {k57, k71}, kNR, "P2.POR"},
        {kReading, {k57, k71}, gathering_abandoned, "P1.POR"},
        {kReading, {k57, k71}, gathering_abandoned, "P2.POR"},
    };
  };
  // Writing the list after a change of the buying and selling screen.
  const std::vector<Rule> list_write = write_rules(false, kNRtry, "DIRECTRY.POR");

  // In each row prepare lays out the files, and body brings the program to the point where the
  // routine is called. What stands before arm() must succeed undisturbed, hence the assertions
  // there; what follows it is under test. A step moved across that call changes which operations
  // are disturbed.
  return {
      {.name = "setup check",
       .program = ProgramId::kMenu,
       .prepare = [](ScreenHarness& h) { h.write_setup(setup_bytes('M')); },
       .body = [](Runtime& rt, auto& arm) {
         // No record is assigned beforehand, because reading the setup file is the very thing this
         // routine does.
         arm();
         setup_check(rt);
       },
       .rules = {{kOpening, {k61, k67, k70}, starts_qx3},
                 {kOpening | kReading | kWriting, {k57, k71}, kNRdos},
                 {kWriting, {k61, k67, k70}, kWDdos}}},
      {.name = "setup write",
       .program = ProgramId::kMenu,
       .prepare = [](ScreenHarness& h) { h.write_setup(setup_bytes('@')); },
       .body = [](Runtime& rt, auto& arm) {
         // The file holds "@" and the record in memory "M", so a write that did not happen can be
         // told from one that did.
         use_setup(rt, 'M');
         arm();
         setup_write(rt);
       },
       .rules = {{kOpening | kWriting, {k61, k67, k70}, kWDdos},
                 {kOpening | kWriting, {k57, k71}, kNRdos}}},
      {.name = "help viewer",
       .program = ProgramId::kMenu,
       .prepare = [](ScreenHarness& h) {
         h.write_file("QXMAIN3.HLP", "First line\r\nSecond line\r\nThird line\r\n");
       },
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         arm();
         // An access error counts like an absent help file and gives the same message, while a
         // drive not ready is retried. The Esc in the keys leaves the viewer once the text is up.
         show_help(rt, "QXMAIN3.HLP");
       },
       .keys = "{Esc}",
       .rules = {{kOpening, {k53, k70}, no_help}, {kOpening | kReading, {k57, k71}, kNR}}},
      {.name = "portfolio list, first pass",
       .program = ProgramId::kMenu,
       .prepare = with_list,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         PortfolioList list;
         arm();
         // This pass also writes to the list, which is why its rules include those for writing. A
         // refusal at opening is listed first and means that the list is missing.
         read_list_header(rt, list);
       },
       .rules = std::vector<Rule>{{kOpening, {k61, k67, k70, k76}, missing(kListMissing)}} +
                write_rules(false, kNR)},
      {.name = "portfolio list, second pass",
       .program = ProgramId::kMenu,
       .prepare = with_list,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         PortfolioList list;
         // The header pass is left out of this row, so the identity is set by hand before the
         // entries are read.
         list.disk_identity = 1234;
         arm();
         read_list_entries(rt, list);
       },
       .rules = read_rules(missing(kListMissing))},
      {.name = "portfolio list, write",
       .program = ProgramId::kMenu,
       .prepare = with_list,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         PortfolioList list;
         list.disk_identity = 1234;
         ASSERT_EQ(read_list_entries(rt, list), ListResult::kOk);
         // The tag is changed after a complete read and before arming, so the list written differs
         // from the one on disk.
         list.set_tag(2, ' ');
         arm();
         write_list(rt, list);
       },
       .rules = list_write},
      {.name = "catalog stamp",
       .program = ProgramId::kCatalog,
       .prepare = with_catalog,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         Catalog cat;
         arm();
         // Stamping rewrites the catalog, so it can fail while writing as well as while opening.
         // Refusals at opening come first in its rules and report the catalog as missing.
         stamp_catalog(rt, cat);
       },
       .rules = std::vector<Rule>{{kOpening, {k61, k67, k70, k76}, catalog_missing}} +
                write_rules(true, kNR)},
      {.name = "catalog stamp, transaction program",
       .program = ProgramId::kTrade,
       .prepare = with_catalog,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         Catalog cat;
         arm();
         // The routine is the same as in the row before; only the options differ, and with them
         // the handling of a catalog that cannot be opened.
         stamp_catalog(rt, cat, trade_options());
       },
       .rules = std::vector<Rule>{{kOpening, {k61, k67, k70, k76}, kWD}} +
                write_rules(true, kNR)},
      {.name = "catalog load",
       .program = ProgramId::kCatalog,
       .prepare = with_catalog,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         Catalog cat;
         // Loading follows stamping in the program. As the stamp pass is not run here, the catalog
         // gets its stamp by hand.
         cat.stamp = 1234;
         arm();
         load_catalog(rt, cat);
       },
       .rules = read_rules(catalog_missing)},
      {.name = "catalog save",
       .program = ProgramId::kCatalog,
       .prepare = with_catalog,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         Catalog cat;
         // A save recognizes its own catalog by the stamp, as the register's exit tests show, so
         // this row goes through the real stamp and load passes before it changes a price.
         ASSERT_EQ(stamp_catalog(rt, cat), CatalogResult::kOk);
         ASSERT_EQ(load_catalog(rt, cat), CatalogResult::kOk);
         cat.entry(2).set_ending_price(62.5);
         // The flag has to be set along with the price: an unchanged catalog gets its header saved
         // but not its entries, which would leave the record writes untested.
         cat.changed = true;
         arm();
         save_catalog(rt, cat, kToday);
       },
       .rules = write_rules(true, kNRtry)},
      {.name = "catalog create",
       .program = ProgramId::kCatalog,
       .prepare = [](ScreenHarness&) {},
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         Catalog cat;
         arm();
         // prepare leaves the directory empty, so the routine makes the file from nothing and its
         // steps are the opening and the writing.
         create_catalog(rt, cat, kToday);
       },
       .rules = write_rules(true, kNRtry)},
      {.name = "portfolio read",
       .program = ProgramId::kTrade,
       .prepare = with_list,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         const Catalog cat;
         Portfolio p;
         arm();
         // An empty catalog is passed, so this row deals with the portfolio file alone and no
         // catalog file is needed on disk.
         read_portfolio(rt, "P1.POR", cat, p);
       },
       .rules = read_rules(missing(kPortfolioMissing))},
      {.name = "portfolio write",
       .program = ProgramId::kTrade,
       .prepare = with_list,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         const Catalog cat;
         Portfolio p;
         ASSERT_EQ(read_portfolio(rt, "P1.POR", cat, p), PortfolioRead::kOk);
         // The cost is changed and the portfolio flagged before arming, so there is an edit to
         // write out. Unlike the catalog save, a drive not ready during the writing can still be
         // cancelled with Esc here.
         p.lot(1).set_cost(1100);
         p.changed = true;
         arm();
         write_portfolio(rt, "P1.POR", p, kToday);
       },
       .rules = write_rules(true, kNR)},
      {.name = "portfolio create",
       .program = ProgramId::kTrade,
       .prepare = [](ScreenHarness&) {},
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         Portfolio p;
         arm();
         // NEW.POR is absent beforehand, since prepare writes nothing.
         create_portfolio(rt, "NEW.POR", p, kToday);
       },
       .rules = write_rules(true, kNR)},
      {.name = "start program (presence test)",
       .program = ProgramId::kMenu,
       .prepare = [](ScreenHarness& h) {
         h.write_setup(setup_bytes('@'));
         // The program has to be present, or an undisturbed run would already end at the program
         // diskette prompt.
         h.add_program("QXSECUR3");
       },
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt, 'A');
         arm();
         // Starting a program touches two files: it looks for the program and then writes the
         // setup record. The rules are therefore tied to names, and only failures on the setup
         // file offer the return to DOS.
         start_program(rt, "QXSECUR3.EXE", 1);
       },
       .rules = {{kOpening, {k61, k67, k70}, prog_missing, "QXSECUR3"},
                 {kOpening, {k57, k71}, prog_not_ready, "QXSECUR3"},
                 {kOpening | kWriting, {k61, k67, k70}, kWDdos, "QXSETUP3.CTL"},
                 {kOpening | kWriting, {k57, k71}, kNRdos, "QXSETUP3.CTL"}}},
      {.name = "master menu: add portfolio",
       .program = ProgramId::kMenu,
       .prepare = with_list,
       .body = [](Runtime& rt, auto& arm) {
         // The wrapper drops the locks, which add_portfolio does not take; delete_portfolio and
         // rename_portfolio accept both arguments and are passed directly.
         on_select_screen(rt, arm, [](auto& screen, auto&) { menu::add_portfolio(screen); });
       },
       .keys = "NEWP{Enter}{Enter}",
       .rules = std::vector<Rule>{{kOpening, {k61, k67, k70, k76}, kGoesOn, "NEWP.POR"},
                                  {kOpening, {k57, k71}, kNR, "NEWP.POR"}} +
                list_write},
      {.name = "master menu: delete portfolio",
       .program = ProgramId::kMenu,
       .prepare = with_list,
       .body = [](Runtime& rt, auto& arm) {
         // A portfolio file that is already gone does not stop the deletion: k53 and k76 are
         // passed over. Write protection and a drive not ready do stop it, because the file is
         // still there.
         on_select_screen(rt, arm, menu::delete_portfolio);
       },
       .keys = "AY",
       .rules = std::vector<Rule>{{kDeleting, {k53, k76}, kSkips},
                                  {kDeleting, {k57, k71}, kNR},
                                  {kDeleting, {k70}, write_protected(false)}} +
                list_write},
      {.name = "master menu: rename portfolio",
       .program = ProgramId::kMenu,
       .prepare = with_list,
       .body = [](Runtime& rt, auto& arm) {
         // Three kinds of steps follow one another here: writing the note, linking the new name
         // and removing what is no longer needed. Failures of the first two can stop the rename,
         // whereas a failed removal lets it go on.
         on_select_screen(rt, arm, menu::rename_portfolio);
       },
       .keys = "NEWP{Enter}",
       // The note of the rename is written as the list is; what cannot be
       // removed afterwards (the old name, the note), whatever the class, is
       // left to the next opening of the list.
       .rules = std::vector<Rule>{{kLinking, {k53, k58, k76}, kSkips},
                                  {kLinking, {k57, k71}, kNR},
                                  {kLinking, {k70}, write_protected(false)},
                                  {kDeleting, {k53, k57, k58, k61, k67, k70, k71, k75, k76},
                                   kSkips, "P1.POR"},
                                  {kDeleting, {k53, k57, k58, k61, k67, k70, k71, k75, k76},
                                   kGoesOn, ".QX3RENAME"}} +
                write_rules(false, kNRtry, ".QX3RENAME") + list_write},
      {.name = "master menu: catalog presence check",
       .program = ProgramId::kMenu,
       .prepare = with_catalog,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         arm();
         // A device error is split by step: at opening it means an unreachable directory, but once
         // the file is open it is treated like a drive not ready and can be retried.
         menu::catalog_presence_check(rt, "");
       },
       .rules = {{kOpening, {k61, k67, k70}, presence_wrong_disk},
                 {kOpening | kReading, {k71}, presence_not_ready},
                 {kOpening, {k57, k76}, unreachable},
                 {kReading, {k57}, presence_not_ready}},
       .unnamed = k53},
      {.name = "transaction program: catalog update",
       .program = ProgramId::kTrade,
       .prepare = with_catalog,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         Catalog cat;
         ASSERT_EQ(stamp_catalog(rt, cat, trade_options()), CatalogResult::kOk);
         ASSERT_EQ(load_catalog(rt, cat, trade_options()), CatalogResult::kOk);
         // The copy keeps the catalog as it was loaded. Entry 1 is changed only afterwards, so the
         // two differ by one price when update_catalog receives them.
         Catalog written = cat;
         cat.entry(1).set_ending_price(105);
         cat.changed = true;
         arm();
         trade::update_catalog(rt, cat, written);
       },
       .rules = write_rules(true, kNR)},
      {.name = "quote program: catalog read",
       .program = ProgramId::kQuotes,
       .prepare = with_catalog,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         quotes::QuoteCatalog q;
         arm();
         // The quote program cannot go on without a catalog, so a refused opening leads to the
         // diskette prompt instead of the message alone.
         quotes::read_catalog_for_quotes(rt, q);
       },
       .rules = read_rules(catalog_missing_asks)},
      {.name = "quote program: catalog update",
       .program = ProgramId::kQuotes,
       .prepare = with_catalog,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         quotes::QuoteCatalog q;
         ASSERT_TRUE(quotes::read_catalog_for_quotes(rt, q));
         // Guards the access to table[0] below, which would be undefined on an empty table.
         ASSERT_FALSE(q.table.empty());
         q.table[0].current = 42;
         // This is the serial of 29 March 1993, the same day as kToday.
         q.ending_report_date = 73088;
         arm();
         quotes::update_catalog(rt, q);
       },
       // The quote program has no full-disk or write-protection message of
       // its own: whatever stops the write means the wrong diskette.
       .rules = {{kOpening | kWriting, {k61, k67, k70, k76}, kWD},
                 {kOpening | kReading | kWriting, {k57, k71}, kNR}}},
      {.name = "quote program: import",
       .program = ProgramId::kQuotes,
       .prepare = [](ScreenHarness& h) {
         // This row runs the whole quote program, so the setup record has to exist as a file; the
         // other quote rows assign it in memory.
         h.write_setup(setup_bytes('M', '0', "", 232));
         with_catalog(h);
         h.add_program("QXMAIN3");
         h.write_file("QUOTES.TXT", "IBM 101\r\nXON 61\r\n");
       },
       .body = [](Runtime& rt, auto& arm) {
         // Arming stands before the entire run, but only_file confines the errors to QUOTES.TXT,
         // so the program's setup and catalog operations go undisturbed.
         arm();
         quotes::run(rt);
       },
       .keys = "ITC{Enter}QUOTES.TXT{Enter}{Enter}",
       .rules = {{kOpening, {k53}, import_not_found},
                 {kOpening, {k70, k75, k76}, import_bad_path},
                 {kOpening | kReading, {k57, k71}, kNR}},
       .unnamed = k58,
       .only_file = "QUOTES.TXT"},
      {.name = "report gathering, market value program",
       .program = ProgramId::kWorth,
       .prepare = with_everything,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         reports::WorthData data;
         arm();
         // Gathering passes through the list, the catalog and both portfolios, so an error is
         // judged by the file it hits as well as by its step.
         reports::gather_worth(rt, data, nullptr);
       },
       .rules = gathering_rules()},
      {.name = "report gathering, gain/loss program",
       .program = ProgramId::kGains,
       .prepare = with_everything,
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         reports::GainsData data;
         arm();
         // Shares gathering_rules with the market value row; a change to the handling in one
         // program alone would need separate rules.
         reports::gather_gains(rt, data, nullptr);
       },
       .rules = gathering_rules()},
      {.name = "printing a summary",
       .program = ProgramId::kWorth,
       .prepare = [](ScreenHarness&) {},
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         // The printer works through this channel and holds on to neither the report nor the setup
         // record, so both are prepared before arming.
         ReportChannel ch(rt);
         ReportPrinter printer(rt, ch);
         TinySummary report;
         arm();
         printer.print_summary(report);
       },
       .keys = "{Enter}Y",
       .rules = {{kPrinting, {k24, k25, k27}, printer_fault}},
       .unnamed = k57,
       .printer = true},
      {.name = "printing a detail report",
       .program = ProgramId::kGains,
       .prepare = [](ScreenHarness&) {},
       .body = [](Runtime& rt, auto& arm) {
         use_setup(rt);
         ReportChannel ch(rt);
         // The detail report is printed from its viewer, so the channel starts on the screen. That
         // gives the check after printing something to return to.
         ch.open_screen();
         ReportPrinter printer(rt, ch);
         TinyDetail report;
         arm();
         printer.print_detail(report);
         // After a fault the report goes back to its viewer, on the screen.
         ASSERT_TRUE(ch.on_screen());
       },
       .keys = "N",
       .rules = {{kPrinting, {k24, k25, k27}, printer_fault}},
       .unnamed = k57,
       .printer = true},
  };
}

TEST(FaultMatrix, EveryClassAtEveryStepOfEveryFileRoutine) {
  std::ostringstream table;
  // The codes explained here are those in the code fields of the handlings above. A handling with
  // a new code needs its entry in this legend, or the printed table cannot be read.
  table << "\nFault matrix: each error class injected at each step of each file routine.\n"
           "Handlings: NR disk not ready, continue or cancel; NR/dos the same, continue or "
           "return to DOS;\n  NR/try the same, either key tries again; NR/menu the same, "
           "back to the master menu;\n  WD wrong diskette and the data diskette prompt; WD/dos "
           "the setup file's; WP write-protected\n  and the data diskette prompt; DF, DD disk or "
           "directory full and back to the menu;\n  MS missing-file message; MS/disk the same "
           "with the data diskette prompt; NA help not\n  available; NF not found (skipped or "
           "entry resumes); UR unreachable directory; PD,\n  PD/nr program diskette prompts; "
           "QX3 startup program started; PF printer fault;\n  on, skip the routine goes on; AB "
           "abnormal-end screen.\n";
  int cases = 0;
  for (const Routine& r : routines()) {
    const MatrixResult result = run_fault_matrix(r);
    // Failures are added without stopping the test, so the remaining routines still run and the
    // table is printed in full.
    for (const std::string& f : result.failures) ADD_FAILURE() << f;
    // A row without cases would pass without testing anything, for example when its body returns
    // before arming or its routine reaches no file operation.
    EXPECT_GT(result.cases, 0) << r.name;
    cases += result.cases;
    table << coverage_line(r, result) << "\n";
  }
  table << cases << " cases.\n";
  // Printed once at the end, so that the output of the routines does not break up the table.
  std::cout << table.str();
  ::testing::Test::RecordProperty("fault_matrix_cases", cases);
}

}  // namespace
}  // namespace qx::test

#include "menu/master_menu.h"

#include <optional>
#include <string>

#include "common/help_viewer.h"
#include "common/loader.h"
#include "common/portfolio_list_io.h"
#include "common/session_locks.h"
#include "menu/select_screen.h"
#include "menu/settings_screens.h"

namespace qx::menu {

namespace {
// Two characters for each command, in the order of the enum below: "vV" is the third pair and
// gives kVideo, 3. A new command needs its pair and its enumerator at the same position.
constexpr std::string_view kCommands = "qQhHvVfFpPaAeEmMgGbB";
enum Command { kQuit = 1, kHelp, kVideo, kFormat, kPath, kAdd, kEnter, kMarket, kGains, kBuy };
}  // namespace

void run(Runtime& rt) {
  MasterMenu menu(rt);
  menu.start_up();
  menu.main_loop();
}

void MasterMenu::start_up() {
  con_.mark_message_clear();
  con_.clear_key();
  setup_check(rt_);
  // This program writes the portfolio list: what killed writes of it left
  // goes.
  rt_.files().remove_leftovers(portfolio_list_path(rt_.setup()));
  con_.apply_scheme(rt_.setup());
}

// Has no exit of its own: the program ends inside quit or start.
void MasterMenu::main_loop() {
  for (;;) {
    paint_menu();
    status_area();
  }
}

void MasterMenu::paint_menu() {
  con_.clear_screen();
  con_.frame(3, 20, 6, 75);
  con_.divider(5, 6, 75);
  con_.divider(10, 6, 75);
  con_.divider(14, 6, 75);
  struct Item {
    int row, col;
    std::string_view key, text;
  };
  con_.put(4, 27, "MASTER MENU SCREEN - QX3.00");
  con_.put(6, 27, "FILE MAINTENANCE FUNCTIONS:", Role::kHighlight);
  con_.put(11, 32, "REPORT FUNCTIONS:", Role::kHighlight);
  con_.put(15, 32, "OTHER FUNCTIONS:", Role::kHighlight);
  static constexpr Item kItems[] = {
      {7, 18, "A", " = ADD, delete or change security information"},
      {8, 18, "B", " = BUY (or sell) securities, in any portfolio"},
      {9, 18, "E", " = ENTER or import price quotes, for any date"},
      {12, 8, "M", " = MARKET value and total return  by security as of current date*"},
      {13, 8, "G", " = GAINS/LOSSES on all securities by tax lot (between two dates)*"},
      {16, 18, "P", " = PATH (DOS directory), for portfolio files"},
      {17, 18, "V", " = set VIDEO color schemes for text displays"},
      {18, 18, "F", " = FORMAT dates for all inputs and reporting"},
      {19, 18, "H", " = HELP"},
  };
  for (const Item& item : kItems) {
    con_.put(item.row, item.col, item.key, Role::kHighlight);
    con_.print(item.text);
  }
  con_.put(19, 34, "Esc", Role::kHighlight);
  con_.print(" or ");
  con_.print("Q", Role::kHighlight);
  con_.print(" = QUIT/return to DOS");
}

void MasterMenu::status_area() {
  for (;;) {
    SetupRecord& setup = rt_.setup();
    if (!setup.data_dir_usable()) {
      con_.show_message(kDirectoryNotSpecified);
      data_directory_entry(rt_);
      con_.clear_row(21);
      continue;
    }
    // First run after the startup program: the directory must be reachable.
    // The letter stays until a program is started, so this is checked again
    // each time; it comes before the rows are written so that a diskette
    // prompt leaves nothing behind on them.
    if (setup.handover() == 'I') {
      const PresenceCheck check = catalog_presence_check(rt_, setup.data_directory());
      if (check.result == CatalogPresence::kUnreachable) {
        data_directory_entry(rt_);
        con_.clear_row(21);
        continue;
      }
    }
    // Prompts of the commands may have left text on these rows.
    con_.prompt(23, 7, "The active directory for portfolio files is ");
    if (setup.data_dir_default()) {
      con_.print("the default directory.", Role::kHighlight);
    } else {
      con_.print(setup.data_directory(), Role::kHighlight);
      con_.print(".");
    }
    con_.prompt(21, 7, "These report dates are changed after entering current price quotes.*");
    con_.prompt(22, 7, "To see the list of portfolios - or to add a new portfolio - type B.");
    con_.prompt(24, 7, "Press appropriate key for required function:");

    int command = 0;
    while (command == 0) {
      con_.show_cursor_at(24, 51);
      con_.fresh_read();
      if (con_.esc()) {
        command = kQuit;
        break;
      }
      command = Console::pair_number(con_.lookup(kCommands));
      if (command == 0) con_.show_message(Console::kWrongKey);
    }
    if (dispatch(command)) return;
  }
}

// Returns whether the menu must be painted again, which for some commands depends on how far they
// got.
bool MasterMenu::dispatch(int command) {
  switch (command) {
    case kQuit: return quit();
    case kHelp: return help();
    case kVideo:
      color_scheme_screen(rt_);
      // Applied before returning, so that the repaint already uses the new colors.
      con_.apply_scheme(rt_.setup());
      return true;
    case kFormat:
      date_format_screen(rt_);
      return true;
    case kPath: return change_directory();
    case kAdd: return start("QXSECUR3.EXE", 'A', 1);
    case kEnter: return start("QXPRICE3.EXE", 'M', 1);
    case kMarket: return prepare_report("QXWORTH3.EXE");
    case kGains: return prepare_report("QXGAINS3.EXE");
    case kBuy: {
      // A new list each time, so changes made to the list file since the last visit are seen.
      PortfolioList list;
      return select_for_trading(rt_, list) == TradingEnd::kPaintMenu;
    }
    default: return false;
  }
}

// Leads on to the catalog program only if the directory changed, is not the default one and holds
// no securities. A changed directory with 5 securities just returns to the status rows.
bool MasterMenu::change_directory() {
  con_.clear_row(21);
  const DirectoryEntry entry = data_directory_entry(rt_);
  con_.clear_row(21);
  // A new directory without securities: straight on to the catalog program.
  if (!entry.changed || entry.catalog_count > 0 || rt_.setup().data_dir_default()) return false;
  return start("QXSECUR3.EXE", 'A', 1);
}

bool MasterMenu::prepare_report(std::string_view exe_name) {
  PortfolioList list;
  // The list's stamp lock, taken by its first pass, is held until the tags
  // are written.
  const StampLockScope stamp(rt_, portfolio_list_path(rt_.setup()));
  std::optional<PortfolioList> chosen;
  int cursor = 0;
  for (;;) {
    const ReportSelection selection = select_for_reports(rt_, list, chosen ? &*chosen : nullptr);
    if (!selection.chosen) return selection.shown;
    cursor = selection.cursor;
    const TagsWrite written = write_tags(rt_, list, cursor);
    if (written == TagsWrite::kWritten) break;
    if (written == TagsWrite::kFailed) return true;
    // Cancelled while another session held the list: back to the screen
    // with the tags chosen.
    chosen = list;
  }
  if (!security_type_screen(rt_)) return true;
  store_tagged_names(rt_.setup(), list, cursor);
  return start(exe_name, 'R', 2);
}

bool MasterMenu::quit() {
  con_.clear_row(21);
  con_.prompt(22, 18, "Do you want to QUIT now");
  const bool yes = con_.yes_no();
  con_.clear_row(21);
  if (yes && !con_.esc()) con_.quit_to_dos();
  return false;
}

bool MasterMenu::help() {
  con_.clear_row(21);
  return show_help(rt_, "QXMAIN3.HLP");
}

// The letter must be in the setup record before the start, since a successful start does not
// return.
bool MasterMenu::start(std::string_view exe_name, char letter, int diskette) {
  con_.clear_row(21);
  rt_.setup().set_handover(letter);
  start_program(rt_, exe_name, diskette);
  // Only a cancelled start comes back here.
  rt_.setup().set_handover('@');
  con_.set_esc(false);
  return true;
}

}  // namespace qx::menu

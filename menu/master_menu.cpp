#include "menu/master_menu.h"

#include <string>

#include "common/help_viewer.h"
#include "common/loader.h"

namespace qx::menu {

namespace {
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
  con_.apply_scheme(rt_.setup());
}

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
    const SetupRecord& setup = rt_.setup();
    if (!setup.data_dir_usable()) {
      // The data directory entry comes with the settings screens; until then
      // the menu only reports the missing directory.
      con_.show_message("Drive or sub-directory not specified.");
    }
    con_.put(23, 7, "The active directory for portfolio files is ");
    if (setup.data_dir_default() || !setup.data_dir_usable()) {
      con_.print("the default directory.", Role::kHighlight);
    } else {
      con_.print(setup.data_directory(), Role::kHighlight);
      con_.print(".");
    }
    con_.put(21, 7, "These report dates are changed");
    con_.print(" after entering current price quotes.*");
    con_.put(22, 7, "To see the list of portfolios ");
    con_.print("- or to add a new portfolio - type B.");
    con_.put(24, 7, "Press appropriate key for required function:");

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

bool MasterMenu::dispatch(int command) {
  switch (command) {
    case kQuit: return quit();
    case kHelp: return help();
    case kAdd: return start("QXSECUR3.EXE", 'A', 1);
    case kEnter: return start("QXPRICE3.EXE", 'M', 1);
    default:
      // V, F, P, M, G and B open the select and settings screens, which come
      // with their own module; until then the key is accepted and ignored.
      return false;
  }
}

bool MasterMenu::quit() {
  con_.clear_row(21);
  con_.locate(22, 18);
  con_.print("Do you want to QUIT now");
  const bool yes = con_.yes_no();
  con_.clear_row(21);
  if (yes && !con_.esc()) con_.quit_to_dos();
  return false;
}

bool MasterMenu::help() {
  con_.clear_row(21);
  return show_help(rt_, "QXMAIN3.HLP");
}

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

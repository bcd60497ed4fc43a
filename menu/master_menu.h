#pragma once
// The master menu program: start-up, the menu screen with its status area,
// and the dispatch of its one-letter commands.
#include "common/runtime.h"

namespace qx::menu {

// Program entry: setup check, color scheme, menu; leaves by quitting to DOS
// or by starting another program.
void run(Runtime& rt);

class MasterMenu {
 public:
  explicit MasterMenu(Runtime& rt) : rt_(rt), con_(rt.console()) {}

  void start_up();
  // Paints the whole menu, then runs the status area and its key loop until
  // a command leaves the program.
  void main_loop();

  void paint_menu();
  // Rows 21 to 24 and the key loop; returns when a command needs the whole
  // menu painted again.
  void status_area();

 private:
  // One command; returns true when the whole menu must be painted again.
  bool dispatch(int command);
  bool quit();
  bool help();
  bool start(std::string_view exe_name, char letter, int diskette);
  bool change_directory();
  // M and G: the report select screen, the list written with the new tags,
  // the security types, then the report program.
  bool prepare_report(std::string_view exe_name);

  Runtime& rt_;
  Console& con_;
};

}  // namespace qx::menu

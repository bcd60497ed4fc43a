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
  // Rows 21 to 24; returns false when it had to repaint the whole menu.
  void status_area();

 private:
  // One command; returns true when the whole menu must be painted again.
  bool dispatch(int command);
  bool quit();
  bool help();
  bool start(std::string_view exe_name, char letter, int diskette);

  Runtime& rt_;
  Console& con_;
};

}  // namespace qx::menu

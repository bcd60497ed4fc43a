/*
 * Shows the security types as a grid in the prompt area and moves a bar over it until the user
 * decides. The whole grid is drawn at the start and again after a help request, while an arrow key
 * redraws just the two cells it affects. Enter returns the type under the bar.
 */
#include "catalog/type_choice.h"

#include <string>

#include "catalog/register_screen.h"
#include "common/help_viewer.h"

namespace qx::catalog {

namespace {

// The cell of a type: a blank, the 12-character name and a blank, five to a row.
void draw_type(Console& con, int type, Role role) {
  // Type 8 gives k = 7, so row 21, column 34.
  const int k = type - 1;
  con.put(20 + k / 5, 2 + 16 * (k % 5), " " + std::string(security_type_name(type)) + " ", role);
}

void draw_choice(RegisterScreen& reg, int type) {
  Console& con = reg.console();
  reg.clear_prompt_area();
  con.prompt(19, 1, {" Use the  ", std::string{box::kArrowLeft, ' ', box::kArrowRight},
                     "  keys to select security type, then press ", "Enter", " (or ", "H",
                     " for Help):"});
  // These cells are 16 wide and touch; the bar covers the inner 14 columns.
  for (int t = 1; t <= kSecurityTypes; ++t)
    con.put(20 + (t - 1) / 5, 1 + 16 * ((t - 1) % 5),
            "  " + std::string(security_type_name(t)) + "  ");
  draw_type(con, type, Role::kInput);
}

}  // namespace

int choose_security_type(RegisterScreen& reg) {
  Console& con = reg.console();
  int type = 8;  // common stock
  draw_choice(reg, type);
  for (;;) {
    con.show_cursor_at(19, 79);
    const Key key = con.fresh_read();
    if (con.esc()) return 0;
    const bool left = key == Key::scan(scan::kLeft) || key == Key::ch('4');
    const bool right = key == Key::scan(scan::kRight) || key == Key::ch('6');
    if (left || right) {
      // Must come before type changes, or the old cell would keep the bar's colors.
      draw_type(con, type, Role::kNormal);
      if (left)
        type = type == 1 ? kSecurityTypes : type - 1;
      else
        type = type == kSecurityTypes ? 1 : type + 1;
      draw_type(con, type, Role::kInput);
    } else if (key.first == kEnterCode) {
      return type;
    } else if (key.first == 'h' || key.first == 'H') {
      if (show_help(reg.runtime(), "QXSTYPE3.HLP")) {
        reg.full_draw();
        reg.draw_legend();
      }
      // Needed even when show_help returns false; the current type stays selected.
      draw_choice(reg, type);
    } else {
      con.show_message(Console::kWrongKey);
    }
  }
}

}  // namespace qx::catalog

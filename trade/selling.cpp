/*
 * Conducts the sale dialogue of the register, from the checks on the selected lot to the repaint
 * afterwards. The allocation is asked first because it decides how many units are on offer, and
 * the date follows the quantity because both settle which purchase date it is checked against. The
 * portfolio stays as it was until sell() gets the complete Sale, so a cancel at an earlier
 * question only asks for the legend back. The outcome of sell() then decides how much of the
 * window is redrawn.
 */
#include "trade/selling.h"

#include <algorithm>
#include <optional>
#include <string>

#include "common/dates.h"
#include "common/help_viewer.h"
#include "common/line_layout.h"
#include "common/number_picture.h"
#include "common/numeric_entry.h"
#include "trade/lot_math.h"
#include "trade/sell_allocation.h"

namespace qx::trade {

namespace {

void show_menu(Console& con) {
  con.prompt(19, 1, " How do you want to allocate the shares you are selling??");
  con.prompt(20, 1, {" ", "S", "=Selected purchase lot only (all or part)    ", "L",
                     "=Last -in, first-out"});
  con.prompt(21, 1, {" ", "E", "=Entire holdings of the selected security    ", "F",
                     "=First-in, first-out"});
  con.prompt(22, 1, {"   (press the ", "Esc", " key to cancel)               ", "H",
                     "=Help screen display"});
}

// The allocation menu and its help; nothing when the user cancels.
std::optional<Allocation> ask_allocation(TradeSession& s) {
  Console& con = s.con;
  // The pairs stand in the same order as kChoices and the letters of "SELF", with help as the
  // fifth. Typing "l" finds the third pair, so choice - 1 is 2, which gives the letter L and
  // kLifo. A new method has to go into all three at the same place.
  constexpr std::string_view kKeys = "sSeElLfFhH";
  constexpr Allocation kChoices[] = {Allocation::kSelected, Allocation::kEntire,
                                     Allocation::kLifo, Allocation::kFifo};
  show_menu(con);
  for (;;) {
    con.show_cursor_at(19, 58);
    con.fresh_read();
    if (con.esc()) return std::nullopt;
    const int choice = Console::pair_number(con.lookup(kKeys));
    if (choice == 0) {
      con.show_message(Console::kWrongKey);
      continue;
    }
    if (choice == 5) {
      s.screen.hide_bar();
      con.clear_row(19);
      // A full repaint puts the legend back on the rows the menu uses, so they are blanked and the
      // menu is drawn again before the next key.
      if (show_help(s.rt, "QXSALES3.HLP")) s.screen.paint_all();
      s.screen.show_bar();
      s.screen.clear_prompt_rows();
      show_menu(con);
      continue;
    }
    const char letter = "SELF"[choice - 1];
    con.put(19, 58, std::string{' ', letter, ' '}, Role::kInput);
    return kChoices[choice - 1];
  }
}

}  // namespace

Redraw sell_command(TradeSession& s) {
  Console& con = s.con;
  Portfolio& p = s.portfolio;
  RegisterScreen& screen = s.screen;
  if (p.count() == 0) {
    con.show_message(kEmptyPortfolio);
    return Redraw::kNothing;
  }
  const int selected = screen.selected();
  const Lot& lot = p.lot(selected);
  if (lot.symbol() == std::string(7, ' ') || lot.type() <= 3) {
    con.show_message(kCantSellType);
    return Redraw::kNothing;
  }
  const SecurityLots lots = security_lots(p, selected);
  if (!lot.is_open() || open_lot_count(p, lots) == 0) {
    con.show_message(kOnlyOpenLot);
    return Redraw::kNothing;
  }

  screen.clear_prompt_rows();
  Allocation method = Allocation::kSelected;
  // With a single open lot the methods would all take the same units, so the menu is skipped and
  // kSelected stands.
  if (open_lot_count(p, lots) > 1) {
    const std::optional<Allocation> chosen = ask_allocation(s);
    if (!chosen) return Redraw::kLegend;
    method = *chosen;
  }

  const Holding have = holding(p, s.catalog, selected, method);
  con.prompt(20, 2, "Enter the # of shares (or other units) you want to sell:");
  con.clear_row(21);
  if (method == Allocation::kLifo || method == Allocation::kFifo) {
    // Figures wider than their pictures lengthen the line, which ends with the row.
    ScreenLine(con, 21, 80).put(1, " (You now own" + format_picture("######.###", have.units) +
                                       " shares with a total cost of" +
                                       format_picture("########.##", have.cost) + ").");
  }
  // The whole holding is the default: kEntire skips the question, and Enter alone keeps this value
  // and shows it in the field.
  double quantity = have.units;
  if (method != Allocation::kEntire) {
    con.locate(20, 58);
    const NumericResult<double> q = numeric_entry_double(s.rt, 0, have.units, true);
    if (q.esc) return Redraw::kLegend;
    if (q.length == 0) {
      ScreenLine(con, 20, 80, 58).put(58, format_picture("######.### ", have.units), Role::kInput);
    } else {
      quantity = truncate_thousandths(q.value);
      // An entry such as 0.0004 has no thousandths left after truncation and ends the command like
      // a cancel.
      if (quantity < 0.001) return Redraw::kLegend;
    }
  }

  float date = 0;
  for (;;) {
    con.prompt(21, 2, "Please enter the date of sale");
    const DateResult d = date_entry(s.rt);
    con.clear_row(24);  // the example line of the date entry
    if (!d.entered()) return Redraw::kLegend;
    const int k = check_lot(p, s.catalog, selected, method, quantity, have.units);
    // A sale on the day of purchase passes. An earlier date shows the message and asks again,
    // until a date fits or the entry is left empty.
    if (p.lot(k).purchase_date() <= d.serial) {
      date = d.serial;
      break;
    }
    con.show_message(kSaleBeforePurchase);
  }

  con.prompt(22, 2, "Enter the net proceeds of sale  (after any commissions):");
  const NumericResult<double> v = numeric_entry_double(s.rt, 0, 999999.99, true);
  if (!v.entered()) return Redraw::kLegend;

  const Sale sale{quantity, date, round_cents(v.value)};
  const SaleOutcome out = sell(p, s.catalog, selected, method, have.units, sale);
  if (out.refused_full) {
    con.show_message(kCantBreakUp);
    return Redraw::kLegend;
  }
  if (out.remainder > 0) {
    // The open remainder is selected, as near its type's first lot as an
    // 11-line window allows.
    screen.selector().set_count(p.count());
    // With the remainder at lot 30 and its type starting at lot 5, the top is max(5, 21) = 21 and
    // the window shows lots 21 to 31. With the type starting at lot 25, the top is 25.
    screen.place(std::max(screen.selector().first_of_group(out.remainder), out.remainder - 9),
                 out.remainder);
    screen.repaint_lines();
  } else if (out.one_lot) {
    // The lot was closed whole, so the cells before the sale date are still right on the screen.
    screen.paint_values(selected, kCellSpans[5].col);
  } else {
    screen.repaint_lines();
  }
  p.changed = true;
  return Redraw::kLegend;
}

}  // namespace qx::trade

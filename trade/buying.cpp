#include "trade/buying.h"

#include <string>

#include "common/dates.h"
#include "common/numeric_entry.h"
#include "trade/lot_math.h"

namespace qx::trade {

namespace {

// The limit of an amount in both directions: accounts may go down to its negative, other types
// stop at 0.
constexpr double kMaxAmount = 999999.99;

// What the dialogue asks for each type class (type numbers, "A" = 1).
bool is_account(int type) { return type <= 2; }

std::string_view quantity_prompt(int type) {
  if (type <= 6) return "A unit=$100 face value. Enter the number of units";
  if (type <= 9) return "Enter the number of shares";
  return "Enter the number of units";
}

// The symbol of the new lot: typed and found in the catalog, or Enter alone
// for the selected lot's security. False when the command ends.
bool ask_symbol(TradeSession& s, Lot& lot) {
  Console& con = s.con;
  const Portfolio& p = s.portfolio;
  const int selected = s.screen.selected();
  const bool shortcut = p.count() > 0 && p.lot(selected).symbol() != std::string(7, ' ');
  // With the shortcut offered the symbol is typed on row 20, which the
  // later steps clear with row 19.
  constexpr std::string_view kSymbolPrompt = " Enter the ticker symbol (or other identifier):";
  if (shortcut) {
    con.prompt(19, 1, {" Press the ", "Enter", " key alone to select ", p.lot(selected).symbol()});
    con.prompt(20, 1, kSymbolPrompt);
  } else {
    con.prompt(19, 1, kSymbolPrompt);
  }
  InputBlock& block = s.rt.input();
  int length = block.start_entry(7);
  for (;;) {
    if (length < 0) return false;
    if (length == 0) {
      if (!shortcut) return false;
      lot.set_key(p.lot(selected).key());
      lot.catalog_index = p.lot(selected).catalog_index;
      return true;
    }
    const int i = find_symbol(s.catalog, block.left(7));
    if (i == 0) {
      con.show_message(kNotInCatalog);
    } else if (s.catalog.entry(i).type() < 1 || s.catalog.entry(i).type() > 13) {
      con.show_message(kCannotBuy);
    } else {
      lot.set_key(s.catalog.key(i));
      lot.catalog_index = i;
      return true;
    }
    length = block.resume_entry();
  }
}

enum class Step { kDone, kCancelled };

// The question of a step on row 19, with row 20 cleared as well: it holds
// the symbol prompt when the Enter-alone shortcut was offered.
void step_prompt(Console& con, std::string_view text) {
  con.clear_rows_19_20();
  con.put(19, 2, text);
}

// Quantity of a new lot (types above 3), stored in base units.
Step ask_quantity(TradeSession& s, int j) {
  Console& con = s.con;
  for (;;) {
    s.screen.paint_cell(j, 2, true);
    // The entry stores the quantity itself. Enter alone is not enough here, unlike for the amount:
    // it leads to the cancel question, and No asks the quantity again.
    const NumericResult<double> q = quantity_entry(s, j);
    s.screen.paint_cell(j, 2, false);
    if (q.entered()) return Step::kDone;
    if (cancel_data_entry(con)) return Step::kCancelled;
  }
}

// Cost basis, or the balance of an account as of the lot's date.
Step ask_amount(TradeSession& s, int j) {
  Console& con = s.con;
  for (;;) {
    s.screen.paint_cell(j, 4, true);
    const NumericResult<double> a = amount_entry(s, j);
    s.screen.paint_cell(j, 4, false);
    if (!a.esc) return Step::kDone;  // Enter alone leaves the amount at 0
    if (cancel_data_entry(con)) return Step::kCancelled;
  }
}

}  // namespace

std::string_view date_question(int type) {
  return is_account(type) ? "Enter the date of account balance" : "Enter the date of purchase";
}

NumericResult<double> quantity_entry(TradeSession& s, int lot) {
  Console& con = s.con;
  step_prompt(con,
              std::string(quantity_prompt(s.portfolio.lot(lot).type())) + " (.001-99999.999):");
  const NumericResult<double> q = numeric_entry_double(s.rt, 0.001, 99999.999, true);
  if (q.entered()) {
    Lot& l = s.portfolio.lot(lot);
    l.set_base_units(stored_quantity(q.value, lot_factor(l, s.catalog)));
  }
  return q;
}

NumericResult<double> amount_entry(TradeSession& s, int lot) {
  Console& con = s.con;
  const int type = s.portfolio.lot(lot).type();
  std::string prompt = "Enter the purchase cost basis, including any commission:";
  if (is_account(type))
    prompt = "Enter the account balance as of " +
             format_date(s.portfolio.lot(lot).purchase_date(), s.rt.setup()).substr(2, 9) + ":";
  const double minimum = is_account(type) ? -kMaxAmount : 0;
  step_prompt(con, prompt);
  // A negative balance needs a tenth place for its sign.
  const NumericResult<double> a = numeric_entry_double(
      s.rt, minimum, kMaxAmount, true, EntryStart::kNew, is_account(type) ? 10 : 0);
  if (a.entered()) s.portfolio.lot(lot).set_cost(round_cents(a.value));
  return a;
}

// Position 0 of a key is the type letter, so the comparison starts at 1. The symbol must be padded
// to 7 characters, as a shorter one matches no key. Entries count from 1, which leaves 0 free for
// "none".
int find_symbol(const Catalog& catalog, std::string_view symbol7) {
  for (int i = 1; i <= catalog.count(); ++i)
    if (catalog.key(i).compare(1, 7, symbol7) == 0) return i;
  return 0;
}

bool cancel_data_entry(Console& con) {
  con.clear_rows_19_20();
  con.prompt(24, 1, " Cancel data entry");
  const bool yes = con.yes_no();
  con.clear_row(24);
  return yes;
}

PriceEntry price_entry(TradeSession& s, int lot) {
  Console& con = s.con;
  step_prompt(con, "Enter the current price per share (or other unit):");
  const NumericResult<double> v = numeric_entry_double(s.rt, 0, 999.999, true);
  if (v.esc) return PriceEntry::kEsc;
  const int i = s.portfolio.lot(lot).catalog_index;
  if (!v.entered() || i < 1 || i > s.catalog.count()) return PriceEntry::kNone;
  s.catalog.entry(i).set_ending_price(round_price(v.value));
  s.catalog.changed = true;
  return PriceEntry::kStored;
}

Redraw buy_command(TradeSession& s, int preset) {
  Console& con = s.con;
  Portfolio& p = s.portfolio;
  RegisterScreen& screen = s.screen;
  if (p.full()) {
    con.show_message(kPortfolioFull);
    return Redraw::kNothing;
  }
  if (p.count() > 0) screen.hide_bar();
  screen.clear_prompt_rows();

  Lot lot;
  if (preset >= 1 && preset <= s.catalog.count()) {
    lot.set_key(s.catalog.key(preset));
    lot.catalog_index = preset;
  } else if (!ask_symbol(s, lot)) {
    return Redraw::kLegend;
  }

  step_prompt(con, date_question(lot.type()));
  const DateResult date = date_entry(s.rt);
  con.clear_row(24);  // the example line of the date entry
  if (!date.entered()) return Redraw::kLegend;
  lot.set_purchase_date(date.serial);

  const int j = screen.insert_lot(lot);
  const int type = lot.type();
  if ((type > 3 && ask_quantity(s, j) == Step::kCancelled) ||
      ask_amount(s, j) == Step::kCancelled) {
    screen.remove_lot(j);
    return Redraw::kLegend;
  }

  const CatalogEntry* entry = lot_entry(p.lot(j), s.catalog);
  if (type > 3 && entry != nullptr && entry->ending_price() <= 0) {
    for (;;) {
      screen.paint_cell(j, 5, true);
      const PriceEntry r = price_entry(s, j);
      screen.paint_cell(j, 5, false);
      if (r == PriceEntry::kStored) {
        // Every lot of the security shows the new price.
        p.changed = true;
        screen.repaint_lines();
        return Redraw::kLegend;
      }
      if (r == PriceEntry::kNone) break;
      if (cancel_data_entry(con)) {
        screen.remove_lot(j);
        return Redraw::kLegend;
      }
    }
  }
  p.changed = true;
  screen.paint_values(j, kCellSpans[6].col);
  return Redraw::kLegend;
}

}  // namespace qx::trade

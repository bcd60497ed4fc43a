/*
 * Adjusts a security for a split, stock dividend or capital-gains distribution by reducing each
 * case to one ratio r. split_command first checks that the selected lot qualifies, then asks for
 * the kind and its numbers, and the dialogues return r or nothing when the user cancels.
 * apply_ratio then changes the catalog entry in memory and marks the table changed. Quantities on
 * the register are computed from that entry, so the lines are repainted while the lots stay as
 * they are.
 */
#include "trade/distributions.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "common/help_viewer.h"
#include "common/number_picture.h"
#include "common/numeric_entry.h"
#include "trade/buying.h"
#include "trade/lot_math.h"
#include "trade/sell_allocation.h"

namespace qx::trade {

namespace {

// The menu of the command, rows 19 and 20.
void show_menu(TradeSession& s) {
  Console& con = s.con;
  s.screen.clear_prompt_rows();
  con.prompt(19, 1,
             {" ", "D", "=Distribution of capital gains (for mutual fund or utility stock)"});
  con.prompt(20, 1, {" ", "S", "=Stock split or Stock dividend   ", "H", "=Help screen (or ", "Esc",
                     " to cancel)"});
}

enum class Kind { kDistribution, kSplit };

// The menu and its help; nothing when the user cancels.
std::optional<Kind> ask_kind(TradeSession& s) {
  Console& con = s.con;
  show_menu(s);
  for (;;) {
    con.show_cursor_at(20, 68);
    con.fresh_read();
    if (con.esc()) return std::nullopt;
    // The letters stand in pairs of lower and upper case, so h or H gives 1, d or D gives 2 and s
    // or S gives 3.
    switch (Console::pair_number(con.lookup("hHdDsS"))) {
      case 1:
        s.screen.hide_bar();
        con.clear_row(19);
        // Help may have taken over the screen, so the menu is drawn again after it; the bar is
        // hidden meanwhile.
        if (show_help(s.rt, "QXDISTR3.HLP")) s.screen.paint_all();
        s.screen.show_bar();
        show_menu(s);
        break;
      case 2: return Kind::kDistribution;
      case 3: return Kind::kSplit;
      default: con.show_message(Console::kWrongKey);
    }
  }
}

// Answering No to the verification starts again from the first question; Esc at any of the three
// steps gives no ratio.
std::optional<double> ask_distribution(TradeSession& s) {
  Console& con = s.con;
  for (;;) {
    s.screen.clear_prompt_rows();
    con.prompt(19, 1, " This procedure will adjust ALL numbers of shares held in the");
    con.prompt(20, 1, " selected security.  First, what is the net asset value or");
    con.prompt(21, 1, " closing price per share, on the day BEFORE the distribution?");
    const NumericResult<double> value = numeric_entry_double(s.rt, 0.01, 999.999, true);
    if (!value.entered()) return std::nullopt;
    con.prompt(22, 1, " And what is the dollar amount per share of the distribution?");
    // The upper limit is the value just entered, so a distribution cannot exceed the share's
    // value. The lower limit of 0.01 on that value also keeps the later division from meeting
    // zero.
    const NumericResult<double> amount = numeric_entry_double(s.rt, 0.01, value.value, true);
    if (!amount.entered()) return std::nullopt;
    con.prompt(23, 1, " Verify the data you entered as acceptable");
    const bool yes = con.yes_no();
    if (con.esc()) return std::nullopt;
    if (yes) return distribution_ratio(value.value, amount.value);
  }
}

// A whole number as a plain number shows it: a sign place, then the digits.
std::string plain_number(double v) { return " " + std::to_string(static_cast<long>(v)); }

// Returns the ratio, or nothing on cancel. The explanation is drawn once, and only row 23 is asked
// again after an equal pair or a No.
std::optional<double> ask_split(TradeSession& s) {
  Console& con = s.con;
  s.screen.clear_prompt_rows();
  con.prompt(19, 1, " This will adjust ALL numbers of shares "
                    "that are held in the selected security. ");
  con.prompt(20, 1, " You enter two numbers, for example 3 an"
                    "d 2 to represent a 3-for-2 stock split. ");
  con.prompt(21, 1, " The first number can be a decimal-for e"
                    "xample 1.05-to-1 for 5% stock dividend. ");
  con.prompt(22, 1, " Note, however, that the second number must be a whole number.");
  for (;;) {
    con.prompt(23, 1, " Type the numbers here:           - FOR "
                      "-                 (Press Esc to cancel)");
    con.locate(23, 24);
    const NumericResult<double> x = numeric_entry_double(s.rt, 1, 20, true);
    if (!x.entered()) return std::nullopt;
    con.put(23, 24, format_picture("###.###### ", x.value));
    double y = 1;
    // Between 1 and 2 the first number is a stock dividend of y = 1.
    if (x.value > 1 && x.value < 2) {
      // For 1.05 the second number is filled in as 1 and not asked; for 3 or 1 it is.
      con.put(23, 43, "1");
    } else {
      con.locate(23, 42);
      const NumericResult<double> second = numeric_entry_double(s.rt, 1, 20, false);
      if (!second.entered()) return std::nullopt;
      y = second.value;
      con.put(23, 42, std::string(11, ' '));
      con.put(23, 42, plain_number(y));
    }
    // An equal pair such as 2 and 2 would give r = 1 and change nothing, so both numbers are asked
    // again.
    if (x.value == y) {
      con.show_message(kRatioIllegal);
      continue;
    }
    // Only a warning: 1 for 2 goes on to the confirmation and gives r = 2, which halves the
    // quantity and doubles the price.
    if (x.value < y) con.show_message(kReverseSplit);
    con.put(23, 53, "Is this OK" + std::string(17, ' '));
    con.locate(23, 63);
    const bool yes = con.yes_no();
    if (con.esc()) return std::nullopt;
    if (yes) return split_ratio(x.value, y);
  }
}

}  // namespace

// A distribution of 1.00 on a value of 20.00 gives 1 / (0.05 + 1) = 0.952381, the same ratio as a
// 5% stock dividend.
double distribution_ratio(double value, double amount) { return 1.0 / (amount / value + 1.0); }

// 3 for 2 gives 2 / 3 = 0.666667. The entry limits of 1 to 20 keep the divisor above zero.
double split_ratio(double first, double second) { return second / first; }

// With r = 2/3, a factor of 1 becomes 1.5 and a price of 30 becomes 20: 100 base units were worth
// 100 x 30 = 3000 and are now worth 150 x 20 = 3000. Each call multiplies into the stored figures,
// so it must run once per event.
void apply_ratio(CatalogEntry& entry, CatalogVersion version, double r) {
  entry.set_adjustment_factor(effective_factor(entry.adjustment_factor()) / r);
  if (version == CatalogVersion::kCat2) {
    const double scaled = std::nearbyint(r * entry.rec().int16(cat_entry::kIncomeRate));
    // Clamped before the cast, because converting a double outside the 16-bit range is undefined.
    entry.rec().set_int16(cat_entry::kIncomeRate,
                          static_cast<int16_t>(std::clamp(scaled, -32768.0, 32767.0)));
  } else {
    entry.set_income_rate(r * static_cast<double>(entry.income_rate(version)));
  }
  entry.set_ending_price(round_thousandths(r * static_cast<double>(entry.ending_price())));
  entry.set_beginning_price(round_thousandths(r * static_cast<double>(entry.beginning_price())));
}

Redraw split_command(TradeSession& s) {
  Console& con = s.con;
  const Portfolio& p = s.portfolio;
  if (p.count() == 0) {
    con.show_message(kEmptyPortfolio);
    return Redraw::kNothing;
  }
  const int selected = s.screen.selected();
  const Lot& lot = p.lot(selected);
  // Common stock, mutual funds, warrants, calls and puts.
  if (lot.type() < 8 || lot.type() > 12) {
    con.show_message(kCantApplySplit);
    return Redraw::kNothing;
  }
  // The ratio is applied to a catalog entry, so a lot not joined to one has nothing to adjust.
  const int i = lot.catalog_index;
  if (i < 1 || i > s.catalog.count()) {
    con.show_message(kNotInCatalog);
    return Redraw::kNothing;
  }
  if (open_lot_count(p, security_lots(p, selected)) == 0) {
    con.show_message(kCantApplySplit);
    return Redraw::kNothing;
  }

  const std::optional<Kind> kind = ask_kind(s);
  if (!kind) return Redraw::kLegend;
  // Nothing has been changed up to here, so cancelling either dialogue needs only the legend back.
  const std::optional<double> r =
      *kind == Kind::kDistribution ? ask_distribution(s) : ask_split(s);
  if (!r) return Redraw::kLegend;
  apply_ratio(s.catalog.entry(i), s.catalog.version, *r);
  s.catalog.changed = true;
  // Other lots of the same security may be in the window, so every visible line is drawn again,
  // not just the selected one.
  s.screen.repaint_lines();
  return Redraw::kLegend;
}

}  // namespace qx::trade

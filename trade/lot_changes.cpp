/*
 * Edits or deletes the selected lot of the register while keeping the lots in key and
 * purchase-date order. change_command refuses columns that do not apply, then sends the selected
 * column to its own dialogue, which stores the value, marks the portfolio changed and repaints
 * what depends on it. A new symbol can move lots, so it re-sorts them; a new purchase date is
 * instead refused if it would break the order. delete_command removes the lot and goes on to a
 * purchase when none is left.
 */
#include "trade/lot_changes.h"

#include <algorithm>
#include <string>
#include <utility>

#include "common/dates.h"
#include "common/numeric_entry.h"
#include "trade/buying.h"
#include "trade/lot_math.h"
#include "trade/selling.h"

namespace qx::trade {

namespace {

// A message on the message line and nothing else: the command ends.
Redraw refuse(Console& con, std::string_view message) {
  con.show_message(message);
  return Redraw::kNothing;
}

// Compares the symbol alone, whatever the lot's type and whether it is open or closed. The lot
// being changed counts too, so typing its present symbol again is refused.
bool holds_symbol(const Portfolio& p, std::string_view symbol7) {
  for (int i = 1; i <= p.count(); ++i)
    if (p.lot(i).symbol() == symbol7) return true;
  return false;
}

// Column 1: every lot of the security gets the new symbol, which must be a
// catalog security of the same type that the portfolio does not hold yet.
Redraw change_symbol(TradeSession& s, int k) {
  Console& con = s.con;
  Portfolio& p = s.portfolio;
  InputBlock& block = s.rt.input();
  con.prompt(19, 2, "Enter new ticker symbol (or other identifier):");
  int length = block.start_entry(7);
  // A refused symbol comes back for editing through resume_entry; only an entry of no length
  // leaves without a change.
  for (;; length = block.resume_entry()) {
    if (length <= 0) return Redraw::kLegend;
    const std::string typed = block.left(7);
    const int i = find_symbol(s.catalog, typed);
    if (i == 0) {
      con.show_message(kNotInCatalog);
    } else if (s.catalog.entry(i).type_letter() != p.lot(k).type_letter()) {
      con.show_message(kTypesDoNotMatch);
    } else if (holds_symbol(p, typed)) {
      con.show_message(kSymbolExists);
    } else {
      // Taken before the loop, which gives lot k itself the new key; comparing with lot k directly
      // would miss the lots after it.
      const std::string old_key = p.lot(k).key();
      const std::string new_key = s.catalog.key(i);
      for (int j = 1; j <= p.count(); ++j) {
        if (p.lot(j).key() != old_key) continue;
        p.lot(j).set_key(new_key);
        p.lot(j).catalog_index = i;
      }
      // The new key may sort elsewhere, so k no longer identifies the lot. The search below finds
      // the last lot with the new key and selects that.
      resort_lots(p);
      int last = 1;
      for (int j = 1; j <= p.count(); ++j)
        if (p.lot(j).key() == new_key) last = j;
      ListSelector& sel = s.screen.selector();
      // With the last lot at 25 in a type starting at 3, the top is max(3, 16) = 16, which leaves
      // lot 25 on the tenth line. A type starting at 20 gives top 20.
      s.screen.place(std::max(sel.first_of_group(last), last - 9), last);
      s.screen.paint_window();
      p.changed = true;
      return Redraw::kLegend;
    }
  }
}

// The date entry of a change, asked again on the same text while `fault`
// finds one; false when the entry ended without a date.
template <class Fault>
bool changed_date(TradeSession& s, std::string_view question, float& date, Fault fault) {
  // `fault` returns an empty text for an acceptable date. `date` is written only then, so the
  // caller must not use it after false.
  Console& con = s.con;
  con.prompt(19, 2, question);
  DateResult d = date_entry(s.rt);
  for (;;) {
    if (!d.entered()) break;
    const std::string_view message = fault(d.serial);
    if (message.empty()) {
      date = d.serial;
      break;
    }
    con.show_message(message);
    d = date_entry(s.rt, EntryStart::kResume);
  }
  con.clear_row(24);  // the example line of the date entry
  return d.entered();
}

// purchase_date_fault holds the date between those of the neighbouring lots of the same security,
// so no re-sort is needed.
Redraw change_purchase_date(TradeSession& s, int k) {
  Portfolio& p = s.portfolio;
  float date = 0;
  if (!changed_date(s, date_question(p.lot(k).type()), date,
                    [&](float d) { return purchase_date_fault(p, k, d); }))
    return Redraw::kLegend;
  p.lot(k).set_purchase_date(date);
  p.changed = true;
  return Redraw::kLegend;
}

// Column 5: the sale date of a closed lot, or the current price of an open
// lot's security (which values every lot of it).
Redraw change_sale_or_price(TradeSession& s, int k) {
  Portfolio& p = s.portfolio;
  Lot& lot = p.lot(k);
  if (lot.is_open()) {
    if (price_entry(s, k) != PriceEntry::kStored) return Redraw::kLegend;
    // The price belongs to the catalog entry, so other visible lots of the security change their
    // value and gain as well.
    s.screen.repaint_lines();
    p.changed = true;
    return Redraw::kLegend;
  }
  float date = 0;
  // A sale on the day of purchase is accepted; only an earlier date is refused.
  if (!changed_date(s, "Enter the date of sale", date, [&](float d) {
        return d < lot.purchase_date() ? kSaleBeforePurchase : std::string_view{};
      }))
    return Redraw::kLegend;
  lot.set_sale_date(date);
  p.changed = true;
  s.screen.paint_line(k);
  return Redraw::kLegend;
}

}  // namespace

// Each pass carries the last lot in order to the end of its range, so the next can stop one
// earlier, and a pass without a swap ends the sort. With no lots or one lot, `length` starts below
// 1 and nothing happens.
void resort_lots(Portfolio& p) {
  for (int length = p.count() - 1; length > 0; --length) {
    bool swapped = false;
    for (int i = 1; i <= length; ++i) {
      const int c = compare_lot_keys(p.lot(i), p.lot(i + 1));
      // Equal keys are ordered by date. Both tests are strict, so lots equal in both are not
      // swapped.
      if (c > 0 || (c == 0 && p.lot(i).purchase_date() > p.lot(i + 1).purchase_date())) {
        std::swap(p.lot(i), p.lot(i + 1));
        swapped = true;
      }
    }
    if (!swapped) break;
  }
}

// Only the two neighbours are checked, which is enough while the lots are sorted. With neighbours
// dated March 1 and May 1, both of those dates and any between them pass; for a closed lot the
// sale date is a further limit.
std::string_view purchase_date_fault(const Portfolio& p, int k, float date) {
  const Lot& lot = p.lot(k);
  if (!lot.is_open() && lot.sale_date() < date) return kPurchaseAfterSale;
  if (k > 1 && compare_lot_keys(p.lot(k - 1), lot) == 0 && p.lot(k - 1).purchase_date() > date)
    return kDatesAscending;
  if (k < p.count() && compare_lot_keys(p.lot(k + 1), lot) == 0 &&
      p.lot(k + 1).purchase_date() < date)
    return kDatesAscending;
  return {};
}

Redraw change_command(TradeSession& s) {
  Console& con = s.con;
  Portfolio& p = s.portfolio;
  if (p.count() == 0) return refuse(con, kEmptyPortfolio);
  const int k = s.screen.selected();
  const int column = s.screen.column();
  const Lot& lot = p.lot(k);
  const bool cash_like = lot.type() <= 3;
  // The refusals leave the legend standing.
  if ((column == 2 || column == 5) && cash_like) return refuse(con, kNotApplicable);
  // An open lot's column 5 is the catalog price, which has nowhere to be stored without an entry.
  // A closed lot shows its sale date there and needs none.
  if (column == 5 && lot.is_open() && lot_entry(lot, s.catalog) == nullptr)
    return refuse(con, kNotInCatalog);
  if (column == 6 && (lot.is_open() || cash_like)) return refuse(con, kValueComputed);

  s.screen.clear_prompt_rows();
  switch (column) {
    case 1: return change_symbol(s, k);
    case 2: {
      const NumericResult<double> q = quantity_entry(s, k);
      if (!q.entered()) return Redraw::kLegend;
      // A closed lot sold all it held.
      if (!p.lot(k).is_open()) p.lot(k).set_units_sold(round_thousandths(q.value));
      break;
    }
    case 3: return change_purchase_date(s, k);
    case 4:
      if (!amount_entry(s, k).entered()) return Redraw::kLegend;
      break;
    case 5: return change_sale_or_price(s, k);
    case 6: {
      con.prompt(19, 2, "Enter the net proceeds of sale (excluding commission):");
      const NumericResult<double> v = numeric_entry_double(s.rt, 0, 999999.99, true);
      if (!v.entered()) return Redraw::kLegend;
      p.lot(k).set_proceeds(round_cents(v.value));
      break;
    }
    default: return Redraw::kLegend;
  }
  // Reached only from columns 2, 4 and 6; the others return from their own dialogue.
  p.changed = true;
  // Quantity, cost and proceeds all feed the market value or the gain, so the line is repainted
  // from cell 6 to its end.
  s.screen.paint_values(k, kCellSpans[6].col);
  return Redraw::kLegend;
}

Redraw delete_command(TradeSession& s) {
  Console& con = s.con;
  Portfolio& p = s.portfolio;
  if (p.count() == 0) return refuse(con, kEmptyPortfolio);
  s.screen.clear_prompt_rows();
  con.beep();
  con.prompt(19, 2, "Do you wish to delete the selected transaction");
  if (!con.yes_no()) return Redraw::kLegend;
  // The screen object removes the lot from the portfolio as well, so that its list count and
  // selection stay in step.
  s.screen.remove_lot(s.screen.selected());
  p.changed = true;
  if (p.count() > 0) return Redraw::kLegend;
  // An empty portfolio goes straight on to its next purchase.
  s.screen.paint_legend();
  return buy_command(s);
}

}  // namespace qx::trade

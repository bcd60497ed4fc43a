/*
 * Carries out a sale on the lots of one security, which must stand next to each other in key and
 * purchase-date order. A sale either closes whole lots or splits one of them into a closed part
 * and an open remainder placed right after it. Units are compared in current units with a small
 * tolerance, while the split parts are stored back in base units. Proceeds are shared by units,
 * and the rounding differences are put on the last lots so that the total is kept.
 */
#include "trade/sell_allocation.h"

#include <cmath>
#include <vector>

#include "trade/lot_math.h"

namespace qx::trade {

namespace {

// Closes a whole lot of `units` current units.
void close_lot(Lot& lot, double units, float date, double proceeds) {
  lot.set_units_sold(round_thousandths(units));
  lot.set_sale_date(date);
  lot.set_proceeds(round_cents(proceeds));
}

int newest_open_lot(const Portfolio& p, SecurityLots s) {
  // When no lot is open the last lot of the range is returned, so the caller still gets an index
  // within it.
  for (int i = s.last; i >= s.first; --i)
    if (p.lot(i).is_open()) return i;
  return s.last;
}

}  // namespace

SecurityLots security_lots(const Portfolio& p, int lot) {
  // An index outside the portfolio gives the default range; the loops that may receive it also
  // test for i >= 1.
  if (lot < 1 || lot > p.count()) return {};
  SecurityLots s{lot, lot};
  while (s.first > 1 && compare_lot_keys(p.lot(s.first - 1), p.lot(lot)) == 0) --s.first;
  while (s.last < p.count() && compare_lot_keys(p.lot(s.last + 1), p.lot(lot)) == 0) ++s.last;
  return s;
}

int open_lot_count(const Portfolio& p, SecurityLots s) {
  int n = 0;
  for (int i = s.first; i >= 1 && i <= s.last; ++i)
    if (p.lot(i).is_open()) ++n;
  return n;
}

Holding holding(const Portfolio& p, const Catalog& catalog, int selected, Allocation method) {
  Holding h;
  if (method == Allocation::kSelected) {
    // The selected lot is taken as it stands, without a test that it is open.
    h.units = current_units(p.lot(selected), catalog);
    h.cost = p.lot(selected).cost();
  } else {
    const SecurityLots s = security_lots(p, selected);
    for (int i = s.first; i >= 1 && i <= s.last; ++i) {
      if (!p.lot(i).is_open()) continue;
      h.units += current_units(p.lot(i), catalog);
      h.cost += p.lot(i).cost();
    }
  }
  // Offered and checked as typed, to the thousandth and the cent.
  h.units = round_thousandths(h.units);
  h.cost = round_cents(h.cost);
  return h;
}

int check_lot(const Portfolio& p, const Catalog& catalog, int selected, Allocation method,
              double quantity, double available) {
  if (method == Allocation::kSelected) return selected;
  const SecurityLots s = security_lots(p, selected);
  // Finds the newest lot an oldest-first sale will touch. With open lots of 10 and 20, a sale of
  // 10 stops at the first, because 10 is above 9.9995, and a sale of 15 reaches the second.
  if (method == Allocation::kFifo && available - quantity >= kSameQuantity) {
    double sum = 0;
    for (int i = s.first; i <= s.last; ++i) {
      if (!p.lot(i).is_open()) continue;
      sum += current_units(p.lot(i), catalog);
      if (sum > quantity - kSameQuantity) return i;
    }
  }
  // Every other allocation reaches the newest open lot. (A closed lot bought
  // later takes no part in the sale, so its date does not count.)
  return newest_open_lot(p, s);
}

SaleOutcome sell_from_lot(Portfolio& p, const Catalog& catalog, int x, double units, double cost,
                          double quantity, double proceeds, float date) {
  SaleOutcome out;
  // A leftover below the tolerance counts as none, so the lot is closed whole and no sliver of a
  // lot is created.
  if (units - quantity < kSameQuantity) {
    close_lot(p.lot(x), units, date, proceeds);
    return out;
  }
  // A split needs one more record. This is tested before the lot is touched, so a refusal leaves
  // it unchanged.
  if (p.full()) {
    out.refused_full = true;
    return out;
  }
  const double factor = effective_factor(lot_factor(p.lot(x), catalog));
  const CostSplit split = split_cost(cost, units, quantity);
  Lot& sold = p.lot(x);
  // Dividing by the factor turns current units back into base units. With a factor of 2, selling
  // 30 of 100 stores 15 for the sold part and 35 for the rest.
  sold.set_base_units(quantity / factor);
  sold.set_cost(split.sold);
  close_lot(sold, quantity, date, proceeds);

  // The remainder starts as a copy of the closed part, so it inherits symbol, purchase date and
  // catalog index. Clearing the record from the units sold to its end then removes the sale data
  // that came along.
  Lot rest = sold;
  rest.set_base_units((units - quantity) / factor);
  rest.set_cost(split.remainder);
  rest.rec.fill(lot_field::kUnitsSold, kPortfolioRecordLength - lot_field::kUnitsSold, '\0');
  p.insert_at(x + 1, rest);
  out.remainder = x + 1;
  return out;
}

void sell_all(Portfolio& p, const Catalog& catalog, SecurityLots s, double available,
              double proceeds, float date) {
  // With nothing available the price is 0, which avoids a division by zero.
  const double price = available > 0 ? proceeds / available : 0;
  std::vector<bool> closed_now(static_cast<size_t>(p.count()) + 1, false);
  double sum = 0;
  int last_closed = 0;
  for (int i = s.first; i >= 1 && i <= s.last; ++i) {
    Lot& lot = p.lot(i);
    if (!lot.is_open()) continue;
    const double units = current_units(lot, catalog);
    close_lot(lot, units, date, price * units);
    sum += lot.proceeds();
    closed_now[static_cast<size_t>(i)] = true;
    last_closed = i;
  }
  // The rounded shares may miss the proceeds by a few cents: the lots closed
  // last take them, one cent each. Lots closed by an earlier sale stay as
  // they are, even when it was on the same day.
  for (int i = last_closed; i >= s.first && i >= 1 && std::fabs(sum - proceeds) >= kSameAmount;
       --i) {
    if (!closed_now[static_cast<size_t>(i)] || p.lot(i).sale_date() != date) continue;
    const double cent = sum > proceeds ? -0.01 : 0.01;
    p.lot(i).set_proceeds(round_cents(p.lot(i).proceeds() + cent));
    sum += cent;
  }
}

SaleOutcome sell_partial(Portfolio& p, const Catalog& catalog, SecurityLots s, bool newest_first,
                         const Sale& sale) {
  SaleOutcome out;
  // Tested before any lot is closed, since a refusal at the split would come after earlier lots
  // had already been changed.
  if (p.full()) {
    out.refused_full = true;
    return out;
  }
  // The quantity must be above zero here.
  const double price = sale.proceeds / sale.quantity;
  double rest = sale.quantity;
  double rest_proceeds = sale.proceeds;
  const int step = newest_first ? -1 : 1;
  for (int i = newest_first ? s.last : s.first; i >= s.first && i <= s.last; i += step) {
    Lot& lot = p.lot(i);
    if (!lot.is_open()) continue;
    const double units = current_units(lot, catalog);
    // This lot holds more than is still to be sold, so it is split and takes all the proceeds
    // left.
    if (units - rest >= kSameQuantity)
      return sell_from_lot(p, catalog, i, units, lot.cost(), rest, rest_proceeds, sale.date);
    // The lot matches what is left, and taking the remaining proceeds instead of price times units
    // keeps the total exact.
    if (std::fabs(rest - units) < kSameQuantity) {
      close_lot(lot, units, sale.date, rest_proceeds);
      return out;
    }
    close_lot(lot, units, sale.date, price * units);
    rest -= units;
    // The rounded figure is subtracted, so its rounding passes to the next lot. Selling 15 for
    // 100.00 from two lots of 10 gives the first 66.67 and leaves 33.33 for 5 units of the second.
    rest_proceeds -= lot.proceeds();
  }
  return out;
}

SaleOutcome sell(Portfolio& p, const Catalog& catalog, int selected, Allocation method,
                 double available, const Sale& sale) {
  const SecurityLots s = security_lots(p, selected);
  switch (method) {
    case Allocation::kSelected: {
      const Lot& lot = p.lot(selected);
      SaleOutcome out = sell_from_lot(p, catalog, selected, current_units(lot, catalog),
                                      lot.cost(), sale.quantity, sale.proceeds, sale.date);
      // True only when the selected lot was closed whole, with neither a refusal nor a remainder.
      out.one_lot = !out.refused_full && out.remainder == 0;
      return out;
    }
    case Allocation::kEntire:
      sell_all(p, catalog, s, available, sale.proceeds, sale.date);
      return {};
    case Allocation::kLifo:
    case Allocation::kFifo:
      // Selling everything makes the order of the lots irrelevant and splits none, so it also
      // works in a full portfolio.
      if (available - sale.quantity < kSameQuantity) {
        sell_all(p, catalog, s, available, sale.proceeds, sale.date);
        return {};
      }
      return sell_partial(p, catalog, s, method == Allocation::kLifo, sale);
  }
  return {};
}

}  // namespace qx::trade

/*
 * Derives what a lot is worth from its stored base units and cost and from the factor and price of
 * its catalog entry. Lots that cannot be priced fall back to cost, so their gain comes out as
 * zero. The roundings here are shared by the screen and the sale routines, which keeps shown and
 * stored figures in step.
 */
#include "trade/lot_math.h"

#include <cmath>

#include "common/number_picture.h"

namespace qx::trade {

// Halves go upward for negative amounts too: 0.125 becomes 0.13, but -0.125 becomes -0.12.
double round_cents(double x) { return std::floor(x * 100.0 + 0.5) / 100.0; }

double round_thousandths(double x) { return std::floor(x * 1000.0 + 0.5) / 1000.0; }

double truncate_thousandths(double x) { return std::floor(x * 1000.0) / 1000.0; }

float round_price(double v) {
  const float f = static_cast<float>(v);
  return std::floor(f * 1000.0f + 0.5f) / 1000.0f;
}

const CatalogEntry* lot_entry(const Lot& lot, const Catalog& catalog) {
  // Entries are numbered from 1, so index 0 means that the lot is not joined to the catalog.
  if (lot.catalog_index < 1 || lot.catalog_index > catalog.count()) return nullptr;
  return &catalog.entry(lot.catalog_index);
}

double current_units(const Lot& lot, const Catalog& catalog) {
  return shown_quantity(lot.base_units(), lot_factor(lot, catalog));
}

double market_value(const Lot& lot, const Catalog& catalog) {
  const CatalogEntry* e = lot_entry(lot, catalog);
  if (e == nullptr || lot.type() <= 3 || e->ending_price() <= 0) return lot.cost();
  const double factor = effective_factor(e->adjustment_factor());
  return round_cents(factor * static_cast<double>(e->ending_price()) * lot.base_units());
}

double lot_value(const Lot& lot, const Catalog& catalog) {
  return lot.is_open() ? market_value(lot, catalog) : lot.proceeds();
}

// The limits lie half a cent beyond the largest figures the picture holds, so a gain that fits
// cannot round up into one digit too many.
bool gain_fits(double gain) { return gain > -999999.995 && gain < 9999999.995; }

std::string gain_text(double gain) {
  return gain_fits(gain) ? format_picture("#######.## ", round_cents(gain)) : "  too big! ";
}

CostSplit split_cost(double cost, double units, double sold) {
  CostSplit s;
  // Without units there is nothing to divide by, and the whole cost goes to the sold part.
  if (units <= 0) return {cost, 0};
  // Rounding the smaller part keeps its relative error small; the other part
  // is what is left, to the cent.
  if (sold > units / 2) {
    // For a cost of 100.00 and 2 of 3 units sold, the remainder is 33.33 and the sold part 66.67.
    s.remainder = round_cents(cost * (units - sold) / units);
    s.sold = round_cents(cost - s.remainder);
  } else {
    s.sold = round_cents(cost * sold / units);
    s.remainder = round_cents(cost - s.sold);
  }
  return s;
}

}  // namespace qx::trade

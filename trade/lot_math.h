#pragma once
// The arithmetic of lots: roundings, quantities in current units, market
// values and the division of a lot's cost when the lot is split by a sale.
#include <string>

#include "datafiles/catalog.h"
#include "datafiles/portfolio.h"

namespace qx::trade {

// Quantities closer than this count as equal; so do amounts closer than
// kSameAmount.
inline constexpr double kSameQuantity = 0.0005;
inline constexpr double kSameAmount = 0.005;

// INT(x * 100 + 0.5) / 100, INT rounding toward minus infinity.
double round_cents(double x);
// INT(x * 1000 + 0.5) / 1000.
double round_thousandths(double x);
// INT(x * 1000) / 1000: a typed quantity to sell is cut, not rounded.
double truncate_thousandths(double x);
// A typed price as the catalog keeps it: INT(v * 1000 + 0.5) / 1000 worked
// out in single precision.
float round_price(double v);

// The catalog entry a lot is joined to, or nullptr.
const CatalogEntry* lot_entry(const Lot& lot, const Catalog& catalog);
// The lot's quantity in current units: base units times the factor.
double current_units(const Lot& lot, const Catalog& catalog);
// An open lot at the security's current price; at cost when there is no
// price, no catalog entry, or the lot is of a cash-like type.
double market_value(const Lot& lot, const Catalog& catalog);
// Market value of an open lot, net proceeds of a closed one.
double lot_value(const Lot& lot, const Catalog& catalog);
// The gain column shows "too big!" outside -999999.995 to 9999999.995.
bool gain_fits(double gain);
// The 11 characters of the gain column: the gain through "#######.## ", or
// "  too big! " when it does not fit.
std::string gain_text(double gain);

// A lot of `units` and `cost` sold in part (`sold` units): the rounded share
// goes to the smaller part, so the two always add up to the cost.
struct CostSplit {
  double sold = 0;
  double remainder = 0;
};
CostSplit split_cost(double cost, double units, double sold);

}  // namespace qx::trade

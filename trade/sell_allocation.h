#pragma once
// How a sale is taken from a security's open lots. Every lot the sale
// touches is closed with the sale date, the units sold and its share of the
// proceeds; a lot sold in part is split into a closed part and an open
// remainder, so that a lot is always wholly open or wholly closed. Pure
// functions on the lot table; the sell command shows the dialogue and
// repaints.
#include "datafiles/catalog.h"
#include "datafiles/portfolio.h"

namespace qx::trade {

enum class Allocation {
  kSelected,  // S: the selected lot only, all or part
  kEntire,    // E: every open lot of the security
  kLifo,      // L: last purchased first
  kFifo,      // F: first purchased first
};

// The lots of one security: contiguous, oldest purchase first.
struct SecurityLots {
  int first = 0;
  int last = 0;
};
SecurityLots security_lots(const Portfolio& p, int lot);
int open_lot_count(const Portfolio& p, SecurityLots s);

// What the sale can take (A) and what that cost (T): the selected lot, or
// every open lot of the security. The quantity is to the thousandth.
struct Holding {
  double units = 0;
  double cost = 0;
};
Holding holding(const Portfolio& p, const Catalog& catalog, int selected, Allocation method);

// The lot whose purchase date the sale date must not precede: the selected
// lot; for F with less than the whole holding the open lot at which the sale
// ends; otherwise the security's newest open lot.
int check_lot(const Portfolio& p, const Catalog& catalog, int selected, Allocation method,
              double quantity, double available);

struct Sale {
  double quantity = 0;  // Q, current units, to the thousandth
  float date = 0;       // D
  double proceeds = 0;  // P, to the cent
};

struct SaleOutcome {
  // Nothing changed: a lot would have to be split and the table is full.
  bool refused_full = false;
  // The open remainder of a split lot (selected afterwards), 0 when none.
  int remainder = 0;
  // Only the selected lot changed (S without a split): its columns are
  // repainted rather than the window.
  bool one_lot = false;
};

// Closes lot x (U units, cost C) for `quantity` and `proceeds`, splitting it
// when the quantity is less than the lot.
SaleOutcome sell_from_lot(Portfolio& p, const Catalog& catalog, int x, double units, double cost,
                          double quantity, double proceeds, float date);
// Closes every open lot of the security; the proceeds are shared by units,
// and the cents lost to rounding go to the last lots closed.
void sell_all(Portfolio& p, const Catalog& catalog, SecurityLots s, double available,
              double proceeds, float date);
// L or F for less than the whole holding. Refused before anything changes
// when the table is full, whether or not a split turns out to be needed.
SaleOutcome sell_partial(Portfolio& p, const Catalog& catalog, SecurityLots s, bool newest_first,
                         const Sale& sale);

// The whole allocation of a sale of the selected lot's security; `available`
// is the holding's quantity (A).
SaleOutcome sell(Portfolio& p, const Catalog& catalog, int selected, Allocation method,
                 double available, const Sale& sale);

}  // namespace qx::trade

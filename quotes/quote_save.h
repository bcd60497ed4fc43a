#pragma once
// What the new quotes may replace when the user leaves the quote screen, by
// the dates involved, and what each choice does to the table and the dates.
#include <vector>

#include "quotes/quote_catalog.h"

namespace qx::quotes {

enum class SaveChoice {
  kEnding,     // E: new quotes become the current prices
  kBeginning,  // B: new quotes become the historical prices
  kUpdate,     // U: current prices become historical, new quotes current
  kTargets,    // T: only buy and sell targets were changed
};

// The lines the save choice offers. With dated quotes (N the new quotes
// date, E the ending report date, B the beginning quote date): E when N > B,
// B when N < E, U when E <= 0 or N > E. With only targets changed there are
// no quotes to date, and the one choice is to save the targets.
struct SaveOffers {
  bool ending = false, beginning = false, update = false, targets = false;
  bool offers(SaveChoice c) const;
};
SaveOffers save_offers(bool quotes_dated, float new_quotes_date, float ending_date,
                       float beginning_date);

// Applies a choice to the table and the header dates in `q`.
void apply_save(SaveChoice c, float new_quotes_date, QuoteCatalog& q);

}  // namespace qx::quotes

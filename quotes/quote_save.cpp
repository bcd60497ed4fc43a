/*
 * Works out which save choices the dates allow, then carries out the chosen one in memory. Writing
 * the catalog is left to the caller.
 */
#include "quotes/quote_save.h"

namespace qx::quotes {

bool SaveOffers::offers(SaveChoice c) const {
  switch (c) {
    case SaveChoice::kEnding:
      return ending;
    case SaveChoice::kBeginning:
      return beginning;
    case SaveChoice::kUpdate:
      return update;
    case SaveChoice::kTargets:
      return targets;
  }
  return false;
}

SaveOffers save_offers(bool quotes_dated, float n, float e, float b) {
  SaveOffers o;
  if (!quotes_dated) {
    o.targets = true;
    return o;
  }
  // With b = 100, e = 200 and n = 150, ending and beginning are offered but not update; n = 250
  // gives ending and update.
  o.ending = n > b;
  o.beginning = n < e;
  o.update = e <= 0 || n > e;
  return o;
}

void apply_save(SaveChoice c, float n, QuoteCatalog& q) {
  switch (c) {
    case SaveChoice::kEnding:
      for (QuoteEntry& e : q.table)
        if (e.new_quote > 0) e.current = e.new_quote;
      q.ending_report_date = n;
      break;
    case SaveChoice::kBeginning:
      for (QuoteEntry& e : q.table)
        if (e.new_quote > 0) e.beginning = e.new_quote;
      q.beginning_quote_date = n;
      break;
    case SaveChoice::kUpdate:
      for (QuoteEntry& e : q.table) {
        // The old price must move to beginning before the new quote overwrites it; without a new
        // quote both end up equal.
        e.beginning = e.current;
        if (e.new_quote > 0) e.current = e.new_quote;
      }
      q.beginning_quote_date = q.ending_report_date;
      q.ending_report_date = n;
      break;
    case SaveChoice::kTargets:
      break;
  }
}

}  // namespace qx::quotes

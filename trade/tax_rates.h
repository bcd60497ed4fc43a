#pragma once
// Command T of the register: the portfolio's capital-gains tax rates (short
// term for what was held one year or less, long term for longer), kept in
// the portfolio file's header, and the gains realized in one year with the
// tax each rate gives on them.
#include "common/console.h"
#include "common/dates.h"
#include "datafiles/portfolio.h"
#include "trade/trade_session.h"

namespace qx::trade {

// A lot sold more than one year after its purchase: after the same day of
// the following year (a purchase on February 29 reaches it on February 28).
bool held_long_term(DateSerial bought, DateSerial sold);

struct GainClass {
  int lots = 0;
  double proceeds = 0;
  double cost = 0;
  double gain() const;
};
struct YearGains {
  GainClass short_term;
  GainClass long_term;
};
// The closed lots whose sale date lies in `year`, by holding period.
YearGains realized_gains(const Portfolio& p, int year);
// The tax at `rate` percent on a net gain, to the cent; a net loss gives none.
double tax_on(double gain, float rate);

Redraw tax_command(TradeSession& s);

}  // namespace qx::trade

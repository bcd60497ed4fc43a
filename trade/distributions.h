#pragma once
// Command L of the register: a stock split, stock dividend or reinvested
// capital-gains distribution of the selected security. The lots are not
// touched: the security's adjustment factor and per-share figures in the
// catalog table change, so every lot of it, in every portfolio, shows the
// new quantity at an unchanged value.
#include <string_view>

#include "common/console.h"
#include "datafiles/catalog.h"
#include "trade/trade_session.h"

namespace qx::trade {

inline constexpr std::string_view kCantApplySplit = "Can't apply distribution or split here.";
inline constexpr std::string_view kRatioIllegal = "1.00 ratio illegal, try again.";
inline constexpr std::string_view kReverseSplit = "WARNING - this is a reverse split!";

// The ratio r of new to old value per share. A distribution of `amount` per
// share on a value of `value` per share the day before: 1 / (G / V + 1).
double distribution_ratio(double value, double amount);
// An X-for-Y split or stock dividend (1.05 for 1 is a 5% dividend): Y / X.
double split_ratio(double first, double second);

// Applies r to a catalog entry: the factor becomes F / r (a stored 0 counts
// as 1), the income rate r times itself, and the current and beginning
// prices r times themselves to the thousandth. A catalog of the older form
// keeps its income as rate x 400 in a 16-bit integer, which is scaled in
// place so that the form survives the update.
void apply_ratio(CatalogEntry& entry, CatalogVersion version, double r);

Redraw split_command(TradeSession& s);

}  // namespace qx::trade

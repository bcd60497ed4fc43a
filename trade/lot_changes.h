#pragma once
// Commands C (change the selected data item of the selected lot) and D
// (delete the selected lot) of the register.
#include <string_view>

#include "common/console.h"
#include "datafiles/portfolio.h"
#include "trade/trade_session.h"

namespace qx::trade {

inline constexpr std::string_view kTypesDoNotMatch = "The security types do not match.";
inline constexpr std::string_view kSymbolExists = "Symbol already exists in portfolio.";
inline constexpr std::string_view kNotApplicable = "Data not applicable to security type.";
inline constexpr std::string_view kValueComputed = "Market value is computed by the program.";
inline constexpr std::string_view kPurchaseAfterSale = "Purchase can not be later than sale";
inline constexpr std::string_view kDatesAscending = "Dates must be in ascending order";

// Puts the lots back in key and purchase-date order after a symbol change:
// neighbours are swapped only when out of order, so lots of equal key and
// date keep the order they had.
void resort_lots(Portfolio& p);

// Why lot `k` cannot take purchase date `date`, or empty: it would come
// after the lot's sale, or out of date order among the lots of its security
// (a date change never moves a lot).
std::string_view purchase_date_fault(const Portfolio& p, int k, float date);

Redraw change_command(TradeSession& s);
Redraw delete_command(TradeSession& s);

}  // namespace qx::trade

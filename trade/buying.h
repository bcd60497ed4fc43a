#pragma once
// Command B of the register: a purchase of a security from the catalog, or
// for the cash and margin accounts a balance as of a date.
#include <string_view>

#include "common/console.h"
#include "common/numeric_entry.h"
#include "trade/trade_session.h"

namespace qx::trade {

inline constexpr std::string_view kPortfolioFull = "Portfolio transaction file is full!";
inline constexpr std::string_view kNotInCatalog = "Security is missing from the catalog.";
inline constexpr std::string_view kCannotBuy = "Cannot buy this type of security.";

// The first catalog entry with these 7 symbol characters, whatever its type;
// 0 when none.
int find_symbol(const Catalog& catalog, std::string_view symbol7);

// The purchase dialogue. `preset` is the catalog index of a security already
// chosen (the purchase offered after the catalog program's B); the symbol is
// then not asked. Returns what the register must repaint.
Redraw buy_command(TradeSession& s, int preset = 0);

enum class PriceEntry { kStored, kNone, kEsc };
// Asks the current price of the lot's security on row 19 and stores it in
// the catalog table. kNone for Enter alone or a lot without a catalog entry.
PriceEntry price_entry(TradeSession& s, int lot);

// The steps of the dialogue that the change command asks again for a lot
// that exists. The question before the date entry of the lot's type:
std::string_view date_question(int type);
// Row 19: the quantity question of the lot's type and its entry; an entered
// quantity is stored in the lot's base units.
NumericResult<double> quantity_entry(TradeSession& s, int lot);
// Row 19: the cost question (the balance of an account as of its date) and
// its entry in the type's range; an entered amount is stored to the cent.
NumericResult<double> amount_entry(TradeSession& s, int lot);

// " Cancel data entry" on row 24; true for Yes.
bool cancel_data_entry(Console& con);

}  // namespace qx::trade

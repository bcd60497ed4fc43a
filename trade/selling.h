#pragma once
// Command S of the register: the sale of the selected security, taken from
// its open lots by the allocation the user chooses.
#include <string_view>

#include "common/console.h"
#include "trade/trade_session.h"

namespace qx::trade {

inline constexpr std::string_view kCantSellType = "Can't (S)ell this type of security.";
inline constexpr std::string_view kOnlyOpenLot = "Can only (S)ell an open purchase lot.";
inline constexpr std::string_view kCantBreakUp = "Can't break up a lot, file is full!";
inline constexpr std::string_view kSaleBeforePurchase = "Sale can not be earlier than purchase";

Redraw sell_command(TradeSession& s);

}  // namespace qx::trade

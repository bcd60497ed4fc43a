#pragma once
// The commands of the buying and selling select screen that change the
// portfolio list: add, delete (optionally with the portfolio file), rename
// (with the portfolio file) and change description. Each keeps the list in
// name order, writes the list file after a change and leaves the legend to
// the screen's key loop.
#include <string_view>

#include "datafiles/portfolio_list.h"
#include "menu/select_screen.h"

namespace qx::menu {

// Naming rules 1 to 3 on a typed name (blank-padded to 8 when compared with
// the list): the message of the first rule it breaks, or "" when it passes.
std::string_view typed_name_fault(const PortfolioList& list, std::string_view name);
inline constexpr std::string_view kEmbeddedSpaces = "No embedded spaces are allowed.";

void add_portfolio(PortfolioScreen& screen);
void delete_portfolio(PortfolioScreen& screen);
void rename_portfolio(PortfolioScreen& screen);
void change_description(PortfolioScreen& screen);

}  // namespace qx::menu

#pragma once
// The plain-text accounting journal of the export, in the syntax that both
// ledger and hledger read. It holds what the report programs see of every
// listed portfolio: the lots of the types "A" to "M" whose symbol is given.
//   Assets:PORTFOLIO:TYPE:SYMBOL   one account per portfolio and security:
//       a purchase adds the lot's quantity (current units) at its cost basis,
//       a sale takes it out again at that cost;
//       cash-like types ("A" to "C") hold dollars: each of their records is
//       the account balance from its date on (the last one counting, as in
//       the reports), asserted with "=";
//   Equity:PORTFOLIO               where purchases are paid from and sale
//       proceeds go to;
//   Income:PORTFOLIO:Realized gains   the gain of each sale (a loss is
//       positive, as income accounts go).
// Price directives give the current prices at the report date and the
// beginning prices at the beginning quote date. So the Assets accounts at
// cost ("balance -B Assets", up to the day after the report date) total what
// the market value report shows as purchase cost with every portfolio tagged
// and every type selected, and valued at market ("-V") the holdings that
// have a price are worth what the report shows as their market value.
#include <string>

#include "common/dates.h"
#include "export/data_directory.h"

namespace qx::exporter {

// `today` stands in for a missing report date, as in the market value program.
std::string accounting_journal(const DataDirectory& data, DateSerial today);

}  // namespace qx::exporter

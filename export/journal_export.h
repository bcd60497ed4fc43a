#pragma once
// The plain-text accounting journal of the export, in the syntax that both
// ledger and hledger read alike, declaring every account and commodity so
// that their strict checks accept it. It holds what the report programs see
// of every listed portfolio: the lots of the types "A" to "M" whose symbol is
// given.
//   Assets:PORTFOLIO:TYPE:NAME   one account per portfolio and security:
//       a purchase adds the lot's quantity (current units) at its cost basis,
//       a sale takes it out again at that cost, as a cost that is no market
//       price;
//       cash-like types ("A" to "C") hold dollars: each of their records is
//       the account balance from its date on (the last one counting, as in
//       the reports), asserted with "=";
//   Equity:PORTFOLIO               where purchases are paid from and sale
//       proceeds go to;
//   Income:PORTFOLIO:Realized gains   the gain of each sale of a security
//       (a loss is positive, as income accounts go);
//   Income:PORTFOLIO:Interest      what commercial paper paid beyond its cost.
// NAME, also the security's commodity, is its symbol, with a dot and the
// type letter where two types share the symbol. Price directives give the
// beginning prices at the beginning quote date and the current prices at the
// report date; a security held at the report date without a current price
// (or not in the catalog) is priced there at its cost per unit, so valued at
// market the holdings at the report date are worth what the market value
// report shows for all portfolios and types, and at cost they total its
// purchase cost.
#include <string>

#include "common/dates.h"
#include "export/data_directory.h"

namespace qx::exporter {

// `today` stands in for a missing report date, as in the market value program
// (and for one beyond the years that dates hold).
std::string accounting_journal(const DataDirectory& data, DateSerial today);

}  // namespace qx::exporter

#pragma once
// The printed transaction list (P on the register): the active portfolio's
// lots grouped by type in the register's columns, under a header with the
// portfolio name and its last-updated date, closed by the totals of each
// type and of the portfolio.
#include "common/report_output.h"
#include "trade/trade_session.h"

namespace qx::trade {

class TransactionList : public DetailReport {
 public:
  TransactionList(const Portfolio& portfolio, const Catalog& catalog, SetupRecord& setup)
      : portfolio_(portfolio), catalog_(catalog), setup_(setup) {}

  int size() const override { return portfolio_.count(); }
  char type_of(int item) const override { return lot(item).type_letter(); }
  NameField name_of(int item) const override;
  void page_header(ReportChannel& ch) override;
  // The register line of the lot, "*" for a lot missing from the catalog.
  void item(ReportChannel& ch, int item, int row) override;
  // Cost, market value or proceeds and gain summed by type and for the
  // portfolio; on a page of its own when it does not fit on the last.
  bool closing(ReportPrinter& printer) override;

 private:
  const Lot& lot(int item) const { return portfolio_.lot(item + 1); }

  const Portfolio& portfolio_;
  const Catalog& catalog_;
  SetupRecord& setup_;
};

// P: the list on paper, then what the register must repaint.
Redraw print_command(TradeSession& s);

}  // namespace qx::trade

#include "trade/transaction_print.h"

#include <vector>

#include "common/dates.h"
#include "common/number_picture.h"
#include "trade/lot_math.h"

namespace qx::trade {

namespace {

// Sums of cost and value are wider than the lot columns and end where they
// end (columns 42 and 67); a gain is shown as on a lot line.
constexpr std::string_view kTotalPicture = "##########.##";
constexpr int kTotalCostCol = 30, kTotalValueCol = 55;
constexpr int kTotalsRuleLength = 78 - kTotalCostCol + 1;
constexpr std::string_view kTotalsTitle = "TOTALS BY SECURITY TYPE";

struct Totals {
  char type = 0;
  double cost = 0;
  double value = 0;
};

void totals_line(ReportChannel& ch, std::string_view label, const Totals& t) {
  ch.write_at(3, label);
  ch.number_at(kTotalCostCol, kTotalPicture, t.cost);
  ch.number_at(kTotalValueCol, kTotalPicture, t.value);
  const double gain = round_cents(t.value - t.cost);
  ch.write_at(kGainCol, gain_text(gain));
  ch.end_line();
}

}  // namespace

NameField TransactionList::name_of(int item) const {
  const CatalogEntry* e = lot_entry(lot(item), catalog_);
  return {.name = e != nullptr ? e->name() : std::string(),
          .symbol = lot(item).symbol(),
          .in_catalog = e != nullptr};
}

void TransactionList::page_header(ReportChannel& ch) {
  ch.write_at(3, "TRANSACTION LIST FOR PORTFOLIO: " + setup_.active_portfolio_field());
  ch.write_at(54, "LAST UPDATED ON" + format_date(portfolio_.last_updated, setup_).substr(1, 10));
  ch.end_line();
  ch.end_line();
  ch.write_at(3, "                      DATE OF   PURCHASE  DATE OF SALE    MARKET       GAIN");
  ch.end_line();
  ch.write_at(3, "SYMBOL   QUANTITY    PURCHASE      COST   OR CUR.PRICE     VALUE     OR LOSS");
  ch.end_line();
}

void TransactionList::item(ReportChannel& ch, int item, int /*row*/) {
  const RegisterLine line = register_line(lot(item), catalog_, setup_);
  ch.write_at(2, std::string(1, line.marker));
  // The symbol cell ends in a blank where the quantity cell begins.
  ch.write_at(kCellSpans[1].col, line.cells[1].substr(0, 7));
  for (size_t c = 2; c <= kCells; ++c) ch.write_at(kCellSpans[c].col, line.cells[c]);
  ch.write_at(kGainCol, line.gain);
  ch.end_line();
}

bool TransactionList::closing(ReportPrinter& printer) {
  std::vector<Totals> by_type;
  Totals all;
  for (int i = 0; i < size(); ++i) {
    const Lot& l = lot(i);
    if (by_type.empty() || by_type.back().type != l.type_letter())
      by_type.push_back({.type = l.type_letter()});
    const double value = lot_value(l, catalog_);
    by_type.back().cost += l.cost();
    by_type.back().value += value;
    all.cost += l.cost();
    all.value += value;
  }

  // An empty line, the title and its rule, a line a type, the portfolio
  // total between its two rules.
  if (!printer.closing_room(*this, 1 + 2 + static_cast<int>(by_type.size()) + 3)) return false;
  ReportChannel& ch = printer.channel();
  ch.write_at(3, kTotalsTitle);
  ch.end_line();
  ch.rule(3, '-', static_cast<int>(kTotalsTitle.size()));
  for (const Totals& t : by_type) totals_line(ch, security_type_name(t.type - 64), t);
  ch.rule(kTotalCostCol, '-', kTotalsRuleLength);
  totals_line(ch, "PORTFOLIO TOTAL", all);
  ch.rule(kTotalCostCol, '=', kTotalsRuleLength);
  return true;
}

Redraw print_command(TradeSession& s) {
  if (s.portfolio.count() <= 0) {
    s.con.show_message(kEmptyPortfolio);
    return Redraw::kNothing;
  }
  // The printing prompts take rows 22 to 24; the bar stays where it is.
  s.screen.clear_prompt_rows();
  TransactionList report(s.portfolio, s.catalog, s.rt.setup());
  const PrintEnd end = s.printer.print_detail(report);
  return end == PrintEnd::kHelpRedraw ? Redraw::kAll : Redraw::kLegend;
}

}  // namespace qx::trade

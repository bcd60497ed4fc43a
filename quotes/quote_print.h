#pragma once
// The printed quote screen (P): every quotable security by group, with its
// current quote, targets, new quote and change, under the screen's report
// dates, closed by the number of securities and of new quotes.
#include <string>
#include <utility>
#include <vector>

#include "common/report_output.h"
#include "quotes/quote_screen.h"
#include "quotes/quote_table.h"

namespace qx::quotes {

class QuotePrintout : public DetailReport {
 public:
  QuotePrintout(const std::vector<QuoteEntry>& table, DateHeadings dates)
      : table_(table), dates_(std::move(dates)) {}

  int size() const override { return static_cast<int>(table_.size()); }
  // Preferred and common stock print as one group, as on the screen.
  char type_of(int item) const override { return entry(item).group; }
  NameField name_of(int item) const override;
  std::string paper_group_heading(char group) const override { return group_name(group); }
  // The title with the ending report date, the beginning report date and
  // the date of the new quotes, the screen's column headings.
  void page_header(ReportChannel& ch) override;
  // The screen's line: symbol, exchange, name, the four prices, the change.
  void item(ReportChannel& ch, int item, int row) override;
  bool closing(ReportPrinter& printer) override;

 private:
  const QuoteEntry& entry(int item) const { return table_[static_cast<size_t>(item)]; }

  const std::vector<QuoteEntry>& table_;
  DateHeadings dates_;
};

}  // namespace qx::quotes

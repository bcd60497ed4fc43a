/*
 * Supplies the content of the printed quote list: the page head, a line for each table entry and a
 * closing line of counts. The report printer calls these methods and provides the channel they
 * write to. Headings, price columns and price texts come from the constants and helpers the screen
 * uses, so a change to those affects both.
 */
#include "quotes/quote_print.h"

#include <algorithm>

#include "common/number_picture.h"

namespace qx::quotes {

NameField QuotePrintout::name_of(int item) const {
  return {.name = entry(item).name, .symbol = entry(item).symbol, .in_catalog = true};
}

void QuotePrintout::page_header(ReportChannel& ch) {
  ch.write_at(3, dates_.title);
  ch.end_line();
  // The line the screen gives its report dates, empty without them.
  if (!dates_.beginning.empty()) ch.write_at(3, dates_.beginning);
  if (!dates_.new_quotes.empty()) ch.write_at(48, dates_.new_quotes);
  ch.end_line();
  ch.write_at(37, kPriceHeadingUpper);
  ch.end_line();
  ch.write_at(3, kNameHeading);
  ch.write_at(37, kPriceHeadingLower);
  ch.end_line();
}

// Items count from 0 here, while the screen's count from 1.
void QuotePrintout::item(ReportChannel& ch, int item, int /*row*/) {
  const QuoteEntry& e = entry(item);
  ch.write_at(2, line_text(e));
  ch.write_at(kCurrentColumn, price_text(e.current));
  ch.write_at(kBuyColumn, price_text(e.buy));
  ch.write_at(kSellColumn, price_text(e.sell));
  ch.write_at(kNewColumn, price_text(e.new_quote));
  ch.write_at(kChangeColumn, price_change(e.current, e.new_quote).text);
  ch.end_line();
}

bool QuotePrintout::closing(ReportPrinter& printer) {
  if (!printer.closing_room(*this, 2)) return false;
  // A new quote of 0 means that none was given, so it is not counted.
  const auto quoted = std::count_if(table_.begin(), table_.end(),
                                    [](const QuoteEntry& e) { return e.new_quote > 0; });
  ReportChannel& ch = printer.channel();
  ch.write_at(3, "SECURITIES QUOTED:" + format_picture("####", size()) +
                     "     NEW QUOTES:" + format_picture("####", static_cast<double>(quoted)));
  ch.end_line();
  return true;
}

}  // namespace qx::quotes

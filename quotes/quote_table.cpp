/*
 * Turns catalog records into entries of the quote table and works out how each line reads.
 * quote_entry_for filters and copies a record, insert_quote puts the entry at its sorted place,
 * and the emphasis, change and text functions compute from an entry without altering it. A price
 * or target of 0 or less counts as absent, so it triggers no highlight.
 */
#include "quotes/quote_table.h"

#include <algorithm>
#include <cmath>

#include "common/number_picture.h"

namespace qx::quotes {

namespace {

bool blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\0'; });
}

// Bonds, preferred stock, warrants and options: quoted only until maturity.
bool matures(int type) { return (type >= 4 && type <= 7) || (type >= 10 && type <= 12); }

// The exchange is shown for corporate bonds to put options, but not for funds.
bool has_exchange(int type) { return type >= 6 && type <= 12 && type != 9; }

std::string sort_key(const QuoteEntry& e) { return e.group + e.exchange + e.name; }

}  // namespace

std::string quote_symbol(const Record& rec, CatalogVersion version) {
  return CatalogEntry(rec).key(version).substr(1, 7);
}

std::optional<QuoteEntry> quote_entry_for(const Record& rec, CatalogVersion version,
                                          DateSerial today) {
  const CatalogEntry e(rec);
  const int type = e.type();
  if (type <= 3 || type >= 16) return std::nullopt;
  QuoteEntry q;
  q.symbol = quote_symbol(rec, version);
  if (blank(q.symbol)) return std::nullopt;
  if (matures(type)) {
    const float maturity = e.maturity();
    // A maturity of 0 or less does not expire the security.
    if (maturity > 0 && maturity <= today) return std::nullopt;
  }
  q.type = e.type_letter();
  q.group = q.type == 'G' ? 'H' : q.type;
  q.exchange = has_exchange(type) ? rec.text(cat_entry::kExchange, 2) : std::string(2, ' ');
  q.name = e.name();
  q.current = e.ending_price();
  q.buy = e.buy_target();
  q.sell = e.sell_target();
  q.beginning = e.beginning_price();
  return q;
}

void insert_quote(std::vector<QuoteEntry>& table, QuoteEntry entry) {
  const std::string key = sort_key(entry);
  // Needs the table already in sort_key order, which holds while entries come in only through
  // here. Later entries move one place on, so indexes taken before an insert go stale.
  const auto at =
      std::upper_bound(table.begin(), table.end(), key,
                       [](const std::string& k, const QuoteEntry& e) { return k < sort_key(e); });
  table.insert(at, std::move(entry));
}

int find_symbol(const std::vector<QuoteEntry>& table, std::string_view symbol7) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i].symbol == symbol7) return static_cast<int>(i);
  return -1;
}

Emphasis price_emphasis(const QuoteEntry& e) {
  const float c = e.current, q = e.new_quote;
  Emphasis m;
  // With a buy target of 20, no sell target, a current price of 19.5 and a new quote of 21, the
  // current price and the buy target stand out, the new quote does not.
  m.current = c > 0 && ((e.buy > 0 && c <= e.buy) || (e.sell > 0 && c >= e.sell));
  m.buy = e.buy > 0 && ((c > 0 && c <= e.buy) || (q > 0 && q <= e.buy));
  m.sell = e.sell > 0 && ((c > 0 && c >= e.sell) || (q > 0 && q >= e.sell));
  m.new_quote = q > 0 && ((e.buy > 0 && q <= e.buy) || (e.sell > 0 && q >= e.sell));
  return m;
}

Change price_change(float current, float new_quote) {
  if (!(current > 0 && new_quote > 0)) return {std::string(11, ' '), false};
  Change ch;
  ch.down = new_quote < current;
  ch.text = new_quote > current ? "  up" : ch.down ? "  dn" : "    ";
  const float percent = std::fabs(new_quote - current) / current * 100.0f;
  // From 40 to 41 is 2.5 percent. At 99.995 or more blanks replace the number, so 10 to 25 reads
  // as up without a figure.
  ch.text += percent >= 99.995f ? std::string(7, ' ') : format_picture("###.##%", percent);
  return ch;
}

std::string price_text(float price) {
  if (!(price > 0)) return std::string(8, ' ');
  return format_picture("####.###", price);
}

std::string line_text(const QuoteEntry& e) {
  return " " + e.symbol + " " + e.exchange + "  " + e.name + " ";
}

std::string group_name(char group) {
  // Type numbers count from 'A' as 1, so 'D' gives 4.
  return group == 'H' ? "PREFERRED & COMMON STOCKS" : std::string(security_type_name(group - 64));
}

}  // namespace qx::quotes

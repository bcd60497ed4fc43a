#pragma once
// The quote table: the catalog's quotable securities, one line each on the
// quote screen, in the order of the screen's groups (preferred and common
// stock form one group), and the rules that decide how a line's prices look.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/dates.h"
#include "datafiles/catalog.h"
#include "datafiles/record.h"

namespace qx::quotes {

inline constexpr int kQuoteTableMax = kCatalogMaxEntries;
// Highest price that can be typed or imported as a new quote.
inline constexpr float kMaxQuote = 9995.0f;
// No new quote entered for the security.
inline constexpr float kNoQuote = -1.0f;

struct QuoteEntry {
  char type = 0;                // catalog type letter
  char group = 0;               // the type letter, "H" for preferred stock too
  std::string exchange = "  ";  // 2 characters
  std::string name = std::string(20, ' ');
  std::string symbol = std::string(7, ' ');  // 7 characters, blank-padded
  float current = 0;                         // ending price
  float new_quote = kNoQuote;
  float buy = 0;
  float sell = 0;
  float beginning = 0;  // beginning price
};

// The 7 symbol characters of a catalog record: the 7th counts as a blank
// where the symbol has 6 characters.
std::string quote_symbol(const Record& rec, CatalogVersion version);

// The table entry of a catalog record, or nothing when the security is not
// quoted: a blank symbol, a type outside 4 to 15, or a bond, preferred stock,
// warrant or option whose maturity date is not after `today`.
std::optional<QuoteEntry> quote_entry_for(const Record& rec, CatalogVersion version,
                                          DateSerial today);

// Inserts keeping the order by group letter, exchange and name; an entry
// goes after the ones equal to it.
void insert_quote(std::vector<QuoteEntry>& table, QuoteEntry entry);

// Index of the first entry whose 7 symbol characters are `symbol7`, or -1.
int find_symbol(const std::vector<QuoteEntry>& table, std::string_view symbol7);

// Which of a line's four prices stand out in the highlight color: a price
// that has reached a target, and the target it has reached.
struct Emphasis {
  bool current = false, buy = false, sell = false, new_quote = false;
};
Emphasis price_emphasis(const QuoteEntry& e);

// The change column (11 characters) between the current price and the new
// quote: "  up", four blanks or "  dn", then the percentage; blanks unless
// both prices are above 0. `down` tells the caller to show it as a fall.
struct Change {
  std::string text;
  bool down = false;
};
Change price_change(float current, float new_quote);

// A price column: the price through "####.###" (a wider one in full behind
// "%"), or 8 blanks when not above 0.
std::string price_text(float price);

// Where a quote line's columns begin: current price, buy and sell targets,
// new quote, and the change.
inline constexpr int kCurrentColumn = 36, kBuyColumn = 44, kSellColumn = 52, kNewColumn = 60,
                     kChangeColumn = 68;

// Columns 2 to 35 of a line: the symbol, the exchange and the name.
std::string line_text(const QuoteEntry& e);

// The name of a group: "PREFERRED & COMMON STOCKS" for "H", else the type
// name (12 characters).
std::string group_name(char group);

}  // namespace qx::quotes

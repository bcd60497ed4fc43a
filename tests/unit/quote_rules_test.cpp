// The quote table's rules: which catalog records are quoted and in what
// order, how prices stand out, the change column, and what each save choice
// offers and does.
#include <gtest/gtest.h>

#include "datafiles/record.h"
#include "quotes/quote_save.h"
#include "quotes/quote_table.h"
#include "tests/fixtures/catalog_fixture.h"

namespace qx::quotes {
namespace {

using fixture::CatalogEntryFixture;
using fixture::CatalogFixture;

// Dates are day numbers held in a float. Whole numbers of this size are exact there, so adding or
// subtracting 1 gives the neighbouring day.
constexpr float kToday = 73088;  // MAR-29-93

// Goes through a 128-byte catalog record, so the field layout is tested along with the rules. The
// signature and the version passed on must agree, which is why one is derived from the other. The
// result is empty when the record is not quoted.
std::optional<QuoteEntry> entry_for(const CatalogEntryFixture& e, const char* sig = "CAT3") {
  CatalogFixture f;
  f.signature = sig;
  // Converted to std::string because comparing two char pointers would compare addresses, not
  // text.
  return quote_entry_for(Record(f.entry(e), 128),
                         std::string(sig) == "CAT2" ? CatalogVersion::kCat2 : CatalogVersion::kCat3,
                         kToday);
}

TEST(QuoteTable, WhichRecordsAreQuoted) {
  struct Case {
    const char* what;
    CatalogEntryFixture e;
    bool quoted;
  };
  // Fields not named keep the fixture's defaults. A maturity has to lie after today: on the day
  // itself the bond is already left out, and a bond with none set stays in. Type M shows that the
  // date counts only for some types, since it has the same past maturity as the treasury and is
  // still quoted.
  const Case cases[] = {
      {"bond maturing yesterday", {.type = 'F', .symbol = "B1", .maturity = kToday - 1}, false},
      {"bond maturing today", {.type = 'F', .symbol = "B1", .maturity = kToday}, false},
      {"bond maturing tomorrow", {.type = 'F', .symbol = "B1", .maturity = kToday + 1}, true},
      {"bond without maturity", {.type = 'F', .symbol = "B1"}, true},
      {"treasury matured", {.type = 'D', .symbol = "T1", .maturity = 73001}, false},
      {"preferred matured", {.type = 'G', .symbol = "P1", .maturity = 73001}, false},
      {"warrant matured", {.type = 'J', .symbol = "W1", .maturity = 73001}, false},
      {"put matured", {.type = 'L', .symbol = "P1", .maturity = 73001}, false},
      {"precious metal: maturity not looked at",
       {.type = 'M', .symbol = "AU", .maturity = 73001},
       true},
      {"common stock", {.type = 'H', .symbol = "IBM"}, true},
      {"cash-like types are not quoted", {.type = 'C', .symbol = "CP1"}, false},
      {"blank symbol", {.type = 'H', .symbol = ""}, false},
      {"index", {.type = 'N', .symbol = "DJIA"}, true},
      {"type letter beyond the table", {.type = 'P', .symbol = "X"}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(entry_for(c.e).has_value(), c.quoted) << c.what;
}

TEST(QuoteTable, EntryFields) {
  const auto pref = entry_for({.type = 'G',
                               .symbol = "ABCP",
                               .exchange = "NY",
                               .name = "ABC PREFERRED",
                               .price = 25.5,
                               .buy = 20,
                               .sell = 30,
                               .begin = 24});
  // Must stop the test here, as the lines below dereference the optional.
  ASSERT_TRUE(pref);
  EXPECT_EQ(pref->group, 'H') << "preferred stock is listed with the common stock";
  // Text fields keep their blank padding, seven characters for a symbol, and later lookups depend
  // on it.
  EXPECT_EQ(pref->symbol, "ABCP   ");
  EXPECT_EQ(pref->exchange, "NY");
  EXPECT_EQ(pref->name, "ABC PREFERRED       ");
  EXPECT_EQ(pref->current, 25.5f);
  EXPECT_EQ(pref->buy, 20.0f);
  EXPECT_EQ(pref->sell, 30.0f);
  EXPECT_EQ(pref->beginning, 24.0f);
  // A new entry starts without a quote, which is a different state from a quote of 0.
  EXPECT_EQ(pref->new_quote, kNoQuote);

  const auto fund = entry_for({.type = 'I', .symbol = "FUND", .exchange = "XX"});
  EXPECT_EQ(fund->exchange, "  ") << "funds show no exchange";
  const auto bill = entry_for({.type = 'D', .symbol = "T912345"});
  EXPECT_EQ(bill->symbol, "T912345");
  EXPECT_EQ(bill->exchange, "  ");
  // The record does hold "ZZ", so the blanks expected below come from the type's rule and not from
  // an empty field.
  const auto old_bill = entry_for({.type = 'D', .symbol = "T91234", .exchange = "ZZ"}, "CAT2");
  EXPECT_EQ(old_bill->symbol, "T91234 ") << "6 characters in the old layout";
  EXPECT_EQ(old_bill->exchange, "  ");
}

TEST(QuoteTable, OrderByGroupExchangeAndNameKeepingEqualOnes) {
  std::vector<QuoteEntry> t;
  auto add = [&](char type, const char* sym, const char* ex, const char* name) {
    // The dereference requires a type and symbol that are quoted; an entry that was filtered out
    // would be an empty optional.
    insert_quote(t, *entry_for({.type = type, .symbol = sym, .exchange = ex, .name = name}));
  };
  add('H', "XON", "NY", "EXXON");
  add('I', "FUND", "", "A FUND");
  add('G', "ABCP", "NY", "ABC PREF");
  add('H', "AAA", "AM", "ZETA");
  add('F', "BOND", "NY", "BOND");
  add('H', "XON2", "NY", "EXXON");  // equal key: after the first
  std::vector<std::string> got;
  for (const QuoteEntry& e : t) got.push_back(e.symbol);
  // Exchange is compared before name: AAA comes first in group H through "AM", although its name
  // ZETA sorts last. ABCP was added as type G but sorts by its listed group, H.
  EXPECT_EQ(got, (std::vector<std::string>{"BOND   ", "AAA    ", "ABCP   ", "XON    ", "XON2   ",
                                           "FUND   "}));
  // The result is an index into the sorted table, or -1 when nothing matches.
  EXPECT_EQ(find_symbol(t, "XON    "), 3);
  EXPECT_EQ(find_symbol(t, "XON"), -1) << "all 7 characters are compared";
}

TEST(QuoteTable, ChangeColumn) {
  struct Case {
    float current, quote;
    const char* text;
    bool down;
  };
  // The change is relative to the current price: 8 to 10 is 2/8, or 25%, and 10 to 8 is 2/10, or
  // 20% down. At 100% the figure no longer fits the 11-character column and only "up" remains,
  // while 19.999 still gives 99.99. A current price of 0 leaves nothing to divide by, so the
  // column is blank, as it is without a quote.
  for (const Case& c :
       {Case{8, 10, "  up 25.00%", false}, Case{10, 8, "  dn 20.00%", true},
        Case{10, 10, "      0.00%", false}, Case{10, 20, "  up       ", false},
        Case{10, 19.999f, "  up 99.99%", false}, Case{0, 10, "           ", false},
        Case{10, kNoQuote, "           ", false}, Case{10, 0, "           ", false}}) {
    const Change ch = price_change(c.current, c.quote);
    EXPECT_EQ(ch.text, c.text) << c.current << " -> " << c.quote;
    EXPECT_EQ(ch.down, c.down) << c.current << " -> " << c.quote;
  }
}

TEST(QuoteTable, PriceEmphasis) {
  struct Case {
    float current, quote, buy, sell;
    Emphasis want;
  };
  // Compares field by field, so a field added to Emphasis must be added here too or its
  // differences pass unnoticed.
  auto same = [](const Emphasis& a, const Emphasis& b) {
    return a.current == b.current && a.buy == b.buy && a.sell == b.sell &&
           a.new_quote == b.new_quote;
  };
  // The new quote is judged when there is one, otherwise the current price, and the price judged
  // is the one that stands out. At or below `buy` marks buy, at or above `sell` marks sell: a
  // quote of 8 against 9 and 11 marks buy. A 0 means not set, so a current price of 0 does not
  // count as below 9, nor 10 as above a sell limit of 0.
  const Case cases[] = {
      {10, kNoQuote, 0, 0, {}},
      {10, kNoQuote, 10, 0, {.current = true, .buy = true}},
      {10, kNoQuote, 9, 11, {}},
      {12, kNoQuote, 9, 11, {.current = true, .sell = true}},
      {10, 8, 9, 11, {.buy = true, .new_quote = true}},
      {10, 11, 9, 11, {.sell = true, .new_quote = true}},
      {0, 8, 9, 0, {.buy = true, .new_quote = true}},
      {0, kNoQuote, 9, 11, {}},
  };
  for (const Case& c : cases) {
    QuoteEntry e;
    e.current = c.current;
    e.new_quote = c.quote;
    e.buy = c.buy;
    e.sell = c.sell;
    EXPECT_TRUE(same(price_emphasis(e), c.want))
        << c.current << " " << c.quote << " " << c.buy << " " << c.sell;
  }
}

// The picture is eight characters wide with three decimals, and no price is shown as eight blanks.
TEST(QuoteTable, PriceText) {
  EXPECT_EQ(price_text(102.25f), " 102.250");
  EXPECT_EQ(price_text(0), "        ");
  EXPECT_EQ(price_text(kNoQuote), "        ");
  EXPECT_EQ(price_text(9995), "9995.000");
  // A price too big for the picture is written in full behind "%".
  EXPECT_EQ(price_text(12345), "%12345.000");
  // The nearest float is 123456.7890625, so three decimals still print as .789.
  EXPECT_EQ(price_text(123456.789f), "%123456.789");
}

TEST(QuoteSave, OffersByDates) {
  struct Case {
    const char* what;
    float n, e, b;
    bool ending, beginning, update;
  };
  // `n` is the date of the quotes, `e` the ending and `b` the beginning date. Beginning is offered
  // while n is before e, update once n is past e or when e is 0, and ending in the rows where n is
  // later than b. On the ending date itself, neither beginning nor update is offered.
  const Case cases[] = {
      {"after the ending date", 73017, 73010, 72366, true, false, true},
      {"between the two dates", 73005, 73010, 72366, true, true, false},
      {"before the beginning date", 72300, 73010, 72366, false, true, false},
      {"on the ending date", 73010, 73010, 72366, true, false, false},
      {"no ending date yet", 73010, 0, 0, true, false, true},
      {"dated 0 without an ending date", 0, 0, 0, false, false, true},
  };
  for (const Case& c : cases) {
    const SaveOffers o = save_offers(true, c.n, c.e, c.b);
    EXPECT_EQ(o.ending, c.ending) << c.what;
    EXPECT_EQ(o.beginning, c.beginning) << c.what;
    EXPECT_EQ(o.update, c.update) << c.what;
    EXPECT_FALSE(o.targets) << c.what;
  }
  // With the first argument false the dates no longer matter and saving the targets is the only
  // choice left.
  const SaveOffers targets = save_offers(false, 0, 73010, 72366);
  EXPECT_TRUE(targets.targets);
  EXPECT_FALSE(targets.ending || targets.beginning || targets.update);
}

TEST(QuoteSave, ApplyingAChoice) {
  // Built anew for each choice, because apply_save changes the catalog in place. The three rows
  // hold a real quote, a quote of 0 and a new_quote left at its default; only the first may
  // replace a price.
  auto catalog = [] {
    QuoteCatalog q;
    q.ending_report_date = 73010;
    q.beginning_quote_date = 72366;
    QuoteEntry quoted, zero, none;
    quoted.current = 10;
    quoted.beginning = 9;
    quoted.new_quote = 12;
    zero.current = 20;
    zero.beginning = 19;
    zero.new_quote = 0;
    none.current = 30;
    none.beginning = 29;
    q.table = {quoted, zero, none};
    return q;
  };
  struct Want {
    float current[3], beginning[3], ending_date, beginning_date;
  };
  auto check = [&](SaveChoice c, const Want& w, const char* what) {
    QuoteCatalog q = catalog();
    apply_save(c, 73017, q);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(q.table[static_cast<size_t>(i)].current, w.current[i]) << what << " " << i;
      EXPECT_EQ(q.table[static_cast<size_t>(i)].beginning, w.beginning[i]) << what << " " << i;
    }
    EXPECT_EQ(q.ending_report_date, w.ending_date) << what;
    EXPECT_EQ(q.beginning_quote_date, w.beginning_date) << what;
  };
  check(SaveChoice::kEnding, {{12, 20, 30}, {9, 19, 29}, 73017, 72366}, "E");
  check(SaveChoice::kBeginning, {{10, 20, 30}, {12, 19, 29}, 73010, 73017}, "B");
  // Update moves every current price to beginning, quoted or not, and the old ending date 73010
  // with them. That has to happen before the quote is stored, or the first row would begin at 12
  // instead of 10.
  check(SaveChoice::kUpdate, {{12, 20, 30}, {10, 20, 30}, 73017, 73010}, "U");
  // Saving targets leaves the prices and both dates as they were, even for the row with a quote.
  check(SaveChoice::kTargets, {{10, 20, 30}, {9, 19, 29}, 73010, 72366}, "T");
}

}  // namespace
}  // namespace qx::quotes

// The order the change command keeps: the re-sort after a symbol change and
// the purchase dates a lot may take.
#include "trade/lot_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/portfolio_fixture.h"

namespace qx::trade {
namespace {

using fixture::LotFixture;
using fixture::PortfolioFixture;

// A lot told apart from its equals by its cost.
struct L {
  char type;
  const char* symbol;
  double bought;
  double tag;
  double sold = 0;
};

Portfolio book(const std::vector<L>& lots) {
  Portfolio p;
  for (const L& l : lots) {
    Lot lot;
    lot.rec = Record(PortfolioFixture::lot(LotFixture{.type = l.type, .symbol = l.symbol,
                                                      .units = 1, .bought = l.bought,
                                                      .cost = l.tag, .sold = l.sold}),
                     kPortfolioRecordLength);
    p.insert_at(p.count() + 1, lot);
  }
  return p;
}

std::vector<double> tags(const Portfolio& p) {
  std::vector<double> t;
  for (int i = 1; i <= p.count(); ++i) t.push_back(p.lot(i).cost());
  return t;
}

TEST(LotResort, PutsLotsInKeyAndDateOrderAndKeepsEqualsInTheirOrder) {
  struct Case {
    const char* what;
    std::vector<L> lots;
    std::vector<double> want;
  } cases[] = {
      {"in order already", {{'H', "AAA", 5, 1}, {'H', "BBB", 1, 2}, {'I', "AAA", 1, 3}},
       {1, 2, 3}},
      {"a renamed security moves past the next one",
       {{'H', "AAA", 1, 1}, {'H', "ZZZ", 1, 2}, {'H', "ZZZ", 2, 3}, {'H', "ZZZ", 3, 4},
        {'H', "CCC", 9, 5}},
       {1, 5, 2, 3, 4}},
      {"and back before the previous ones",
       {{'H', "MMM", 1, 1}, {'H', "NNN", 1, 2}, {'H', "AAA", 4, 3}, {'H', "AAA", 6, 4}},
       {3, 4, 1, 2}},
      {"the type letter decides first", {{'I', "AAA", 1, 1}, {'H', "ZZZ", 1, 2}}, {2, 1}},
      {"equal key and date keep their order",
       {{'H', "KKK", 3, 1}, {'H', "KKK", 1, 2}, {'H', "KKK", 3, 3}, {'H', "AAA", 3, 4},
        {'H', "KKK", 3, 5}},
       {4, 2, 1, 3, 5}},
      {"a single lot", {{'H', "ONE", 1, 1}}, {1}},
      {"no lots", {}, {}},
  };
  for (const Case& c : cases) {
    Portfolio p = book(c.lots);
    resort_lots(p);
    EXPECT_EQ(tags(p), c.want) << c.what;
  }
}

TEST(LotResort, APurchaseDateChangeNeverMovesALot) {
  // K: open (10), closed (20, sold 30), open (40); then another security.
  const Portfolio p = book({{'H', "KKK", 10, 1}, {'H', "KKK", 20, 2, 30}, {'H', "KKK", 40, 3},
                            {'H', "LLL", 1, 4}});
  struct Case {
    int lot;
    float date;
    std::string_view want;
  } cases[] = {
      {2, 25, ""},
      {2, 30, ""},  // bought on the day of the sale
      {2, 31, kPurchaseAfterSale},
      {2, 9, kDatesAscending},    // before the previous lot's date
      {2, 10, ""},                // the same date as the previous lot
      {1, 21, kDatesAscending},   // after the next lot's date
      {1, 20, ""},
      {3, 19, kDatesAscending},
      {3, 99, ""},                // the next lot is another security
      {4, 99, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(purchase_date_fault(p, c.lot, c.date), c.want) << c.lot << " " << c.date;
}

}  // namespace
}  // namespace qx::trade

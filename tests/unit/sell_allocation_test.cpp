/*
 * Sells from small in-memory portfolios of one security and compares the lots left behind with
 * expected values. A Book holds the catalog and the portfolio together, because the functions
 * under test need both. The usual path is to build a Book, ask holding for the units available
 * under the chosen method, hand that figure to sell, and then read the changed lots back. Lot
 * numbers start at 1, and a split puts the open remainder directly after the part that was sold.
 * Further tests cover the bytes of a split, a table without room, and the lot where a sale ends.
 */
#include "trade/sell_allocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"

namespace qx::trade {
namespace {

using fixture::CatalogEntryFixture;
using fixture::CatalogFixture;
using fixture::LotFixture;
using fixture::PortfolioFixture;

// Dates here are whole numbers small enough for a float to hold exactly, which is why expect_lots
// can compare sale dates without a tolerance.
constexpr float kSaleDate = 93080;

// A portfolio of lots of security XYZ (catalog entry 1, factor `factor`),
// and the catalog behind it.
struct Book {
  Catalog catalog;
  Portfolio p;
  // Lots are appended in list order, so the first fixture is lot 1 and a case can refer to lots by
  // position. A factor of 0 leaves units as they are; with 2, a lot of 50 base units counts as
  // 100.
  Book(std::vector<LotFixture> lots, double factor = 0) {
    const CatalogFixture f;
    catalog.append(CatalogEntry(Record(
        f.entry(CatalogEntryFixture{.type = 'H', .symbol = "XYZ", .factor = factor}),
        kCatalogRecordLength)));
    for (const LotFixture& l : lots) {
      Lot lot;
      lot.rec = Record(PortfolioFixture::lot(l), kPortfolioRecordLength);
      p.insert_at(p.count() + 1, lot);
    }
    // Joined after the last insertion, so that every lot of the list is there to be matched with
    // the catalog.
    p.join_catalog(catalog);
  }
};

// The sale fields stay at the fixture's defaults, and that is what makes the lot open.
LotFixture open_lot(double units, double cost, double bought) {
  return {.type = 'H', .symbol = "XYZ", .units = units, .bought = bought, .cost = cost};
}

// What a lot holds after the sale.
struct Want {
  // base_units is the count before the catalog factor and units_sold the count after it: selling
  // 30 under a factor of 2 leaves 15 base units and 30 units sold in the same lot.
  double base_units, cost, units_sold, sale_date, proceeds;
};

void expect_lots(const Portfolio& p, const std::vector<Want>& want, const std::string& what) {
  // A wrong count leaves this helper at once, so the loop can't index past the end of want. The
  // calling test still goes on.
  ASSERT_EQ(p.count(), static_cast<int>(want.size())) << what;
  for (int i = 1; i <= p.count(); ++i) {
    const Want& w = want[static_cast<size_t>(i - 1)];
    const Lot& l = p.lot(i);
    EXPECT_NEAR(l.base_units(), w.base_units, 1e-9) << what << " lot " << i;
    EXPECT_NEAR(l.cost(), w.cost, 1e-9) << what << " lot " << i;
    EXPECT_NEAR(l.units_sold(), w.units_sold, 1e-9) << what << " lot " << i;
    EXPECT_EQ(l.sale_date(), static_cast<float>(w.sale_date)) << what << " lot " << i;
    EXPECT_NEAR(l.proceeds(), w.proceeds, 1e-9) << what << " lot " << i;
    // The key is the type letter followed by the symbol padded with blanks to eight characters in
    // total; a remainder made by a split must carry it too.
    EXPECT_EQ(l.key(), "HXYZ    ") << what << " lot " << i;
  }
}

// One sale and the full portfolio expected after it. want therefore has one entry more than lots
// when the sale splits a lot, and selected is a lot number counted from 1.
struct SaleCase {
  const char* what;
  std::vector<LotFixture> lots;
  double factor;
  int selected;
  Allocation method;
  Sale sale;
  std::vector<Want> want;
  int remainder;  // the open remainder selected afterwards, 0 for none
};

TEST(SellAllocation, TableOfSales) {
  // Cost is divided by units: 30 shown units at factor 2 are 15 of 50 base units, so 1000 gives
  // 300 and the remainder keeps 700. Proceeds are rounded per lot and then settled to the total.
  // Three lots at 33.33 make 99.99, so the last takes 33.34. With 0.02 over four lots, 0.005
  // rounds up to 0.01 each, two cents too many; lots 5 and 3 give them back, and lot 4, closed
  // earlier, keeps its 10.
  const SaleCase cases[] = {
      {"S: 40 of 100 splits the lot, cost 400/600",
       {open_lot(100, 1000, 92010)}, 0, 1, Allocation::kSelected, {40, kSaleDate, 500},
       {{40, 400, 40, kSaleDate, 500}, {60, 600, 0, 0, 0}}, 2},
      {"S: 70 of 100 computes the remainder's cost first",
       {open_lot(100, 1000, 92010)}, 0, 1, Allocation::kSelected, {70, kSaleDate, 900},
       {{70, 700, 70, kSaleDate, 900}, {30, 300, 0, 0, 0}}, 2},
      {"S: the whole lot closes without a split",
       {open_lot(100, 1000, 92010)}, 0, 1, Allocation::kSelected, {100, kSaleDate, 1100},
       {{100, 1000, 100, kSaleDate, 1100}}, 0},
      {"S after a 2-for-1: 30 of 100 shown (50 base units)",
       {open_lot(50, 1000, 92010)}, 2, 1, Allocation::kSelected, {30, kSaleDate, 450},
       {{15, 300, 30, kSaleDate, 450}, {35, 700, 0, 0, 0}}, 2},
      {"F: 150 over 100 + 100 closes the older and splits the newer 50/50",
       {open_lot(100, 1000, 92010), open_lot(100, 1200, 92020)}, 0, 1, Allocation::kFifo,
       {150, kSaleDate, 1234.56},
       // price 8.2304: the older lot gets INT(823.04 * 100 + .5) / 100, the rest the remainder
       {{100, 1000, 100, kSaleDate, 823.04},
        {50, 600, 50, kSaleDate, 411.52},
        {50, 600, 0, 0, 0}},
       3},
      {"L: exactly the two newest lots, the second of them gets what is left",
       {open_lot(1, 9, 92010), open_lot(1, 10, 92020), open_lot(1, 11, 92030)}, 0, 3,
       Allocation::kLifo, {2, kSaleDate, 0.25},
       // price 0.125 a share: the newest lot rounds up to 0.13, the next gets 0.12
       {{1, 9, 0, 0, 0}, {1, 10, 1, kSaleDate, 0.12}, {1, 11, 1, kSaleDate, 0.13}},
       0},
      {"L: 50 of three lots comes from the newest",
       {open_lot(100, 900, 92010), open_lot(100, 1000, 92020), open_lot(100, 1100, 92030)}, 0,
       1, Allocation::kLifo, {50, kSaleDate, 600},
       {{100, 900, 0, 0, 0},
        {100, 1000, 0, 0, 0},
        {50, 550, 50, kSaleDate, 600},
        {50, 550, 0, 0, 0}},
       4},
      {"E: three lots for 100.00, the last lot closed takes the lost cent",
       {open_lot(1, 10, 92010), open_lot(1, 20, 92020), open_lot(1, 30, 92030)}, 0, 2,
       Allocation::kEntire, {3, kSaleDate, 100},
       {{1, 10, 1, kSaleDate, 33.33}, {1, 20, 1, kSaleDate, 33.33}, {1, 30, 1, kSaleDate, 33.34}},
       0},
      {"F for the whole holding sells all, skipping a closed lot",
       {open_lot(10, 100, 92010),
        {.type = 'H', .symbol = "XYZ", .units = 5, .bought = 92015, .cost = 50,
         .sold_units = 5, .sold = 93001, .proceeds = 60},
        open_lot(20, 200, 92020)},
       0, 1, Allocation::kFifo, {30, kSaleDate, 300},
       {{10, 100, 10, kSaleDate, 100}, {5, 50, 5, 93001, 60}, {20, 200, 20, kSaleDate, 200}}, 0},
      {"E: cents go back over this sale's lots only, not over an earlier one of the same day",
       {open_lot(1, 1, 92010), open_lot(1, 1, 92011), open_lot(1, 1, 92012),
        {.type = 'H', .symbol = "XYZ", .units = 1, .bought = 92013, .cost = 1,
         .sold_units = 1, .sold = kSaleDate, .proceeds = 10},
        open_lot(1, 1, 92014)},
       0, 1, Allocation::kEntire, {4, kSaleDate, 0.02},
       // each share rounds to 0.01, so 0.04 against 0.02: the two newest open lots give a cent
       {{1, 1, 1, kSaleDate, 0.01},
        {1, 1, 1, kSaleDate, 0.01},
        {1, 1, 1, kSaleDate, 0.00},
        {1, 1, 1, kSaleDate, 10},
        {1, 1, 1, kSaleDate, 0.00}},
       0},
  };
  for (const SaleCase& c : cases) {
    // A fresh Book for each case, since sell changes the portfolio in place.
    Book b(c.lots, c.factor);
    // Taken before the sale, while the lots are still open, and with the same lot and method that
    // sell is given.
    const double available = holding(b.p, b.catalog, c.selected, c.method).units;
    const SaleOutcome out = sell(b.p, b.catalog, c.selected, c.method, available, c.sale);
    EXPECT_FALSE(out.refused_full) << c.what;
    EXPECT_EQ(out.remainder, c.remainder) << c.what;
    expect_lots(b.p, c.want, c.what);
    // A remainder keeps the purchase date and the reserved bytes of its lot.
    if (c.remainder > 0) {
      // The sold part is the lot just before the remainder. The guard above matters because 0
      // stands for no remainder and is not a lot number.
      EXPECT_EQ(b.p.lot(c.remainder).purchase_date(),
                b.p.lot(c.remainder - 1).purchase_date()) << c.what;
      EXPECT_TRUE(b.p.lot(c.remainder).is_open()) << c.what;
    }
  }
}

TEST(SellAllocation, SplitRemainderCopiesBytes20To27AndClearsTheSaleBytes) {
  Book b({open_lot(100, 1000, 92010)});
  // Marker bytes are set before the sale, so the new lot shows which of them a split copies and
  // which it clears.
  b.p.lot(1).rec.fill(20, 8, '\x11');
  b.p.lot(1).rec.fill(48, 8, '\x22');  // reserved bytes of the sale part
  // Sells 25 of the lot's 100 units for 300, which forces a split.
  sell_from_lot(b.p, b.catalog, 1, 100, 1000, 25, 300, kSaleDate);
  ASSERT_EQ(b.p.count(), 2);
  EXPECT_EQ(b.p.lot(2).rec.text(20, 8), std::string(8, '\x11'));
  // The 28 bytes from 36 on include the marker at 48 to 55, so a plain copy of the whole record
  // would fail here.
  EXPECT_EQ(b.p.lot(2).rec.text(36, 28), std::string(28, '\0'));
  // No join runs after the split, so the remainder must get its catalog index from the split
  // itself.
  EXPECT_EQ(b.p.lot(2).catalog_index, 1);
}

// Refusal depends on the quantity being below what is available, not on whether a lot would really
// be split: FIFO 100 of 200 closes lot 1 exactly and is refused all the same. Selling everything
// available needs no new lot and goes through.
TEST(SellAllocation, AFullTableRefusesEverySplitBeforeAnythingChanges) {
  const std::vector<LotFixture> lots = {open_lot(100, 1000, 92010), open_lot(100, 1000, 92020)};
  struct Case {
    const char* what;
    int selected;
    Allocation method;
    double quantity;
    bool refused;
  } cases[] = {
      {"S of part of a lot", 1, Allocation::kSelected, 40, true},
      {"S of the whole lot", 1, Allocation::kSelected, 100, false},
      {"E", 1, Allocation::kEntire, 200, false},
      {"F of less than the holding that closes a whole lot only", 1, Allocation::kFifo, 100, true},
      {"L of less than the holding", 2, Allocation::kLifo, 150, true},
      {"L of the whole holding", 2, Allocation::kLifo, 200, false},
  };
  for (const Case& c : cases) {
    Book b(lots);
    // Set once the Book has inserted its lots, so the table is exactly full and a remainder has no
    // place to go.
    b.p.capacity = b.p.count();
    // Both records are kept byte for byte, so a refusal that comes after a partial change would be
    // noticed.
    const std::string before = b.p.lot(1).rec.bytes() + b.p.lot(2).rec.bytes();
    const double available = holding(b.p, b.catalog, c.selected, c.method).units;
    const SaleOutcome out =
        sell(b.p, b.catalog, c.selected, c.method, available, {c.quantity, kSaleDate, 1000});
    EXPECT_EQ(out.refused_full, c.refused) << c.what;
    if (c.refused) {
      EXPECT_EQ(b.p.count(), 2) << c.what;
      EXPECT_EQ(b.p.lot(1).rec.bytes() + b.p.lot(2).rec.bytes(), before) << c.what;
    } else {
      EXPECT_FALSE(b.p.lot(c.selected).is_open()) << c.what;
    }
  }
}

TEST(SellAllocation, HoldingCountsOpenLotsOnly) {
  Book b({open_lot(10, 100.5, 92010),
          {.type = 'H', .symbol = "XYZ", .units = 5, .bought = 92015, .cost = 50,
           .sold_units = 5, .sold = 93001, .proceeds = 60},
          open_lot(20, 200.25, 92020)},
         2);
  // Lot 3 alone: 20 base units at factor 2 are 40. The other methods take both open lots, (10 +
  // 20) * 2 = 60 units at 100.5 + 200.25 = 300.75, and leave out the closed lot between them.
  const Holding s = holding(b.p, b.catalog, 3, Allocation::kSelected);
  EXPECT_DOUBLE_EQ(s.units, 40);
  EXPECT_DOUBLE_EQ(s.cost, 200.25);
  const Holding all = holding(b.p, b.catalog, 3, Allocation::kFifo);
  EXPECT_DOUBLE_EQ(all.units, 60);
  EXPECT_DOUBLE_EQ(all.cost, 300.75);
  // Starts from the closed lot 2 and still has to find the open lots on both sides of it.
  EXPECT_EQ(open_lot_count(b.p, security_lots(b.p, 2)), 2);
}

TEST(SellAllocation, CheckLotIsTheLotWhereTheSaleEnds) {
  // Open lots of 100 bought on days 10, 20 and 30, then a closed one of day 40.
  Book b({open_lot(100, 1, 92010), open_lot(100, 1, 92020), open_lot(100, 1, 92030),
          {.type = 'H', .symbol = "XYZ", .units = 1, .bought = 92040, .cost = 1,
           .sold_units = 1, .sold = 92050, .proceeds = 1}});
  // FIFO 150 uses up lot 1 and ends in lot 2, while FIFO 100 ends on lot 1 without touching the
  // next. LIFO 50 ends in lot 3 because the newer lot 4 is closed.
  struct Case {
    int selected;
    Allocation method;
    double quantity;
    int want;
  } cases[] = {
      {2, Allocation::kSelected, 50, 2},
      {1, Allocation::kFifo, 100, 1},
      {1, Allocation::kFifo, 150, 2},
      {1, Allocation::kFifo, 300, 3},
      {1, Allocation::kLifo, 50, 3},
      {1, Allocation::kEntire, 300, 3},
  };
  // The cases share one Book, so check_lot must leave the portfolio unchanged.
  for (const Case& c : cases)
    EXPECT_EQ(check_lot(b.p, b.catalog, c.selected, c.method, c.quantity, 300), c.want)
        << static_cast<int>(c.method) << " " << c.quantity;
}

}  // namespace
}  // namespace qx::trade

/*
 * Checks the arithmetic on lots against amounts worked out by hand: rounding, dividing a cost on a
 * partial sale, valuing a lot, converting stored to shown quantities, and the range a gain column
 * accepts. Lots and catalogs are built in memory from fixture records, without files. A lot
 * reaches its security through the catalog index the test gives it, so that index has to agree
 * with the order in which the entries were appended.
 */
#include "trade/lot_math.h"

#include <gtest/gtest.h>

#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"

namespace qx::trade {
namespace {

using fixture::CatalogEntryFixture;
using fixture::CatalogFixture;
using fixture::LotFixture;
using fixture::PortfolioFixture;

// The index is taken as given and not looked up by symbol: 1 is the first entry passed to
// catalog_of, 0 a lot without a catalog entry.
Lot lot_of(const LotFixture& l, int catalog_index) {
  Lot lot;
  lot.rec = Record(PortfolioFixture::lot(l), kPortfolioRecordLength);
  lot.catalog_index = catalog_index;
  return lot;
}

Catalog catalog_of(std::initializer_list<CatalogEntryFixture> entries) {
  Catalog c;
  const CatalogFixture f;
  for (const CatalogEntryFixture& e : entries)
    c.append(CatalogEntry(Record(f.entry(e), kCatalogRecordLength)));
  return c;
}

// For thousandths, 0.0625 is 62.5 units: adding a half and taking the floor gives 63, the floor
// alone 62. The same steps turn -0.0625 into -62 and -63.
TEST(LotMath, RoundingsTakeTheFloorOfTheShiftedValue) {
  struct Case {
    double x, cents, thousandths, truncated;
  } cases[] = {
      {0.125, 0.13, 0.125, 0.125},
      {0.0625, 0.06, 0.063, 0.062},
      {10.0009, 10.0, 10.001, 10.0},
      {0.0004, 0.0, 0.0, 0.0},
      {0.33333333, 0.33, 0.333, 0.333},
      // INT goes toward minus infinity: a half below zero rounds up.
      {-0.125, -0.12, -0.125, -0.125},
      {-0.0625, -0.06, -0.062, -0.063},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(round_cents(c.x), c.cents, 1e-9) << c.x;
    EXPECT_NEAR(round_thousandths(c.x), c.thousandths, 1e-9) << c.x;
    EXPECT_NEAR(truncate_thousandths(c.x), c.truncated, 1e-9) << c.x;
  }
  EXPECT_FLOAT_EQ(round_price(12.3456), 12.346f);
  EXPECT_FLOAT_EQ(round_price(3.0 / 8.0), 0.375f);
}

// Only one part is rounded and the other is the cost less that part, so no cent is lost. With 2 of
// 3 units sold for a cost of 100, the remaining third becomes 33.33 and the sold part 66.67.
TEST(LotMath, CostSplitRoundsTheSmallerPartAndAddsUpToTheCost) {
  struct Case {
    double cost, units, sold, want_sold, want_rest;
  } cases[] = {
      {1000, 100, 40, 400, 600},
      {1000, 100, 70, 700, 300},
      {1000, 100, 50, 500, 500},
      {100, 3, 1, 33.33, 66.67},   // sold part rounded
      {100, 3, 2, 66.67, 33.33},   // remainder rounded first
      {10, 3, 1.5, 5, 5},
      {0.01, 3, 1, 0, 0.01},
  };
  for (const Case& c : cases) {
    const CostSplit s = split_cost(c.cost, c.units, c.sold);
    EXPECT_NEAR(s.sold, c.want_sold, 1e-9) << c.cost << " " << c.units << " " << c.sold;
    EXPECT_NEAR(s.remainder, c.want_rest, 1e-9) << c.cost << " " << c.units << " " << c.sold;
    EXPECT_NEAR(s.sold + s.remainder, c.cost, 1e-9);
  }
}

TEST(LotMath, MarketValueUsesFactorAndPriceOrFallsBackToCost) {
  // CP1 has a price on purpose: its lot must still be valued at cost because of its type, not for
  // want of a price.
  const Catalog cat = catalog_of({{.type = 'H', .symbol = "IBM", .factor = 2, .price = 12.5},
                                  {.type = 'H', .symbol = "NOPR"},
                                  {.type = 'C', .symbol = "CP1", .price = 99.5}});
  struct Case {
    const char* what;
    LotFixture lot;
    int index;
    double units, value;
  } cases[] = {
      {"factor 2 and a price", {.type = 'H', .symbol = "IBM", .units = 50, .cost = 1000}, 1, 100,
       1250},
      {"no price: at cost", {.type = 'H', .symbol = "NOPR", .units = 10, .cost = 77.5}, 2, 10,
       77.5},
      {"cash-like type: at cost", {.type = 'C', .symbol = "CP1", .units = 0, .cost = 5000}, 3, 0,
       5000},
      {"not in the catalog: factor 1, at cost",
       {.type = 'H', .symbol = "GONE", .units = 7, .cost = 70}, 0, 7, 70},
  };
  for (const Case& c : cases) {
    const Lot lot = lot_of(c.lot, c.index);
    // For IBM, 50 stored units times factor 2 are 100 current units, and at 12.50 they are worth
    // 1250.
    EXPECT_DOUBLE_EQ(current_units(lot, cat), c.units) << c.what;
    EXPECT_DOUBLE_EQ(market_value(lot, cat), c.value) << c.what;
    EXPECT_DOUBLE_EQ(lot_value(lot, cat), c.value) << c.what;
  }
  // A closed lot is worth its proceeds, whatever the price.
  const Lot sold = lot_of({.type = 'H', .symbol = "IBM", .units = 50, .cost = 1000,
                           .sold_units = 100, .sold = 93010, .proceeds = 900.25},
                          1);
  // At the market price this lot would come to 1250, so 900.25 can only be the proceeds.
  EXPECT_DOUBLE_EQ(lot_value(sold, cat), 900.25);
}

TEST(LotMath, BuyingAfterAFactorOfTwoStoresHalfTheShares) {
  EXPECT_DOUBLE_EQ(stored_quantity(100, 2.0f), 50.0);
  EXPECT_DOUBLE_EQ(shown_quantity(50, 2.0f), 100.0);
  EXPECT_DOUBLE_EQ(stored_quantity(100, 0.0f), 100.0);  // a stored 0 counts as 1
  EXPECT_NEAR(shown_quantity(stored_quantity(1.0 / 3.0, 1.0f), 1.0f), 0.333, 1e-12);
}

// The minus sign takes a place in the column, so losses have one digit less than gains.
TEST(LotMath, GainFitsOnlyStrictlyInsideItsColumn) {
  EXPECT_TRUE(gain_fits(9999999.99));
  EXPECT_FALSE(gain_fits(10000000.0));
  EXPECT_TRUE(gain_fits(-999999.99));
  EXPECT_FALSE(gain_fits(-999999.995));
  EXPECT_FALSE(gain_fits(-1000000.0));
}

}  // namespace
}  // namespace qx::trade

/*
 * Checks the portfolio's lots, their order and their join to the catalog, then the file names and
 * the header of the portfolio list. Lots are built from fixture bytes, inserted in key and date
 * order, and joined by key so that each finds its adjustment factor. That factor converts between
 * stored base units and the quantity shown. Positions count from 1 throughout, which leaves 0 free
 * to mean "not in the catalog".
 */
#include "datafiles/portfolio.h"

#include <gtest/gtest.h>

#include "datafiles/catalog.h"
#include "datafiles/portfolio_list.h"
#include "datafiles/setup_record.h"
#include "tests/fixtures/portfolio_fixture.h"

namespace qx {
namespace {

using fixture::LotFixture;
using fixture::PortfolioFixture;

// Only the record is filled in; catalog_index keeps its default until join_catalog sets it.
Lot lot_of(const LotFixture& l) {
  Lot lot;
  lot.rec = Record(PortfolioFixture::lot(l), kPortfolioRecordLength);
  return lot;
}

// The key is the type letter plus the symbol padded with blanks to seven characters, eight in all.
// Dates are compared as floats, which is exact here because a float holds every whole number up to
// 16,777,216.
TEST(Lot, ReadsEveryFieldAtItsOffset) {
  const Lot l = lot_of({.type = 'H',
                        .symbol = "IBM",
                        .units = 150.5,
                        .bought = 92015,
                        .cost = 12345.75,
                        .sold_units = 301,
                        .sold = 93010,
                        .proceeds = 20000.5});
  EXPECT_EQ(l.type_letter(), 'H');
  EXPECT_EQ(l.key(), "HIBM    ");
  EXPECT_EQ(l.symbol(), "IBM    ");
  EXPECT_EQ(l.base_units(), 150.5);
  EXPECT_EQ(l.purchase_date(), 92015.0f);
  EXPECT_EQ(l.cost(), 12345.75);
  EXPECT_EQ(l.units_sold(), 301.0);
  EXPECT_EQ(l.sale_date(), 93010.0f);
  EXPECT_EQ(l.proceeds(), 20000.5);
  EXPECT_FALSE(l.is_open());
  // Writing the same values into a new Lot must reproduce the whole record, so a setter that hits
  // the wrong offset shows up, as does any difference in bytes no setter touches.
  Lot w;
  w.set_key("HIBM    ");
  w.set_base_units(150.5);
  w.set_purchase_date(92015);
  w.set_cost(12345.75);
  w.set_units_sold(301);
  w.set_sale_date(93010);
  w.set_proceeds(20000.5);
  EXPECT_EQ(w.rec.bytes(), l.rec.bytes());
}

TEST(Portfolio, InsertKeepsKeyThenDateOrderAndGoesAfterEqualOnes) {
  Portfolio p;
  // The cost serves as a tag for the order of insertion, so the list of costs read back below
  // shows where each lot ended up. The result is the lot's position at the time of the insert;
  // later inserts can move it.
  const auto add = [&p](char type, const char* sym, double bought, double cost) {
    Lot l = lot_of({.type = type, .symbol = sym, .bought = bought, .cost = cost});
    return p.insert(l);
  };
  EXPECT_EQ(add('H', "IBM", 92100, 1), 1);
  EXPECT_EQ(add('H', "AAPL", 92200, 2), 1);
  EXPECT_EQ(add('D', "T91234", 92000, 3), 1);
  EXPECT_EQ(add('H', "IBM", 92050, 4), 3);  // older purchase first
  EXPECT_EQ(add('H', "IBM", 92100, 5), 5);  // same key and date: after the existing one
  EXPECT_EQ(add('I', "FUND", 91000, 6), 6);
  std::vector<double> order;
  for (int i = 1; i <= p.count(); ++i) order.push_back(p.lot(i).cost());
  EXPECT_EQ(order, (std::vector<double>{3, 2, 4, 1, 5, 6}));
  // Keys compare byte by byte, so a 7th symbol character sorts after a blank.
  EXPECT_LT(compare_lot_keys(lot_of({.type = 'D', .symbol = "T91234"}),
                             lot_of({.type = 'D', .symbol = "T912345"})),
            0);
  // The lots behind a removed one move up: cost 3 goes, and cost 2 takes position 1.
  p.remove(1);
  EXPECT_EQ(p.count(), 5);
  EXPECT_EQ(p.lot(1).cost(), 2);
}

// Both IBM lots must find the same catalog entry, and XYZ, which has none, gets index 0. T912345
// fills all seven symbol characters, so the comparison has to reach the last one.
TEST(Portfolio, JoinsLotsToTheCatalogByKey) {
  Catalog c;
  CatalogEntry ibm;
  ibm.set_type_letter('H');
  ibm.set_symbol("IBM");
  ibm.set_adjustment_factor(2);
  CatalogEntry bill;
  bill.set_type_letter('D');
  bill.set_symbol("T912345");
  c.append(bill);
  c.append(ibm);
  Portfolio p;
  p.insert(lot_of({.type = 'D', .symbol = "T912345"}));
  p.insert(lot_of({.type = 'H', .symbol = "IBM", .bought = 1}));
  p.insert(lot_of({.type = 'H', .symbol = "IBM", .bought = 2}));
  p.insert(lot_of({.type = 'H', .symbol = "XYZ"}));
  p.join_catalog(c);
  EXPECT_EQ(p.lot(1).catalog_index, 1);
  EXPECT_EQ(p.lot(2).catalog_index, 2);
  EXPECT_EQ(p.lot(3).catalog_index, 2);
  EXPECT_EQ(p.lot(4).catalog_index, 0);
  EXPECT_EQ(lot_factor(p.lot(2), c), 2.0f);
  EXPECT_EQ(lot_factor(p.lot(4), c), 1.0f);  // not in the catalog
}

// The quantity is divided by the factor and kept to three decimals, then multiplied back for
// display. The round trip can lose digits: 33.3334 with factor 3 is stored as 11.111 and shown as
// 33.333.
TEST(Portfolio, BaseUnitsAndTheAdjustmentFactor) {
  struct Case {
    double q;
    float factor;
    double stored, shown;
  } cases[] = {
      {100, 1, 100, 100}, {100, 0, 100, 100},  // a stored 0 counts as 1
      {100, 2, 50, 100},  {10.0005, 1, 10.001, 10.001}, {33.3334, 3, 11.111, 33.333},
      {-5, 1, -5, -5},
  };
  for (const Case& c : cases) {
    const double base = stored_quantity(c.q, c.factor);
    EXPECT_NEAR(base, c.stored, 1e-9) << c.q << " x" << c.factor;
    EXPECT_NEAR(shown_quantity(base, c.factor), c.shown, 1e-9) << c.q << " x" << c.factor;
  }
}

// The directory is put in front unchanged, so it must already end in its backslash. An empty
// result means there is no file name to use.
TEST(Portfolio, FileNamesOnlyFromUsableNames) {
  EXPECT_EQ(portfolio_path("B:\\DATA\\", "GROWTH  "), "B:\\DATA\\GROWTH.POR");
  EXPECT_EQ(portfolio_path("", "IRA-1"), "IRA-1.POR");
  EXPECT_EQ(portfolio_path("", "        "), "");
  EXPECT_EQ(portfolio_path("", "..\\SETUP"), "");
  EXPECT_EQ(portfolio_path("", "A\\B"), "");
  // The explicit length keeps the zero byte and the C behind it; a plain literal would end at AB,
  // a usable name.
  EXPECT_EQ(portfolio_path("", std::string("AB\0C", 4)), "");
  EXPECT_EQ(portfolio_path("", "abc"), "");
  EXPECT_EQ(portfolio_path("", "TOOLONGNAME"), "");
}

TEST(PortfolioList, HeaderChecksOfTheMasterMenu) {
  struct Case {
    const char* sig;
    int capacity, count;
    ListCheck check;
    // Expected value of m after the call, not compared when the signature is wrong.
    int limit;
  } cases[] = {
      {"DIR3", 31, 5, ListCheck::kOk, 31},         {"DIR3", 40, 35, ListCheck::kBadCounts, 31},
      {"DIR3", 20, 12, ListCheck::kOk, 20},        {"DIR3", 0, 0, ListCheck::kBadCounts, 31},
      {"DIR3", 10, 11, ListCheck::kBadCounts, 10}, {"DIR3", 10, -1, ListCheck::kBadCounts, 10},
      {"DIR3", 31, 0, ListCheck::kOk, 31},         {"DIR2", 31, 5, ListCheck::kBadSignature, 31},
  };
  for (const Case& c : cases) {
    fixture::PortfolioListFixture f;
    f.signature = c.sig;
    f.capacity = c.capacity;
    f.count = c.count;
    // m goes in as the table size and comes out lowered to a smaller capacity: 20 gives 20, but 40
    // leaves 31, so a count of 35 is too high. A capacity of 0 also leaves 31 and is refused.
    int m = kListTableSize, n = 0;
    const ListCheck got = check_list_header(Record(f.header(), 64), m, n);
    EXPECT_EQ(got, c.check) << c.capacity << "/" << c.count;
    if (c.check != ListCheck::kBadSignature) {
      EXPECT_EQ(m, c.limit) << c.capacity << "/" << c.count;
    }
  }
}

// Stricter than check_list_header, which accepts an empty list. Here -1 means refused, and a
// capacity of 256 is refused even with a good count of 3.
TEST(PortfolioList, ReportProgramsRequireAtLeastOneEntry) {
  fixture::PortfolioListFixture f;
  f.count = 0;
  EXPECT_EQ(report_list_count(Record(f.header(), 64)), -1);
  f.count = 3;
  EXPECT_EQ(report_list_count(Record(f.header(), 64)), 3);
  f.capacity = 256;
  EXPECT_EQ(report_list_count(Record(f.header(), 64)), -1);
}

}  // namespace
}  // namespace qx

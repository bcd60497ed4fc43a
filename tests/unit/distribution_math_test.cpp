// The ratio of a split, stock dividend or distribution and what it does to
// the catalog figures of the security, checked on the record bytes.
#include "trade/distributions.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/file_bytes.h"

namespace qx::trade {
namespace {

using fixture::CatalogEntryFixture;
using fixture::CatalogFixture;
using fixture::mbf4;

// The MBF bytes of a value as a single holds it.
std::string single(double v) { return mbf4(static_cast<double>(static_cast<float>(v))); }

TEST(DistributionMath, TheRatioIsNewValuePerShareOverOld) {
  // A split of new for old shares gives old / new, so 3 for 2 is 2/3. A distribution G on a value
  // V gives V / (V + G): 2.00 on 20.00 is 20/22, and G = V is one half.
  struct Case {
    const char* what;
    double r, want;
  } cases[] = {
      {"2 for 1", split_ratio(2, 1), 0.5},
      {"3 for 2", split_ratio(3, 2), 2.0 / 3},
      {"1.05 for 1", split_ratio(1.05, 1), 1 / 1.05},
      {"1 for 10", split_ratio(1, 10), 10},
      {"2.00 on 20.00", distribution_ratio(20, 2), 20.0 / 22},
      {"0.01 on 999.999", distribution_ratio(999.999, 0.01), 999.999 / 1000.009},
      {"G = V", distribution_ratio(5, 5), 0.5},
  };
  // The tolerance is near the limit of a double, so a ratio worked out in single precision would
  // fail.
  for (const Case& c : cases) EXPECT_NEAR(c.r, c.want, 1e-15) << c.what;
}

TEST(DistributionMath, TheRatioChangesFactorIncomeAndBothPricesOnly) {
  // The factor is divided by the ratio; the income and the two prices are multiplied by it. For 3
  // for 2 the factor goes from 1 to 1.5, and the price from 10 to 6.6667, kept as 6.667.
  struct Case {
    const char* what;
    double r;
    double factor, income, price, begin;  // before
    double want_factor, want_income, want_price, want_begin;
  } cases[] = {
      // A stored factor of 0 counts as 1.
      {"2 for 1", split_ratio(2, 1), 0, 1.25, 50, 45, 2, 0.625, 25, 22.5},
      {"3 for 2, prices to the thousandth", split_ratio(3, 2), 1, 0.375, 10, 7, 1.5, 0.25,
       6.667, 4.667},
      {"5% stock dividend", split_ratio(1.05, 1), 2, 2.625, 21, 10.5, 2.1, 2.5, 20, 10},
      {"1 for 10 reverse split", split_ratio(1, 10), 4, 0.0625, 1.5, 0.125, 0.4, 0.625, 15,
       1.25},
      {"distribution of 2.00 on 20.00", distribution_ratio(20, 2), 1, 1.375, 20, 11, 1.1, 1.25,
       18.182, 10},
      {"no price stays no price", split_ratio(2, 1), 3, 0, 0, 0, 6, 0, 0, 0},
      // INT(x + 0.5): half a thousandth goes up.
      {"a half thousandth", split_ratio(2, 1), 1, 0, 0.125, 0.375, 2, 0, 0.063, 0.188},
  };
  for (const Case& c : cases) {
    const CatalogFixture f;
    // Buy and sell targets are given values other than zero so that a change to them would show.
    CatalogEntryFixture e{.type = 'I', .symbol = "FUND", .name = "A FUND", .income = c.income,
                          .factor = c.factor, .price = c.price, .buy = 9, .sell = 30,
                          .begin = c.begin};
    const std::string before = f.entry(e);
    CatalogEntry entry(Record(before, kCatalogRecordLength));
    apply_ratio(entry, CatalogVersion::kCat3, c.r);
    // The wanted record starts as a copy and gets four fields replaced. Every other byte, the
    // targets included, must therefore come through unchanged.
    std::string want = before;
    fixture::put(want, 44, single(c.want_income));
    fixture::put(want, 48, single(c.want_factor));
    fixture::put(want, 52, single(c.want_price));
    // The expected value is narrowed to a float before it is encoded, because the field holds a
    // single and 4.667 has no exact form.
    fixture::put(want, 84, single(c.want_begin));
    EXPECT_EQ(entry.rec().bytes(), want) << c.what;
  }
}

TEST(DistributionMath, AnOlderCatalogKeepsItsIncomeAsAnInteger) {
  // The integer is the income times 400: 500 stands for 1.25. A reverse split of 1 for 10 would
  // turn 5000 into 50000, which stops at 32767, while the price still goes the full way from 8 to
  // 80.
  struct Case {
    double r;
    int before, want;
    double price;
  } cases[] = {
      {split_ratio(2, 1), 500, 250, 4},       // 1.25 becomes 0.625
      {split_ratio(3, 2), 500, 333, 5.333},   // 333.33 to the nearest integer
      {split_ratio(1, 10), 5000, 32767, 80},  // no more than the integer holds
      {split_ratio(2, 1), 0, 0, 4},
  };
  for (const Case& c : cases) {
    CatalogFixture f;
    f.signature = "CAT2";
    const std::string before =
        f.entry({.type = 'H', .symbol = "OLD", .income_x400 = c.before, .price = 8});
    CatalogEntry entry(Record(before, kCatalogRecordLength));
    apply_ratio(entry, CatalogVersion::kCat2, c.r);
    // The two bytes after the integer must stay zero, which shows that the income was not turned
    // into the 4-byte float of the newer layout.
    EXPECT_EQ(entry.rec().bytes().substr(44, 4), fixture::le16(c.want) + std::string(2, '\0'))
        << c.before;
    EXPECT_EQ(entry.rec().bytes().substr(52, 4), single(c.price)) << c.before;
  }
}

}  // namespace
}  // namespace qx::trade

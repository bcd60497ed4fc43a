// The realized gains of a year by holding period, the tax on them, and the
// tax rates in the portfolio header.
#include "trade/tax_rates.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/portfolio_fixture.h"

namespace qx::trade {
namespace {

using fixture::LotFixture;
using fixture::PortfolioFixture;

// Dates are numbers of the form year since 1920 times 1000 plus day of the year, so 72089 is day
// 89 of 1992. Plain subtraction cannot decide the holding period: 72366 - 71365 is 1001 yet
// exactly one year, while 73089 - 72089 is 1000 and already a day over. A purchase date of 0
// counts as long term.
TEST(TaxRates, LongTermIsMoreThanOneYear) {
  struct Case {
    const char* what;
    float bought, sold;
    bool long_term;
  } cases[] = {
      {"one year to the day", 72089, 73088, false},  // MAR-29-92 to MAR-29-93
      {"a day more", 72089, 73089, true},
      {"Feb 29 to Feb 28", 72060, 73059, false},
      {"Feb 29 to Mar 1", 72060, 73060, true},
      {"over a leap day", 71365, 72366, false},  // DEC-31-91 to DEC-31-92
      {"into the year after", 71365, 73001, true},
      {"the same day", 73001, 73001, false},
      {"no purchase date", 0, 73001, true},
  };
  for (const Case& c : cases) EXPECT_EQ(held_long_term(c.bought, c.sold), c.long_term) << c.what;
}

// Each lot passes through its record bytes, as if read from a portfolio file. Positions start at
// 1, so inserting at count() + 1 appends and keeps the order given.
Portfolio book(const std::vector<LotFixture>& lots) {
  Portfolio p;
  for (const LotFixture& l : lots) {
    Lot lot;
    lot.rec = Record(PortfolioFixture::lot(l), kPortfolioRecordLength);
    p.insert_at(p.count() + 1, lot);
  }
  return p;
}

// A closed lot: all 10 units bought are also sold, so cost and proceeds cover the same units.
LotFixture sold(double bought, double cost, double date, double proceeds) {
  return {.type = 'H', .symbol = "XYZ", .units = 10, .bought = bought, .cost = cost,
          .sold_units = 10, .sold = date, .proceeds = proceeds};
}

TEST(TaxRates, TheGainsOfAYearAreTheSalesDatedInIt) {
  const Portfolio p = book({
      sold(72089, 1000, 73050, 1500.25),  // short: +500.25
      sold(72010, 2000, 73100, 1000),     // long: -1000
      sold(71001, 300, 73365, 900),       // long: +600
      sold(72300, 100, 72366, 150),       // sold in 1992
      {.type = 'H', .symbol = "XYZ", .units = 5, .bought = 73001, .cost = 50},  // open
  });
  // The year of the sale decides, not that of the purchase. The two long-term sales add up before
  // the gain is taken: proceeds 1000 + 900, cost 2000 + 300, gain -400. The open lot has no sale
  // and counts in neither group.
  const YearGains y = realized_gains(p, 1993);
  EXPECT_EQ(y.short_term.lots, 1);
  EXPECT_DOUBLE_EQ(y.short_term.proceeds, 1500.25);
  EXPECT_DOUBLE_EQ(y.short_term.cost, 1000);
  EXPECT_DOUBLE_EQ(y.short_term.gain(), 500.25);
  EXPECT_EQ(y.long_term.lots, 2);
  EXPECT_DOUBLE_EQ(y.long_term.proceeds, 1900);
  EXPECT_DOUBLE_EQ(y.long_term.cost, 2300);
  EXPECT_DOUBLE_EQ(y.long_term.gain(), -400);
  const YearGains y92 = realized_gains(p, 1992);
  EXPECT_EQ(y92.short_term.lots, 1);
  EXPECT_EQ(y92.long_term.lots, 0);
  EXPECT_EQ(realized_gains(p, 1994).short_term.lots + realized_gains(p, 1994).long_term.lots, 0);
}

TEST(TaxRates, TaxIsTheRateOfANetGainToTheCent) {
  struct Case {
    double gain;
    float rate;
    double tax;
  } cases[] = {{1000, 28, 280}, {500.25, 31, 155.08}, {100.01, 15, 15.00}, {-400, 28, 0},
               {0, 28, 0},      {1000, 0, 0},         {0.03, 50, 0.02}};
  // A loss or a zero gain gives no tax. Otherwise the result is rounded to cents: 500.25 at 31
  // percent is 155.0775, stored as 155.08, and 0.03 at 50 percent is 0.015, which goes up to 0.02.
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(tax_on(c.gain, c.rate), c.tax) << c.gain;
}

TEST(TaxRates, TheHeaderHoldsTheRatesBehindAMarker) {
  PortfolioFixture f;
  std::string bytes = f.header();
  EXPECT_FALSE(read_tax_rates(Record(bytes, 64)).any()) << "the zero bytes of an older file";

  // Two four-byte numbers, short term first, are followed by the marker at position 30.
  fixture::put(bytes, 22, fixture::mbf4(28) + fixture::mbf4(15.5) + "TAX1");
  const TaxRates t = read_tax_rates(Record(bytes, 64));
  EXPECT_EQ(t.short_term, 28.0f);
  EXPECT_EQ(t.long_term, 15.5f);

  Record h(f.header(), 64);
  store_tax_rates(h, {28, 15.5});
  EXPECT_EQ(h.bytes(), bytes);
  // Storing no rates also removes the marker, which brings back the header's original bytes.
  store_tax_rates(h, {});
  EXPECT_EQ(h.bytes(), f.header());

  // One rate set alone: the other is stored as -1, outside 0 to 100.
  store_tax_rates(h, {std::nullopt, 20});
  std::string one = f.header();
  fixture::put(one, 22, fixture::mbf4(-1) + fixture::mbf4(20) + "TAX1");
  EXPECT_EQ(h.bytes(), one);
  EXPECT_EQ(read_tax_rates(h), (TaxRates{std::nullopt, 20}));

  // A rate no entry gives is not set; the other one still is.
  fixture::put(bytes, 22, fixture::mbf4(101));
  EXPECT_EQ(read_tax_rates(Record(bytes, 64)), (TaxRates{std::nullopt, 15.5}));
  // With a valid first rate restored, the wrong marker alone makes both rates unset.
  fixture::put(bytes, 22, fixture::mbf4(28));
  fixture::put(bytes, 30, "TAX2");
  EXPECT_FALSE(read_tax_rates(Record(bytes, 64)).any());
}

}  // namespace
}  // namespace qx::trade

// Corporate actions and a sale in the GROWTH portfolio: the stock splits
// 2 for 1, the user sells part of the holding first-in first-out, and the
// fund pays a distribution that is reinvested. Splits and distributions
// change the catalog's adjustment factor and prices, never the lots; the
// sale closes the oldest lot and splits the next one.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/e2e/journey_data.h"
#include "tests/e2e/journey_steps.h"

namespace qx::test {
namespace {

// The value of an MBF single (4 bytes at `at`).
double mbf4_value(const std::string& bytes, size_t at) {
  const auto b = [&](size_t i) { return static_cast<unsigned char>(bytes[at + i]); };
  if (b(3) == 0) return 0;
  const double mantissa = 1 + (b(0) + 256.0 * b(1) + 65536.0 * (b(2) & 0x7F)) / 8388608.0;
  return (b(2) & 0x80 ? -1 : 1) * std::ldexp(mantissa, b(3) - 129);
}

TEST(Journey, ATwoForOneSplitAFirstInFirstOutSaleAndADistribution) {
  ProgramDir dir;
  fixture::PortfolioFixture growth;
  growth.last_updated = journey::kMar26_93;
  growth.top = 1;
  growth.selected = 1;
  growth.lots = {
      {.type = 'H', .symbol = "IBM", .units = 100, .bought = journey::kMar26_91, .cost = 10000},
      {.type = 'H', .symbol = "IBM", .units = 50, .bought = journey::kSep26_92, .cost = 5500},
      {.type = 'I', .symbol = "GFUND", .units = 200, .bought = journey::kMar26_92, .cost = 2000},
  };
  const fixture::CatalogFixture catalog = journey::catalog_as_of_march();
  write_host_file(dir.file("QXSETUP3.CTL"), setup_bytes('@', '2'));
  write_host_file(dir.file("CATALOG.POR"), catalog.bytes());
  write_host_file(dir.file("DIRECTRY.POR"), journey::portfolio_list().bytes());
  write_host_file(dir.file("GROWTH.POR"), growth.bytes());

  VtermSession s(dir.options("QX3", kJourneyTime));
  ASSERT_TRUE(shows(s, 4, kMasterMenu));

  // B, GROWTH: the register opens on the stock, 150 shares at 121.
  ASSERT_TRUE(answer(s, "b", 1, "PORTFOLIO SELECT SCREEN FOR BUYING & SELLING"));
  ASSERT_TRUE(answer(s, "{Enter}", 2, "TRANSACTION REGISTER - QX3.00"));
  ASSERT_TRUE(shows(s, 24, " Press appropriate key for required function:"));
  EXPECT_EQ(cols(s, 7, 2, 78),
            " IBM       100.000   MAR-26-91   10000.00      121.000    12100.00    2100.00 ");
  EXPECT_EQ(cols(s, 8, 2, 78),
            " IBM        50.000   SEP-26-92    5500.00      121.000     6050.00     550.00 ");

  // L, S: the stock splits 2 for 1.
  ASSERT_TRUE(
      answer(s, "l", 20, " S=Stock split or Stock dividend   H=Help screen (or Esc to cancel)"));
  EXPECT_EQ(cols(s, 19, 1, 67),
            " D=Distribution of capital gains (for mutual fund or utility stock)");
  ASSERT_TRUE(answer(s, "s", 23, " Type the numbers here:           - FOR "));
  ASSERT_TRUE(answer(s, "2{Enter}", 23, "  2.000000 "));
  ASSERT_TRUE(answer(s, "1{Enter}", 23, "Is this OK"));
  // Every lot shows twice the shares at half the price, at the same value.
  ASSERT_TRUE(answer(s, "y", 7, " IBM       200.000"));
  EXPECT_EQ(cols(s, 7, 2, 78),
            " IBM       200.000   MAR-26-91   10000.00       60.500    12100.00    2100.00 ");
  EXPECT_EQ(cols(s, 8, 2, 78),
            " IBM       100.000   SEP-26-92    5500.00       60.500     6050.00     550.00 ");

  // S, F: 230 of the 300 shares, first in first out, today, for 13800.00,
  // that is 60.00 a share.
  ASSERT_TRUE(answer(s, "s", 19, " How do you want to allocate the shares you are selling??"));
  ASSERT_TRUE(
      answer(s, "f", 21, " (You now own   300.000 shares with a total cost of   15500.00)."));
  ASSERT_TRUE(answer(s, "230{Enter}", 21, " Please enter the date of sale"));
  ASSERT_TRUE(
      answer(s, "032993{Enter}", 22, " Enter the net proceeds of sale  (after any commissions):"));
  ASSERT_TRUE(answer(s, "13800{Enter}", 9, "    3850.00 "));
  // The oldest lot is closed whole: 200 x 60.00 = 12000.00. The other 30
  // come from the second lot, which splits into 30 sold and 70 kept; the
  // sold part gets its share of the cost, INT(5500 x 30 / 100 x 100 + 0.5)
  // / 100 = 1650.00, and the rest of the proceeds, 1800.00. The 70 kept
  // carry 5500.00 - 1650.00 = 3850.00 and are worth 70 x 60.50 = 4235.00.
  EXPECT_EQ(cols(s, 7, 2, 78),
            " IBM       200.000   MAR-26-91   10000.00    MAR-29-93    12000.00    2000.00 ");
  EXPECT_EQ(cols(s, 8, 2, 78),
            " IBM        30.000   SEP-26-92    1650.00    MAR-29-93     1800.00     150.00 ");
  EXPECT_EQ(cols(s, 9, 2, 78),
            " IBM        70.000   SEP-26-92    3850.00       60.500     4235.00     385.00 ");
  EXPECT_EQ(cols(s, 25, 56, 24), "GROWTH   is   4/255 full");

  // The fund distributes 3.25 a share on a value of 13.00 the day before,
  // reinvested: the shares grow by 1 + 3.25 / 13 = 1.25 and the price falls
  // to 13 x 13 / (13 + 3.25) = 10.400.
  ASSERT_TRUE(answer(s, "{CtrlPgDn}", 4, "MUTUAL FUND "));
  ASSERT_TRUE(answer(s, "l", 20, " S=Stock split or Stock dividend"));
  ASSERT_TRUE(answer(s, "d", 21, " closing price per share, on the day BEFORE the distribution?"));
  ASSERT_TRUE(
      answer(s, "13{Enter}", 22, " And what is the dollar amount per share of the distribution?"));
  ASSERT_TRUE(
      answer(s, "3.25{Enter}", 23, " Verify the data you entered as acceptable (Y=Yes, N=No)?"));
  ASSERT_TRUE(answer(s, "y", 7, " GFUND     250.000"));
  // 200 x 1.25 = 250 shares at 10.400: 2600.00, as before the distribution.
  EXPECT_EQ(cols(s, 7, 2, 78),
            " GFUND     250.000   MAR-26-92    2000.00       10.400     2600.00     600.00 ");

  // X: the lots and the catalog's new factors and prices are saved.
  ASSERT_TRUE(answer(s, "x", 4, kMasterMenu));

  // The lots keep their base units: the split is in the factor. Sold
  // quantities are in the shares of the day of the sale.
  fixture::PortfolioFixture want = growth;
  want.last_updated = kToday;
  want.top = 4;  // the fund, shown last
  want.selected = 4;
  want.lots = {
      {.type = 'H',
       .symbol = "IBM",
       .units = 100,
       .bought = journey::kMar26_91,
       .cost = 10000,
       .sold_units = 200,
       .sold = kToday,
       .proceeds = 12000},
      {.type = 'H',
       .symbol = "IBM",
       .units = 15,
       .bought = journey::kSep26_92,
       .cost = 1650,
       .sold_units = 30,
       .sold = kToday,
       .proceeds = 1800},
      {.type = 'H', .symbol = "IBM", .units = 35, .bought = journey::kSep26_92, .cost = 3850},
      {.type = 'I', .symbol = "GFUND", .units = 200, .bought = journey::kMar26_92, .cost = 2000},
  };
  EXPECT_EQ(read_host_file_or_empty(dir.file("GROWTH.POR")), want.bytes());

  // The catalog: IBM's factor 2, prices halved (121 -> 60.50, beginning
  // 110 -> 55) and its dividend too (4.84 -> 2.42), the targets as they
  // were; the fund's factor 1.25, prices times 0.8 (13 -> 10.40, 12.50 ->
  // 10.00) and its dividend 0.48 x 0.8 = 0.384; today as the last update.
  const std::string cat = read_host_file_or_empty(dir.file("CATALOG.POR"));
  fixture::CatalogFixture want_cat = catalog;
  want_cat.last_updated = kToday;
  auto& ibm = want_cat.entries[2];
  ibm.factor = 2;
  ibm.price = 60.5;
  ibm.begin = 55;
  ibm.income = 2.42f;
  auto& fund = want_cat.entries[3];
  fund.factor = 1.25;
  fund.price = 10.4f;
  fund.begin = 10;
  std::string want_bytes = want_cat.bytes();
  ASSERT_EQ(cat.size(), want_bytes.size());
  want_bytes.replace(22, 2, cat.substr(22, 2));  // the transaction program's stamp
  const size_t fund_income = 4 * 128 + 44;
  EXPECT_NEAR(mbf4_value(cat, fund_income), 0.384, 1e-6);
  want_bytes.replace(fund_income, 4, cat.substr(fund_income, 4));
  for (size_t rec = 0; rec < 5; ++rec)
    EXPECT_EQ(cat.substr(rec * 128, 128), want_bytes.substr(rec * 128, 128))
        << "catalog record " << rec + 1;
  EXPECT_EQ(cat, want_bytes);
}

}  // namespace
}  // namespace qx::test

// The figures of the gain/loss reports: every tax lot's values and
// appreciations and the totals of each scope, against amounts worked out by
// hand from the rules.
#include "reports/gains_figures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx::reports {
namespace {

// Date serials: (year - 1920) * 1000 + day of year.
constexpr float kMar29_91 = 71088, kJan01_92 = 72001, kMar29_92 = 72089, kSep29_92 = 72273;
constexpr float kDec29_92 = 72364, kDec30_92 = 72365;
constexpr float kJan05_93 = 73005, kJan10_93 = 73010, kJan29_93 = 73029, kJan30_93 = 73030;
constexpr float kFeb05_93 = 73036, kMar29_93 = 73088;

struct LotSpec {
  char type;
  std::string symbol;
  int portfolio;
  double shares, cost;
  float bought;
  float bp = 0, cp = 0;
  float sold = 0;
  double proceeds = 0;
  double income = 0;
};

TaxLot make_lot(const LotSpec& s) {
  TaxLot t;
  t.key = std::string(1, s.type) + s.symbol;
  t.key.resize(8, ' ');
  t.in_catalog = true;
  t.portfolio_index = s.portfolio;
  t.shares = s.shares;
  t.cost = s.cost;
  t.purchase_date = s.bought;
  t.beginning_price = s.bp;
  t.current_price = s.cp;
  t.sale_date = s.sold;
  t.proceeds = s.proceeds;
  t.income = s.income;
  t.ending_value = s.cost;  // as the gathering leaves it
  return t;
}

std::vector<TaxLot> make_lots(const std::vector<LotSpec>& specs) {
  std::vector<TaxLot> v;
  for (const LotSpec& s : specs) v.push_back(make_lot(s));
  return v;
}

// The period from DEC-30-92 (the day after the beginning quote date) to
// MAR-29-93: three months from the beginning quote date.
const GainsDates kPeriod{kDec30_92, kMar29_93, kDec29_92};
const GainsDates kAsOf{0, kMar29_93, 0};

void expect_totals(const TotalSet& got, const TotalSet& want, const std::string& scope) {
  EXPECT_DOUBLE_EQ(got.beginning_value, want.beginning_value) << scope;
  EXPECT_DOUBLE_EQ(got.ending_value, want.ending_value) << scope;
  EXPECT_DOUBLE_EQ(got.ending_cost, want.ending_cost) << scope;
  EXPECT_DOUBLE_EQ(got.income, want.income) << scope;
  EXPECT_DOUBLE_EQ(got.realized, want.realized) << scope;
  EXPECT_DOUBLE_EQ(got.unrealized, want.unrealized) << scope;
  EXPECT_NEAR(got.period_weighted_months, want.period_weighted_months, 1e-6) << scope;
  EXPECT_DOUBLE_EQ(got.period_base, want.period_base) << scope;
  EXPECT_NEAR(got.cost_weighted_months, want.cost_weighted_months, 1e-6) << scope;
  EXPECT_DOUBLE_EQ(got.weighting_cost, want.weighting_cost) << scope;
}

TEST(GainsFigures, TheExamplesSincePurchase) {
  // 1000.00 grown to 1210.00 (80 shares at 15.125) in 24 months, and to
  // 1100.00 (80 at 13.75) in 6.
  std::vector<TaxLot> lots = make_lots({
      {'H', "TWOYR", 1, 80, 1000, kMar29_91, 0, 15.125f},
      {'H', "SIXMO", 1, 80, 1000, kSep29_92, 0, 13.75f},
  });
  GainsTotals totals;
  compute_gains_figures(lots, kAsOf, totals);
  EXPECT_DOUBLE_EQ(lots[0].ending_value, 1210.00);
  EXPECT_FLOAT_EQ(lots[0].months_held, 24.0f);
  EXPECT_NEAR(lots[0].appreciation, 10.00, 1e-4);
  EXPECT_FLOAT_EQ(lots[1].months_held, 6.0f);
  EXPECT_NEAR(lots[1].appreciation, 21.00, 1e-4);
  // Without a FROM date the period runs from the purchase.
  EXPECT_NEAR(lots[0].period_appreciation, 10.00, 1e-4);
  EXPECT_DOUBLE_EQ(totals.overall.beginning_value, 0);
  EXPECT_DOUBLE_EQ(totals.overall.unrealized, 310);
  EXPECT_DOUBLE_EQ(totals.overall.cost_weighted_months, 30000);
  EXPECT_DOUBLE_EQ(totals.overall.period_weighted_months, 30000);
}

// Eight lots in two portfolios, covering each row of the rules:
//   1 AAA  held, owned at the start: 100 shares, cost 1000, 12.00 -> 13.00
//   2 AAA  held, bought in the period: 50 shares, cost 600, now 13.00
//   3 BBB  sold in the period, owned at the start: cost 400, begin 45.00, 10 shares, sold 500
//   4 CCC  sold in the period, bought in it: cost 200, sold 150 one month later
//   5 DDD  held, owned at the start without a beginning price: cost 300, now 10 x 20.00
//   6 EEE  (fund) held, bought in the period, no current price: cost 100
//   7 MMKT cash bought before the period, 5000
//   8 MMK2 cash bought in the period, 1000
std::vector<TaxLot> period_lots() {
  return make_lots({
      {'H', "AAA", 1, 100, 1000, kMar29_91, 12, 13, 0, 0, 40},
      {'H', "AAA", 1, 50, 600, kJan29_93, 12, 13, 0, 0, 20},
      {'H', "BBB", 1, 10, 400, kJan01_92, 45, 52, kJan30_93, 500},
      {'H', "CCC", 1, 4, 200, kJan05_93, 40, 30, kFeb05_93, 150},
      {'H', "DDD", 2, 10, 300, kMar29_92, 0, 20},
      {'I', "EEE", 2, 10, 100, kJan29_93, 9, 0},
      {'A', "MMKT", 2, 0, 5000, 72300, 0, 0, 0, 0, 250},
      {'A', "MMK2", 2, 0, 1000, kJan10_93},
  });
}

TEST(GainsFigures, EachLotsValuesAndAppreciations) {
  std::vector<TaxLot> lots = period_lots();
  GainsTotals totals;
  compute_gains_figures(lots, kPeriod, totals);

  struct Want {
    double begin, end;
    float months, since, period;
  };
  const Want want[] = {
      // (13/12)^(12/3) and (1.3)^(12/24)
      {1200, 1300, 24, 14.01754f, 37.73630f},
      // (650/600)^(12/2), both ways
      {0, 650, 2, 61.64886f, 61.64886f},
      // from the FROM date to the sale, one month: (500/450)^12
      {450, 400, 0, 0, 254.07062f},
      // from the purchase to the sale, one month: 0.75^12
      {0, 200, 0, 0, -96.83236f},
      // the cost stands in for the missing beginning price; no period figure
      {300, 200, 12, -33.33333f, kNoGainsAppreciation},
      // a held lot without a current price keeps its cost; no figures
      {0, 100, 2, kNoGainsAppreciation, kNoGainsAppreciation},
      {5000, 5000, 0, 0, 0},
      {0, 1000, 0, 0, 0},
  };
  for (size_t i = 0; i < lots.size(); ++i) {
    SCOPED_TRACE("lot " + std::to_string(i + 1));
    EXPECT_DOUBLE_EQ(lots[i].beginning_value, want[i].begin);
    // Sold lots keep the cost the gathering left there.
    EXPECT_DOUBLE_EQ(lots[i].ending_value, want[i].end);
    EXPECT_FLOAT_EQ(lots[i].months_held, want[i].months);
    EXPECT_NEAR(lots[i].appreciation, want[i].since, 2e-3);
    EXPECT_NEAR(lots[i].period_appreciation, want[i].period, 2e-3);
  }
}

TEST(GainsFigures, TotalsOfTheWholeReportOfEachTypeAndOfEachPortfolio) {
  std::vector<TaxLot> lots = period_lots();
  GainsTotals totals;
  compute_gains_figures(lots, kPeriod, totals);

  //                begin  end   cost  income realized unrealized  m*b   base  m*cost  cost
  expect_totals(totals.overall, {6950, 8250, 8000, 310, 50, 0, 6550, 2850, 29000, 2000}, "overall");
  expect_totals(totals.by_type[8], {1950, 2150, 1900, 60, 50, 0, 6350, 2750, 28800, 1900},
                "common stock");
  expect_totals(totals.by_type[9], {0, 100, 100, 0, 0, 0, 200, 100, 200, 100}, "mutual fund");
  expect_totals(totals.by_type[1], {5000, 6000, 6000, 250, 0, 0, 0, 0, 0, 0}, "cash");
  expect_totals(totals.by_type[4], {}, "treasuries");
  expect_totals(totals.by_portfolio[1], {1650, 1950, 1600, 60, 50, 100, 5450, 2450, 25200, 1600},
                "portfolio 1");
  expect_totals(totals.by_portfolio[2], {5300, 6300, 6400, 250, 0, -100, 1100, 400, 3800, 400},
                "portfolio 2");
  expect_totals(totals.by_portfolio[3], {}, "portfolio 3");
}

TEST(GainsFigures, WithoutAFromDateCashCountsNoBeginningValue) {
  std::vector<TaxLot> lots = make_lots({{'B', "MARGIN", 1, 0, -500, kJan01_92}});
  GainsTotals totals;
  compute_gains_figures(lots, kAsOf, totals);
  EXPECT_DOUBLE_EQ(totals.overall.beginning_value, 0);
  EXPECT_DOUBLE_EQ(totals.overall.ending_value, -500);
  EXPECT_DOUBLE_EQ(totals.overall.ending_cost, -500);
}

TEST(GainsFigures, AnnualizedKeepsTheMarkerOutsideItsLimits) {
  struct Case {
    double end, base, months;
    float want;
  };
  const Case cases[] = {
      {1210, 1000, 24, 10.0f},
      {1100, 1000, 0.99, kNoGainsAppreciation},  // less than a month
      {1100, 1000, 1, 213.84284f},               // exactly one month: 1.1^12
      {1000, 1, 120, kNoGainsAppreciation},      // 1000 times the base
      {999, 1, 120, 99.50627f},                  // ... but 999 times is computed
      {11, 1, 12, kNoGainsAppreciation},         // 1000 percent
      {10.99, 1, 12, 999.0f},
      {2, 0.5, 12, kNoGainsAppreciation},     // a base below 1
      {1500, 1000, 1, kNoGainsAppreciation},  // 1.5^12: 12874.6 percent
      {0, 1000, 12, -100.0f},
      {-10, 1000, 7, kNoGainsAppreciation},  // no real power of a negative
  };
  for (const Case& c : cases) {
    const float got = annualized(c.end, c.base, c.months);
    if (c.want == kNoGainsAppreciation)
      EXPECT_FLOAT_EQ(got, c.want) << c.end << "/" << c.base << " over " << c.months;
    else
      EXPECT_NEAR(got, c.want, 1e-3) << c.end << "/" << c.base << " over " << c.months;
  }
}

TEST(GainsFigures, LotsOfLessThanAMonthOrTooMuchGainStillCountTheirMonthsAndCost) {
  std::vector<TaxLot> lots = make_lots({
      {'H', "NEW", 1, 10, 1000, 73075, 0, 110},    // 13 days, 1100.00
      {'H', "RICH", 1, 1000, 1, kMar29_92, 0, 2},  // 2000 times the cost
  });
  GainsTotals totals;
  compute_gains_figures(lots, kAsOf, totals);
  EXPECT_FLOAT_EQ(lots[0].appreciation, kNoGainsAppreciation);
  EXPECT_FLOAT_EQ(lots[1].appreciation, kNoGainsAppreciation);
  EXPECT_NEAR(totals.overall.cost_weighted_months, 13.0 / 31 * 1000 + 12 * 1, 1e-3);
  EXPECT_DOUBLE_EQ(totals.overall.weighting_cost, 1001);
}

// --- detail columns ---------------------------------------------------------------

TEST(GainsColumns, StartAndEndAmountsOfReportsDAndP) {
  const std::vector<TaxLot> lots = period_lots();
  struct Want {
    double start, end;
    bool shown;
  };
  const Want want[] = {
      {1200, 1300, true},  // beginning price times shares, current price times shares
      {600, 650, true},    // bought in the period: its cost
      {450, 500, true},    // sold: the proceeds
      {200, 150, true},   {0, 200, false},  // owned at the start without a beginning price
      {100, 0, false},                      // held without a current price
      {0, 5000, true},  // cash owned at the start: no beginning price, so 0
      {1000, 1000, true},  // cash bought in the period: its cost, both ways
  };
  for (size_t i = 0; i < lots.size(); ++i) {
    SCOPED_TRACE("lot " + std::to_string(i + 1));
    EXPECT_DOUBLE_EQ(start_amount(lots[i], kPeriod), want[i].start);
    EXPECT_DOUBLE_EQ(end_amount(lots[i], kPeriod), want[i].end);
    EXPECT_EQ(period_gain_shown(lots[i], kPeriod), want[i].shown);
  }
  // A lot bought on the FROM date itself is bought in the period.
  const TaxLot on_from = make_lot({'H', "ONFROM", 1, 10, 100, kDec30_92, 9, 11});
  EXPECT_FALSE(owned_at_start(on_from, kPeriod));
  EXPECT_DOUBLE_EQ(start_amount(on_from, kPeriod), 100);
  // Sold after the THROUGH date: still held.
  const TaxLot later = make_lot({'H', "LATER", 1, 10, 100, kJan01_92, 9, 11, 73100, 130});
  EXPECT_FALSE(sold_by_through(later, kPeriod));
  EXPECT_DOUBLE_EQ(end_amount(later, kPeriod), 110);
}

TEST(GainsColumns, PercentsInTheirPrintedRange) {
  EXPECT_EQ(percent_of_start(50, 1000), 5.0);
  EXPECT_EQ(percent_of_start(50, 0.99), std::nullopt);
  ASSERT_TRUE(percent_of_start(9999.9, 1000));
  EXPECT_NEAR(*percent_of_start(9999.9, 1000), 999.99, 1e-9);
  EXPECT_EQ(percent_of_start(9999.96, 1000), std::nullopt);
  EXPECT_EQ(shown_appreciation(-100), -100.0);
  EXPECT_EQ(shown_appreciation(999.99), 999.99);
  EXPECT_EQ(shown_appreciation(999.995), std::nullopt);
  EXPECT_EQ(shown_appreciation(kNoGainsAppreciation), std::nullopt);
}

// --- summary lines ------------------------------------------------------------------

TotalSet since_set(double cost, double value, double months, double income) {
  TotalSet s;
  s.ending_cost = cost;
  s.ending_value = value;
  s.cost_weighted_months = months * cost;
  s.weighting_cost = cost;
  s.income = income;
  return s;
}

TEST(GainsSummaryLines, SincePurchaseTheExampleLine) {
  const SinceLine l = since_line(since_set(1000, 1210, 24, 50), 2420, false);
  EXPECT_DOUBLE_EQ(l.cost, 1000);
  EXPECT_DOUBLE_EQ(l.value, 1210);
  EXPECT_EQ(l.percent_of_total, 50.0);
  EXPECT_EQ(l.months, 24.0);
  EXPECT_EQ(l.appreciation, 10.0);
  // yield 50 / 1210 = 4.13 percent, plus 10.00
  ASSERT_TRUE(l.total_return);
  EXPECT_NEAR(*l.total_return, 14.13, 1e-9);
}

TEST(GainsSummaryLines, SincePurchaseWhereColumnsStayBlank) {
  // All bought less than a month ago: months, no appreciation, no return.
  SinceLine l = since_line(since_set(1000, 1010, 0.5, 50), 1010, false);
  EXPECT_EQ(l.months, 0.5);
  EXPECT_EQ(l.appreciation, std::nullopt);
  EXPECT_EQ(l.total_return, std::nullopt);
  // Cash: no months, 0.00 appreciation, the yield as the return.
  l = since_line(since_set(5000, 5000, 0, 250), 5000, true);
  EXPECT_EQ(l.months, std::nullopt);
  EXPECT_EQ(l.appreciation, 0.0);
  EXPECT_EQ(l.total_return, 5.0);
  // A scope without lots of weight (an empty portfolio): 0.00, no return.
  l = since_line(TotalSet{}, 5000, false);
  EXPECT_EQ(l.percent_of_total, 0.0);
  EXPECT_EQ(l.appreciation, 0.0);
  EXPECT_EQ(l.total_return, std::nullopt);
  // No value in the whole report: no percent of total.
  l = since_line(TotalSet{}, 0.004, false);
  EXPECT_EQ(l.percent_of_total, std::nullopt);
  // Worth 1000 times its cost.
  l = since_line(since_set(1, 1000, 12, 0), 1000, false);
  EXPECT_EQ(l.months, 12.0);
  EXPECT_EQ(l.appreciation, std::nullopt);
  // The grand total's share of itself.
  const TotalSet all = since_set(1000, 1210, 24, 0);
  EXPECT_EQ(since_line(all, all.ending_value, false).percent_of_total, 100.0);
}

TEST(GainsSummaryLines, WhichLinesAreWritten) {
  EXPECT_FALSE(since_line_written(since_set(0.004, -0.004, 0, 9)));
  EXPECT_TRUE(since_line_written(since_set(0, 0.005, 0, 0)));
  TotalSet s;
  s.beginning_value = 100;
  s.realized = -100;
  EXPECT_TRUE(period_line_written(s));  // S is 0, A is not
  s.beginning_value = 0;
  s.realized = 0.004;
  EXPECT_FALSE(period_line_written(s));
  s.unrealized = 0.002;
  EXPECT_TRUE(period_line_written(s));
}

TEST(GainsSummaryLines, BetweenTheDates) {
  TotalSet s;
  s.beginning_value = 1000;
  s.realized = 100;
  s.unrealized = 110;
  s.period_weighted_months = 24000;
  s.period_base = 1000;
  s.income = 50;
  PeriodLine l = period_line(s, false);
  EXPECT_DOUBLE_EQ(l.end, 1210);
  EXPECT_EQ(l.appreciation, 10.0);
  ASSERT_TRUE(l.total_return);
  EXPECT_NEAR(*l.total_return, 14.13, 1e-9);
  ASSERT_TRUE(l.percent);
  EXPECT_NEAR(*l.percent, 21.0, 1e-9);
  // Cash: 0.00 and the yield.
  l = period_line(s, true);
  EXPECT_EQ(l.appreciation, 0.0);
  EXPECT_NEAR(*l.total_return, 4.13, 1e-9);
  // Less than a month on average: neither.
  s.period_weighted_months = 900;
  l = period_line(s, false);
  EXPECT_EQ(l.appreciation, std::nullopt);
  EXPECT_EQ(l.total_return, std::nullopt);
}

TEST(GainsSummaryLines, AValueThatTurnedNegativeHasNoAppreciationAndNoReturn) {
  // Owned at the start worth 1000.00 and flat, and 5000.00 bought in the
  // period that fell 30 percent: A = 1000, F = -1500, S = -500, S / A = -0.5.
  TotalSet s;
  s.beginning_value = 1000;
  s.unrealized = -1500;
  s.period_weighted_months = 1000 * 3 + 5000 * 2;
  s.period_base = 6000;
  s.income = 10;
  const PeriodLine p = period_line(s, false);
  EXPECT_DOUBLE_EQ(p.end, -500);
  EXPECT_EQ(p.appreciation, std::nullopt);
  EXPECT_EQ(p.total_return, std::nullopt);
  EXPECT_EQ(p.percent, std::nullopt) << "a loss of 150 percent is below -100";
  // A margin debit of 10000.00 against 20000.00 of stock now worth 5000.00:
  // cost 10000, value -5000.
  TotalSet m;
  m.ending_cost = 10000;
  m.ending_value = -5000;
  m.cost_weighted_months = 12 * 20000;
  m.weighting_cost = 20000;
  const SinceLine l = since_line(m, -5000, false);
  EXPECT_EQ(l.percent_of_total, 100.0);
  EXPECT_EQ(l.months, 12.0);
  EXPECT_EQ(l.appreciation, std::nullopt);
  EXPECT_EQ(l.total_return, std::nullopt);
}

TEST(GainsSummaryLines, PercentGainBlankFrom10000Percent) {
  TotalSet s;
  s.beginning_value = 10;
  s.realized = 600;
  s.unrealized = 400;  // 10000 percent
  EXPECT_EQ(period_line(s, false).percent, std::nullopt);
  s.unrealized = 399.99;
  ASSERT_TRUE(period_line(s, false).percent);
  EXPECT_NEAR(*period_line(s, false).percent, 9999.9, 1e-6);
  s.beginning_value = 0.99;  // no beginning value to measure against
  EXPECT_EQ(period_line(s, false).percent, std::nullopt);
}

}  // namespace
}  // namespace qx::reports

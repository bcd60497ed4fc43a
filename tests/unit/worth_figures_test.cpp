// The market value figures against values worked out by hand from the rules.
#include "reports/worth_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qx::reports {
namespace {

// --- income by schedule ------------------------------------------------------------

struct IncomeCase {
  const char* what;
  int type;
  float rate;
  int schedule;
  double cost, shares;
  double income;
};

TEST(WorthFigures, AnnualIncomeIsOneRoundedPaymentTimesThePaymentsAYear) {
  const IncomeCase cases[] = {
      // 0.20 a share a year, paid quarterly: 5.00 a quarter.
      {"100 shares quarterly", 8, 0.20f, 0x33, 0, 100, 20.00},
      // INT(0.2*3*33*100/12 + 0.5)/100 = 1.65 a quarter.
      {"33 shares quarterly", 8, 0.20f, 0x33, 0, 33, 6.60},
      // Cash-like: 4 percent of 1500 a year, monthly 5.00.
      {"cash monthly", 1, 4, 0x11, 1500, 0, 60.00},
      // Commercial paper: 3 percent of 1000, quarterly 7.50.
      {"paper quarterly", 3, 3, 0x31, 1000, 0, 30.00},
      // Bonds count units of 100 face value: 8 percent on 10 units, twice a year.
      {"bond semiannual", 6, 8, 0x66, 0, 10, 80.00},
      // A schedule of 0 or above 12 months is one payment a year.
      {"no months", 8, 1.5f, 0x00, 0, 10, 15.00},
      {"13 months", 9, 1.5f, 0xD5, 0, 10, 15.00},
      // A payment that rounds below a cent is no income at all.
      {"tiny payment", 8, 0.0001f, 0x33, 0, 1, 0},
      {"no rate", 8, 0, 0x33, 0, 100, 0},
      {"warrants have no income", 10, 1, 0x33, 0, 100, 0},
      {"composite indexes neither", 14, 1, 0x33, 0, 100, 0},
  };
  for (const IncomeCase& c : cases)
    EXPECT_NEAR(annual_income(c.type, c.rate, c.schedule, c.cost, c.shares), c.income, 1e-9)
        << c.what;
  EXPECT_EQ(payment_months(0x33), 3);
  EXPECT_EQ(payment_months(0xC0), 12);
  EXPECT_EQ(payment_months(0x0C), 12);
}

// --- market value and appreciation --------------------------------------------------

TEST(WorthFigures, CashLikeAndUnpricedHoldingsAreWorthTheirCost) {
  for (int type : {1, 2, 3}) {
    const Valuation v = value_security(type, 0, 1500, 99, 12 * 1500);
    EXPECT_EQ(v.market_value, 1500) << type;
    EXPECT_EQ(v.appreciation, 0.0f) << type;
  }
  const Valuation missing = value_security(8, 50, 2000, 0, 12 * 2000);
  EXPECT_EQ(missing.market_value, 2000);
  EXPECT_EQ(missing.appreciation, 0.0f);
}

TEST(WorthFigures, AppreciationIsAnnualizedOverTheAverageMonthsHeld) {
  // 1000.00 grown to 1210.00 in 24 months: 10 percent a year.
  Valuation v = value_security(8, 100, 1000, 12.10, 24 * 1000.0);
  EXPECT_NEAR(v.market_value, 1210.00, 1e-9);
  EXPECT_NEAR(v.appreciation, 10.0, 1e-4);
  // The same gain in 6 months: 21 percent.
  v = value_security(8, 100, 1000, 11.00, 6 * 1000.0);
  EXPECT_NEAR(v.appreciation, 21.0, 1e-4);
  // A loss: 1000 to 810 in 24 months is -10 percent.
  v = value_security(4, 10, 1000, 81, 24 * 1000.0);
  EXPECT_NEAR(v.appreciation, -10.0, 1e-4);
  // Market value is rounded to cents: 3 x 0.333 = 0.999 -> 1.00.
  EXPECT_NEAR(value_security(8, 3, 10, 0.333, 120).market_value, 1.00, 1e-12);
}

TEST(WorthFigures, AppreciationThatCannotBeComputedIsMarked) {
  // Held less than a month on average.
  EXPECT_EQ(value_security(8, 100, 1000, 10.01, 0.9 * 1000).appreciation, kNoAppreciation);
  // Worth 1000 times its cost or more.
  EXPECT_EQ(value_security(8, 100, 1, 10, 12).appreciation, kNoAppreciation);
  // A cost below 1.00.
  EXPECT_EQ(value_security(8, 100, 0.99, 1, 12 * 0.99).appreciation, kNoAppreciation);
  // Ten times the cost in one month: far beyond 999.99 percent.
  EXPECT_EQ(value_security(8, 100, 100, 10, 100).appreciation, kNoAppreciation);
  // Just above one month is computed.
  EXPECT_NE(value_security(8, 100, 1000, 10.5, 1.0 * 1000).appreciation, kNoAppreciation);
}

// --- totals and categories ------------------------------------------------------

Security security(char type, double shares, double cost, float price, double cwm,
                  std::string category = "", int beta = 0, float rate = 0, int schedule = 0) {
  Security s;
  s.key = std::string(1, type) + "SYM    ";
  s.in_catalog = true;
  s.shares = shares;
  s.cost = cost;
  s.price = price;
  s.cost_weighted_months = cwm;
  category.resize(9, ' ');
  s.category = category;
  s.beta = beta;
  s.income_rate = rate;
  s.income_schedule = schedule;
  return s;
}

TEST(WorthFigures, TotalsByTypeAndOverall) {
  std::vector<Security> table = {
      security('A', 0, 1500, 0, 18000, "", 0, 4, 0x11),                 // income 60
      security('H', 100, 1000, 12.10f, 24000, "OIL", 120, 0.2f, 0x33),  // 1210, income 20
      security('I', 10, 500, 0, 6000, "", 90, 0.5f, 0x33),              // unpriced, income 5
      security('J', 10, 200, 25, 2400),                                 // 250, no income
  };
  WorthFigures f;
  compute_worth_figures(table, f);

  EXPECT_NEAR(table[0].income, 60, 1e-9);
  EXPECT_EQ(table[0].market_value, 1500);
  EXPECT_NEAR(table[1].market_value, 1210, 1e-9);
  EXPECT_NEAR(table[2].market_value, 500, 1e-9);
  EXPECT_EQ(table[2].appreciation, 0.0f);

  const Sums& all = f.by_type[0];
  EXPECT_NEAR(all.cost, 3200, 1e-9);
  EXPECT_NEAR(all.market_value, 1500 + 1210 + 500 + 250, 1e-9);
  EXPECT_NEAR(all.income, 60 + 20 + 5, 1e-9);
  // Beta counts with the market value: 1.20 x 1210 + 0.90 x 500.
  EXPECT_NEAR(all.beta_value, 1.2 * 1210 + 0.9 * 500, 1e-9);
  // Cash-like holdings carry no months.
  EXPECT_NEAR(all.cost_weighted_months, 24000 + 6000 + 2400, 1e-9);
  EXPECT_NEAR(f.by_type[1].cost, 1500, 1e-9);
  EXPECT_EQ(f.by_type[1].cost_weighted_months, 0);
  EXPECT_NEAR(f.by_type[8].income, 20, 1e-9);
  EXPECT_EQ(f.by_type[10].income, 0);

  // Stocks and funds only reach the category table.
  EXPECT_EQ(f.categories.slots[0].name, "NO CATEGORY ");
  EXPECT_NEAR(f.categories.slots[0].sums.cost, 500, 1e-9);
  EXPECT_EQ(f.categories.slots[1].name, "OIL         ");
  EXPECT_NEAR(f.categories.slots[1].sums.market_value, 1210, 1e-9);
  EXPECT_FALSE(f.categories.slots[2].used());
}

TEST(WorthFigures, CategoriesFillSixteenSlotsInNameOrderThenOtherCategories) {
  CategoryTable t;
  const char* names[] = {"PAPER",     "BANKS",   "OIL",      "AUTOS",  "RETAIL", "MINING",
                         "CHEMICALS", "UTILITY", "DRUGS",    "FOODS",  "GOLD",   "HOTELS",
                         "INSURANCE", "JEWELS",  "KITCHENS", "LEISURE"};
  Sums one;
  one.cost = 1;
  for (const char* n : names) t.add(n, one);
  t.add("BANKS", one);  // an existing category adds to its slot
  std::vector<std::string> got;
  for (int i = 1; i < kCategorySlots; ++i) got.push_back(t.slots[static_cast<size_t>(i)].name);
  const std::vector<std::string> want = {
      "AUTOS       ", "BANKS       ", "CHEMICALS   ", "DRUGS       ",
      "FOODS       ", "GOLD        ", "HOTELS      ", "INSURANCE   ",
      "JEWELS      ", "KITCHENS    ", "LEISURE     ", "MINING      ",
      "OIL         ", "PAPER       ", "RETAIL      ", "UTILITY     "};
  EXPECT_EQ(got, want);
  EXPECT_EQ(t.slots[2].sums.cost, 2);

  // The seventeenth and every later one go to slot 16, renamed.
  Sums more;
  more.cost = 10;
  t.add("AAA FIRST", more);
  t.add("ZINC", more);
  EXPECT_EQ(t.slots[16].name, "OTHER CATEG.");
  EXPECT_EQ(t.slots[16].sums.cost, 1 + 10 + 10);
  EXPECT_EQ(t.slots[1].name, "AUTOS       ");
  // A blank category, or one starting with a control code, is "NO CATEGORY".
  t.add("", more);
  t.add(std::string("\0OIL", 4), more);
  EXPECT_EQ(t.slots[0].sums.cost, 20);
}

// --- summary lines ----------------------------------------------------------------

WorthFigures figures_of(std::vector<Security> table) {
  WorthFigures f;
  compute_worth_figures(table, f);
  return f;
}

TEST(WorthSummaryLines, TypeLinesSkipEmptyTypesAndTheGrandTotalExcludesCashFromItsMonths) {
  const WorthFigures f = figures_of({
      security('A', 0, 1000, 0, 0, "", 0, 5, 0x11),  // 1000, income 12 x 4.17
      security('H', 100, 1000, 12.10f, 24000),       // 1000 -> 1210 over 24 months
      security('J', 0, 0, 0, 0),                     // nothing: no line
  });
  const auto lines = type_lines(f);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].label, "CASH EQUIV. ");
  EXPECT_TRUE(lines[0].cash_like);
  EXPECT_EQ(lines[1].label, "COMMON STOCK");
  EXPECT_FALSE(lines[1].cash_like);

  // Summaries 1 and 2: cash-like lines have no appreciation.
  EXPECT_FALSE(value_summary_appreciation(lines[0]));
  EXPECT_NEAR(*value_summary_appreciation(lines[1]), 10.0, 1e-9);
  // Summaries 3 and 4: 0.00 for cash, and the total return is the yield.
  EXPECT_EQ(*return_summary_appreciation(lines[0]), 0.0);
  EXPECT_NEAR(*summary_yield(lines[0]), 5.00, 1e-9);
  EXPECT_NEAR(*return_summary_appreciation(lines[1]), 10.00, 1e-9);

  // The grand total's months refer to the non-cash cost only: 24000 / 1000
  // months, while its gain uses the whole cost of 2000.
  const SummaryLine g = grand_total_line(f);
  EXPECT_EQ(g.label, "GRAND TOTALS");
  EXPECT_NEAR(g.months_base, 1000, 1e-9);
  EXPECT_NEAR(g.sums.cost, 2000, 1e-9);
  // (2210 / 2000) ^ (12 / 24) - 1.
  EXPECT_NEAR(*value_summary_appreciation(g), (std::sqrt(1.105) - 1) * 100, 1e-9);
  EXPECT_NEAR(*summary_percent_of_total(lines[1]), 1210 / 2210.0 * 100, 1e-9);
  EXPECT_NEAR(*summary_percent_of_total(g), 100, 1e-9);
}

TEST(WorthSummaryLines, FiguresOutsideTheirRangesAreLeftOut) {
  SummaryLine l;
  l.label = "COMMON STOCK";
  l.sums.cost = 1000;
  l.sums.market_value = 0.5;  // below 0.995: no yield and no beta
  l.sums.beta_value = 1;
  l.sums.cost_weighted_months = 1000;
  l.months_base = 1000;
  l.reference_value = 0.5;
  EXPECT_FALSE(summary_yield(l));
  EXPECT_FALSE(summary_beta(l));
  // 0.05 percent of the cost left after a month is more than a 99.99 percent loss a year.
  EXPECT_FALSE(value_summary_appreciation(l));
  EXPECT_FALSE(return_summary_appreciation(l));
  // Held less than a month on average.
  l.sums.market_value = 1100;
  l.sums.cost_weighted_months = 900;
  EXPECT_FALSE(value_summary_appreciation(l));
  EXPECT_FALSE(return_summary_appreciation(l));
  // Beta of 100 or more is not shown.
  l.sums.beta_value = 100 * 1100;
  EXPECT_FALSE(summary_beta(l));
  l.sums.beta_value = 1.25 * 1100;
  EXPECT_NEAR(*summary_beta(l), 1.25, 1e-12);
  // A market value below 0 (a margin debit larger than the holdings) has no
  // annual rate: the column stays blank, never "nan".
  l.sums.market_value = -500;
  l.sums.cost_weighted_months = 12000;
  EXPECT_FALSE(value_summary_appreciation(l));
  EXPECT_FALSE(return_summary_appreciation(l));
  EXPECT_FLOAT_EQ(value_security(8, -10, 1000, 50, 12000).appreciation, kNoAppreciation);
  // The rounded appreciation of summaries 3 and 4 is cut to cents.
  l.sums.cost_weighted_months = 24000;
  l.sums.market_value = 1210.5;
  const double exact = (std::sqrt(1.2105) - 1) * 100;  // 10.0227...
  EXPECT_NEAR(*return_summary_appreciation(l), std::floor(exact * 100 + 0.5) / 100, 1e-12);
}

TEST(WorthSummaryLines, TheCategoryScreenSumsTheThirteenthLineOnIntoOtherCategories) {
  std::vector<Security> table;
  table.push_back(security('H', 1, 5, 0, 0, ""));  // slot 0
  for (int i = 0; i < 14; ++i) {
    std::string cat = "CAT ";
    cat += static_cast<char>('A' + i);
    table.push_back(security('H', 1, 100 + i, 0, 0, cat));
  }
  const WorthFigures f = figures_of(table);
  const auto paper = category_lines(f, /*screen=*/false);
  ASSERT_EQ(paper.size(), 15u);
  EXPECT_EQ(paper[0].label, "NO CATEGORY ");
  EXPECT_EQ(paper[14].label, "CAT N       ");
  const auto screen = category_lines(f, /*screen=*/true);
  ASSERT_EQ(screen.size(), 13u);
  EXPECT_EQ(screen[11].label, "CAT K       ");
  EXPECT_EQ(screen[12].label, "OTHER CATEG.");
  EXPECT_NEAR(screen[12].sums.cost, 111 + 112 + 113, 1e-9);
  EXPECT_NEAR(screen[12].reference_value, f.by_type[8].market_value, 1e-9);

  const SummaryLine total = category_total_line(f);
  EXPECT_EQ(total.label, "TOTALS      ");
  EXPECT_NEAR(total.sums.cost, f.by_type[8].cost, 1e-9);

  // Without stocks and funds there are no category lines.
  EXPECT_TRUE(category_lines(figures_of({security('A', 0, 100, 0, 0)}), true).empty());
}

// --- detail report columns ---------------------------------------------------------

TEST(WorthDetailColumns, AppreciationYieldAndTotalReturn) {
  Security cash = security('A', 0, 1000, 0, 0);
  cash.market_value = 1000;
  cash.income = 50;
  cash.appreciation = 0;
  EXPECT_EQ(*detail_appreciation(cash), 0.0);
  EXPECT_NEAR(*detail_yield(cash), 5.0, 1e-12);
  EXPECT_NEAR(*detail_total_return(cash, 5.0), 5.0, 1e-12);

  Security stock = security('H', 100, 1000, 12.10f, 24000);
  stock.market_value = 1210;
  stock.income = 30.25;  // INT(30.25 / 1210 * 1000 + 0.5) / 10 = 2.5
  stock.appreciation = 9.96f;
  EXPECT_NEAR(*detail_appreciation(stock), 10.0, 1e-12);
  EXPECT_NEAR(*detail_yield(stock), 2.5, 1e-12);
  EXPECT_NEAR(*detail_total_return(stock, 2.5), 12.5, 1e-12);

  // The -999 marker shows neither appreciation nor total return.
  stock.appreciation = kNoAppreciation;
  EXPECT_FALSE(detail_appreciation(stock));
  EXPECT_FALSE(detail_total_return(stock, 2.5));
  // No yield below a value of 0.995, nor a yield of 99.95 or more.
  stock.market_value = 0.99;
  EXPECT_FALSE(detail_yield(stock));
  stock.market_value = 100;
  stock.income = 99.96;
  EXPECT_FALSE(detail_yield(stock));

  // Percent of the type total, only with a type total of at least 0.995.
  EXPECT_NEAR(*detail_percent_of_total(stock, 400), 25.0, 1e-12);
  EXPECT_FALSE(detail_percent_of_total(stock, 0.99));
}

}  // namespace
}  // namespace qx::reports

/*
 * Values each security of the table, sums the results and derives the percentages the reports show
 * from those sums. compute_worth_figures has to run first: it writes income, market value and
 * appreciation into the table entries and adds them to the totals by type, overall and by
 * category. The line builders then pair such sums with the bases their ratios need, and the
 * summary functions divide one by the other. The detail functions work from the single table
 * entries instead. A ratio whose base is too small or whose result is out of range comes back as
 * nullopt rather than as a number.
 */
#include "reports/worth_figures.h"

#include <cmath>

#include "datafiles/catalog.h"
#include "reports/yearly_factor.h"

namespace qx::reports {

namespace {

// Cost and market value must both be under half a cent in size, so a position with no cost but
// some value still counts. Income is not looked at.
bool holds_nothing(const Sums& s) {
  return std::fabs(s.cost) < 0.005 && std::fabs(s.market_value) < 0.005;
}

Sums stocks_and_funds(const WorthFigures& f) {
  Sums s = f.by_type[8];
  s.add(f.by_type[9]);
  return s;
}

std::string label12(std::string_view text) {
  std::string s(text.substr(0, 12));
  s.resize(12, ' ');
  return s;
}

}  // namespace

// The months between payments sit in bits 4 to 7: 0x30 gives 3. Values 0 and 13 to 15 count as one
// payment a year, so the result is 1 to 12 and safe to divide by.
int payment_months(int income_schedule) {
  const int n = (income_schedule >> 4) & 15;
  return n < 1 || n > 12 ? 12 : n;
}

// For types 1 to 3 the rate is a percentage of cost, for 4 to 9 an amount per share and year.
// Because one payment is rounded before it is scaled back to a year, the result can differ from
// rate times shares: 0.25 on 10 shares paid monthly gives 0.21 a payment and 2.52 a year, not
// 2.50.
double annual_income(int type, double rate, int income_schedule, double cost, double shares) {
  if (type < 1 || type > 9 || rate <= 0) return 0;
  const int n = payment_months(income_schedule);
  // One payment, rounded to cents.
  const double payment = type <= 3 ? std::floor(rate * n * cost / 12 + 0.5) / 100
                                   : std::floor(rate * n * shares * 100 / 12 + 0.5) / 100;
  return payment >= 0.005 ? payment / n * 12 : 0;
}

Valuation value_security(int type, double shares, double cost, double price,
                         double cost_weighted_months) {
  Valuation v{cost, 0.0f};
  // Without a usable price the cost stands in as the value and the appreciation stays 0, not
  // kNoAppreciation.
  if (type < 4 || price <= 0) return v;
  v.market_value = std::floor(price * shares * 100 + 0.5) / 100;
  v.appreciation = kNoAppreciation;
  if (cost >= 1.00) {
    // Dividing by cost turns the weighted sum into average months held: 1000 held 6 months and
    // 3000 held 10 give 36000 / 4000 = 9. The cost test above keeps the divisor at 1.00 or more.
    const double months = cost_weighted_months / cost;
    const double ratio = v.market_value / cost;
    if (months >= 1.0 && ratio < 1000) {
      const auto a = annual_percent(ratio, months);
      if (a && *a < 999.995) v.appreciation = static_cast<float>(*a);
    }
  }
  return v;
}

void Sums::add(const Sums& s) {
  cost += s.cost;
  market_value += s.market_value;
  income += s.income;
  beta_value += s.beta_value;
  cost_weighted_months += s.cost_weighted_months;
}

CategoryTable::CategoryTable() { slots[0].name = std::string(kNoCategory); }

// Slot 0 takes the sums without a category. The named slots after it stay in name order with no
// gap between used ones, which lets the search stop at the first free slot.
void CategoryTable::add(std::string_view category, const Sums& sums) {
  if (category.empty() || static_cast<unsigned char>(category[0]) <= ' ') {
    slots[0].sums.add(sums);
    return;
  }
  const std::string name = label12(std::string(category.substr(0, 9)));
  for (int i = 1; i < kCategorySlots; ++i) {
    CategorySlot& slot = slots[static_cast<size_t>(i)];
    if (slot.used()) {
      if (slot.name.compare(0, 9, name, 0, 9) == 0) {
        slot.sums.add(sums);
        return;
      }
      continue;
    }
    // The first free slot: the new name moves up past every name not below it.
    int j = i;
    while (j > 1 && slots[static_cast<size_t>(j - 1)].name >= name) {
      std::swap(slots[static_cast<size_t>(j - 1)], slots[static_cast<size_t>(j)]);
      --j;
    }
    // Slot j is now the free one, so overwriting it loses nothing. With B and D stored, C swaps D
    // into slot 3 and lands in slot 2.
    CategorySlot& fresh = slots[static_cast<size_t>(j)];
    fresh.name = name;
    fresh.sums = sums;
    return;
  }
  // With every slot taken, the last one gives up its own name and keeps its sums. Later sums for
  // that former name no longer match and end up here too.
  CategorySlot& last = slots[kCategorySlots - 1];
  last.name = std::string(kOtherCategories);
  last.sums.add(sums);
}

// The table fields are overwritten but the totals are added to, so `figures` must start out empty
// or a second run counts everything twice.
void compute_worth_figures(std::vector<Security>& table, WorthFigures& figures) {
  for (Security& s : table) {
    const int t = s.type();
    s.income = annual_income(t, s.income_rate, s.income_schedule, s.cost, s.shares);
    const Valuation v = value_security(t, s.shares, s.cost, s.price, s.cost_weighted_months);
    s.market_value = v.market_value;
    s.appreciation = v.appreciation;

    Sums add;
    add.cost = s.cost;
    add.market_value = s.market_value;
    // Beta weighted by value, so that dividing a sum by its market value gives the average beta.
    add.beta_value = s.beta / 100.0 * s.market_value;
    // Types 1 to 3 add no months; the grand total line takes their cost out of its base to match.
    if (t >= 4) add.cost_weighted_months = s.cost_weighted_months;
    if (t < 10 && s.income >= 0.005) add.income = s.income;
    if (t >= 1 && t <= 15) figures.by_type[static_cast<size_t>(t)].add(add);
    figures.by_type[0].add(add);

    if (t == 8 || t == 9) {
      Sums slot = add;
      slot.income = s.income;
      figures.categories.add(s.category, slot);
    }
  }
}

// --- summary lines ---------------------------------------------------------------

std::vector<SummaryLine> type_lines(const WorthFigures& f) {
  std::vector<SummaryLine> lines;
  for (int t = 1; t <= 13; ++t) {
    const Sums& s = f.by_type[static_cast<size_t>(t)];
    if (holds_nothing(s)) continue;
    lines.push_back({label12(security_type_name(t)), s, s.cost, f.by_type[0].market_value, t <= 3});
  }
  return lines;
}

// With 500 in cash and 1000 of stock held 12 months, the months base is 1000 and the average 12
// months, not the 8 that the full cost would give.
SummaryLine grand_total_line(const WorthFigures& f) {
  double cash_cost = 0;
  for (int t = 1; t <= 3; ++t) cash_cost += f.by_type[static_cast<size_t>(t)].cost;
  return {"GRAND TOTALS", f.by_type[0], f.by_type[0].cost - cash_cost, f.by_type[0].market_value,
          false};
}

bool categories_have_data(const WorthFigures& f) { return !holds_nothing(stocks_and_funds(f)); }

std::vector<SummaryLine> category_lines(const WorthFigures& f, bool screen) {
  std::vector<SummaryLine> lines;
  if (!categories_have_data(f)) return lines;
  const double reference = stocks_and_funds(f).market_value;
  const auto line_of = [&](std::string_view label, const Sums& s) {
    return SummaryLine{label12(label), s, s.cost, reference, false};
  };
  const auto& slots = f.categories.slots;
  if (!holds_nothing(slots[0].sums)) lines.push_back(line_of(slots[0].name, slots[0].sums));
  for (int i = 1; i < kCategorySlots && slots[static_cast<size_t>(i)].used(); ++i) {
    // Rows 7 to 18 are full: the rest share the last screen line.
    if (screen && lines.size() == 12) {
      Sums rest;
      for (int j = i; j < kCategorySlots && slots[static_cast<size_t>(j)].used(); ++j)
        rest.add(slots[static_cast<size_t>(j)].sums);
      if (!holds_nothing(rest)) lines.push_back(line_of(kOtherCategories, rest));
      break;
    }
    const CategorySlot& slot = slots[static_cast<size_t>(i)];
    if (!holds_nothing(slot.sums)) lines.push_back(line_of(slot.name, slot.sums));
  }
  return lines;
}

SummaryLine category_total_line(const WorthFigures& f) {
  const Sums s = stocks_and_funds(f);
  return {"TOTALS      ", s, s.cost, s.market_value, false};
}

std::optional<double> value_summary_appreciation(const SummaryLine& l) {
  if (l.cash_like) return std::nullopt;
  const Sums& s = l.sums;
  // Tests of the form !(in range) also turn away a NaN, which fails every comparison.
  if (!(s.cost > 0.995 && l.months_base > 0.995)) return std::nullopt;
  const double months = s.cost_weighted_months / l.months_base;
  const double ratio = s.market_value / s.cost;
  if (!(months > 0.995 && ratio < 1000)) return std::nullopt;
  const auto a = annual_percent(ratio, months);
  if (!a || !(*a > -99.995 && *a < 999.995)) return std::nullopt;
  return a;
}

std::optional<double> summary_beta(const SummaryLine& l) {
  if (!(l.sums.market_value >= 0.995)) return std::nullopt;
  const double beta = l.sums.beta_value / l.sums.market_value;
  if (!(beta > -9.995 && beta < 99.995)) return std::nullopt;
  return beta;
}

std::optional<double> summary_percent_of_total(const SummaryLine& l) {
  if (!(std::fabs(l.reference_value) >= 0.995)) return std::nullopt;
  const double p = l.sums.market_value / l.reference_value * 100;
  if (!(p > -99.995 && p < 999.995)) return std::nullopt;
  return p;
}

std::optional<double> summary_yield(const SummaryLine& l) {
  if (!(std::fabs(l.sums.market_value) >= 0.995)) return std::nullopt;
  // Rounded to two decimals: income 45 on a value of 1300 gives 3.46.
  const double y = std::floor(l.sums.income / l.sums.market_value * 10000 + 0.5) / 100;
  if (!(y > -99.995 && y < 999.995)) return std::nullopt;
  return y;
}

std::optional<double> return_summary_appreciation(const SummaryLine& l) {
  // Cash-like lines get a real 0 here, where value_summary_appreciation gives no figure.
  if (l.cash_like) return 0.0;
  const Sums& s = l.sums;
  if (!(s.cost >= 0.995 && l.months_base >= 0.995)) return std::nullopt;
  const double months = s.cost_weighted_months / l.months_base;
  const double ratio = s.market_value / s.cost;
  if (!(months >= 0.995 && ratio < 1000)) return std::nullopt;
  const auto a = rounded_annual_percent(ratio, months);
  if (!a || !(*a > -99.995 && *a < 999.995)) return std::nullopt;
  return a;
}

// --- detail columns ---------------------------------------------------------------

namespace {
// Halves round upwards, also below zero: -5.25 becomes -5.2.
double one_decimal_appreciation(const Security& s) {
  return s.type() >= 4 ? std::floor(static_cast<double>(s.appreciation) * 10 + 0.5) / 10 : 0.0;
}
}  // namespace

std::optional<double> detail_appreciation(const Security& s) {
  const double a = one_decimal_appreciation(s);
  if (!(a >= -100 && a < 999.95)) return std::nullopt;
  return a;
}

std::optional<double> detail_percent_of_total(const Security& s, double type_value) {
  if (!(type_value >= 0.995)) return std::nullopt;
  const double p = s.market_value / type_value * 100;
  if (!(p > -99.95 && p < 999.95)) return std::nullopt;
  return p;
}

std::optional<double> detail_yield(const Security& s) {
  if (!(s.market_value >= 0.995)) return std::nullopt;
  const double y = std::floor(s.income / s.market_value * 1000 + 0.5) / 10;
  if (y < 0 || y >= 99.95) return std::nullopt;
  return y;
}

std::optional<double> detail_total_return(const Security& s, double yield) {
  const double a = one_decimal_appreciation(s);
  // Tested before the yield is added, since the yield could lift the sum back into range: -100.5
  // plus 2.0 would pass as -98.5.
  if (a < -100) return std::nullopt;
  const double r = a + yield;
  if (!(r >= -100 && r < 999.95)) return std::nullopt;
  return r;
}

}  // namespace qx::reports

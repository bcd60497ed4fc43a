/*
 * Works out the gain and loss figures of tax lots and the totals behind the summary lines.
 * compute_gains_figures has to run first: it writes the figures into each lot and adds the amounts
 * to the TotalSets, from which since_line and period_line derive averages and percentages. The
 * detail column functions read the lots directly. A figure that cannot be computed is
 * kNoGainsAppreciation in a lot and an empty optional in a line.
 */
#include "reports/gains_figures.h"

#include <cmath>

#include "reports/yearly_factor.h"

namespace qx::reports {

// Halves go up for negative amounts too: 0.125 becomes 0.13, but -0.125 becomes -0.12.
double round_cents(double x) { return std::floor(x * 100 + 0.5) / 100; }

GainsDates gains_dates(const GainsData& data) {
  return {data.from_date, data.through_date, data.basis.beginning_quote_date};
}

bool owned_at_start(const TaxLot& lot, const GainsDates& d) {
  // A lot bought on the FROM date itself belongs to the period, and without a FROM date no lot is
  // owned at the start.
  return d.has_from() && lot.purchase_date < d.from;
}

bool sold_by_through(const TaxLot& lot, const GainsDates& d) {
  return lot.sale_date > 0 && lot.sale_date <= d.through;
}

float annualized(double end, double base, double months) {
  // The base is tested before the division, so a zero cost never divides.
  if (months < 1.0 || base < 1.0 || end / base >= 1000) return kNoGainsAppreciation;
  const auto x = annual_percent(end / base, months);
  // Written as a negated "less than" so that a NaN is refused as well.
  if (!x || !(*x < 999.995)) return kNoGainsAppreciation;
  return static_cast<float>(*x);
}

namespace {

// The three scopes every amount of a lot goes to.
class Scopes {
 public:
  Scopes(GainsTotals& t, const TaxLot& lot) {
    sets_[0] = &t.overall;
    const int type = lot.type();
    // A type or portfolio index out of range leaves its scope null; the lot then counts in the
    // remaining scopes only.
    sets_[1] = type >= 1 && type <= 15 ? &t.by_type[static_cast<size_t>(type)] : nullptr;
    const int k = lot.portfolio_index;
    sets_[2] =
        k >= 1 && k <= kGainsMaxPortfolios ? &t.by_portfolio[static_cast<size_t>(k)] : nullptr;
  }
  void add(double TotalSet::*total, double amount) {
    for (TotalSet* s : sets_)
      if (s) s->*total += amount;
  }

 private:
  std::array<TotalSet*, 3> sets_{};
};

void lot_figures(TaxLot& lot, const GainsDates& d, Scopes& add) {
  const double s = lot.shares, c = lot.cost;
  const double bp = lot.beginning_price, cp = lot.current_price;
  // Cleared first because the cash-like branch returns early and a sold lot never gets its months
  // or appreciation since purchase.
  lot.months_held = 0;
  lot.appreciation = 0;
  lot.period_appreciation = 0;

  if (cash_like(lot.type_letter())) {
    // Account balances count at their cost, and only as values.
    lot.beginning_value = owned_at_start(lot, d) ? lot.cost : 0;
    lot.ending_value = lot.cost;
    add.add(&TotalSet::beginning_value, lot.beginning_value);
    add.add(&TotalSet::ending_value, lot.cost);
    add.add(&TotalSet::ending_cost, lot.cost);
    return;
  }

  const bool at_start = owned_at_start(lot, d);
  double bv = 0;
  if (at_start) {
    // Without a beginning price the cost stands in, so no gain before the FROM date is assumed.
    bv = bp > 0 ? round_cents(bp * s) : c;
    lot.beginning_value = bv;
    add.add(&TotalSet::beginning_value, bv);
  }

  const bool sold = sold_by_through(lot, d);
  double cv = 0;
  if (!sold) {
    // Without a current price the lot keeps its starting amount, which makes its unrealized gain
    // 0.
    cv = cp > 0 ? round_cents(cp * s) : (at_start ? bv : c);
    lot.ending_value = cv;
    add.add(&TotalSet::ending_value, cv);
    add.add(&TotalSet::ending_cost, c);
  }

  // Realized and unrealized gains; a lot sold in the period gave up the gain
  // it already had at the FROM date.
  if (sold) {
    add.add(&TotalSet::realized, lot.proceeds - c);
    // Cost 1000, worth 1200 at the FROM date, sold for 1500: realized 500, unrealized -200,
    // together the 300 gained within the period.
    if (at_start) add.add(&TotalSet::unrealized, c - bv);
  } else {
    add.add(&TotalSet::unrealized, cv - (at_start ? bv : c));
  }

  // Appreciation within the period.
  float m = 0;
  double b = 0, e = 0;
  bool usable = true;
  if (sold && !at_start) {
    m = elapsed_months(lot.purchase_date, lot.sale_date);
    b = c;
    e = lot.proceeds;
  } else if (sold) {
    m = elapsed_months(d.from, lot.sale_date);
    b = bv;
    e = lot.proceeds;
    usable = bp > 0;
  } else if (!at_start) {
    m = elapsed_months(lot.purchase_date, d.through);
    b = c;
    e = cv;
    usable = cp > 0;
  } else {
    m = elapsed_months(d.beginning_quote, d.through);
    b = bv;
    e = cv;
    usable = bp > 0 && cp > 0;
  }
  lot.period_appreciation = usable ? annualized(e, b, m) : kNoGainsAppreciation;
  // Months are weighted by the base so period_line can average them: 1000 over 12 months and 3000
  // over 4 give 24000 / 4000 = 6 months. Lots without a usable percentage are included.
  add.add(&TotalSet::period_weighted_months, static_cast<double>(m) * b);
  add.add(&TotalSet::period_base, b);

  // Appreciation since purchase, held lots only.
  if (!sold) {
    const float m2 = elapsed_months(lot.purchase_date, d.through);
    lot.months_held = m2;
    lot.appreciation = cp > 0 ? annualized(cv, c, m2) : kNoGainsAppreciation;
    add.add(&TotalSet::cost_weighted_months, static_cast<double>(m2) * c);
    add.add(&TotalSet::weighting_cost, c);
  }
}

}  // namespace

void compute_gains_figures(std::vector<TaxLot>& lots, const GainsDates& d, GainsTotals& totals) {
  for (TaxLot& lot : lots) {
    Scopes scopes(totals, lot);
    // Income is added here, outside lot_figures, so cash-like and sold lots contribute theirs too.
    scopes.add(&TotalSet::income, lot.income);
    lot_figures(lot, d, scopes);
  }
}

// --- detail report columns -----------------------------------------------------------

double start_amount(const TaxLot& lot, const GainsDates& d) {
  // Cash-like lots carry no beginning price, so one owned at the start
  // begins at 0 and has no percent of it.
  if (!owned_at_start(lot, d)) return lot.cost;
  return round_cents(static_cast<double>(lot.beginning_price) * lot.shares);
}

double end_amount(const TaxLot& lot, const GainsDates& d) {
  // Tested before the sale, so a cash-like lot ends at its cost whatever its sale date.
  if (cash_like(lot.type_letter())) return lot.cost;
  if (sold_by_through(lot, d)) return lot.proceeds;
  return round_cents(static_cast<double>(lot.current_price) * lot.shares);
}

bool period_gain_shown(const TaxLot& lot, const GainsDates& d) {
  if (cash_like(lot.type_letter())) return true;
  if (!sold_by_through(lot, d) && lot.current_price <= 0) return false;
  return !(owned_at_start(lot, d) && lot.beginning_price <= 0);
}

std::optional<double> percent_of_start(double gain, double start) {
  // Also keeps a zero start amount out of the division.
  if (start < 0.995) return std::nullopt;
  const double p = gain / start * 100;
  if (p >= 999.995) return std::nullopt;
  return p;
}

std::optional<double> shown_appreciation(double a) {
  // The lower bound also turns kNoGainsAppreciation into an empty result.
  if (a < -100 || a >= 999.995) return std::nullopt;
  return a;
}

// --- summary lines ----------------------------------------------------------------------

namespace {

bool zero(double x) { return std::fabs(x) < 0.005; }

// The yield on `value` rounded to cents plus the appreciation, when shown.
std::optional<double> total_return(double income, double value, double appreciation) {
  if (value <= 0.995) return std::nullopt;
  // Income 45.67 on a value of 1000 yields 4.57 percent; with an appreciation of 8.2 the return is
  // 12.77.
  const double r = std::floor(income / value * 10000 + 0.5) / 100 + appreciation;
  if (r >= 999.995) return std::nullopt;
  return r;
}

}  // namespace

bool since_line_written(const TotalSet& s) {
  return !(zero(s.ending_cost) && zero(s.ending_value));
}

SinceLine since_line(const TotalSet& s, double overall_value, bool cash_like_line) {
  SinceLine l;
  l.cost = s.ending_cost;
  l.value = s.ending_value;
  if (!zero(overall_value)) l.percent_of_total = l.value / overall_value * 100;
  // Stays 0 for cash-like lines and tiny weights, so their total return is the income yield alone.
  // The early returns below instead leave appreciation and total return empty while keeping the
  // fields already set.
  double a = 0;
  if (!cash_like_line && s.weighting_cost >= 0.995) {
    const double m = s.cost_weighted_months / s.weighting_cost;
    if (m < 0 || m >= 999.995) return l;
    l.months = m;
    if (m <= 0.995 || l.cost < 0.995 || l.value / l.cost >= 1000) return l;
    const auto r = rounded_annual_percent(l.value / l.cost, m);
    if (!r || *r >= 999.995) return l;
    a = *r;
  }
  l.appreciation = a;
  l.total_return = total_return(s.income, l.value, a);
  return l;
}

bool period_line_written(const TotalSet& s) {
  return !(zero(s.beginning_value) && zero(s.beginning_value + s.realized + s.unrealized));
}

PeriodLine period_line(const TotalSet& s, bool cash_like_line) {
  PeriodLine l;
  l.beginning = s.beginning_value;
  l.realized = s.realized;
  l.unrealized = s.unrealized;
  // Built from the gains, not from ending_value, so sold lots count: a beginning of 1200 with
  // gains of 500 and -200 ends at 1500.
  l.end = l.beginning + l.realized + l.unrealized;
  if (l.beginning > 0.995) {
    // Set before the appreciation checks, so the percentage survives when the period is too short
    // to annualize.
    const double p = (l.realized + l.unrealized) / l.beginning * 100;
    if (p >= -100 && p < 9999.995) l.percent = p;
  }
  double a = 0;
  if (!cash_like_line && s.period_base >= 0.995) {
    const double m = s.period_weighted_months / s.period_base;
    if (m < 0.995 || l.beginning < 0.995 || l.end / l.beginning >= 1000) return l;
    const auto r = rounded_annual_percent(l.end / l.beginning, m);
    if (!r || *r >= 999.995) return l;
    a = *r;
  }
  l.appreciation = a;
  l.total_return = total_return(s.income, l.end, a);
  return l;
}

}  // namespace qx::reports

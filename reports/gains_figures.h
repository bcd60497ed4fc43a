#pragma once
// The figures of the gain/loss reports: each tax lot's values at the two
// report dates, its appreciation since purchase and within the period, the
// totals of the whole report, of each security type and of each tagged
// portfolio, and the values of every report and summary column. Pure
// functions of the gathered tax-lot table, so each rule can be checked by
// hand.
#include <array>
#include <optional>
#include <vector>

#include "reports/gathering.h"

namespace qx::reports {

// Appreciation that cannot be computed; outside every printed range.
inline constexpr float kNoGainsAppreciation = -999.0f;

// Money rounded to cents: INT(x * 100 + 0.5) / 100.
double round_cents(double x);

// The dates the figures are measured between.
struct GainsDates {
  DateSerial from = 0;  // 0: no beginning report date
  DateSerial through = 0;
  DateSerial beginning_quote = 0;  // the day before `from`
  bool has_from() const { return from > 0; }
};
GainsDates gains_dates(const GainsData& data);

// Owned at the start of the period: bought before the FROM date.
bool owned_at_start(const TaxLot& lot, const GainsDates& d);
// Sold by the THROUGH date (a later sale still counts as held).
bool sold_by_through(const TaxLot& lot, const GainsDates& d);

// One scope's totals (the whole report, a type, a tagged portfolio).
struct TotalSet {
  double beginning_value = 0;
  double ending_value = 0;
  double ending_cost = 0;
  double income = 0;
  double realized = 0;
  double unrealized = 0;
  double period_weighted_months = 0;
  double period_base = 0;
  double cost_weighted_months = 0;
  double weighting_cost = 0;
};

struct GainsTotals {
  TotalSet overall;
  std::array<TotalSet, 16> by_type{};                            // 1 to 15
  std::array<TotalSet, kGainsMaxPortfolios + 1> by_portfolio{};  // 1 to 11
};

// Annualized percent change from `base` to `end` over `months`: -999 unless
// months and base are at least 1, end / base is below 1000 and the result
// below 999.995.
float annualized(double end, double base, double months);

// Stores every lot's beginning and ending values, months held and both
// appreciations, and fills the totals, the lots' incomes included. Runs on
// the table in gathering order.
void compute_gains_figures(std::vector<TaxLot>& lots, const GainsDates& d, GainsTotals& totals);

// --- detail report columns ---------------------------------------------------------

// Reports D and P: the amount a lot starts the period with (the cost, or its
// value at the beginning price when owned at the start: 0 for a cash-like
// lot) and ends it with (the proceeds when sold, else its value at the
// current price; a cash-like lot its cost).
double start_amount(const TaxLot& lot, const GainsDates& d);
double end_amount(const TaxLot& lot, const GainsDates& d);
// Whether reports D and P show a gain for the lot: a held lot needs its
// current price, a lot owned at the start its beginning price.
bool period_gain_shown(const TaxLot& lot, const GainsDates& d);
// Report P: the gain in percent of the start amount, when shown.
std::optional<double> percent_of_start(double gain, double start);
// An appreciation in the printed range: -100 up to but not including 999.995.
std::optional<double> shown_appreciation(double a);

// --- summary lines --------------------------------------------------------------------

// Summaries 1 and 2 (since purchase).
struct SinceLine {
  double cost = 0;
  double value = 0;
  std::optional<double> percent_of_total;
  std::optional<double> months;
  std::optional<double> appreciation;
  std::optional<double> total_return;
};
// A type line is written only when its cost or value is not zero.
bool since_line_written(const TotalSet& s);
SinceLine since_line(const TotalSet& s, double overall_value, bool cash_like);

// Summaries 3 and 4 (annual appreciation within the period); also the
// values of summaries 5 and 6.
struct PeriodLine {
  double beginning = 0;   // A
  double realized = 0;    // E
  double unrealized = 0;  // F
  double end = 0;         // S = A + E + F
  std::optional<double> appreciation;
  std::optional<double> total_return;
  std::optional<double> percent;  // summaries 5 and 6
};
bool period_line_written(const TotalSet& s);
PeriodLine period_line(const TotalSet& s, bool cash_like);

}  // namespace qx::reports

#pragma once
// The figures of the market value reports: each security's income, market
// value and annual appreciation, the totals by type, the stock and fund
// category table, and the values of every summary line. Pure functions of the
// gathered security table, so each rule can be checked by hand.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/gathering.h"

namespace qx::reports {

// Appreciation that cannot be computed; outside every printed range.
inline constexpr float kNoAppreciation = -999.0f;

// Months between income payments: the high four bits of the schedule, 12
// when they are 0 or above 12.
int payment_months(int income_schedule);
// Annual income of a security of `type` (1 to 9; other types have none):
// one payment rounded to cents, times the payments per year. Cash-like types
// take the rate as a percent of the cost, the others as income per share.
double annual_income(int type, double rate, int income_schedule, double cost, double shares);

struct Valuation {
  double market_value = 0;
  float appreciation = 0;
};
// Market value at `price` (the cost for cash-like types and a missing price)
// and the annualized appreciation over the average months held.
Valuation value_security(int type, double shares, double cost, double price,
                         double cost_weighted_months);

struct Sums {
  double cost = 0;
  double market_value = 0;
  double income = 0;
  double beta_value = 0;  // beta times market value
  double cost_weighted_months = 0;
  void add(const Sums& s);
};

inline constexpr int kCategorySlots = 17;
inline constexpr std::string_view kNoCategory = "NO CATEGORY ";
inline constexpr std::string_view kOtherCategories = "OTHER CATEG.";

struct CategorySlot {
  std::string name = std::string(12, ' ');
  Sums sums;
  bool used() const { return static_cast<unsigned char>(name[0]) > ' '; }
};

// Slot 0 takes a blank category; slots 1 to 16 are filled in name order; once
// all are taken, the rest go to slot 16, which is renamed "OTHER CATEG.".
struct CategoryTable {
  std::array<CategorySlot, kCategorySlots> slots;
  CategoryTable();
  void add(std::string_view category, const Sums& sums);
};

struct WorthFigures {
  // Index 0 all types, 1 to 15 by type.
  std::array<Sums, 16> by_type{};
  CategoryTable categories;
};

// Computes income, market value and appreciation of every security and adds
// them to the totals and, for stocks and funds, to the category table.
void compute_worth_figures(std::vector<Security>& table, WorthFigures& figures);

// --- summary lines -----------------------------------------------------------------

struct SummaryLine {
  std::string label;  // 12 characters
  Sums sums;
  double months_base = 0;      // the cost the cost-weighted months refer to
  double reference_value = 0;  // the market value "% of total" refers to
  bool cash_like = false;
};

// Type lines 1 to 13 with cost or market value; the grand total line.
std::vector<SummaryLine> type_lines(const WorthFigures& f);
SummaryLine grand_total_line(const WorthFigures& f);
// Category lines: slot 0 and the named slots with cost or market value. On
// the screen the lines from the thirteenth on are summed into one "OTHER
// CATEG." line (left out when it holds nothing).
std::vector<SummaryLine> category_lines(const WorthFigures& f, bool screen);
SummaryLine category_total_line(const WorthFigures& f);
// Whether the category summaries have anything to list.
bool categories_have_data(const WorthFigures& f);

// Summaries 1 and 2: annual appreciation (not for cash-like lines), when it
// can be computed and shown.
std::optional<double> value_summary_appreciation(const SummaryLine& l);
// Beta of the line's market value, when shown.
std::optional<double> summary_beta(const SummaryLine& l);
// Summaries 3 and 4: percent of the reference value, percent yield, and the
// appreciation rounded to cents (0 for cash-like lines).
std::optional<double> summary_percent_of_total(const SummaryLine& l);
std::optional<double> summary_yield(const SummaryLine& l);
std::optional<double> return_summary_appreciation(const SummaryLine& l);

// --- detail report columns ------------------------------------------------------------

// Report M: the appreciation to one decimal (0 for cash-like types), when shown.
std::optional<double> detail_appreciation(const Security& s);
// Report R: percent of the type's market value, the yield to one decimal
// (nothing for a value below 0.995 or a yield out of range) and the total
// return (appreciation plus yield) when shown.
std::optional<double> detail_percent_of_total(const Security& s, double type_value);
std::optional<double> detail_yield(const Security& s);
std::optional<double> detail_total_return(const Security& s, double yield);

}  // namespace qx::reports

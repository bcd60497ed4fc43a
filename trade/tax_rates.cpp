/*
 * Asks for the two capital-gains rates and a year, then shows that year's realized gains with
 * their tax. New rates go into the portfolio before the year is asked, so Esc at that question
 * still keeps them, and the view reads them from there. Closed lots are sorted by holding period
 * into two sums, which give the two lines and the total. A rate that was never set stays an empty
 * optional all the way, so it shows as not set and gives no tax figure instead of a zero.
 */
#include "trade/tax_rates.h"

#include <algorithm>
#include <string>

#include "common/line_layout.h"
#include "common/number_picture.h"
#include "common/numeric_entry.h"
#include "trade/lot_math.h"

namespace qx::trade {

namespace {

// The columns of the view: lots, proceeds, cost, gain, rate and tax, each
// right-aligned under its heading.
constexpr int kLotsCol = 16, kProceedsCol = 22, kCostCol = 34, kGainCol = 46, kRateCol = 59,
              kTaxCol = 67;
// The pictures are as wide as the gap to the next column: 16 + 6 = 22, 22 + 12 = 34, 46 + 13 = 59
// and 59 + 8 = 67. kNotSet has the 8 characters of the rate picture for the same reason, so widths
// and columns change together.
constexpr std::string_view kLotsPicture = "######";
constexpr std::string_view kAmountPicture = " ########.##";
constexpr std::string_view kGainPicture = "  ########.##";
constexpr std::string_view kRatePicture = "  ###.##";
constexpr std::string_view kNotSet = " not set";
// Pads both questions so that "now" lines up. The longer label takes 41 characters with its comma;
// one above 42 would be cut off.
constexpr int kLabelWidth = 42;

std::string rate_text(std::optional<float> rate) {
  return rate ? format_picture(kRatePicture, *rate) : std::string(kNotSet);
}

// One rate: Enter alone keeps it, set or not. False for Esc.
bool ask_rate(TradeSession& s, int row, std::string_view label, std::optional<float>& rate) {
  Console& con = s.con;
  std::string text = std::string(label) + ",";
  text.resize(kLabelWidth, ' ');
  con.prompt(row, 2, text + "now" + rate_text(rate) + ":");
  const NumericResult<double> v = numeric_entry_double(s.rt, 0, 100, true);
  if (v.esc) return false;
  if (v.entered()) rate = static_cast<float>(v.value);
  return true;
}

// An amount through its picture, in the error color when negative.
void put_amount(ScreenLine& line, int col, std::string_view picture, double v) {
  // Rounding comes before the sign test, so a remnant such as -0.004 shows as zero in the normal
  // color.
  const double cents = round_cents(v);
  line.put(col, format_picture(picture, cents), cents < 0 ? Role::kErrorSteady : Role::kNormal);
}

// A line of the view; the tax is shown only when its rate is known. An
// amount wider than its picture pushes the rest along the row.
void put_line(Console& con, int row, std::string_view label, const GainClass& g,
              std::string_view rate, std::optional<double> tax) {
  ScreenLine line(con, row, 80);
  line.put(1, label);
  line.put(kLotsCol, format_picture(kLotsPicture, g.lots));
  put_amount(line, kProceedsCol, kAmountPicture, g.proceeds);
  put_amount(line, kCostCol, kAmountPicture, g.cost);
  put_amount(line, kGainCol, kGainPicture, g.gain());
  line.put(kRateCol, rate);
  if (tax) put_amount(line, kTaxCol, kAmountPicture, *tax);
}

// A rate of 0 is a known rate and gives a tax of 0.00; only a missing one leaves the column empty.
std::optional<double> tax_at(double gain, std::optional<float> rate) {
  if (!rate) return std::nullopt;
  return tax_on(gain, *rate);
}

void show_year(TradeSession& s, int year) {
  Console& con = s.con;
  const TaxRates& t = s.portfolio.tax_rates;
  const YearGains y = realized_gains(s.portfolio, year);
  s.screen.clear_prompt_rows();
  con.prompt(19, 1, {" GAINS REALIZED IN ", std::to_string(year),
                     "  (short term: held one year or less; long term: longer)"});
  con.prompt(20, kLotsCol, "  LOTS    PROCEEDS        COST GAIN OR LOSS  RATE %         TAX");
  const std::optional<double> short_tax = tax_at(y.short_term.gain(), t.short_term);
  const std::optional<double> long_tax = tax_at(y.long_term.gain(), t.long_term);
  put_line(con, 21, " Short term", y.short_term, rate_text(t.short_term), short_tax);
  put_line(con, 22, " Long term", y.long_term, rate_text(t.long_term), long_tax);
  const GainClass all{y.short_term.lots + y.long_term.lots,
                      y.short_term.proceeds + y.long_term.proceeds,
                      y.short_term.cost + y.long_term.cost};
  // A total of both taxes only when both are known.
  std::optional<double> total_tax;
  // This adds the two taxes and does not tax the total gain. With a short-term loss of 500 and a
  // long-term gain of 1000 at 15 percent, the line shows a gain of 500 and a tax of 150.
  if (short_tax && long_tax) total_tax = *short_tax + *long_tax;
  put_line(con, 23, " Total", all, "", total_tax);
  con.esc_or_enter("return to the register.");
}

}  // namespace

bool held_long_term(DateSerial bought, DateSerial sold) {
  if (bought <= 0) return true;  // bought before any date the program knows
  const CivilDate b = to_calendar(bought);
  const int year = b.year + 1;
  // The day is capped because the following year may lack it: February 29, 2020 gives February 28,
  // 2021.
  const CivilDate anniversary{year, b.month, std::min(b.day, month_length(year, b.month))};
  // The anniversary itself still counts as short term. Bought on March 10, 2020, a lot sold on
  // March 10, 2021 is short term and one sold a day later is long term.
  return sold > to_serial(anniversary);
}

double GainClass::gain() const { return round_cents(proceeds - cost); }

YearGains realized_gains(const Portfolio& p, int year) {
  YearGains y;
  for (int i = 1; i <= p.count(); ++i) {
    const Lot& lot = p.lot(i);
    // The order of the tests matters: a negative sale date is dropped before it can reach
    // to_calendar.
    if (lot.is_open() || lot.sale_date() < 0 || to_calendar(lot.sale_date()).year != year)
      continue;
    GainClass& g = held_long_term(lot.purchase_date(), lot.sale_date()) ? y.long_term
                                                                         : y.short_term;
    ++g.lots;
    // Rounding after each addition keeps binary fractions of a cent from building up over many
    // lots.
    g.proceeds = round_cents(g.proceeds + lot.proceeds());
    g.cost = round_cents(g.cost + lot.cost());
  }
  return y;
}

double tax_on(double gain, float rate) {
  // A gain of 1200 at 15 percent gives 180.00; a gain of zero or less gives 0.
  return gain > 0 ? round_cents(gain * static_cast<double>(rate) / 100.0) : 0.0;
}

Redraw tax_command(TradeSession& s) {
  Console& con = s.con;
  Portfolio& p = s.portfolio;
  s.screen.clear_prompt_rows();
  con.prompt(19, 1, {" Capital-gains tax rates, in percent from 0 to 100 (", "Enter",
                     " alone keeps a rate):"});
  // The questions work on a copy, so Esc at the second one also drops the answer to the first.
  TaxRates rates = p.tax_rates;
  if (!ask_rate(s, 20, "Short-term rate (held one year or less)", rates.short_term) ||
      !ask_rate(s, 21, "Long-term rate (held more than one year)", rates.long_term))
    return Redraw::kLegend;
  // Rates that were kept or typed in again unchanged do not set the flag.
  if (rates != p.tax_rates) {
    p.tax_rates = rates;
    p.tax_rates_changed = true;
  }

  const int this_year = to_calendar(s.rt.today()).year;
  con.prompt(22, 2, "Show the gains realized in which year? (Enter alone: " +
                        std::to_string(this_year) + "):");
  const NumericResult<double> year = numeric_entry_double(s.rt, 1920, 2059, false);
  if (year.esc) return Redraw::kLegend;
  // The year is entered as a double, so the cast makes it a whole number; Enter alone takes the
  // current year.
  show_year(s, year.entered() ? static_cast<int>(year.value) : this_year);
  return Redraw::kLegend;
}

}  // namespace qx::trade

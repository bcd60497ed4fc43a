/*
 * Lays out the four summaries and the two detail reports, writing through a ReportChannel that
 * serves screen and paper. The summaries take their rows from type_lines or category_lines and ask
 * the figure functions for each column, leaving a gap where no value comes back. The detail
 * reports do the same for one security at a time. WorthDetail::closing ends a printed detail
 * report by borrowing WorthSummary's header and line routines, so a change to those shows in both
 * places.
 */
#include "reports/worth_reports.h"

#include <cmath>
#include <string>

#include "common/number_picture.h"

namespace qx::reports {

namespace {

constexpr Role kNegative = Role::kErrorSteady;

// Cuts the picture from the left, so the decimals survive: width 9 leaves five digit places, the
// comma, the point and two decimals.
std::string_view money(size_t width) { return picture_right(kMoneyPicture, width); }

// A figure in the negative-amount color when it shows a minus sign.
void signed_number(ReportChannel& ch, int column, std::string_view picture, double value) {
  // The color is decided from the finished text, not from the value, so it can't disagree with the
  // sign on display.
  const std::string text = format_picture(picture, value);
  ch.write_at(column, text, text.find('-') != std::string::npos ? kNegative : Role::kNormal);
}

// Line 1 of every header: the title, whose portfolios, and the "AS OF" text.
void title_line(ReportChannel& ch, std::string_view title, const WorthData& d, Role name_role) {
  ch.locate(2, 3);
  ch.write_at(3, title);
  if (d.basis.combined()) {
    ch.write(" FOR COMBINED PORTFOLIOS");
  } else {
    ch.write(" FOR PORTFOLIO: ");
    ch.write(d.basis.single_portfolio(), name_role);
  }
  ch.write_at(64, d.as_of);
  ch.end_line();
}

}  // namespace

// --- summaries ------------------------------------------------------------------

void WorthSummary::header_lines(ReportChannel& ch, int first) {
  static constexpr std::string_view kTitles[] = {
      "MARKET VALUES BY SECURITY TYPE", "MARKET VALUES BY CATEGORY",
      "RETURN AND MARKET YIELD BY TYPE", "RETURN AND MARKET YIELD BY CATEGORY"};
  const bool cat = by_category();
  // Each test lets a caller skip the lines before first, as closing does below a detail report;
  // the last header line is written in any case. Titles are indexed by kind minus one, so their
  // order must follow SummaryKind.
  if (first <= 1) title_line(ch, kTitles[static_cast<int>(kind_) - 1], data_, Role::kHighlight);
  if (first <= 2) {
    ch.locate(3, 1);
    if (returns()) ch.write_at(61, "%       %");
    ch.end_line();
  }
  if (first <= 3) {
    ch.locate(4, 3);
    if (returns()) {
      ch.write_at(3,
                  cat ? "STOCK/FUND          MARKET   % OF" : "SECURITY            MARKET   % OF");
      ch.write("       ANNUAL    %    ANNUAL   TOTAL");
    } else {
      ch.write_at(3, cat ? "STOCK/FUND          MARKET        PURCHASE"
                         : "SECURITY            MARKET        PURCHASE");
      ch.write("       GAIN OR     ANNUAL");
    }
    ch.end_line();
  }
  ch.locate(5, 3);
  if (returns()) {
    ch.write_at(3, cat ? "CATEGORY             VALUE  TOTAL" : "TYPE                 VALUE  TOTAL");
    ch.write("       INCOME  YIELD   APPR.  RETURN   BETA");
  } else {
    ch.write_at(3, cat ? "CATEGORY             VALUE          COST  "
                       : "TYPE                 VALUE          COST  ");
    ch.write("         LOSS", kNegative);
    ch.write("      APPREC.    BETA");
  }
  ch.end_line();
}

void WorthSummary::line(ReportChannel& ch, const SummaryLine& l) {
  const Sums& s = l.sums;
  ch.write_at(3, l.label);
  // Most fields start where the one before ends: 15 + 15 = 30, 30 + 15 = 45, 45 + 14 = 59, 59 + 11
  // = 70. Widening one means moving those to its right and the headings above them.
  if (!returns()) {
    ch.number_at(15, money(15), s.market_value);
    ch.number_at(30, money(15), s.cost);
    signed_number(ch, 45, money(14), s.market_value - s.cost);
    if (const auto a = value_summary_appreciation(l))
      signed_number(ch, 59, kPercentPicture, *a);
    else
      ch.write_at(59, std::string(11, ' '));
    if (const auto b = summary_beta(l)) ch.number_at(70, money(9), *b);
  } else {
    ch.number_at(15, money(14), s.market_value);
    if (const auto p = summary_percent_of_total(l)) ch.number_at(29, money(7), *p);
    ch.number_at(36, money(13), s.income);
    const auto y = summary_yield(l);
    if (y) ch.number_at(49, money(7), *y);
    if (const auto a = return_summary_appreciation(l)) {
      signed_number(ch, 57, money(7), *a);
      // Total return needs both parts. As both are already rounded to hundredths, the printed
      // columns add up: 10.00 and 4.17 give 14.17. A cash-like line has appreciation 0, so its
      // return equals its yield.
      if (y) {
        const double r = *a + *y;
        if (r > -99.995 && r < 999.995) signed_number(ch, 65, money(7), r);
      }
    }
    if (const auto b = summary_beta(l)) ch.number_at(73, money(7), *b);
  }
  ch.end_line();
}

void WorthSummary::lines(ReportChannel& ch) {
  // On the screen either list has at most 13 lines, which fill rows 7 to 19 and stay clear of the
  // totals on row 21. On paper the categories are not folded.
  const auto list = by_category() ? category_lines(figures_, ch.on_screen()) : type_lines(figures_);
  int row = 7;
  for (const SummaryLine& l : list) {
    ch.locate(row++, 3);
    line(ch, l);
  }
}

void WorthSummary::totals(ReportChannel& ch) {
  ch.locate(21, 3);
  line(ch, by_category() ? category_total_line(figures_) : grand_total_line(figures_));
}

// --- reports M and R ----------------------------------------------------------------

NameField WorthDetail::name_of(int item) const {
  const Security& s = security(item);
  return {s.name, s.symbol(), s.in_catalog};
}

// Both branches fill rows 2 to 5. The headings must stay above the columns that item and
// market_value_columns write to.
void WorthDetail::page_header(ReportChannel& ch) {
  if (kind_ == Kind::kMarketValue) {
    title_line(ch, "MARKET VALUATION BY SECURITY", data_, Role::kNormal);
    ch.locate(3, 1);
    ch.end_line();
    ch.locate(4, 28);
    ch.write_at(28, "NO. OF       MARKET       PURCHASE    GAIN OR  %ANN");
    ch.end_line();
    ch.locate(5, 3);
    ch.write_at(3, "NAME OF SECURITY");
    ch.write_at(28, "SHARES        VALUE         COST        ");
    ch.write("LOSS", kNegative);
    ch.write("   APPR");
    ch.end_line();
  } else {
    title_line(ch, "RETURN AND MARKET YIELD BY SECURITY", data_, Role::kNormal);
    ch.locate(3, 74);
    ch.write_at(74, "TOTAL");
    ch.end_line();
    ch.locate(4, 28);
    ch.write_at(28, "NO. OF  ");
    ch.write("     MARKET   % OF      ANNUAL    %    ANN.");
    ch.end_line();
    ch.locate(5, 3);
    ch.write_at(3, "NAME OF SECURITY         SHARES  ");
    ch.write("      VALUE  TOTAL      INCOME  YIELD  RET%");
    ch.end_line();
  }
}

void WorthDetail::market_value_columns(ReportChannel& ch, const Security& s) {
  const bool holding = s.type() >= 4;
  if (holding) {
    // Large holdings give up a decimal; report R already from a lower count.
    const double big = kind_ == Kind::kMarketValue ? 99999.9995 : 99999.995;
    ch.number_at(24, s.shares >= big ? money(10) : picture_right(kSharesPicture, 10), s.shares);
  }
  // value_security put the cost in market_value when there was no price. The word keeps that cost
  // from being read as a quotation, though it still counts in the totals.
  if (holding && s.price <= 0)
    ch.write_at(41, "missing", kNegative);
  else
    ch.number_at(34, money(14), s.market_value);
}

void WorthDetail::item(ReportChannel& ch, int item, int row) {
  const Security& s = security(item);
  ch.locate(row, 2);
  write_name_field(ch, name_of(item));
  market_value_columns(ch, s);
  if (kind_ == Kind::kMarketValue) {
    ch.number_at(48, money(14), s.cost);
    const double gain = s.market_value - s.cost;
    // From this amount on, two decimals would round to 1000000.00 or more.
    if (std::fabs(gain) >= 999999.995)
      ch.write_at(62, "   too big!", kNegative);
    else
      signed_number(ch, 62, money(11), gain);
    if (const auto a = detail_appreciation(s)) signed_number(ch, 73, kTenthsPicture, *a);
  } else {
    // A type outside 0 to 15 has no entry in by_type, so its share is taken of the sum over all
    // types instead.
    const double type_value =
        figures_.by_type[static_cast<size_t>(s.type() >= 0 && s.type() <= 15 ? s.type() : 0)]
            .market_value;
    if (const auto p = detail_percent_of_total(s, type_value)) ch.number_at(48, kTenthsPicture, *p);
    ch.number_at(54, money(12), s.income);
    if (const auto y = detail_yield(s)) {
      ch.number_at(66, kTenthsPicture, *y);
      // Takes the yield already rounded to tenths, so 7.3 and 4.2 show as 11.5; without a yield
      // there is no total return either.
      if (const auto r = detail_total_return(s, *y)) signed_number(ch, 73, kTenthsPicture, *r);
    }
  }
  ch.end_line();
}

bool WorthDetail::closing(ReportPrinter& printer) {
  ReportChannel& ch = printer.channel();
  const auto lines = type_lines(figures_);
  if (lines.empty()) return true;
  WorthSummary summary(
      kind_ == Kind::kMarketValue ? SummaryKind::kValueByType : SummaryKind::kReturnByType, data_,
      figures_);
  // Counted before anything is written, so the test below weighs the whole summary against the
  // page and moves it as one block.
  printer.count_lines(static_cast<int>(lines.size()) + 8);
  if (printer.line() > ReportPrinter::kPageLength) {
    ch.form_feed();
    if (!printer.page_step()) return false;
    summary.header(ch);
  } else {
    ch.empty_lines(3);
    // The title is left out on a shared page. Report R starts one line earlier because its second
    // header line carries percent signs, while in report M that line is blank.
    summary.header_lines(ch, kind_ == Kind::kMarketValue ? 3 : 2);
  }
  ch.rule(3, '-', 76);
  for (const SummaryLine& l : lines) summary.line(ch, l);
  ch.rule(17, '-', 62);
  summary.line(ch, grand_total_line(figures_));
  ch.rule(17, '=', 62);
  return true;
}

}  // namespace qx::reports

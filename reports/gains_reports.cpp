/*
 * Writes the gain/loss reports from a filled GainsBook, row by row, to a channel that serves
 * screen and paper. settle_dates must have run first, because titles and lot lines use its date
 * texts and format. TaxLotReport writes a page header and two lines a lot, with words such as
 * "sold" or "missing" where an amount cannot be given. When it closes it builds a GainsSummary on
 * the same book and prints that below the lots or on a new page. GainsSummary takes its layout
 * from its number and its amounts from the book's totals.
 */
#include "reports/gains_reports.h"

#include "common/number_picture.h"
#include "datafiles/catalog.h"
#include "datafiles/setup_record.h"

namespace qx::reports {

namespace {

constexpr Role kNegative = Role::kErrorSteady;
constexpr std::string_view kMonthsPicture = picture_right(kGainsMoney, 10);

// An amount below 0.005 counts as zero, so it never shows as a loss.
Role sign_role(double x) { return x <= -0.005 ? kNegative : Role::kNormal; }

// Takes off trailing blanks only; a string of nothing but blanks comes back empty.
std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// "COMBINED PORTFOLIOS", or "PORTFOLIO: " and the one name.
void portfolio_text(ReportChannel& ch, const GainsBook& book) {
  if (book.data.basis.combined()) {
    ch.write("COMBINED PORTFOLIOS");
  } else {
    ch.write("PORTFOLIO: ");
    ch.write(book.data.basis.single_portfolio(), Role::kHighlight);
  }
}

// "FROM date THROUGH date" at column 47.
void period_dates(ReportChannel& ch, const GainsBook& book) {
  ch.write_at(47, "FROM " + book.from_text + " THROUGH " + book.through_text);
}

}  // namespace

// Skips the first two characters of the formatted date and keeps up to nine. The formatted text
// must have at least two characters, or substr throws.
std::string GainsBook::date_text(DateSerial d) const {
  return format_date(d, date_order, date_separator).substr(2, 9);
}

// The order matters. The first format_date may repair the date format in the setup record, so
// order and separator are copied after it, and date_text for the beginning date works from those
// copies.
void settle_dates(GainsBook& book, SetupRecord& setup) {
  book.dates = gains_dates(book.data);
  // Repairs an invalid date format in the record, as every date shown does.
  book.through_text = format_date(book.dates.through, setup).substr(2, 9);
  book.date_order = setup.date_order();
  book.date_separator = setup.date_separator();
  book.from_text = book.date_text(book.dates.from);
}

// --- the tax-lot reports ------------------------------------------------------------------

NameField TaxLotReport::name_of(int item) const {
  const TaxLot& t = lot(item);
  return {t.name, t.symbol(), t.in_catalog};
}

// Fills rows 2 to 5: title, an empty row, two rows of column headings. Row 3 stays empty here
// because screen_group_heading writes the security type there. The headings must keep in step with
// the columns used by line_one and the two line-two routines.
void TaxLotReport::page_header(ReportChannel& ch) {
  ch.locate(2, 3);
  switch (kind_) {
    case TaxLotKind::kSincePurchase:
      ch.write_at(3, "TAX LOT AVERAGE ANNUAL APPRECIATION IN ");
      portfolio_text(ch, book_);
      ch.write("   AS OF " + book_.through_text);
      break;
    case TaxLotKind::kPeriod:
      ch.write_at(3, "TAX LOT APPRECIATION IN ");
      portfolio_text(ch, book_);
      period_dates(ch, book_);
      break;
    case TaxLotKind::kPercent:
      ch.write_at(3, "TAX LOT % GAIN/LOSS IN ");
      portfolio_text(ch, book_);
      period_dates(ch, book_);
      break;
  }
  ch.end_line();
  ch.locate(3, 1);
  ch.end_line();

  ch.locate(4, 3);
  ch.write_at(3, "NAME OF SECURITY      PORTFOLIO  ");
  switch (kind_) {
    case TaxLotKind::kSincePurchase:
      ch.write("PURCH.DATE   PURCH.COST   APPREC./   MONTHS");
      break;
    case TaxLotKind::kPeriod:
      ch.write("PURCH.DATE   BEG.PRICE               ANNUAL");
      break;
    case TaxLotKind::kPercent:
      ch.write("PURCH.DATE   BEG.PRICE   GAIN/");
      ch.write("LOSS", kNegative);
      ch.write("   PCT.OF");
      break;
  }
  ch.end_line();

  ch.locate(5, 36);
  switch (kind_) {
    case TaxLotKind::kSincePurchase:
      ch.write_at(36, "NO. SHARES   CURR.VALUE   ");
      ch.write("DEPREC.", kNegative);
      ch.write("      HELD");
      break;
    case TaxLotKind::kPeriod:
      ch.write_at(36, "NO. SHARES   END.PRICE   GAIN/");
      ch.write("LOSS", kNegative);
      ch.write("   APPREC.");
      break;
    case TaxLotKind::kPercent:
      ch.write_at(36, "NO. SHARES   END.PRICE    $ AMOUNT   BEG.PR.");
      break;
  }
  ch.end_line();
}

// The letter less 64 is the type number, so 'A' gives 1. Padding to 14 wipes a longer heading left
// from the group before; a name of 14 or more characters would lose its colon.
void TaxLotReport::screen_group_heading(ReportChannel& ch, char type_letter) {
  std::string heading = trimmed(security_type_name(type_letter - 64)) + ":";
  heading.resize(14, ' ');
  ch.locate(3, 3);
  ch.write(heading, Role::kHighlight);
}

// Writes two of the three rows that lines_per_item() declares. The third is left untouched as the
// gap between lots.
void TaxLotReport::item(ReportChannel& ch, int item, int row) {
  const TaxLot& t = lot(item);
  line_one(ch, t, row);
  ch.locate(row + 1, 34);
  if (kind_ == TaxLotKind::kSincePurchase)
    since_purchase_line_two(ch, t);
  else
    period_line_two(ch, t);
}

// First line of a lot: name, portfolio, purchase date, and the cost or beginning price. A
// cash-like lot shows no date; in the two period reports its line ends after the portfolio.
void TaxLotReport::line_one(ReportChannel& ch, const TaxLot& t, int row) {
  const GainsDates& d = book_.dates;
  const bool cash = cash_like(t.type_letter());
  ch.locate(row, 2);
  write_name_field(ch, {t.name, t.symbol(), t.in_catalog});
  ch.write_at(26, t.portfolio);
  if (kind_ == TaxLotKind::kSincePurchase) {
    // Three blanks and a nine-character date make 12, filling columns 34 to 45 up to the amount at
    // 46. Cash gets 12 blanks instead, so its amount stays in the same column.
    ch.write_at(34, cash ? std::string(12, ' ') : "   " + book_.date_text(t.purchase_date));
    if (!cash && sold_by_through(t, d))
      ch.write_at(46, "       sold! ");
    else
      ch.number_at(46, kGainsMoney, t.cost);
  } else if (!cash) {
    ch.write_at(34, "   " + book_.date_text(t.purchase_date));
    // Asked before the price, so that a lot bought within the period reads "purch." and not
    // "missing" when it has no beginning price.
    if (!owned_at_start(t, d))
      ch.write_at(46, "     purch.");
    else if (t.beginning_price <= 0)
      ch.write_at(46, "    missing", kNegative);
    else
      ch.number_at(46, kGainsPrice, t.beginning_price);
  }
  ch.end_line();
}

// Second line of report A: shares, current value, yearly appreciation and months held. A sold lot
// shows its shares but no value, rate or months, as line_one has already marked it sold.
void TaxLotReport::since_purchase_line_two(ReportChannel& ch, const TaxLot& t) {
  const bool cash = cash_like(t.type_letter());
  if (cash) {
    // For cash the balance serves as both cost and current value, so line_one prints the same
    // amount and the appreciation is a plain 0.
    ch.number_at(46, kGainsMoney, t.cost);
    ch.number_at(61, kGainsPercent, 0);
    ch.write_at(79, " ");
  } else {
    ch.number_at(34, kGainsShares, t.shares);
    if (sold_by_through(t, book_.dates)) {
      ch.write_at(79, " ");
    } else {
      if (t.current_price <= 0) {
        ch.write_at(46, "  current price missing", kNegative);
      } else {
        // Price times shares, rounded to cents: 12.5 at 100 shares shows 1,250.00. The cast makes
        // the product a double before it is rounded.
        ch.number_at(46, kGainsMoney, round_cents(static_cast<double>(t.current_price) * t.shares));
        // Without a value to show, the column stays empty rather than reading as zero percent.
        if (const auto a = shown_appreciation(t.appreciation))
          ch.number_at(61, kGainsPercent, *a, sign_role(*a));
      }
      ch.number_at(69, kMonthsPicture, t.months_held);
    }
  }
  ch.end_line();
}

// Second line of reports D and P: shares, ending price or "sold", then the gain with its
// percentage. The two reports differ here only in which percentage they show.
void TaxLotReport::period_line_two(ReportChannel& ch, const TaxLot& t) {
  const GainsDates& d = book_.dates;
  const bool cash = cash_like(t.type_letter());
  if (!cash) {
    ch.number_at(34, kGainsShares, t.shares);
    if (sold_by_through(t, d))
      ch.write_at(46, "       sold");
    else if (t.current_price <= 0)
      ch.write_at(46, "    missing", kNegative);
    else
      ch.number_at(46, kGainsPrice, t.current_price);
  }
  if (period_gain_shown(t, d)) {
    const double start = start_amount(t, d);
    // Cash counts as unchanged over the period. For other lots the gain is end less start: from
    // 1,000 to 1,100 it is 100.
    const double gain = cash ? 0 : end_amount(t, d) - start;
    const Role role = sign_role(gain);
    ch.number_at(57, kGainsMoney, gain, role);
    // Report D shows the yearly rate worked out beforehand, report P the gain as a share of the
    // starting amount. Either may be absent, and then the gain stands alone.
    const std::optional<double> pct = kind_ == TaxLotKind::kPeriod
                                          ? shown_appreciation(cash ? 0 : t.period_appreciation)
                                          : percent_of_start(gain, start);
    // Takes its colour from the gain, not from its own sign, so the two figures on the line agree.
    if (pct) ch.number_at(71, kGainsPercent, *pct, role);
  }
  ch.write_at(79, " ");
  ch.end_line();
}

// Must return odd numbers: closing() sizes the page by type_line_count(), which fits the summaries
// by security type.
int closing_summary(TaxLotKind kind) {
  switch (kind) {
    case TaxLotKind::kSincePurchase:
      return 1;
    case TaxLotKind::kPeriod:
      return 3;
    case TaxLotKind::kPercent:
      return 5;
  }
  return 1;
}

// Prints the type summary below the lots. The result is true even when the user stops the
// printing, so it does not tell a stop from a finished summary.
bool TaxLotReport::closing(ReportPrinter& printer) {
  ReportChannel& ch = printer.channel();
  GainsSummary summary(book_, closing_summary(kind_));
  // The lines needed are a fixed part plus one for each type written. Report D with five types
  // needs 10 + 5 = 15, so a new page starts when the printer is past kPageLength - 15.
  const int n = (kind_ == TaxLotKind::kPercent ? 11 : 10) + summary.type_line_count();
  // A summary that does not fit starts a page of its own, without a header.
  if (printer.line() > ReportPrinter::kPageLength - n)
    ch.form_feed();
  else
    ch.empty_lines(3);
  summary.header(ch);
  ch.rule(3, '-', 76);
  // Asked after the header and again after the lines, so that a stop ends the summary before its
  // next part.
  if (ch.stopped()) return true;
  summary.lines(ch);
  if (ch.stopped()) return true;
  ch.rule(summary.rule_column(), '-', summary.rule_length());
  summary.totals(ch);
  ch.rule(summary.rule_column(), '=', summary.rule_length());
  return true;
}

// --- the summaries ----------------------------------------------------------------------

void GainsSummary::header(ReportChannel& ch) {
  const bool since = number_ <= 2;
  const bool period = number_ == 3 || number_ == 4;

  ch.locate(2, 3);
  switch (number_) {
    case 1:
      ch.write_at(3, "AVERAGE ANNUAL APPRECIATION IN ");
      portfolio_text(ch, book_);
      break;
    case 2:
      ch.write_at(3, "AVERAGE ANNUAL APPRECIATION BY PORTFOLIO");
      break;
    case 3:
      ch.write_at(3, "ANNUAL APPRECIATION IN ");
      portfolio_text(ch, book_);
      break;
    case 4:
      ch.write_at(3, "ANNUAL APPRECIATION BY PORTFOLIO");
      break;
    case 5:
      ch.write_at(3, "PERCENT GAIN/LOSS IN ");
      portfolio_text(ch, book_);
      break;
    // Takes 6 and also a number outside 1 to 6, which the constructor does not check.
    default:
      ch.write_at(3, "PERCENT GAIN/LOSS BY PORTFOLIO");
      break;
  }
  if (since)
    ch.write_at(64, "AS OF " + book_.through_text);
  else
    period_dates(ch, book_);
  ch.end_line();

  ch.locate(3, 3);
  if (since) ch.write_at(55, "AVG.   ANNUAL");
  if (period) ch.write_at(62, "ANNUAL");
  ch.end_line();

  ch.locate(4, 3);
  if (since) {
    ch.write_at(3, number_ == 1 ? "TYPE OF          PURCHASE      CURRENT"
                                : "                 PURCHASE      CURRENT");
    ch.write("     % OF   MONTHS   APPREC./    TOTAL");
  } else if (period) {
    ch.write_at(3, "TYPE OF           BEGINNING           GAIN OR ");
    ch.write("LOSS", kNegative);
    ch.write("         APPREC./    TOTAL");
  } else {
    if (number_ == 5) ch.write_at(3, "TYPE OF");
    ch.write_at(23, "BEGINNING              GAIN OR ");
    ch.write("LOSS", kNegative);
    ch.write("             PERCENT");
  }
  ch.end_line();

  ch.locate(5, 3);
  if (since) {
    ch.write_at(3, number_ == 1 ? "SECURITY           COST         VALUE "
                                : "PORTFOLIO          COST         VALUE ");
    ch.write("    TOTAL     HELD   ");
    ch.write("DEPREC.", kNegative);
    ch.write("    RETURN");
  } else if (period) {
    ch.write_at(3, "SECURITY          MKT.VALUE      REALIZED    UNREALIZED");
    ch.write("    DEPREC.", kNegative);
    ch.write("    RETURN");
  } else {
    ch.write_at(3, number_ == 5 ? "SECURITY" : "PORTFOLIO");
    ch.write_at(23, "MKT.VALUE        REALIZED      UNREALIZED      OF BEGIN.");
  }
  ch.end_line();
}

// Both the counting and the writing of type lines ask this one test, so the space closing()
// reserves matches the lines that are printed.
bool GainsSummary::written(const TotalSet& s) const {
  return number_ <= 2 ? since_line_written(s) : period_line_written(s);
}

int GainsSummary::type_line_count() const {
  int n = 0;
  // Type numbers serve directly as indexes from 1 to 13, so by_type must have at least 14 entries;
  // entry 0 is not read.
  for (int t = 1; t <= 13; ++t)
    if (written(book_.totals.by_type[static_cast<size_t>(t)])) ++n;
  return n;
}

void GainsSummary::lines(ReportChannel& ch) {
  // The row advances only for a line that is written, so skipped types leave no gap. With 13 types
  // the last line falls on row 19, clear of the totals on row 21.
  int row = 7;
  if (by_type()) {
    for (int t = 1; t <= 13; ++t) {
      const TotalSet& s = book_.totals.by_type[static_cast<size_t>(t)];
      if (!written(s)) continue;
      ch.locate(row++, 3);
      // Types 1 to 3 are passed on as cash-like, and the name is cut to 12 characters so that it
      // ends before column 15.
      line(ch, security_type_name(t).substr(0, 12), s, t <= 3);
    }
    return;
  }
  const std::vector<std::string>& names = book_.data.basis.portfolios;
  // by_portfolio is indexed from 1 in the order of the tagged names, the same index the gathering
  // gives its lots. A portfolio without lots still gets its line.
  for (size_t k = 1; k <= names.size() && k <= kGainsMaxPortfolios; ++k) {
    std::string label = names[k - 1];
    label.resize(8, ' ');
    // Eight characters and four blanks make the 12 of a type label. Summary 6 does without the
    // blanks.
    if (number_ != 6) label += "    ";
    ch.locate(row++, 3);
    line(ch, label, book_.totals.by_portfolio[k], false);
  }
}

// Goes through the same line routine as the rest, so the totals fall under their columns; the
// overall set takes the place of a type or portfolio.
void GainsSummary::totals(ReportChannel& ch) {
  ch.locate(21, 3);
  line(ch, "GRAND TOTALS", book_.totals.overall, false);
}

// Writes one summary line from the figures that since_line or period_line derive from the totals.
// Optional figures that are absent leave their columns empty instead of showing a zero.
void GainsSummary::line(ReportChannel& ch, std::string_view label, const TotalSet& s,
                        bool cash_like_line) {
  ch.write_at(3, label);
  if (number_ <= 2) {
    // The overall ending value is passed along as the base for the percent-of-total column.
    const SinceLine l = since_line(s, book_.totals.overall.ending_value, cash_like_line);
    ch.number_at(15, kGainsMoney, l.cost);
    ch.number_at(28, kGainsMoney, l.value);
    if (l.percent_of_total) ch.number_at(41, "#####.##%", *l.percent_of_total);
    if (l.months) ch.number_at(52, "####.##", *l.months);
    if (l.appreciation) ch.number_at(61, "####.##%", *l.appreciation, sign_role(*l.appreciation));
    if (l.total_return) ch.number_at(69, "######.##%", *l.total_return, sign_role(*l.total_return));
  } else {
    const PeriodLine l = period_line(s, cash_like_line);
    const bool period = number_ <= 4;
    // The yearly summaries carry two percentages at the right and the percent ones a single wide
    // one, so the money columns start at different places: 17, 31 and 45 against 19, 35 and 51.
    ch.number_at(period ? 17 : 19, kGainsMoney, l.beginning);
    ch.number_at(period ? 31 : 35, kGainsMoney, l.realized, sign_role(l.realized));
    ch.number_at(period ? 45 : 51, kGainsMoney, l.unrealized, sign_role(l.unrealized));
    if (period) {
      if (l.appreciation)
        ch.number_at(58, "#######.##%", *l.appreciation, sign_role(*l.appreciation));
      if (l.total_return)
        ch.number_at(69, "######.##%", *l.total_return, sign_role(*l.total_return));
    } else if (l.percent) {
      ch.number_at(64, "##########.##%", *l.percent, sign_role(*l.percent));
    }
  }
  ch.end_line();
}

}  // namespace qx::reports

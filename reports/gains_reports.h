#pragma once
// The gain/loss reports: the tax-lot reports A, D and P (three rows a lot in
// the viewer, two lines and an empty one on paper) and the six summaries.
// Each is a set of line routines that write the screen and the paper alike.
#include <string>
#include <string_view>

#include "common/report_output.h"
#include "reports/gains_figures.h"

namespace qx::reports {

// Pictures of the gain/loss program.
inline constexpr std::string_view kGainsMoney = "#########,.##";
inline constexpr std::string_view kGainsPercent = "####.##%";
inline constexpr std::string_view kGainsPrice = "######,.###";
inline constexpr std::string_view kGainsShares = "#######,.###";

// Everything the reports of one run are written from.
struct GainsBook {
  GainsData data;
  GainsTotals totals;
  GainsDates dates;
  // The two report dates as shown, 9 characters each (blank without a date).
  std::string from_text = std::string(9, ' ');
  std::string through_text = std::string(9, ' ');
  char date_order = 'M';
  char date_separator = '-';
  // A date as the reports show it, 9 characters.
  std::string date_text(DateSerial d) const;
};
// The dates and their texts in the user's date format, once gathered.
void settle_dates(GainsBook& book, SetupRecord& setup);

enum class TaxLotKind { kSincePurchase, kPeriod, kPercent };  // reports A, D, P

class TaxLotReport : public DetailReport {
 public:
  TaxLotReport(const GainsBook& book, TaxLotKind kind) : book_(book), kind_(kind) {}

  int size() const override { return static_cast<int>(book_.data.lots.size()); }
  int lines_per_item() const override { return 3; }
  char type_of(int item) const override { return lot(item).type_letter(); }
  NameField name_of(int item) const override;
  void page_header(ReportChannel& ch) override;
  void item(ReportChannel& ch, int item, int row) override;
  // Row 3: the type name, a colon, blanks to 14 characters.
  void screen_group_heading(ReportChannel& ch, char type_letter) override;
  // The type summary of the report, after three empty lines or on a page of
  // its own when it does not fit.
  bool closing(ReportPrinter& printer) override;

 private:
  const TaxLot& lot(int item) const { return book_.data.lots[static_cast<size_t>(item)]; }
  void line_one(ReportChannel& ch, const TaxLot& t, int row);
  void since_purchase_line_two(ReportChannel& ch, const TaxLot& t);
  void period_line_two(ReportChannel& ch, const TaxLot& t);

  const GainsBook& book_;
  TaxLotKind kind_;
};

// Summaries 1 to 6: odd numbers by security type, even ones by portfolio.
class GainsSummary : public SummaryReport {
 public:
  GainsSummary(const GainsBook& book, int number) : book_(book), number_(number) {}

  void header(ReportChannel& ch) override;
  void lines(ReportChannel& ch) override;
  void totals(ReportChannel& ch) override;
  int rule_column() const override { return 15; }
  int rule_length() const override { return 64; }

  // The type lines the summary writes (type summaries only).
  int type_line_count() const;

 private:
  bool by_type() const { return number_ % 2 == 1; }
  bool written(const TotalSet& s) const;
  void line(ReportChannel& ch, std::string_view label, const TotalSet& s, bool cash_like);

  const GainsBook& book_;
  int number_;
};

// The summary that closes a printed tax-lot report: 1 for A, 3 for D, 5 for P.
int closing_summary(TaxLotKind kind);

}  // namespace qx::reports

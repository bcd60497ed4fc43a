#pragma once
// The reports of the market value program: M (market valuation by security)
// and R (return and market yield by security) for the report viewer and the
// printer, and the four summaries, which also close the printed detail
// reports. Each line routine writes the screen and the paper alike.
#include <string_view>

#include "common/report_output.h"
#include "reports/gathering.h"
#include "reports/worth_figures.h"

namespace qx::reports {

// The shared pictures and the narrower fields taken from their right end.
inline constexpr std::string_view kMoneyPicture = "###########,.##";
inline constexpr std::string_view kPercentPicture = "#######.##%";
inline constexpr std::string_view kSharesPicture = "######,.###";
inline constexpr std::string_view kTenthsPicture = "####.#";

enum class SummaryKind {
  kValueByType = 1,       // market values by security type
  kValueByCategory = 2,   // market values by category
  kReturnByType = 3,      // return and market yield by type
  kReturnByCategory = 4,  // return and market yield by category
};

class WorthSummary : public SummaryReport {
 public:
  WorthSummary(SummaryKind kind, const WorthData& data, const WorthFigures& figures)
      : kind_(kind), data_(data), figures_(figures) {}

  void header(ReportChannel& ch) override { header_lines(ch, 1); }
  // The header from line `first` (1 to 4) on; screen rows 2 to 5.
  void header_lines(ReportChannel& ch, int first);
  void lines(ReportChannel& ch) override;
  void totals(ReportChannel& ch) override;
  // One line of the summary's columns, label first.
  void line(ReportChannel& ch, const SummaryLine& l);
  int rule_column() const override { return 16; }
  int rule_length() const override { return 63; }

 private:
  bool by_category() const {
    return kind_ == SummaryKind::kValueByCategory || kind_ == SummaryKind::kReturnByCategory;
  }
  bool returns() const {
    return kind_ == SummaryKind::kReturnByType || kind_ == SummaryKind::kReturnByCategory;
  }

  SummaryKind kind_;
  const WorthData& data_;
  const WorthFigures& figures_;
};

// Reports M and R.
class WorthDetail : public DetailReport {
 public:
  enum class Kind { kMarketValue, kReturn };
  WorthDetail(Kind kind, const WorthData& data, const WorthFigures& figures)
      : kind_(kind), data_(data), figures_(figures) {}

  int size() const override { return static_cast<int>(data_.securities.size()); }
  char type_of(int item) const override { return security(item).type_letter(); }
  NameField name_of(int item) const override;
  void page_header(ReportChannel& ch) override;
  void item(ReportChannel& ch, int item, int row) override;
  // The summary by type after the last security: on the same page when it
  // fits, else on a page of its own.
  bool closing(ReportPrinter& printer) override;

 private:
  const Security& security(int item) const { return data_.securities[static_cast<size_t>(item)]; }
  void market_value_columns(ReportChannel& ch, const Security& s);

  Kind kind_;
  const WorthData& data_;
  const WorthFigures& figures_;
};

}  // namespace qx::reports

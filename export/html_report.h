#pragma once
// report.html: the portfolios at a glance, one self-contained page that
// opens offline in any browser. Inline CSS and SVG only, no script, and a
// content security policy that lets the page load nothing: a headline
// (market value, cost, gain, income, yield), the allocation by security type
// and by category, each portfolio's market value against its cost, the
// gains and losses of the period between the report dates, and the
// holdings. Every figure comes from the report programs' own gathering and
// figure code (report_page_figures.h); one they leave blank stays blank.
#include <string>
#include <string_view>

#include "common/dates.h"
#include "datafiles/setup_record.h"
#include "export/data_directory.h"

namespace qx::exporter {

inline constexpr const char* kReportPageFile = "report.html";

// The page for the data directory's tagged portfolios (all of them when
// none is tagged); `setup` gives the selected security types and the date
// format, `today` the date the page is made (and the report date when the
// catalog has none, as in the market value report).
std::string report_page(const DataDirectory& data, SetupRecord setup, DateSerial today);

// The page's style sheet, and the source expression of the policy that
// allows it and nothing else ("'sha256-...'", the digest of the sheet).
extern const std::string_view kPageStyle;
extern const std::string_view kPageStyleSource;

}  // namespace qx::exporter

#pragma once
// The figures of the report page, gathered from the data directory as the
// export read it, through the report programs' own steps: their filters,
// table builders, catalog join, figures and ordering, on the catalog entries
// as stored. So every figure is the one QXWORTH3 and QXGAINS3 show for the
// same files and setup. Where a program would refuse (too many portfolios or
// lots, no data, no report dates), its part holds the reason instead.
#include <string>
#include <vector>

#include "export/data_directory.h"
#include "reports/gains_reports.h"
#include "reports/gathering.h"
#include "reports/worth_figures.h"

namespace qx::exporter {

// The market value program's table and figures for some portfolios.
struct WorthPart {
  bool ready = false;
  std::string refusal;  // why there are no figures, when not ready
  reports::WorthData data;
  reports::WorthFigures figures;
};

// The gain/loss program's table, totals and date texts.
struct GainsPart {
  bool ready = false;
  std::string refusal;
  reports::GainsBook book;
};

struct PortfolioWorth {
  std::string name;
  WorthPart worth;  // the portfolio alone, as QXWORTH3 shows it tagged alone
};

struct PageFigures {
  // The portfolios of the page in list order: the tagged ones, or all of
  // them when none is tagged.
  std::vector<std::string> portfolios;
  bool none_tagged = false;
  // Listed portfolios without a file: they hold nothing here, as the
  // programs go on without them.
  std::vector<std::string> missing_files;
  WorthPart worth;  // all the page's portfolios together
  GainsPart gains;
  std::vector<PortfolioWorth> by_portfolio;
};

// `setup` gives the selected security types and the date format; `today`
// stands in for a missing ending report date, as in the market value program.
PageFigures gather_page_figures(const DataDirectory& data, SetupRecord& setup, DateSerial today);

}  // namespace qx::exporter

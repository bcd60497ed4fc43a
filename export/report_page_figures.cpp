/*
 * Turns the loaded data directory into the tables and totals behind the report page. The entry
 * point picks the portfolio names, then runs the market value gathering once for all of them
 * together, the gain/loss gathering once, and the market value gathering again for each name
 * alone. Both gatherings take the same path: copy the catalog header, settle dates and security
 * types from the setup, filter lots into a table builder, then complete the table against the
 * stored catalog entries. A part that stops early keeps its refusal text and stays not ready.
 */
#include "export/report_page_figures.h"

#include <string_view>

#include "datafiles/portfolio_list.h"

namespace qx::exporter {

namespace {

using reports::kGainsMaxPortfolios;
using reports::kSecurityTableSize;
using reports::kTaxLotTableSize;
using reports::kWorthMaxPortfolios;

// The file of a listed portfolio as the export read it; none when it has no
// file (the programs skip such a portfolio after their message).
const ListedPortfolio* file_of(const DataDirectory& data, std::string_view name) {
  // The first entry of that name decides: if it has no file, a later entry of the same name is not
  // tried.
  for (const ListedPortfolio& p : data.portfolios)
    if (p.name == name) return p.file_found ? &p : nullptr;
  return nullptr;
}

// The catalog header as the report programs' first pass reads it.
void take_header(reports::ReportBasis& basis, const DataDirectory& data,
                 const std::vector<std::string>& names) {
  basis.portfolios = names;
  basis.version = data.stored_version;
  basis.ending_report_date = data.catalog.ending_report_date;
  basis.beginning_quote_date = data.catalog.beginning_quote_date;
}

void gather_worth(WorthPart& part, const DataDirectory& data, const std::vector<std::string>& names,
                  SetupRecord& setup, DateSerial today) {
  reports::WorthData& d = part.data;
  take_header(d.basis, data, names);
  // Must come before the filter and the builder, which take the report date settled here.
  settle_worth_basis(d, today, setup);
  // The list holds no more portfolios than the market value program takes.
  static_assert(kListTableSize <= kWorthMaxPortfolios);
  if (data.stored_entries.empty()) {
    part.refusal = "The catalog holds no securities.";
    return;
  }
  const reports::WorthFilter filter{d.basis.type_letters, d.report_date};
  reports::SecurityTableBuilder builder(d.report_date);
  for (const std::string& name : names) {
    const ListedPortfolio* p = file_of(data, name);
    if (!p) continue;
    builder.start_file();
    for (int i = 1; i <= p->portfolio.count(); ++i) {
      const Lot& lot = p->portfolio.lot(i);
      if (!worth_selects(filter, lot)) continue;
      // A failed add ends the gathering before the table is moved out, so the part holds no
      // partial table.
      if (!builder.add(lot)) {
        part.refusal = "More than " + std::to_string(kSecurityTableSize) +
                       " securities: the market value report program takes at most " +
                       std::to_string(kSecurityTableSize) +
                       " (fewer portfolios or security types would do).";
        return;
      }
    }
  }
  builder.finish();
  d.securities = std::move(builder.table());
  if (d.securities.empty()) {
    part.refusal = "No holdings of the selected security types.";
    return;
  }
  // The figures are computed inside the completion call, on the table it hands to the callback,
  // and land in the part beside the data.
  complete_security_table(d, data.stored_entries, [&](reports::WorthData& w) {
    compute_worth_figures(w.securities, part.figures);
  });
  part.ready = true;
}

void gather_gains(GainsPart& part, const DataDirectory& data, const std::vector<std::string>& names,
                  SetupRecord& setup) {
  reports::GainsData& d = part.book.data;
  take_header(d.basis, data, names);
  settle_gains_basis(d, setup.type_mask());
  reports::settle_dates(part.book, setup);
  // Checked at run time, as no static assertion here ties the list size to this program's limit.
  if (names.size() > static_cast<size_t>(kGainsMaxPortfolios)) {
    part.refusal = "More than " + std::to_string(kGainsMaxPortfolios) +
                   " portfolios: the gain/loss report program takes at most " +
                   std::to_string(kGainsMaxPortfolios) + ".";
    return;
  }
  if (data.stored_entries.empty()) {
    part.refusal = "The catalog holds no securities.";
    return;
  }
  if (d.through_date <= 0) {
    part.refusal = "No ending report date: no market values have been entered.";
    return;
  }
  if (d.from_date <= 0) {
    part.refusal = "No beginning report date: there is no period to measure.";
    return;
  }
  const reports::GainsFilter filter{d.basis.type_letters, d.from_date, d.through_date};
  reports::TaxLotTableBuilder builder(d.from_date);
  for (size_t k = 0; k < names.size(); ++k) {
    const ListedPortfolio* p = file_of(data, names[k]);
    if (!p) continue;
    // The number is the place in the names, counting skipped ones: if the second of three has no
    // file, the third is still 3.
    builder.start_file(names[k], static_cast<int>(k) + 1);
    for (int i = 1; i <= p->portfolio.count(); ++i) {
      const Lot& lot = p->portfolio.lot(i);
      if (gains_selects(filter, lot)) builder.add(lot);
    }
  }
  // Unlike the market value table, overflow is judged after all files are read, so the refusal can
  // give the full number found. Exactly the table size still passes.
  d.lots_found = builder.found();
  if (d.lots_found > kTaxLotTableSize) {
    part.refusal = std::to_string(d.lots_found) +
                   " tax lots: the gain/loss report program takes at most " +
                   std::to_string(kTaxLotTableSize) + ".";
    return;
  }
  d.lots = std::move(builder.table());
  if (d.lots.empty()) {
    part.refusal = "No tax lots of the selected security types.";
    return;
  }
  reports::GainsTotals& totals = part.book.totals;
  complete_tax_lot_table(d, data.stored_entries, [&](reports::GainsData& g) {
    compute_gains_figures(g.lots, reports::gains_dates(g), totals);
  });
  part.ready = true;
}

}  // namespace

PageFigures gather_page_figures(const DataDirectory& data, SetupRecord& setup, DateSerial today) {
  PageFigures page;
  for (const ListedPortfolio& p : data.portfolios)
    if (p.tagged) page.portfolios.push_back(p.name);
  page.none_tagged = page.portfolios.empty();
  // An empty list also counts as none tagged; the names then stay empty and both parts end in a
  // refusal.
  if (page.none_tagged)
    for (const ListedPortfolio& p : data.portfolios) page.portfolios.push_back(p.name);
  // Runs over the whole list, so an untagged portfolio without a file is reported even when the
  // page shows only tagged ones.
  for (const ListedPortfolio& p : data.portfolios)
    if (!p.file_found && !p.repeated) page.missing_files.push_back(p.name);

  gather_worth(page.worth, data, page.portfolios, setup, today);
  gather_gains(page.gains, data, page.portfolios, setup);
  for (const std::string& name : page.portfolios) {
    // The element is added first and filled in place, which spares copying a finished table.
    page.by_portfolio.push_back({name, {}});
    gather_worth(page.by_portfolio.back().worth, data, {name}, setup, today);
  }
  return page;
}

}  // namespace qx::exporter

// What report.html says when the report programs would say something other
// than figures, and what it covers: the portfolios (tagged, or all), the
// security types and the date format of the setup, the dates of the catalog.
// The figures themselves are compared with the printouts in the browser
// tests (tests/browser/).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/browser/page_data.h"
#include "tests/support/page_dom.h"
#include "tests/support/screen_harness.h"
#include "tests/unit/export_world.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

struct Page {
  int status = 0;
  std::string err;
  std::string html;
  std::string text(const std::string& id) const {
    return html::inner_text(html::element_by_id(this->html, id));
  }
  std::vector<std::vector<std::string>> rows(const std::string& id) const {
    return html::table_rows(html::element_by_id(this->html, id));
  }
};

// qxexport --html-only on `data`, with `setup` as the setup control file
// when given; today is APR-20-93.
Page make_page(const TempDir& data, const std::string& setup = "") {
  std::vector<std::string> args = {"--html-only"};
  if (!setup.empty()) {
    write_host_file(data / "QXSETUP3.CTL", setup);
    args.insert(args.end(), {"--setup", data / "QXSETUP3.CTL"});
  }
  const std::string out = data / "out";
  args.insert(args.end(), {data.path(), out});
  const export_world::Export e = export_world::run(args);
  Page p;
  p.status = e.status;
  p.err = e.err;
  p.html = read_host_file_or_empty(out + "/report.html");
  return p;
}

std::vector<std::string> first_cells(const std::vector<std::vector<std::string>>& rows) {
  std::vector<std::string> out;
  for (size_t i = 1; i < rows.size(); ++i) out.push_back(rows[i].at(0));
  return out;
}

TEST(ReportPage, HtmlOnlyWritesTheOnePage) {
  TempDir data;
  page::install(data.path());
  const Page p = make_page(data);
  ASSERT_EQ(p.status, 0) << p.err;
  std::vector<std::string> written;
  for (const auto& e : fs::directory_iterator(data / "out")) written.push_back(e.path().filename());
  EXPECT_EQ(written, std::vector<std::string>{"report.html"});
  // Without a setup file: every type up to the precious metals, dates as MAR-29-93.
  EXPECT_EQ(p.text("dates"), "As of MAR-29-93; beginning report date DEC-30-92.");
  EXPECT_EQ(first_cells(p.rows("by-type")),
            (std::vector<std::string>{"CASH EQUIV.", "MARGIN ACCT.", "TREASURIES", "COMMON STOCK",
                                      "MUTUAL FUND", "PREC. METALS", "GRAND TOTALS"}));

  // Over a whole export, only the page changes: the lots of a portfolio that
  // left the list stay until the next whole export.
  const export_world::Export whole = export_world::run({data.path(), data / "out"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const std::string journal = read_host_file_or_empty(data / "out/qx3.journal");
  fixture::PortfolioListFixture list;
  list.entries = {{"GROWTH", ' ', 'X', ""}};
  write_host_file(data / "DIRECTRY.POR", list.bytes());
  const Page again = make_page(data);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(again.text("scope"), "Portfolio GROWTH, tagged for reports.");
  EXPECT_EQ(read_host_file_or_empty(data / "out/qx3.journal"), journal);
  EXPECT_TRUE(fs::exists(data / "out/lots-INCOME.csv"));
}

TEST(ReportPage, TheSetupChoosesTheTypesAndTheDateFormat) {
  TempDir data;
  page::install(data.path());
  std::string setup = setup_bytes('R', '0');
  setup[20] = 'D';
  setup[21] = '.';
  setup[28] = '\x80';  // common stock only
  setup[29] = '\0';
  const Page p = make_page(data, setup);
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.text("dates"), "As of 29.MAR.93; beginning report date 30.DEC.92.");
  EXPECT_NE(p.html.find("Security types: COMMON STOCK.</p>"), std::string::npos);
  const auto types = p.rows("by-type");
  EXPECT_EQ(first_cells(types), (std::vector<std::string>{"COMMON STOCK", "GRAND TOTALS"}));
  EXPECT_EQ(types.at(1).at(1), types.at(2).at(1));
  EXPECT_EQ(first_cells(p.rows("gains-by-type")),
            (std::vector<std::string>{"COMMON STOCK", "GRAND TOTALS"}));

  // A file that is not a setup control file stops the export.
  const Page bad = make_page(data, std::string(128, 'x'));
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err,
            "qxexport: " + (data / "QXSETUP3.CTL") + ": not a usable setup control file\n");
  // So does one that is not there, and a pipe, which is never waited on.
  ASSERT_EQ(::mkfifo((data / "pipe").c_str(), 0600), 0);
  for (const auto& [path, why] : {std::pair{data / "absent", "No such file or directory"},
                                  std::pair{data / "pipe", "not a usable setup control file"}}) {
    const export_world::Export e =
        export_world::run({"--setup", path, data.path(), data / "out2"});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.err, "qxexport: " + path + ": " + why + "\n");
  }
  EXPECT_FALSE(fs::exists(data / "out2"));
}

// An older catalog is read as the report programs read it (its income rates
// as stored integers), not as the export's conversion holds it.
TEST(ReportPage, AnOlderCatalogGivesTheSameFigures) {
  TempDir cat3, cat2;
  page::install(cat3.path(), "GROWTH");
  page::install(cat2.path(), "GROWTH");
  fixture::CatalogFixture older = page::catalog();
  older.signature = "CAT2";
  for (auto& e : older.entries) {
    e.income_x400 = static_cast<int>(e.income * 400);
    e.income = 0;
  }
  write_host_file(cat2 / "CATALOG.POR", older.bytes());
  const Page a = make_page(cat3), b = make_page(cat2);
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  const auto headline = [](const Page& p) {
    return html::description_pairs(html::element_by_id(p.html, "headline"));
  };
  EXPECT_EQ(headline(b), headline(a));
  EXPECT_EQ(headline(a).at(3), (std::pair<std::string, std::string>{"Annual income", "465.00"}));
  EXPECT_EQ(b.rows("holdings-table"), a.rows("holdings-table"));
}

TEST(ReportPage, AllPortfoliosWhenNoneIsTaggedAndNothingForAMissingFile) {
  TempDir data;
  page::install(data.path());
  fixture::PortfolioListFixture list = page::list();
  for (auto& e : list.entries) e.tag = ' ';
  write_host_file(data / "DIRECTRY.POR", list.bytes());
  fs::remove(data / "RETIRE.POR");
  const Page p = make_page(data);
  ASSERT_EQ(p.status, 0) << p.err;
  EXPECT_EQ(p.text("scope"),
            "All portfolios of the list, as none is tagged for reports: GROWTH, INCOME, RETIRE "
            "and SPARE.");
  EXPECT_NE(p.html.find("RETIRE.POR is not in the data directory: that portfolio holds nothing "
                        "here."),
            std::string::npos);
  const auto values = p.rows("portfolio-values");
  ASSERT_EQ(values.size(), 5u);
  EXPECT_EQ(values[3],
            (std::vector<std::string>{"RETIRE", "No holdings of the selected security types."}));
  EXPECT_EQ(values[4], (std::vector<std::string>{"SPARE", "13,000.00", "9,000.00", "4,000.00"}));
  // SPARE's 1000 shares of AAA are in the combined figures too.
  const auto holdings = p.rows("holdings-table");
  const auto alpha = std::find_if(holdings.begin(), holdings.end(),
                                  [](const auto& r) { return r.at(0) == "ALPHA INDUSTRIES"; });
  ASSERT_NE(alpha, holdings.end());
  EXPECT_EQ(alpha->at(2), "1,170.000");
}

TEST(ReportPage, WhatIsLeftBlankWhenTheReportsCannotComputeIt) {
  struct Case {
    const char* what;
    double ending, beginning;
    // 3 tagged; 12 (nine without a file); 342: lots in a portfolio tagged
    // twice; 130: a portfolio with as many securities
    int portfolios;
    std::string gains, worth;  // why there are no such figures; empty: there are
  };
  const std::vector<Case> cases = {
      {"no beginning report date", page::kMar29_93, 0, 3,
       "No beginning report date: there is no period to measure.", ""},
      // A damaged header: a serial of the year 2120 is no date.
      {"a beginning quote date beyond the years of dates", page::kMar29_93, 200000, 3,
       "No beginning report date: there is no period to measure.", ""},
      // The market value report takes today for the report date then.
      {"no ending report date", 0, page::kDec29_92, 3,
       "No ending report date: no market values have been entered.", ""},
      {"twelve portfolios", page::kMar29_93, page::kDec29_92, 12,
       "More than 11 portfolios: the gain/loss report program takes at most 11.", ""},
      // A portfolio tagged twice counts twice, as in the reports.
      {"342 tax lots", page::kMar29_93, page::kDec29_92, 342,
       "342 tax lots: the gain/loss report program takes at most 340.", ""},
      {"130 securities", page::kMar29_93, page::kDec29_92, 130, "",
       "More than 129 securities: the market value report program takes at most 129 (fewer "
       "portfolios or security types would do)."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir data;
    page::install(data.path());
    fixture::CatalogFixture catalog = page::catalog();
    catalog.ending_date = c.ending;
    catalog.beginning_date = c.beginning;
    write_host_file(data / "CATALOG.POR", catalog.bytes());
    if (c.portfolios == 12) {
      fixture::PortfolioListFixture list = page::list();
      for (int n = 4; n <= c.portfolios; ++n)
        list.entries.push_back({"EXTRA" + std::to_string(n), ' ', 'X', ""});
      write_host_file(data / "DIRECTRY.POR", list.bytes());
    }
    if (c.portfolios == 342) {
      fixture::PortfolioFixture lots;
      for (int n = 0; n < 171; ++n)
        lots.lots.push_back({.type = 'H', .symbol = "AAA", .units = 1, .bought = 72001, .cost = 8});
      write_host_file(data / "SPARE.POR", lots.bytes());
      fixture::PortfolioListFixture list;
      list.entries = {{"SPARE", ' ', 'X', ""}, {"SPARE", ' ', 'X', ""}};
      write_host_file(data / "DIRECTRY.POR", list.bytes());
    }
    if (c.portfolios == 130) {
      // One more security than the market value program's table holds.
      fixture::PortfolioFixture big;
      for (int n = 0; n < 130; ++n) {
        const std::string symbol = "S" + std::to_string(1000 + n);
        catalog.entries.push_back({.type = 'H', .symbol = symbol, .name = symbol, .price = 10});
        big.lots.push_back({.type = 'H', .symbol = symbol, .units = 1, .bought = 72001, .cost = 8});
      }
      write_host_file(data / "CATALOG.POR", catalog.bytes());
      write_host_file(data / "SPARE.POR", big.bytes());
      write_host_file(data / "DIRECTRY.POR", page::list("SPARE").bytes());
    }
    const Page p = make_page(data);
    ASSERT_EQ(p.status, 0) << p.err;
    const std::string gains = p.text("gains");
    // Without a period the dates say so too.
    if (c.gains.starts_with("No beginning")) {
      EXPECT_TRUE(p.text("dates").ends_with("beginning report date not set.")) << p.text("dates");
    }
    if (c.gains.empty()) {
      EXPECT_EQ(p.rows("gains-by-type").size(), 3u);
    } else {
      EXPECT_NE(gains.find(c.gains), std::string::npos) << gains;
      EXPECT_EQ(p.rows("gains-by-type").size(), 0u);
    }
    if (c.worth.empty()) {
      EXPECT_GE(p.rows("by-type").size(), 3u);  // a type and the grand total
      EXPECT_EQ(p.text("holdings").find("No holdings"), std::string::npos);
    } else {
      EXPECT_NE(p.text("allocation").find(c.worth), std::string::npos);
      EXPECT_NE(p.text("holdings").find(c.worth), std::string::npos);
      // The headline stays, without figures.
      const std::string headline = html::element_by_id(p.html, "headline");
      for (const auto& [name, value] : html::description_pairs(headline))
        EXPECT_EQ(value, "") << name;
    }
  }
  // Without an ending report date the market value figures are as of today.
  TempDir data;
  page::install(data.path());
  fixture::CatalogFixture catalog = page::catalog();
  catalog.ending_date = 0;
  write_host_file(data / "CATALOG.POR", catalog.bytes());
  EXPECT_EQ(make_page(data).text("dates"), "As of APR-20-93; beginning report date DEC-30-92.");
}

TEST(ReportPage, BlankCellsWhereTheFiguresCannotBeComputed) {
  TempDir data;
  page::install(data.path());
  const Page p = make_page(data);
  ASSERT_EQ(p.status, 0) << p.err;
  std::map<std::string, std::vector<std::string>> holdings;
  for (const auto& r : p.rows("holdings-table"))
    if (r.size() > 1) holdings[r[0]] = r;
  // The margin account's negative value has no yield; a missing price shows
  // "missing", no price, and the cost as value (no gain).
  EXPECT_EQ(holdings.at("MARGIN ACCOUNT"),
            (std::vector<std::string>{"MARGIN ACCOUNT", "MARGIN", "", "", "-1,200.00", "-1,200.00",
                                      "0.00", "0.0", "", ""}));
  EXPECT_EQ(holdings.at("DELTA INC"),
            (std::vector<std::string>{"DELTA INC", "DDD", "10.000", "", "missing", "300.00", "0.00",
                                      "0.0", "6.7", ""}));
}

}  // namespace
}  // namespace qx::test

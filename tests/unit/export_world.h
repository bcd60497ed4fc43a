#pragma once
// The data directory of the qxexport tests, built byte by byte: two tagged
// portfolios and one listed without a file, over a catalog that has a split
// stock, a security without a price, a symbol that two types share and cash,
// margin and commercial paper; one lot's security is not in the catalog, one
// lot has no purchase date, and sales fall before the beginning, within the
// period and after the last price date.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_command.h"
#include "platform/clock.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"
#include "tests/support/screen_harness.h"

namespace qx::test::export_world {

// Date serials.
inline constexpr double kReportDate = 73088;     // 1993-03-29
inline constexpr double kBeginningDate = 72366;  // 1992-12-31

inline fixture::CatalogFixture catalog() {
  fixture::CatalogFixture c;
  c.ending_date = kReportDate;
  c.beginning_date = kBeginningDate;
  c.entries = {
      {.type = 'A', .symbol = "MMFUND", .name = "MONEY MARKET FUND", .schedule = 0x11, .income = 4},
      {.type = 'B', .symbol = "MARGIN", .name = "MARGIN, BROKER \"A\""},
      {.type = 'C',
       .symbol = "CP93",
       .name = "ACME CORP PAPER",
       .rank = "A1",
       .maturity = 73181,
       .schedule = 0x11,
       .income = 3.5},
      // An older catalog: the symbol ABC for a treasury and for a stock.
      {.type = 'D',
       .symbol = "ABC",
       .name = "TREASURY NOTE 7%",
       .maturity = 75045,
       .schedule = 0xCC,
       .income = 7,
       .price = 99.5,
       .begin = 98},
      {.type = 'H',
       .symbol = "ABC",
       .exchange = "NY",
       .name = "ABC INDUSTRIES",
       .category = "CHEMICALS",
       .price = 20,
       .begin = 18},
      {.type = 'H',
       .symbol = "IBM",
       .exchange = "NY",
       .name = "INTL BUSINESS MACH",
       .rank = "A+",
       .category = "COMPUTERS",
       .schedule = 0x33,
       .income = 1.5,
       .factor = 2,  // a 2-for-1 split since the first purchases
       .price = 60.5,
       .buy = 55,
       .sell = 70,
       .beta = 110,
       .begin = 50.25},
      {.type = 'H',  // no price
       .symbol = "XON",
       .exchange = "NY",
       .name = "EXXON CORP",
       .category = "OIL",
       .schedule = 0x33,
       .income = 3,
       .beta = 80},
      // 0x90 is the code page 437 capital E acute.
      {.type = 'I',
       .symbol = "FUND",
       .name = "FONDS \x90PARGNE",
       .category = "GROWTH",
       .schedule = 0x33,
       .income = 0.5,
       .price = 12.5,
       .beta = 100,
       .begin = 12},
  };
  return c;
}

inline fixture::PortfolioFixture growth() {
  fixture::PortfolioFixture p;
  p.lots = {
      {.type = 'A', .symbol = "MMFUND", .bought = 72350, .cost = 1000},
      {.type = 'A', .symbol = "MMFUND", .bought = 73031, .cost = 1500},
      {.type = 'A', .symbol = "MMFUND", .bought = 73100, .cost = 9999},  // after the report date
      {.type = 'B', .symbol = "MARGIN", .bought = 73050, .cost = -250.5},
      {.type = 'H', .symbol = "ABC", .units = 30, .bought = 72350, .cost = 540},
      {.type = 'H', .symbol = "IBM", .units = 50, .bought = 71088, .cost = 5000},
      // Sold within the period, and after the last price date.
      {.type = 'H',
       .symbol = "IBM",
       .units = 25,
       .bought = 72089,
       .cost = 3000,
       .sold_units = 50,
       .sold = 73040,
       .proceeds = 3600},
      {.type = 'H',
       .symbol = "IBM",
       .units = 10,
       .bought = 72100,
       .cost = 1100,
       .sold_units = 20,
       .sold = 73095,
       .proceeds = 1300},
      {.type = 'H', .symbol = "XON", .units = 40, .bought = 72010, .cost = 1000},
      {.type = 'H', .symbol = "ZZZ", .units = 10, .bought = 72001, .cost = 100},  // not in catalog
  };
  return p;
}

inline fixture::PortfolioFixture income() {
  fixture::PortfolioFixture p;
  p.lots = {
      // Paper redeemed within the period, and paper still held.
      {.type = 'C',
       .symbol = "CP93",
       .bought = 72200,
       .cost = 9800,
       .sold = 73010,
       .proceeds = 10000},
      {.type = 'C', .symbol = "CP93", .bought = 73020, .cost = 4900},
      {.type = 'D', .symbol = "ABC", .units = 10, .bought = 73001, .cost = 990},
      {.type = 'H', .symbol = "IBM", .units = 5, .bought = 72300, .cost = 550},
      // Sold at a loss within the period; bought again at another cost.
      {.type = 'H',
       .symbol = "XON",
       .units = 20,
       .bought = 72100,
       .cost = 800,
       .sold_units = 20,
       .sold = 73050,
       .proceeds = 650},
      {.type = 'H', .symbol = "XON", .units = 20, .bought = 73060, .cost = 700},
      {.type = 'I', .symbol = "FUND", .units = 10, .bought = 0, .cost = 100},  // no purchase date
      {.type = 'I', .symbol = "FUND", .units = 200, .bought = 73075, .cost = 2400},
  };
  return p;
}

// GROWTH and INCOME tagged; SPARE listed without a file.
inline fixture::PortfolioListFixture list() {
  fixture::PortfolioListFixture l;
  l.entries = {{"GROWTH", ' ', 'X', "Long-term holdings, \"core\""},
               {"INCOME", ' ', 'X', "Bonds and paper"},
               {"SPARE", ' ', ' ', ""}};
  return l;
}

inline void install(const std::string& dir) {
  write_host_file(dir + "/CATALOG.POR", catalog().bytes());
  write_host_file(dir + "/DIRECTRY.POR", list().bytes());
  write_host_file(dir + "/GROWTH.POR", growth().bytes());
  write_host_file(dir + "/INCOME.POR", income().bytes());
}

struct Export {
  int status = 0;
  std::string out, err;
};

// qxexport in-process, on 1993-04-20 (on any data directory).
inline Export run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const FixedClock clock({1993, 4, 20});
  Export e;
  e.status = exporter::run_export(args, out, err, clock);
  e.out = out.str();
  e.err = err.str();
  return e;
}

}  // namespace qx::test::export_world

#pragma once
// Small data files, built byte by byte, for the tests of what files and
// disks do to the routines: a setup record naming a portfolio, a catalog of
// two stocks, a portfolio of a lot of each, a list of two portfolios.
#include <string>
#include <string_view>

#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/portfolio_fixture.h"

namespace qx::test {

// A setup record with `portfolio` as the active one (positions 57 to 64).
inline std::string with_active_portfolio(std::string record, std::string_view portfolio) {
  record.replace(56, 8, fixture::field(portfolio, 8));
  return record;
}

// IBM and XON, stamp 1234, one blank record after them.
inline fixture::CatalogFixture two_stock_catalog() {
  fixture::CatalogFixture f;
  f.stamp = 1234;
  f.last_updated = 73001;
  f.window_first = 1;
  f.selected = 1;
  f.ending_date = 73080;
  f.beginning_date = 72365;
  f.entries = {
      {.type = 'H', .symbol = "IBM", .exchange = "NY", .name = "INTL BUSINESS MACH",
       .category = "COMPUTERS", .income = 4.75, .factor = 1, .price = 100, .begin = 90},
      {.type = 'H', .symbol = "XON", .exchange = "NY", .name = "EXXON", .price = 60, .begin = 55},
  };
  f.blank_records = 1;
  return f;
}

// A lot of `symbol`, then one of XON; three records after the header.
inline fixture::PortfolioFixture two_lot_portfolio(std::string_view symbol = "IBM") {
  fixture::PortfolioFixture f;
  f.last_updated = 73001;
  f.top = 1;
  f.selected = 1;
  f.lots = {
      {.type = 'H', .symbol = std::string(symbol), .units = 10, .bought = 72100, .cost = 1000},
      {.type = 'H', .symbol = "XON", .units = 4, .bought = 72200, .cost = 250},
  };
  f.records = 3;
  return f;
}

// P1 and P2, both tagged, disk identity 1234.
inline fixture::PortfolioListFixture two_portfolio_list() {
  fixture::PortfolioListFixture f;
  f.identity = 1234;
  f.entries = {{"P1", ' ', 'X', "First account"}, {"P2", ' ', 'X', "Second account"}};
  f.records = 3;
  return f;
}

}  // namespace qx::test

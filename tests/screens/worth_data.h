#pragma once
// Data files for the market value program's screen tests, built byte by byte
// by the fixtures, and a helper that lays out an expected line by columns.
#include <string>
#include <string_view>
#include <vector>

#include "reports/worth_program.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"
#include "tests/support/screen_harness.h"

namespace qx::test {

// Date serials: the harness's today and the report dates.
inline constexpr double kMar29_93 = 73088, kMar29_92 = 72089, kMar29_91 = 71088;

// A line written by columns (1-based), blanks in between.
class Columns {
 public:
  Columns& at(int column, std::string_view text) {
    const size_t from = static_cast<size_t>(column - 1);
    if (s_.size() < from + text.size()) s_.resize(from + text.size(), ' ');
    s_.replace(from, text.size(), text);
    return *this;
  }
  // The line as a screen row inside the report frame (columns 1 and 80).
  std::string framed() const {
    std::string r = s_;
    r.resize(80, ' ');
    r[0] = '\xBA';
    r[79] = '\xBA';
    return r;
  }
  std::string row() const {
    std::string r = s_;
    r.resize(80, ' ');
    return r;
  }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

// The portfolio "GROWTH" and the catalog its securities are in:
//   MMFUND   cash, two balances (1000, then 1500), 4 percent paid monthly
//   IBM      100 shares bought two years ago for 5000.00, now 60.50
//   XON      50 shares bought a year ago for 2000.00, no price
//   ZZZ      10 shares for 100.00, not in the catalog
//   FUND     200 shares bought 13 days ago for 2400.00, now 12.50
inline fixture::CatalogFixture growth_catalog() {
  fixture::CatalogFixture c;
  c.ending_date = kMar29_93;
  c.entries = {
      {.type = 'A', .symbol = "MMFUND", .name = "MONEY MARKET FUND", .schedule = 0x11, .income = 4},
      {.type = 'H',
       .symbol = "IBM",
       .exchange = "NY",
       .name = "INTL BUSINESS MACH",
       .category = "COMPUTERS",
       .schedule = 0x33,
       .income = 1.5,
       .price = 60.5,
       .beta = 110},
      {.type = 'H',
       .symbol = "XON",
       .exchange = "NY",
       .name = "EXXON CORP",
       .category = "OIL",
       .schedule = 0x33,
       .income = 3,
       .beta = 80},
      {.type = 'I',
       .symbol = "FUND",
       .name = "GROWTH FUND",
       .schedule = 0x33,
       .income = 0.5,
       .price = 12.5,
       .beta = 100},
  };
  return c;
}

inline fixture::PortfolioFixture growth_portfolio() {
  fixture::PortfolioFixture p;
  p.last_updated = kMar29_93;
  p.lots = {
      {.type = 'A', .symbol = "MMFUND", .bought = 73001, .cost = 1000},
      {.type = 'A', .symbol = "MMFUND", .bought = 73050, .cost = 1500},
      {.type = 'H', .symbol = "IBM", .units = 100, .bought = kMar29_91, .cost = 5000},
      {.type = 'H', .symbol = "XON", .units = 50, .bought = kMar29_92, .cost = 2000},
      {.type = 'H', .symbol = "ZZZ", .units = 10, .bought = kMar29_92, .cost = 100},
      {.type = 'I', .symbol = "FUND", .units = 200, .bought = 73075, .cost = 2400},
  };
  return p;
}

// A list with the given names, every one tagged.
inline fixture::PortfolioListFixture tagged_list(const std::vector<std::string>& names) {
  fixture::PortfolioListFixture l;
  for (const std::string& n : names) l.entries.push_back({n, ' ', 'X', "portfolio " + n});
  return l;
}

// Setup, catalog, list and the GROWTH portfolio in the program directory.
inline void install_growth(ScreenHarness& h) {
  h.write_setup(setup_bytes('R', '0'));
  h.write_file("CATALOG.POR", growth_catalog().bytes());
  h.write_file("DIRECTRY.POR", tagged_list({"GROWTH"}).bytes());
  h.write_file("GROWTH.POR", growth_portfolio().bytes());
}

inline RunEnd run_worth(ScreenHarness& h) { return h.run(reports::run_worth); }

}  // namespace qx::test

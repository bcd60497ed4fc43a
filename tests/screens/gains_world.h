#pragma once
// Data files for the gain/loss program's screen tests, built byte by byte by
// the fixtures: three tagged portfolios whose lots cover every kind of line
// of the tax-lot reports.
#include <string>
#include <string_view>
#include <vector>

#include "reports/gains_menu.h"
#include "tests/screens/screen_waits.h"
#include "tests/screens/worth_data.h"

namespace qx::test {

// Date serials. The beginning quote date is DEC-29-92, so the FROM date is
// DEC-30-92; the THROUGH date is MAR-29-93, the harness's today.
inline constexpr double kDec29_92 = 72364, kDec30_92 = 72365, kJan01_92 = 72001;
inline constexpr double kJan05_93 = 73005, kJan29_93 = 73029, kJan30_93 = 73030;
inline constexpr double kFeb05_93 = 73036, kOct27_92 = 72300;

// The catalog (prices: beginning / current):
//   MMFUND  cash, 4 percent
//   AAA     ALPHA INDUSTRIES  12.00 / 13.00, 1.00 a share
//   BBB     BETA CORP         45.00 / 52.00
//   CCC     GAMMA CO          40.00 / 30.00
//   DDD     DELTA INC          none / 20.00
//   FFF     FOXTROT            9.00 / 11.00
//   EEE     EPSILON FUND       9.00 / none, 0.50 a share
inline fixture::CatalogFixture gains_catalog(double beginning_date = kDec29_92) {
  fixture::CatalogFixture c;
  c.ending_date = kMar29_93;
  c.beginning_date = beginning_date;
  c.entries = {
      {.type = 'A', .symbol = "MMFUND", .name = "MONEY MARKET FUND", .schedule = 0x11, .income = 4},
      {.type = 'H',
       .symbol = "AAA",
       .exchange = "NY",
       .name = "ALPHA INDUSTRIES",
       .schedule = 0x33,
       .income = 1,
       .price = 13,
       .begin = 12},
      {.type = 'H',
       .symbol = "BBB",
       .exchange = "NY",
       .name = "BETA CORP",
       .price = 52,
       .begin = 45},
      {.type = 'H',
       .symbol = "CCC",
       .exchange = "NY",
       .name = "GAMMA CO",
       .price = 30,
       .begin = 40},
      {.type = 'H', .symbol = "DDD", .exchange = "NY", .name = "DELTA INC", .price = 20},
      {.type = 'H', .symbol = "FFF", .exchange = "NY", .name = "FOXTROT", .price = 11, .begin = 9},
      {.type = 'I',
       .symbol = "EEE",
       .name = "EPSILON FUND",
       .schedule = 0x33,
       .income = 0.5,
       .begin = 9},
  };
  return c;
}

// GROWTH: the cash account, three lots of AAA... and the rest, in key order.
//   MMFUND  5000.00 since OCT-27-92
//   AAA     100 shares for 1000.00 on MAR-29-91; 50 for 600.00 on JAN-29-93
//   BBB     10 for 400.00 on JAN-01-92, sold on JAN-30-93 for 500.00
//   CCC     4 for 200.00 on JAN-05-93, sold on FEB-05-93 for 150.00
//   DDD     10 for 300.00 on MAR-29-92
//   FFF     10 for 100.00 on the FROM date
//   ZZZ     5 for 50.00 on MAR-29-92, not in the catalog
//   EEE     10 for 100.00 on JAN-29-93
inline fixture::PortfolioFixture growth_lots() {
  fixture::PortfolioFixture p;
  p.last_updated = kMar29_93;
  p.lots = {
      {.type = 'A', .symbol = "MMFUND", .bought = kOct27_92, .cost = 5000},
      {.type = 'H', .symbol = "AAA", .units = 100, .bought = kMar29_91, .cost = 1000},
      {.type = 'H', .symbol = "AAA", .units = 50, .bought = kJan29_93, .cost = 600},
      {.type = 'H',
       .symbol = "BBB",
       .units = 10,
       .bought = kJan01_92,
       .cost = 400,
       .sold_units = 10,
       .sold = kJan30_93,
       .proceeds = 500},
      {.type = 'H',
       .symbol = "CCC",
       .units = 4,
       .bought = kJan05_93,
       .cost = 200,
       .sold_units = 4,
       .sold = kFeb05_93,
       .proceeds = 150},
      {.type = 'H', .symbol = "DDD", .units = 10, .bought = kMar29_92, .cost = 300},
      {.type = 'H', .symbol = "FFF", .units = 10, .bought = kDec30_92, .cost = 100},
      {.type = 'H', .symbol = "ZZZ", .units = 5, .bought = kMar29_92, .cost = 50},
      {.type = 'I', .symbol = "EEE", .units = 10, .bought = kJan29_93, .cost = 100},
  };
  return p;
}

// INCOME: 20 shares of AAA for 220.00 on MAR-29-92.
inline fixture::PortfolioFixture income_lots() {
  fixture::PortfolioFixture p;
  p.last_updated = kMar29_93;
  p.lots = {{.type = 'H', .symbol = "AAA", .units = 20, .bought = kMar29_92, .cost = 220}};
  return p;
}

// Setup, catalog, the list with GROWTH, INCOME and EMPTY tagged, and their files.
inline void install_gains(ScreenHarness& h, double beginning_date = kDec29_92) {
  h.write_setup(setup_bytes('R', '0'));
  h.write_file("CATALOG.POR", gains_catalog(beginning_date).bytes());
  h.write_file("DIRECTRY.POR", tagged_list({"GROWTH", "INCOME", "EMPTY"}).bytes());
  h.write_file("GROWTH.POR", growth_lots().bytes());
  h.write_file("INCOME.POR", income_lots().bytes());
  fixture::PortfolioFixture empty;
  empty.last_updated = kMar29_93;
  h.write_file("EMPTY.POR", empty.bytes());
}

inline RunEnd run_gains(ScreenHarness& h) { return h.run(reports::run_gains); }

}  // namespace qx::test

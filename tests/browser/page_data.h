#pragma once
// The data of the report page's tests (and of the README's picture of it),
// built byte by byte by the fixtures: three tagged portfolios that hold
// every kind of line the reports know, and one that is not tagged.
#include <string>

#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"
#include "tests/support/screen_harness.h"

namespace qx::test::page {

// Date serials: the ending report date MAR-29-93 and the beginning quote
// date DEC-29-92, so the period runs from DEC-30-92.
inline constexpr double kMar29_93 = 73088, kDec29_92 = 72364;

// The catalog (prices: beginning / current):
//   MMFUND   cash, 4 percent          MARGIN   the margin account
//   TNOTE95  treasury 7 %, 103.50 / 104.25
//   AAA      ALPHA INDUSTRIES, COMPUTERS, 12 / 13, buy target 14 (reached)
//   BBB      BETA CORP, COMPUTERS, 45 / 52, sell target 50 (reached)
//   CCC      GAMMA CO, OIL, 40 / 30
//   DDD      DELTA INC, UTILITIES, 20 / none
//   RND      R&D <LABS> "NEW", TECH&BIO, 6 / 8 (markup in a name)
//   EEE      EPSILON FUND, GROWTH, 9 / 11
//   FFF      FONDS EPARGNE (E acute), no category, 21 / 20
//   GOLD     GOLD BULLION, 330 / 350
inline fixture::CatalogFixture catalog() {
  fixture::CatalogFixture c;
  c.ending_date = kMar29_93;
  c.beginning_date = kDec29_92;
  c.entries = {
      {.type = 'A', .symbol = "MMFUND", .name = "MONEY MARKET FUND", .schedule = 0x11, .income = 4},
      {.type = 'B', .symbol = "MARGIN", .name = "MARGIN ACCOUNT"},
      {.type = 'D',
       .symbol = "TNOTE95",
       .name = "US TREASURY 7% 95",
       .maturity = 75046,
       .schedule = 0x66,
       .income = 7,
       .price = 104.25,
       .begin = 103.5},
      {.type = 'H',
       .symbol = "AAA",
       .exchange = "NY",
       .name = "ALPHA INDUSTRIES",
       .category = "COMPUTERS",
       .schedule = 0x33,
       .income = 1,
       .price = 13,
       .buy = 14,
       .beta = 120,
       .begin = 12},
      {.type = 'H',
       .symbol = "BBB",
       .exchange = "NY",
       .name = "BETA CORP",
       .category = "COMPUTERS",
       .price = 52,
       .sell = 50,
       .beta = 95,
       .begin = 45},
      {.type = 'H',
       .symbol = "CCC",
       .exchange = "NY",
       .name = "GAMMA CO",
       .category = "OIL",
       .schedule = 0x33,
       .income = 0.75,
       .price = 30,
       .beta = 80,
       .begin = 40},
      {.type = 'H',
       .symbol = "DDD",
       .exchange = "NY",
       .name = "DELTA INC",
       .category = "UTILITIES",
       .schedule = 0x33,
       .income = 2,
       .beta = 60,
       .begin = 20},
      {.type = 'H',
       .symbol = "RND",
       .exchange = "AM",
       .name = "R&D <LABS> \"NEW\"",
       .category = "TECH&BIO",
       .price = 8,
       .beta = 150,
       .begin = 6},
      {.type = 'I',
       .symbol = "EEE",
       .name = "EPSILON FUND",
       .category = "GROWTH",
       .schedule = 0x33,
       .income = 0.5,
       .price = 11,
       .beta = 100,
       .begin = 9},
      // 0x90 is the code page 437 capital E acute.
      {.type = 'I',
       .symbol = "FFF",
       .name = "FONDS \x90PARGNE",
       .price = 20,
       .beta = 70,
       .begin = 21},
      {.type = 'M', .symbol = "GOLD", .name = "GOLD BULLION", .price = 350, .begin = 330},
  };
  return c;
}

// GROWTH: two cash balances, lots bought before and within the period, a
// lot sold within it, a missing price and a security not in the catalog.
inline fixture::PortfolioFixture growth() {
  fixture::PortfolioFixture p;
  p.last_updated = kMar29_93;
  p.lots = {
      {.type = 'A', .symbol = "MMFUND", .bought = 72300, .cost = 5000},
      {.type = 'A', .symbol = "MMFUND", .bought = 73032, .cost = 4500},
      {.type = 'H', .symbol = "AAA", .units = 100, .bought = 71088, .cost = 1000},
      {.type = 'H', .symbol = "AAA", .units = 50, .bought = 73029, .cost = 600},
      {.type = 'H',
       .symbol = "BBB",
       .units = 10,
       .bought = 72001,
       .cost = 400,
       .sold_units = 10,
       .sold = 73030,
       .proceeds = 500},
      {.type = 'H', .symbol = "CCC", .units = 20, .bought = 72089, .cost = 900},
      {.type = 'H', .symbol = "DDD", .units = 10, .bought = 72089, .cost = 300},
      {.type = 'H', .symbol = "RND", .units = 100, .bought = 72153, .cost = 700},
      {.type = 'H', .symbol = "ZZZ", .units = 5, .bought = 72089, .cost = 50},
      {.type = 'I', .symbol = "EEE", .units = 200, .bought = 73029, .cost = 2000},
  };
  return p;
}

// INCOME: the margin account, a treasury, stocks and a fund.
inline fixture::PortfolioFixture income() {
  fixture::PortfolioFixture p;
  p.last_updated = kMar29_93;
  p.lots = {
      {.type = 'B', .symbol = "MARGIN", .bought = 73046, .cost = -1200},
      {.type = 'D', .symbol = "TNOTE95", .units = 50, .bought = 71166, .cost = 5100},
      {.type = 'H', .symbol = "AAA", .units = 20, .bought = 72089, .cost = 220},
      {.type = 'H', .symbol = "BBB", .units = 30, .bought = 72336, .cost = 1500},
      {.type = 'I', .symbol = "FFF", .units = 100, .bought = 72061, .cost = 2100},
  };
  return p;
}

// RETIRE: old holdings, and a lot bought and sold at a loss in the period.
inline fixture::PortfolioFixture retire() {
  fixture::PortfolioFixture p;
  p.last_updated = kMar29_93;
  p.lots = {
      {.type = 'H',
       .symbol = "CCC",
       .units = 10,
       .bought = 73032,
       .cost = 420,
       .sold_units = 10,
       .sold = 73060,
       .proceeds = 330},
      {.type = 'I', .symbol = "EEE", .units = 300, .bought = 70152, .cost = 2400},
      {.type = 'M', .symbol = "GOLD", .units = 10, .bought = 69010, .cost = 4000},
  };
  return p;
}

// SPARE is listed but not tagged: not on the page.
inline fixture::PortfolioFixture spare() {
  fixture::PortfolioFixture p;
  p.last_updated = kMar29_93;
  p.lots = {{.type = 'H', .symbol = "AAA", .units = 1000, .bought = 72089, .cost = 9000}};
  return p;
}

// GROWTH, INCOME and RETIRE tagged, or only `only` when it is given.
inline fixture::PortfolioListFixture list(const std::string& only = "") {
  fixture::PortfolioListFixture l;
  for (const char* name : {"GROWTH", "INCOME", "RETIRE", "SPARE"}) {
    const bool tagged = only.empty() ? std::string(name) != "SPARE" : only == name;
    l.entries.push_back({name, ' ', tagged ? 'X' : ' ', std::string("portfolio ") + name});
  }
  return l;
}

// The data files, into a host directory.
inline void install(const std::string& dir, const std::string& only = "") {
  write_host_file(dir + "/CATALOG.POR", catalog().bytes());
  write_host_file(dir + "/DIRECTRY.POR", list(only).bytes());
  write_host_file(dir + "/GROWTH.POR", growth().bytes());
  write_host_file(dir + "/INCOME.POR", income().bytes());
  write_host_file(dir + "/RETIRE.POR", retire().bytes());
  write_host_file(dir + "/SPARE.POR", spare().bytes());
}

}  // namespace qx::test::page

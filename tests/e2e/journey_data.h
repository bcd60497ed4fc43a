#pragma once
// The user's data as the journeys find it on disk, built byte by byte by the
// fixtures: four securities, and two portfolios holding them.
//
//   MMKT     money market fund (cash equivalent), 3 % a year, paid monthly
//   912828A  treasury note maturing NOV-15-95, 6.5 % a year, paid yearly
//   IBM      common stock, category COMPUTERS, beta 1.50, 4.84 a share a year
//            paid quarterly
//   GFUND    mutual fund, category GROWTH, beta 1.00, 0.48 a share a year
//            paid quarterly
//
//   GROWTH   100 IBM bought MAR-26-91 for 10000.00
//             20 IBM bought JUN-26-92 for 2000.00, sold JAN-27-93 for 2420.00
//            200 GFUND bought MAR-26-92 for 2000.00
//   INCOME   MMKT balance 5000.00 as of MAR-01-93
//             10 units of 912828A bought SEP-26-92 for 900.00
//
// In December the quotes (as of DEC-26-92) were IBM 110, GFUND 12.50 and the
// note 90; the quotes of MAR-26-93 are 121, 13 and 99.
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"

namespace qx::test::journey {

// Date serials: (year - 1920) * 1000 + day of the year.
inline constexpr int kMar26_91 = 71085;  // 31 + 28 + 26
inline constexpr int kMar26_92 = 72086;  // 31 + 29 + 26 (1992 is a leap year)
inline constexpr int kJun26_92 = 72178;  // 31 + 29 + 31 + 30 + 31 + 26
inline constexpr int kSep26_92 = 72270;  // 31 + 29 + 31 + 30 + 31 + 30 + 31 + 31 + 26
inline constexpr int kDec26_92 = 72361;  // 366 - 5
inline constexpr int kJan27_93 = 73027;  // 27
inline constexpr int kMar01_93 = 73060;  // 31 + 28 + 1
inline constexpr int kMar26_93 = 73085;  // 31 + 28 + 26
inline constexpr int kNov15_95 = 75319;  // 304 + 15

inline fixture::CatalogFixture catalog_as_of_december() {
  fixture::CatalogFixture c;
  c.stamp = 4321;
  c.last_updated = kDec26_92;
  c.window_first = 1;
  c.selected = 1;
  c.ending_date = kDec26_92;
  c.entries = {
      {.type = 'A', .symbol = "MMKT", .name = "MONEY MARKET FUND", .schedule = 17, .income = 3},
      {.type = 'D',
       .symbol = "912828A",
       .name = "US TREASURY NOTE",
       .maturity = kNov15_95,
       .class_code = 1,
       .schedule = 204,
       .income = 6.5,
       .price = 90,
       .beta = 50},
      {.type = 'H',
       .symbol = "IBM",
       .exchange = "NY",
       .name = "INTL BUSINESS MACH",
       .rank = "A+",
       .category = "COMPUTERS",
       .schedule = 51,
       .income = 4.84f,
       .price = 110,
       .beta = 150},
      {.type = 'I',
       .symbol = "GFUND",
       .name = "GROWTH FUND",
       .category = "GROWTH",
       .schedule = 51,
       .income = 0.48f,
       .price = 12.5,
       .beta = 100},
  };
  c.blank_records = 127 - 4;
  return c;
}

// After the quotes of MAR-26-93 replaced both the current and the historical
// prices: the December prices became the beginning prices and DEC-26-92 the
// beginning quote date; IBM got a buy target of 100 and a sell target of 150.
inline fixture::CatalogFixture catalog_as_of_march() {
  fixture::CatalogFixture c = catalog_as_of_december();
  c.ending_date = kMar26_93;
  c.beginning_date = kDec26_92;
  auto& note = c.entries[1];
  note.begin = 90;
  note.price = 99;
  auto& ibm = c.entries[2];
  ibm.begin = 110;
  ibm.price = 121;
  ibm.buy = 100;
  ibm.sell = 150;
  auto& fund = c.entries[3];
  fund.begin = 12.5;
  fund.price = 13;
  return c;
}

inline fixture::PortfolioFixture growth_portfolio() {
  fixture::PortfolioFixture p;
  p.last_updated = kJan27_93;
  p.top = 1;
  p.selected = 1;
  p.lots = {
      {.type = 'H', .symbol = "IBM", .units = 100, .bought = kMar26_91, .cost = 10000},
      {.type = 'H',
       .symbol = "IBM",
       .units = 20,
       .bought = kJun26_92,
       .cost = 2000,
       .sold_units = 20,
       .sold = kJan27_93,
       .proceeds = 2420},
      {.type = 'I', .symbol = "GFUND", .units = 200, .bought = kMar26_92, .cost = 2000},
  };
  return p;
}

inline fixture::PortfolioFixture income_portfolio() {
  fixture::PortfolioFixture p;
  p.last_updated = kMar01_93;
  p.top = 1;
  p.selected = 1;
  p.lots = {
      {.type = 'A', .symbol = "MMKT", .bought = kMar01_93, .cost = 5000},
      {.type = 'D', .symbol = "912828A", .units = 10, .bought = kSep26_92, .cost = 900},
  };
  return p;
}

inline fixture::PortfolioListFixture portfolio_list() {
  fixture::PortfolioListFixture l;
  l.identity = 555;
  l.entries = {{.name = "GROWTH", .description = "LONG TERM HOLDINGS"},
               {.name = "INCOME", .description = "INTEREST AND DIVIDENDS"}};
  return l;
}

}  // namespace qx::test::journey

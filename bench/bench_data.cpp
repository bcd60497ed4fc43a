#include "bench/bench_data.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <stdexcept>
#include <string_view>

#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"

namespace qx::bench {

namespace {

using fixture::CatalogEntryFixture;
using fixture::LotFixture;

// Entries per type letter A to M: every type a portfolio can hold, common
// stock and funds the most, as in a real register. 255 in all.
constexpr std::array<int, 13> kEntriesPerType = {3, 2, 5, 10, 15, 20, 15, 110, 45, 5, 10, 5, 10};
// More categories than the category table has slots, so its overflow runs,
// and stocks and funds without one: every one of its 17 slots is used.
constexpr int kCategories = 20;

std::string three_digits(int n) {
  std::string s = std::to_string(n);
  return std::string(3 - std::min<size_t>(3, s.size()), '0') + s;
}

// Values are multiples of 1/8 so that the MBF forms hold them exactly.
std::vector<CatalogEntryFixture> catalog_entries() {
  std::vector<CatalogEntryFixture> out;
  int n = 0;
  for (size_t t = 0; t < kEntriesPerType.size(); ++t) {
    const char type = static_cast<char>('A' + t);
    for (int k = 0; k < kEntriesPerType[t]; ++k, ++n) {
      CatalogEntryFixture e;
      e.type = type;
      e.symbol = std::string(1, type) + "S" + three_digits(n);
      e.exchange = type >= 'F' ? "NY" : "";
      e.name = std::string("SECURITY ") + three_digits(n) + " INC";
      e.rank = n % 3 == 0 ? "AAA" : "BB+";
      if (type == 'H' || type == 'I') {
        const int c = n % kCategories;
        e.category = c == 0 ? "" : std::string("CATEG ") + three_digits(c);
      } else {
        e.maturity = 75001 + n;  // 1995
      }
      e.class_code = type == 'D' ? 1 : type == 'E' ? 2 : 3;
      e.schedule = type <= 'C' ? 17 : type == 'D' ? 204 : type <= 'F' ? 102 : type <= 'I' ? 51 : 0;
      e.income = type <= 'F' ? 4.5 + 0.25 * (n % 8) : type <= 'I' ? 0.5 + 0.125 * (n % 8) : 0;
      e.factor = n % 7 == 0 ? 2 : n % 11 == 0 ? 0 : 1;
      e.price = 10 + n % 90 + 0.125 * (n % 8);
      e.buy = e.price - 2;
      e.sell = e.price + 5;
      e.beta = 50 + n % 150;
      e.begin = e.price - 1.5;
      out.push_back(e);
    }
  }
  return out;
}

// The 129 entries the portfolios hold, spread over the whole catalog.
const std::vector<CatalogEntryFixture>& held_securities() {
  static const std::vector<CatalogEntryFixture> held = [] {
    const std::vector<CatalogEntryFixture> all = catalog_entries();
    std::vector<CatalogEntryFixture> h;
    for (int k = 0; k < kHeldSecurities; ++k)
      h.push_back(all[static_cast<size_t>(k * kCatalogEntries / kHeldSecurities)]);
    return h;
  }();
  return held;
}

// One lot of `e`; every fifth one sold in the first quarter of 1993.
LotFixture make_lot(const CatalogEntryFixture& e, int j, int seed) {
  LotFixture l;
  l.type = e.type;
  l.symbol = e.symbol;
  l.bought = (65 + (j + seed) % 8) * 1000 + 1 + (j * 7 + seed * 3) % 360;  // 1985 to 1992
  if (e.type <= 'C') {
    // Account balances: no quantity; the margin account owes.
    l.cost = (e.type == 'B' ? -1 : 1) * (2000 + 12.25 * ((j + seed) % 97));
    return l;
  }
  l.units = 10 + 5 * ((j * 3 + seed) % 50);
  l.cost = l.units * (e.price > 4 ? e.price - 3 : 1) + 9.5;
  if (j % 5 == 4) {
    l.sold_units = l.units * (e.factor == 0 ? 1 : e.factor);
    l.sold = 73001 + (j + seed) % 80;  // early 1993
    l.proceeds = l.cost + 100.5;
  }
  return l;
}

// The order of a portfolio file: lot key, then purchase date.
void sort_lots(std::vector<LotFixture>& lots) {
  const auto key = [](const LotFixture& l) {
    std::string k = std::string(1, l.type) + l.symbol;
    k.resize(8, ' ');
    return k;
  };
  std::stable_sort(lots.begin(), lots.end(), [&](const LotFixture& a, const LotFixture& b) {
    const std::string ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : a.bought < b.bought;
  });
}

std::string portfolio_file(std::vector<LotFixture> lots) {
  sort_lots(lots);
  fixture::PortfolioFixture f;
  f.last_updated = 73080;
  f.top = 1;
  f.selected = 1;
  f.lots = std::move(lots);
  return f.bytes();
}

std::string list_file(int portfolios) {
  fixture::PortfolioListFixture f;
  f.identity = 4321;
  for (int n = 1; n <= portfolios; ++n)
    f.entries.push_back({.name = portfolio_name(n),
                         .saved_tag = '*',
                         .tag = '*',
                         .description = std::string("BENCHMARK PORTFOLIO ") + std::to_string(n)});
  return f.bytes();
}

}  // namespace

std::string portfolio_name(int n) {
  std::string name = three_digits(n);  // "001" -> "P01"
  name[0] = 'P';
  return name;
}

std::string largest_catalog() {
  fixture::CatalogFixture f;
  f.capacity = kCatalogEntries;
  f.last_updated = 73080;
  f.window_first = 1;
  f.selected = 1;
  f.ending_date = kEndingReportDate;
  f.beginning_date = kBeginningQuoteDate;
  f.entries = catalog_entries();
  return f.bytes();
}

std::string full_portfolio(int seed) {
  const auto& held = held_securities();
  std::vector<LotFixture> lots;
  for (int j = 0; j < kLotsPerPortfolio; ++j)
    lots.push_back(make_lot(held[static_cast<size_t>(j % kHeldSecurities)], j, seed));
  return portfolio_file(std::move(lots));
}

std::vector<NamedFile> worth_data_set() {
  std::vector<NamedFile> files{{"CATALOG.POR", largest_catalog()},
                               {"DIRECTRY.POR", list_file(kWorthPortfolios)}};
  for (int n = 1; n <= kWorthPortfolios; ++n)
    files.push_back({portfolio_name(n) + ".POR", full_portfolio(n)});
  return files;
}

std::vector<NamedFile> gains_data_set() {
  // Distinct securities within each file, so that no account balance
  // replaces another and every lot is a tax lot of its own: 340 in all.
  const auto& held = held_securities();
  std::vector<NamedFile> files{{"CATALOG.POR", largest_catalog()},
                               {"DIRECTRY.POR", list_file(kGainsPortfolios)}};
  int lot = 0;
  for (int n = 1; n <= kGainsPortfolios; ++n) {
    const int count = kGainsLots / kGainsPortfolios + (n <= kGainsLots % kGainsPortfolios ? 1 : 0);
    std::vector<LotFixture> lots;
    for (int j = 0; j < count; ++j, ++lot)
      lots.push_back(make_lot(held[static_cast<size_t>(lot % kHeldSecurities)], j, n));
    files.push_back({portfolio_name(n) + ".POR", portfolio_file(std::move(lots))});
  }
  return files;
}

void write_files(const std::string& dir, const std::vector<NamedFile>& files) {
  for (const NamedFile& f : files) {
    std::ofstream out(dir + "/" + f.name, std::ios::binary | std::ios::trunc);
    out.write(f.bytes.data(), static_cast<std::streamsize>(f.bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + dir + "/" + f.name);
  }
}

}  // namespace qx::bench

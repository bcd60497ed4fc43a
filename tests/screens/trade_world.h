#pragma once
// The transaction program run in-process: a setup record naming the active
// portfolio, the catalog and the portfolio file built byte by byte, keys,
// and the files and screens as they stand after the run.
#include <string>
#include <string_view>

#include "datafiles/portfolio.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/portfolio_fixture.h"
#include "tests/screens/screen_waits.h"
#include "tests/screens/small_data.h"
#include "tests/support/screen_harness.h"
#include "trade/trade_program.h"

namespace qx::trade_test {

using namespace qx::test;  // the harness and the screen waits

// 29 March 1993, the harness's today.
inline constexpr double kToday = 73088;
inline constexpr std::string_view kPortfolioFile = "GROWTH.POR";

// Scheme 2, white on blue: the roles are told apart by color.
inline constexpr int kNormalFg = 15, kNormalBg = 1, kInputFg = 0, kInputBg = 2;
inline constexpr int kHighlightFg = 14, kFrameFg = 11, kErrorFg = 28, kSteadyErrorFg = 12;

// A setup record with the active portfolio at positions 57 to 64.
inline std::string trade_setup(std::string_view portfolio = "GROWTH", char letter = 'M') {
  return with_active_portfolio(setup_bytes(letter, '2'), portfolio);
}

// Entry `i` of a catalog fixture is catalog entry i + 1.
inline fixture::CatalogEntryFixture stock(std::string symbol, double price = 0,
                                          double factor = 0, char type = 'H') {
  return {.type = type, .symbol = std::move(symbol), .name = "NAME", .factor = factor,
          .price = price};
}

inline fixture::LotFixture open_lot(char type, std::string symbol, double units, double bought,
                                    double cost) {
  return {.type = type, .symbol = std::move(symbol), .units = units, .bought = bought,
          .cost = cost};
}

// Whether row r, from column `col`, began with `text` at any wait.
inline bool saw(const ScreenWaits& waits, int r, int col, std::string_view text) {
  return waits.find(r, col, text).has_value();
}

struct TradeWorld {
  TradeWorld() {
    catalog.stamp = 1234;
    catalog.last_updated = 73001;
    portfolio.last_updated = 73010;
  }

  ScreenHarness h{ProgramId::kTrade};
  fixture::CatalogFixture catalog;
  fixture::PortfolioFixture portfolio;
  std::string setup = trade_setup();
  bool write_portfolio_file = true;

  void write_files() {
    h.write_setup(setup);
    h.write_file("CATALOG.POR", catalog.bytes());
    if (write_portfolio_file) h.write_file(kPortfolioFile, portfolio.bytes());
  }
  // Writes the files, types the keys and runs the program to its end.
  RunEnd run(std::string_view keys) {
    write_files();
    h.keys(keys);
    return h.run(trade::run);
  }

  std::string portfolio_file() const { return h.read_file(kPortfolioFile); }
  std::string catalog_file() const { return h.read_file("CATALOG.POR"); }
  // Record n (1-based) of the written portfolio file.
  std::string portfolio_record(int n) const {
    return portfolio_file().substr(static_cast<size_t>(n - 1) * 64, 64);
  }
  std::string catalog_record(int n) const {
    return catalog_file().substr(static_cast<size_t>(n - 1) * 128, 128);
  }
  // The hand-over letter the program left in the setup file.
  char handover_letter() const { return h.read_file("QXSETUP3.CTL").at(14); }
};

}  // namespace qx::trade_test

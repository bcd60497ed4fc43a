#pragma once
// The quote program run in-process against a catalog built byte by byte:
// the screen at every wait, the catalog and the setup file afterwards.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "quotes/quote_screen.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/screens/screen_waits.h"
#include "tests/support/screen_harness.h"

namespace qx::test {

// Today in these tests: MAR-29-93.
inline constexpr float kQuoteToday = 73088;
// Scheme 2: the roles all differ (normal 15 on 1, input 0 on 2, highlight 14,
// error 28, the error color without blink 12).
inline constexpr int kNormalFg = 15, kInputBg = 2, kHighlight = 14, kErrorSteady = 12;

inline fixture::CatalogEntryFixture stock(const char* sym, const char* ex, const char* name,
                                          double price = 0, double begin = 0) {
  return {.type = 'H', .symbol = sym, .exchange = ex, .name = name, .price = price, .begin = begin};
}

// A catalog as the catalog program keeps it: entries in key order.
inline fixture::CatalogFixture quote_catalog() {
  fixture::CatalogFixture f;
  f.stamp = 4321;
  f.last_updated = 73001;
  f.ending_date = 73010;     // JAN-10-93
  f.beginning_date = 72366;  // DEC-31-92
  f.entries = {
      {.type = 'D', .symbol = "T930630", .name = "TREASURY BILL", .maturity = 73181, .price = 98.5},
      {.type = 'F',
       .symbol = "NEWBND",
       .exchange = "NY",
       .name = "NEW BOND 9S",
       .maturity = 73089,
       .price = 101},
      {.type = 'F',
       .symbol = "OLDBND",
       .exchange = "NY",
       .name = "OLD BOND 8S",
       .maturity = 73087,
       .price = 100},
      {.type = 'G',
       .symbol = "ABCP",
       .exchange = "NY",
       .name = "ABC PREFERRED",
       .price = 25,
       .begin = 24},
      stock("AAPL", "OT", "APPLE COMPUTER", 50, 45),
      stock("IBM", "NY", "INTL BUSINESS MACH", 10, 9),
      stock("XON", "NY", "EXXON", 8, 7.5),
      {.type = 'I', .symbol = "FUND", .name = "INDEX FUND", .price = 40},
  };
  f.blank_records = 2;
  return f;
}

// A quote screen line: columns 2 to 35.
inline std::string quote_line(std::string_view sym, std::string_view ex, std::string_view name) {
  return " " + fixture::field(sym, 7) + " " + fixture::field(ex, 2) + "  " +
         fixture::field(name, 20) + " ";
}

struct QuoteWorld {
  explicit QuoteWorld(const fixture::CatalogFixture& cat = quote_catalog(),
                      std::string setup = setup_bytes('M', '2', "", 232)) {
    h.write_setup(setup);
    h.write_file("CATALOG.POR", cat.bytes());
    h.add_program("QXMAIN3");
  }
  RunEnd run(std::string_view keys) {
    h.keys(keys);
    return h.run(quotes::run);
  }
  std::string catalog() const { return h.read_file("CATALOG.POR"); }
  // The first wait at which row `r` showed `text` from column `col`.
  size_t wait_with(int r, int col, std::string_view text) const {
    return waits.wait_with(r, col, text);
  }
  int fg(size_t wait, int r, int c) const {
    const uint8_t a = waits.at(wait).at(r, c).attr;
    return attr_fg(a) + (attr_blink(a) ? 16 : 0);
  }
  int bg(size_t wait, int r, int c) const { return attr_bg(waits.at(wait).at(r, c).attr); }

  ScreenHarness h{ProgramId::kQuotes};
  ScreenWaits waits{h};
};

// `bytes` with the MBF single of `v` at `off` of record `record` (1-based).
inline void put_single(std::string& bytes, int record, int off, double v) {
  bytes.replace(static_cast<size_t>((record - 1) * 128 + off), 4, fixture::mbf4(v));
}

}  // namespace qx::test

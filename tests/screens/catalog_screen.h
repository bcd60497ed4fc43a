#pragma once
// The catalog program run in-process against a catalog file built byte by
// byte, with the screen kept at every wait for a key.
#include <string>
#include <utility>
#include <vector>
#include <string_view>

#include "catalog/register_screen.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/screens/screen_waits.h"
#include "tests/screens/small_data.h"
#include "tests/support/screen_harness.h"

namespace qx::test {

// Date serials: (year - 1920) * 1000 + day of year.
inline constexpr double kCatalogToday = 73088;  // MAR-29-93, the harness's date
inline const std::string kCatalogFile = "CATALOG.POR";

// Five securities of four types, sorted by key, with a stamp the program
// replaces at start-up.
inline fixture::CatalogFixture sample_catalog() {
  fixture::CatalogFixture f;
  f.stamp = 777;
  f.last_updated = 73001;  // JAN-01-93
  f.entries = {
      {.type = 'D', .symbol = "T912345", .name = "TREASURY BILL",
       .maturity = 73200,  // JUL-19-93
       .class_code = 1, .schedule = 204, .income = 3.5, .beta = 50},
      {.type = 'H', .symbol = "IBM", .exchange = "NY", .name = "INTL BUSINESS MACH",
       .rank = "A+", .category = "COMPUTERS", .schedule = 51, .income = 4.75, .factor = 1,
       .price = 98.5, .beta = 100},
      {.type = 'H', .symbol = "XON", .exchange = "NY", .name = "EXXON CORP",
       .category = "OIL", .schedule = 51, .income = 2.5, .beta = 85},
      {.type = 'I', .symbol = "FMAGX", .name = "FIDELITY MAGELLAN", .category = "GROWTH",
       .schedule = 51, .income = 0.5, .beta = 110},
      {.type = 'N', .symbol = "SPX", .name = "S&P 500 INDEX", .beta = 100},
  };
  return f;
}

// A setup record with an active portfolio at positions 57-64.
inline std::string setup_with_portfolio(std::string_view portfolio, char scheme = '0',
                                        std::string_view dir = "") {
  return with_active_portfolio(setup_bytes('A', scheme, dir, 128), portfolio);
}

// Text placed at 1-based columns of an 80-column row of blanks.
struct RowBuilder {
  std::string row = std::string(80, ' ');
  RowBuilder& at(int col, std::string_view text) {
    row.replace(static_cast<size_t>(col - 1), text.size(), text);
    return *this;
  }
};

struct CatalogRun {
  explicit CatalogRun(const std::string& setup = setup_bytes('A', '0', "", 128))
      : h(ProgramId::kCatalog), waits(h) {
    h.write_setup(setup);
  }
  void catalog(const fixture::CatalogFixture& f) { h.write_file(kCatalogFile, f.bytes()); }
  RunEnd run(std::string_view keys) {
    h.keys(keys);
    return h.run(catalog::run);
  }
  std::string file() const { return h.read_file(kCatalogFile); }
  // Record n (1 = header) of the catalog file.
  std::string record(int n) const { return file().substr(static_cast<size_t>(128 * (n - 1)), 128); }
  std::string setup() const { return h.read_file("QXSETUP3.CTL"); }
  int16_t int_at(const std::string& rec, size_t off) const {
    return static_cast<int16_t>(static_cast<uint8_t>(rec[off]) |
                                (static_cast<uint8_t>(rec[off + 1]) << 8));
  }

  // The screen at wait n (0-based).
  std::string row(size_t n, int r) const { return waits.row(n, r); }
  std::string text(size_t n, int r, int col, int len) const { return waits.text(n, r, col, len); }
  int bg(size_t n, int r, int col) const { return attr_bg(waits.at(n).at(r, col).attr); }
  int fg(size_t n, int r, int col) const {
    const uint8_t a = waits.at(n).at(r, col).attr;
    return attr_fg(a) + (attr_blink(a) ? 16 : 0);
  }
  // The first wait at which row r showed `text` from column `col`, or -1.
  int wait_with(int r, int col, std::string_view t) const {
    const auto n = waits.find(r, col, t);
    return n ? static_cast<int>(*n) : -1;
  }
  bool saw(int r, int col, std::string_view t) const { return waits.find(r, col, t).has_value(); }
  // The messages of row 25 as the waits showed them, trailing blanks cut.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (size_t n = 0; n < waits.count(); ++n) {
      std::string m = text(n, 25, 2, 40);
      m.erase(m.find_last_not_of(' ') + 1);
      if (!m.empty()) out.push_back(m);
    }
    return out;
  }
  // The columns of row r that wait n showed on the input background (the
  // selector bar), as first and last; 0, 0 when none.
  std::pair<int, int> bar(size_t n, int r, int input_bg = 7) const {
    int first = 0, last = 0;
    for (int col = 2; col <= 79; ++col)
      if (bg(n, r, col) == input_bg) {
        if (first == 0) first = col;
        last = col;
      }
    return {first, last};
  }

  ScreenHarness h;
  ScreenWaits waits;
};

}  // namespace qx::test

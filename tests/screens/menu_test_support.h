#pragma once
// The master menu program run in-process for the tests of its screens: the
// setup file and the portfolio list built byte by byte, the screen at every
// wait, and the list file compared with what the layout says it must hold.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "menu/master_menu.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/portfolio_fixture.h"
#include "tests/screens/screen_waits.h"
#include "tests/support/screen_harness.h"

namespace qx::test {

struct MenuProgram {
  explicit MenuProgram(std::string_view dir = "", char letter = '@', char scheme = '0')
      : waits(h) {
    h.write_setup(setup_bytes(letter, scheme, dir));
  }
  // The list file in the default directory.
  void write_list(const fixture::PortfolioListFixture& f, std::string_view name = "DIRECTRY.POR") {
    h.write_file(name, f.bytes());
  }
  std::string list_file(std::string_view name = "DIRECTRY.POR") const { return h.read_file(name); }
  RunEnd run(std::string_view keys) {
    h.keys(keys);
    return h.run(menu::run);
  }
  // The setup record in memory at the end of the run, and as written.
  SetupRecord& setup() { return h.rt.setup(); }
  std::string setup_file() const { return h.read_file("QXSETUP3.CTL"); }
  // The message on row 25 at each wait where one was shown.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < waits.count(); ++i) {
      std::string m = waits.text(i, 25, 2, 40);
      const size_t end = m.find_last_not_of(' ');
      if (end != std::string::npos) out.push_back(m.substr(0, end + 1));
    }
    return out;
  }
  bool saw_message(std::string_view m) const {
    for (const std::string& s : messages())
      if (s == m) return true;
    return false;
  }

  ScreenHarness h{ProgramId::kMenu};
  ScreenWaits waits;
};

// Entries named `names` with a description "<name> account" each.
inline fixture::PortfolioListFixture list_of(std::vector<std::string> names, int capacity = 31) {
  fixture::PortfolioListFixture f;
  f.capacity = capacity;
  f.identity = 1234;
  for (const std::string& n : names) f.entries.push_back({n, ' ', ' ', n + " account"});
  return f;
}

// What the list file must hold after a write: `f` with the disk identity
// that the run gave the file (random, so taken from the file itself).
inline std::string expected_list(fixture::PortfolioListFixture f, const std::string& actual) {
  if (actual.size() >= 24) {
    f.identity = static_cast<uint8_t>(actual[22]) | (static_cast<uint8_t>(actual[23]) << 8);
    if (f.identity >= 32768) f.identity -= 65536;
  }
  return f.bytes();
}

// `n` entries P01, P02, ...
inline std::vector<std::string> numbered(int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back((i < 10 ? "P0" : "P") + std::to_string(i));
  return names;
}

}  // namespace qx::test

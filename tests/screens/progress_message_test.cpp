// The "One moment please" messages reach the terminal before the work they
// announce: the screen is sent at once, not at the next wait for a key.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/screens/catalog_screen.h"
#include "tests/screens/quote_world.h"
#include "tests/screens/worth_data.h"

namespace qx::test {
namespace {

// Row 22 as the terminal got it at every present.
std::vector<std::string>& log_row22(HeadlessTerminal& t) {
  static std::vector<std::string> rows;
  rows.clear();
  t.on_present = [](const VideoMemory& v) { rows.push_back(v.row_text(22)); };
  return rows;
}

TEST(ProgressMessages, TheReportGatheringShowsEachFileAndTheCatalogAsItReadsThem) {
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  h.write_file("DIRECTRY.POR", tagged_list({"GROWTH", "INCOME"}).bytes());
  h.write_file("INCOME.POR", growth_portfolio().bytes());
  const std::vector<std::string>& rows = log_row22(h.terminal);
  run_worth(h);
  EXPECT_EQ(rows, (std::vector<std::string>{full_row(" One moment please, reading GROWTH.POR"),
                                            full_row(" One moment please, reading INCOME.POR"),
                                            full_row(" One moment please, reading the catalog ...")}));
}

TEST(ProgressMessages, TheCatalogProgramShowsItsLoadAndTheQuoteImportItsRecords) {
  CatalogRun c;
  c.catalog(sample_catalog());
  const std::vector<std::string>& catalog_rows = log_row22(c.h.terminal);
  c.run("");
  ASSERT_FALSE(catalog_rows.empty());
  EXPECT_EQ(catalog_rows.front(), full_row(" One moment please, reading the catalog ..."));

  QuoteWorld q;
  q.h.write_file("QUOTES.TXT", "IBM 12.5\r\n");
  const std::vector<std::string>& quote_rows = log_row22(q.h.terminal);
  q.run("ITC{Enter}QUOTES.TXT{Enter}");
  const std::string importing =
      full_row(" Importing current volume/prices, one moment please ...");
  EXPECT_NE(std::find(quote_rows.begin(), quote_rows.end(), importing), quote_rows.end());
}

}  // namespace
}  // namespace qx::test

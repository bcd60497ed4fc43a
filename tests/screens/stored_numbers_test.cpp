// Numbers a file holds that no program writes: the largest MBF single
// (FF FF 7F FF, 1.7e38) and its negative where dates, prices and amounts
// belong. A date out of range is no date; nothing is converted to an integer
// it does not fit (the sanitizer build checks every such conversion).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/screens/gains_world.h"
#include "tests/screens/quote_world.h"

namespace qx::test {
namespace {

// The largest MBF single, (2^24 - 1) * 2^103.
const double kHuge = std::ldexp(16777215.0, 103);
const std::string kLargestSingle("\xFF\xFF\x7F\xFF", 4);

TEST(StoredNumbers, TheQuoteProgramShowsAnOutOfRangeReportDateAsNoDate) {
  fixture::CatalogFixture cat = quote_catalog();
  cat.beginning_date = kHuge;
  cat.ending_date = -kHuge;
  cat.entries[5].price = kHuge;
  cat.entries[5].begin = -kHuge;
  const std::string bytes = cat.bytes();
  ASSERT_EQ(bytes.substr(84, 4), kLargestSingle);
  QuoteWorld w(cat);
  EXPECT_EQ(w.run(""), RunEnd::kScriptEnded);
  EXPECT_EQ(w.h.text(3, 3, 40), "Beginning report date will be" + std::string(10, ' ') + ".");
  EXPECT_EQ(w.h.text(2, 15, 47),
            "CURRENT QUOTE SCREEN AS OF" + std::string(10, ' ') + " -- RELEASE");
  EXPECT_FALSE(w.h.rt.abnormal_end.has_value());
}

// Without a beginning date the menu offers the reports of one date.
TEST(StoredNumbers, TheGainLossProgramTakesOutOfRangeDatesAsNoDate) {
  ScreenHarness h(ProgramId::kGains);
  install_gains(h, kHuge);
  fixture::PortfolioFixture p = growth_lots();
  p.lots[1].bought = kHuge;
  p.lots[3].sold = -kHuge;
  p.lots[3].proceeds = kHuge;
  p.lots[4].cost = -kHuge;
  h.write_file("GROWTH.POR", p.bytes());
  ScreenWaits w(h);
  // The menu, then the reports that use the dates of every lot.
  h.keys("A{End}{Esc}1");
  EXPECT_EQ(run_gains(h), RunEnd::kScriptEnded);
  EXPECT_EQ(w.text(0, 3, 24, 34), "FOR TAX LOTS OWNED AS OF MAR-29-93");
  EXPECT_GT(w.count(), 3u) << "both reports shown";
  EXPECT_FALSE(h.rt.abnormal_end.has_value());
}

}  // namespace
}  // namespace qx::test

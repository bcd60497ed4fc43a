// The "One moment please" messages reach the terminal before the work they
// announce when that work is slow enough to be seen, and cost no terminal
// write each when a run of them is over within moments.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "tests/screens/catalog_screen.h"
#include "tests/screens/quote_world.h"
#include "tests/screens/worth_data.h"

namespace qx::test {
namespace {

using std::chrono::milliseconds;

// A disk on which every file operation takes 100 ms. Each operation is
// logged with row 22 as the terminal last got it (at a present or a wait):
// what the user looks at while the disk is at work.
class SlowDisk {
 public:
  explicit SlowDisk(ScreenHarness& h) {
    h.terminal.on_present = [this](const VideoMemory& v) { shown_ = v.row_text(22); };
    h.terminal.on_wait = [this, waited = std::move(h.terminal.on_wait)](const VideoMemory& v) {
      shown_ = v.row_text(22);
      if (waited) waited(v);
    };
    FaultPlan plan;
    plan.observer = [this, &h](int, FileOp op, const std::string& path) {
      ops.push_back({op, path, shown_});
      h.terminal.advance(milliseconds(100));
    };
    h.files.set_fault_plan(std::move(plan));
  }

  // Row 22 on the terminal at each operation `op` on `path`.
  std::vector<std::string> shown_at(const std::string& path, FileOp op = FileOp::kOpen) const {
    std::vector<std::string> rows;
    for (const Op& o : ops)
      if (o.path == path && o.op == op) rows.push_back(o.row22);
    return rows;
  }

  struct Op {
    FileOp op;
    std::string path, row22;
  };
  std::vector<Op> ops;

 private:
  std::string shown_;
};

TEST(ProgressMessages, OnASlowDiskTheGatheringShowsEachFileAndTheCatalogBeforeReadingIt) {
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  h.write_file("DIRECTRY.POR", tagged_list({"GROWTH", "INCOME"}).bytes());
  h.write_file("INCOME.POR", growth_portfolio().bytes());
  const SlowDisk disk(h);
  run_worth(h);
  EXPECT_EQ(disk.shown_at("GROWTH.POR"),
            std::vector<std::string>{full_row(" One moment please, reading GROWTH.POR")});
  EXPECT_EQ(disk.shown_at("INCOME.POR"),
            std::vector<std::string>{full_row(" One moment please, reading INCOME.POR")});
  // The header pass announces nothing; the join pass, the catalog.
  const std::vector<std::string> catalog = disk.shown_at("CATALOG.POR");
  ASSERT_EQ(catalog.size(), 2u);
  EXPECT_EQ(catalog[1], full_row(" One moment please, reading the catalog ..."));
}

TEST(ProgressMessages, AQuickGatheringSendsNothingBeforeTheMenu) {
  // The terminal's time stands still: every file is read at once.
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  h.write_file("DIRECTRY.POR", tagged_list({"GROWTH", "INCOME"}).bytes());
  h.write_file("INCOME.POR", growth_portfolio().bytes());
  int presents = 0;
  std::string first_wait;
  h.terminal.on_present = [&](const VideoMemory&) { ++presents; };
  h.terminal.on_wait = [&](const VideoMemory& v) {
    if (first_wait.empty()) first_wait = v.row_text(3);
  };
  run_worth(h);
  EXPECT_EQ(presents, 0);
  EXPECT_NE(first_wait.find("MARKET VALUE/TOTAL RETURN REPORTS MENU-QX3.00"), std::string::npos);
}

TEST(ProgressMessages, AMessageGoesOutAtOnceOnlyAPauseAfterTheLastUpdate) {
  ScreenHarness h(ProgramId::kWorth);
  Console& con = h.rt.console();
  std::vector<std::string> sent;
  h.terminal.on_present = [&](const VideoMemory& v) { sent.push_back(v.text(22, 2, 9)); };
  h.terminal.on_wait = [&](const VideoMemory& v) { sent.push_back("wait " + v.text(22, 2, 9)); };
  h.keys("x");

  con.progress("reading 1");  // the terminal was just brought up to date
  h.terminal.advance(kProgressPause - milliseconds(1));
  con.progress("reading 2");
  EXPECT_TRUE(sent.empty());
  h.terminal.advance(milliseconds(1));
  con.progress("reading 3");  // the work since the last update took the pause
  EXPECT_EQ(sent, std::vector<std::string>{"reading 3"});
  h.terminal.advance(milliseconds(5));
  con.progress("reading 4");  // held back: the wait shows it
  con.fresh_read();
  h.terminal.advance(kProgressPause - milliseconds(1));
  con.progress("reading 5");  // a wait counts as an update
  EXPECT_EQ(sent, (std::vector<std::string>{"reading 3", "wait reading 4"}));
  h.terminal.advance(milliseconds(1));
  con.progress("reading 6");
  EXPECT_EQ(sent.back(), "reading 6");
}

TEST(ProgressMessages, OnASlowDiskTheCatalogProgramShowsItsLoadAndTheQuoteImportItsRecords) {
  CatalogRun c;
  c.catalog(sample_catalog());
  const SlowDisk catalog_disk(c.h);
  c.run("");
  // The stamp pass opens the catalog without a message; the load pass says so.
  const std::vector<std::string> catalog = catalog_disk.shown_at(kCatalogFile);
  ASSERT_GE(catalog.size(), 2u);
  EXPECT_EQ(catalog[1], full_row(" One moment please, reading the catalog ..."));

  QuoteWorld q;
  q.h.write_file("QUOTES.TXT", "IBM 12.5\r\n");
  const SlowDisk quote_disk(q.h);
  q.run("ITC{Enter}QUOTES.TXT{Enter}");
  const std::vector<std::string> lines = quote_disk.shown_at("QUOTES.TXT", FileOp::kReadLine);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), full_row(" Importing current volume/prices, one moment please ..."));
}

}  // namespace
}  // namespace qx::test

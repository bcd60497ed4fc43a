// The market value program's start-up gathering: its failures, prompts and
// retries, and that it never writes a data file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/fixtures/file_bytes.h"
#include "tests/screens/screen_waits.h"
#include "tests/screens/worth_data.h"

namespace qx::test {
namespace {

// Every file of the program directory with its bytes.
std::map<std::string, std::string> all_files(const ScreenHarness& h) {
  // Keyed by file name, so comparing two of these maps finds added, removed and changed files
  // alike. Subdirectories are not searched.
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(h.dir()))
    files[e.path().filename().string()] = read_host_file_or_empty(e.path().string());
  return files;
}

// The number n is the one FaultPlan::fail_at takes, so an operation seen in one run can be made to
// fail in the next.
struct FileOpRecord {
  int n;
  FileOp op;
  std::string path;
};

// Records the file operations of a run.
std::vector<FileOpRecord>& watch_ops(ScreenHarness& h) {
  // Static, so the observer can use it without a capture and the returned reference stays valid
  // after the harness is gone. There is one list for all callers: each call empties what an
  // earlier caller still refers to.
  static std::vector<FileOpRecord> ops;
  ops.clear();
  FaultPlan plan;
  plan.observer = [](int n, FileOp op, const std::string& path) { ops.push_back({n, op, path}); };
  h.files.set_fault_plan(plan);
  return ops;
}

// The letter is at offset 14; at() throws if the file is shorter than that.
char handover_in_file(const ScreenHarness& h) { return h.read_file("QXSETUP3.CTL").at(14); }

TEST(WorthGathering, ReadsEverythingWritesNothingAndShowsTheMenu) {
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  // An extra record after the lots, and a stray blank record in the catalog.
  fixture::PortfolioFixture p = growth_portfolio();
  p.filler = '\x55';
  p.records = 10;
  h.write_file("GROWTH.POR", p.bytes());
  ScreenWaits waits(h);
  // Taken once all files are in place, so a later difference comes from the run itself.
  const auto before = all_files(h);
  const auto& ops = watch_ops(h);
  // No keys are scripted, so the run ends at its first wait. That this wait is the menu shows that
  // no message or question came before it.
  EXPECT_EQ(run_worth(h), RunEnd::kScriptEnded);
  ASSERT_EQ(waits.count(), 1u);
  EXPECT_EQ(waits.row(0, 3).substr(17, 45), "MARKET VALUE/TOTAL RETURN REPORTS MENU-QX3.00");

  auto after = all_files(h);
  // Only the setup check rewrote its control file ("@" for the letter),
  // under the hand-over lock of the program directory's lock file.
  EXPECT_EQ(after.at("QXSETUP3.CTL")[14], '@');
  // Taken out of both maps, here and in want, because its letter has changed; the lock file is new
  // and so leaves this map alone.
  after.erase("QXSETUP3.CTL");
  EXPECT_EQ(after.at(".QX3LOCK"), "");
  after.erase(".QX3LOCK");
  auto want = before;
  want.erase("QXSETUP3.CTL");
  EXPECT_EQ(after, want);
  // Comparing contents would miss a write of identical bytes, so the operations are checked as
  // well: outside the setup file, nothing but opens and reads.
  for (const FileOpRecord& r : ops) {
    if (r.path == "QXSETUP3.CTL") continue;
    EXPECT_TRUE(r.op == FileOp::kOpen || r.op == FileOp::kRead)
        << file_op_name(r.op) << " " << r.path;
  }
}

// One way for the gathering to fail. The message is given without the leading blank, which the
// loop adds; the two rows are given with theirs. An empty string means that the row must be blank.
struct FailureCase {
  const char* what;
  std::function<void(ScreenHarness&)> prepare;
  std::string message;  // row 25
  std::string row23;
  std::string row24;
};

const std::string kMenuPrompt = " Press the Esc or Enter key to return to the Master Menu.";

TEST(WorthGathering, EachFailureShowsItsMessageAndPromptThenRunsTheMasterMenu) {
  const auto many_tags = [] {
    std::vector<std::string> names;
    // P10 to P41: 32 different names, one more than the 31 the program takes.
    for (int i = 0; i < 32; ++i) names.push_back("P" + std::to_string(10 + i));
    auto l = tagged_list(names);
    l.capacity = 40;  // a list the report programs still accept
    return l;
  };
  const std::vector<FailureCase> cases = {
      {"nothing tagged",
       [](ScreenHarness& h) {
         // The entry stays in the list without its tag, and the message is the same as for an
         // empty list.
         auto l = tagged_list({"GROWTH"});
         l.entries[0].tag = ' ';
         h.write_file("DIRECTRY.POR", l.bytes());
       },
       "Portfolio list is empty or not useable.", "", kMenuPrompt},
      {"empty list",
       [](ScreenHarness& h) { h.write_file("DIRECTRY.POR", tagged_list({}).bytes()); },
       "Portfolio list is empty or not useable.", "", kMenuPrompt},
      {"32 tagged", [&](ScreenHarness& h) { h.write_file("DIRECTRY.POR", many_tags().bytes()); },
       "Cannot handle more than 31 portfolios.", "", kMenuPrompt},
      {"catalog without securities",
       [](ScreenHarness& h) {
         // The entries are left in the fixture; it is the count that says there are none.
         auto c = growth_catalog();
         c.count = 0;
         h.write_file("CATALOG.POR", c.bytes());
       },
       "Catalog is unuseable-probably defective!", "", " Press the Esc or Enter key ..."},
      {"catalog of another kind",
       [](ScreenHarness& h) {
         auto c = growth_catalog();
         c.signature = "CAT9";
         h.write_file("CATALOG.POR", c.bytes());
       },
       "Catalog is unuseable-probably defective!", "", " Press the Esc or Enter key ..."},
      {"no selected types held",
       [](ScreenHarness& h) {
         std::string setup = setup_bytes('R', '0');
         setup.replace(28, 2, fixture::le16(1 << 5));  // corporate bonds only
         h.write_setup(setup);
       },
       "", " No data was found!  Try other portfolios and/or security types.",
       " Press Enter or Esc to go back to the Master Menu now."},
      {"130 securities",
       [](ScreenHarness& h) {
         fixture::PortfolioFixture p;
         // The symbols S100 to S229 all differ, so that every lot is a security of its own.
         for (int i = 0; i < 130; ++i)
           p.lots.push_back({.type = 'H',
                             .symbol = "S" + std::to_string(100 + i),
                             .units = 1,
                             .bought = kMar29_92,
                             .cost = 1});
         h.write_file("GROWTH.POR", p.bytes());
       },
       "", " Too much data!!  Select fewer portfolios and/or security types.",
       " Press Enter or Esc to go back to the Master Menu now."},
  };
  for (const FailureCase& c : cases) {
    // Both keys must lead to the Master Menu, and each gets a fresh harness because a run changes
    // the setup file.
    for (const char* key : {"{Enter}", "{Esc}"}) {
      ScreenHarness h(ProgramId::kWorth);
      install_growth(h);
      // Has to follow install_growth, which would otherwise overwrite the altered file.
      c.prepare(h);
      ScreenWaits waits(h);
      h.keys(key);
      // An assertion, not an expectation: the checks below read wait 0, which may not exist if the
      // run went wrong.
      ASSERT_EQ(run_worth(h), RunEnd::kStarted) << c.what << "\n" << h.dump();
      EXPECT_EQ(h.started(), "QXMAIN3") << c.what;
      EXPECT_EQ(handover_in_file(h), 'M') << c.what;
      ASSERT_EQ(waits.count(), 1u) << c.what;
      EXPECT_EQ(waits.row(0, 25), full_row(c.message.empty() ? "" : " " + c.message)) << c.what;
      EXPECT_EQ(waits.row(0, 23), full_row(c.row23)) << c.what;
      EXPECT_EQ(waits.row(0, 24), full_row(c.row24)) << c.what;
    }
  }
}

TEST(WorthGathering, AMissingPortfolioCanBeSkippedOrEndsTheGathering) {
  for (const char* key : {"{Enter}", "{Esc}"}) {
    ScreenHarness h(ProgramId::kWorth);
    install_growth(h);
    // GONE stands first, so that after Enter there is still a portfolio to go on to.
    h.write_file("DIRECTRY.POR", tagged_list({"GONE", "GROWTH"}).bytes());
    ScreenWaits waits(h);
    h.keys(key);
    const RunEnd end = run_worth(h);
    ASSERT_GE(waits.count(), 1u);
    EXPECT_EQ(waits.row(0, 25), full_row(" GONE.POR not found in data directory"));
    EXPECT_EQ(waits.row(0, 22), full_row(""));
    EXPECT_EQ(waits.row(0, 24), full_row(" Press Enter to continue, or Esc to cancel."));
    // Looking for the file must not create it.
    EXPECT_FALSE(h.exists("GONE.POR"));
    if (std::string(key) == "{Esc}") {
      EXPECT_EQ(end, RunEnd::kStarted);
      EXPECT_EQ(h.started(), "QXMAIN3");
    } else {
      // GROWTH is read and the menu follows.
      EXPECT_EQ(end, RunEnd::kScriptEnded);
      ASSERT_EQ(waits.count(), 2u);
      EXPECT_EQ(waits.text(1, 3, 18, 45), "MARKET VALUE/TOTAL RETURN REPORTS MENU-QX3.00");
    }
  }
}

TEST(WorthGathering, ANameTheListCouldNotHoldNeverBecomesAPath) {
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  make_host_dir(h.path("SUB"));
  // A portfolio file one directory up from the data directory "\SUB\".
  h.write_setup(setup_bytes('R', '0', "\\SUB\\"));
  h.write_file("SUB/CATALOG.POR", growth_catalog().bytes());
  h.write_file("SUB/DIRECTRY.POR", tagged_list({"..\\GROW"}).bytes());
  h.write_file("GROW.POR", growth_portfolio().bytes());
  ScreenWaits waits(h);
  const auto& ops = watch_ops(h);
  // The first Enter passes over the bad name. No other portfolio is listed, so the second answers
  // the message that no data was found.
  h.keys("{Enter}{Enter}");
  EXPECT_EQ(run_worth(h), RunEnd::kStarted);
  ASSERT_EQ(waits.count(), 2u);
  EXPECT_EQ(waits.row(0, 25), full_row(" Invalid portfolio name in the list."));
  EXPECT_EQ(waits.row(0, 24), full_row(" Press Enter to continue, or Esc to cancel."));
  EXPECT_EQ(waits.row(1, 23),
            full_row(" No data was found!  Try other portfolios and/or security types."));
  // The file must not even be tried. The GROWTH.POR written by install_growth does not match this
  // search.
  for (const FileOpRecord& r : ops) EXPECT_EQ(r.path.find("GROW.POR"), std::string::npos) << r.path;
}

TEST(WorthGathering, AMissingCatalogAsksForTheDiskette) {
  ScreenHarness h(ProgramId::kWorth);
  install_growth(h);
  const std::string catalog = h.read_file("CATALOG.POR");
  std::filesystem::remove(h.path("CATALOG.POR"));
  ScreenWaits waits(h);
  // The user puts the right diskette in and tries again.
  waits.then = [&](size_t n) {
    // Runs at the first wait, before its key is taken, so the catalog is back when Enter makes the
    // program try again.
    if (n == 0) h.write_file("CATALOG.POR", catalog);
  };
  h.keys("{Enter}");
  EXPECT_EQ(run_worth(h), RunEnd::kScriptEnded);
  ASSERT_EQ(waits.count(), 2u);
  EXPECT_EQ(waits.row(0, 25), full_row(" Wrong disk in drive, or missing file."));
  EXPECT_EQ(
      waits.row(0, 23),
      full_row(" Insert the correct diskette in the system drive and close the door or latch."));
  EXPECT_EQ(waits.row(0, 24), full_row(" Press Enter to continue, or Esc to cancel."));
  EXPECT_EQ(waits.text(1, 3, 18, 45), "MARKET VALUE/TOTAL RETURN REPORTS MENU-QX3.00");
}

// The number of the first operation of a run that matches.
int op_number(const std::function<void(ScreenHarness&)>& install, FileOp op, std::string_view path,
              int nth = 1) {
  // A trial run without faults. A second run from the same files does the same operations in the
  // same order, so the number found here fits it too.
  ScreenHarness h(ProgramId::kWorth);
  install(h);
  const auto& ops = watch_ops(h);
  // Without keys the run stops at its first wait, so later operations are not counted.
  run_worth(h);
  // The countdown is last in the condition and so moves on matches alone: with nth = 2 the second
  // match is returned.
  for (const FileOpRecord& r : ops)
    if (r.op == op && r.path == path && --nth == 0) return r.n;
  return -1;
}

TEST(WorthGathering, ADriveNotReadyIsRetriedWhenOpeningAndAbandonsWhileReadingLots) {
  const auto install = [](ScreenHarness& h) { install_growth(h); };
  {
    // The second catalog open is the catalog join.
    const int n = op_number(install, FileOp::kOpen, "CATALOG.POR", 2);
    // With -1 no operation would fail, and the run would go straight to the menu without testing
    // anything.
    ASSERT_GT(n, 0);
    ScreenHarness h(ProgramId::kWorth);
    install(h);
    ScreenWaits waits(h);
    FaultPlan plan;
    // Fails this one operation. The retry has a higher number and succeeds, so a single Enter is
    // enough to reach the menu.
    plan.fail_at[n] = DosError::kDiskNotReady;
    h.files.set_fault_plan(plan);
    h.keys("{Enter}");
    EXPECT_EQ(run_worth(h), RunEnd::kScriptEnded);
    ASSERT_EQ(waits.count(), 2u);
    EXPECT_EQ(waits.row(0, 25), full_row(" Disk drive not ready."));
    EXPECT_EQ(waits.row(0, 22), full_row(" One moment please, reading the catalog ..."));
    EXPECT_EQ(waits.text(1, 3, 18, 45), "MARKET VALUE/TOTAL RETURN REPORTS MENU-QX3.00");
  }
  {
    // The third read of the portfolio falls among its lots, where the program does not offer a
    // retry.
    const int n = op_number(install, FileOp::kRead, "GROWTH.POR", 3);
    ASSERT_GT(n, 0);
    ScreenHarness h(ProgramId::kWorth);
    install(h);
    ScreenWaits waits(h);
    FaultPlan plan;
    plan.fail_at[n] = DosError::kDiskNotReady;
    h.files.set_fault_plan(plan);
    h.keys("{Enter}");
    // The same Enter that retried the open above now leads to the Master Menu.
    EXPECT_EQ(run_worth(h), RunEnd::kStarted);
    EXPECT_EQ(h.started(), "QXMAIN3");
    ASSERT_EQ(waits.count(), 1u);
    EXPECT_EQ(waits.row(0, 25), full_row(" Disk drive not ready."));
    EXPECT_EQ(waits.row(0, 24), full_row(kMenuPrompt));
  }
}

}  // namespace
}  // namespace qx::test

// Two sessions on one data directory: two runtimes of the programs in one
// process, each with its own file system and locks, the second run at a
// wait of the first. Nothing one does overwrites what the other wrote, a
// session that wants what another holds is told which file and may try
// again or go back, and stamps stay as the other session compares them.
#include <gtest/gtest.h>

#include "catalog/register_screen.h"
#include "menu/master_menu.h"
#include "menu/select_screen.h"
#include "quotes/quote_screen.h"
#include "tests/screens/menu_test_support.h"
#include "tests/screens/trade_world.h"

namespace qx::trade_test {
namespace {

using fixture::PortfolioFixture;
using test::MenuProgram;
using test::list_of;
using test::expected_list;

constexpr std::string_view kContinueOrCancel = "Press Enter to continue, or Esc to cancel.";

// A second program on the directory of `first`, with its screens kept.
struct Second {
  Second(ProgramId id, const ScreenHarness& first) : h(id, first), waits(h) {}
  RunEnd run(std::string_view keys, void (*body)(Runtime&)) {
    h.keys(keys);
    return h.run(body);
  }
  bool saw(int r, int col, std::string_view text) const {
    return trade_test::saw(waits, r, col, text);
  }
  ScreenHarness h;
  ScreenWaits waits;
};

bool saw_anywhere(const ScreenWaits& w, int r, std::string_view text) {
  for (size_t i = 0; i < w.count(); ++i)
    if (w.row(i, r).find(text) != std::string::npos) return true;
  return false;
}

// The register of the transaction program, shown and waiting.
bool at_register(const ScreenWaits& w, size_t n) {
  return w.row(n, 24).find("Press appropriate key") != std::string::npos;
}

struct TwoTrades : ::testing::Test {
  TradeWorld a;
  ScreenWaits a_waits{a.h};
  void SetUp() override {
    a.catalog.entries = {stock("IBM", 50), stock("NEW"), stock("XON", 60), stock("ZAP", 5)};
    a.catalog.blank_records = 3;
    a.portfolio.lots = {open_lot('H', "IBM", 10, 72010, 400), open_lot('H', "XON", 5, 72020, 250),
                        open_lot('H', "ZAP", 1, 72030, 4)};
    a.portfolio.records = 4;
  }
  // The portfolio file with `lots` of the fixture's left, saved today.
  std::string saved_with(std::vector<fixture::LotFixture> lots) const {
    PortfolioFixture f = a.portfolio;
    f.count = static_cast<int>(lots.size());
    f.last_updated = kToday;
    f.top = f.selected = 1;
    std::string want = f.bytes();
    for (size_t i = 0; i < lots.size(); ++i)
      want.replace((i + 1) * 64, 64, PortfolioFixture::lot(lots[i]));
    return want;
  }
};

// The lost update of two transaction programs on one portfolio: the second
// waits for the first, then works on what the first saved.
TEST_F(TwoTrades, TheSecondOnOnePortfolioWaitsAndThenSeesTheFirstOnesChanges) {
  Second b(ProgramId::kTrade, a.h);
  const std::string untouched = a.portfolio.bytes();
  a_waits.then = [&](size_t n) {
    if (n != 0) return;
    // Enter tries again while the first still has it; Esc goes back.
    EXPECT_EQ(b.run("{Enter}{Esc}", trade::run), RunEnd::kStarted);
    EXPECT_EQ(b.h.started(), "QXMAIN3");
    EXPECT_EQ(b.waits.count(), 2u);
    for (size_t i = 0; i < b.waits.count(); ++i) {
      EXPECT_EQ(b.waits.text(i, 25, 2, 37), "GROWTH.POR in use by another session.");
      EXPECT_EQ(b.waits.text(i, 24, 2, 42), kContinueOrCancel);
    }
    EXPECT_EQ(b.h.read_file("QXSETUP3.CTL").at(14), 'C');
    EXPECT_EQ(a.portfolio_file(), untouched);
  };
  // The first deletes IBM and leaves.
  EXPECT_EQ(a.run("dyx"), RunEnd::kStarted);
  const auto xon = a.portfolio.lots[1], zap = a.portfolio.lots[2];
  ASSERT_EQ(a.portfolio_file(), saved_with({xon, zap}));

  // Now the second has it, as the first left it, and deletes XON.
  EXPECT_EQ(b.run("dyx", trade::run), RunEnd::kStarted);
  EXPECT_TRUE(b.saw(7, 3, "XON"));
  std::string want = saved_with({zap});
  want.replace(2 * 64, 64, PortfolioFixture::lot(zap));  // what the first's save left there
  EXPECT_EQ(a.portfolio_file(), want);
}

// A transaction program that changed a price leaves after a catalog
// program in another session added a security: the price goes to the
// security of the same key, and the addition stays.
TEST_F(TwoTrades, TheCatalogUpdateMergesIntoWhatAnotherSessionSaved) {
  Second s(ProgramId::kCatalog, a.h);
  std::string stamp_before;
  a_waits.then = [&](size_t n) {
    if (s.waits.count() > 0 || !at_register(a_waits, n) ||
        a_waits.row(n, 25).find("  4/255") == std::string::npos)
      return;
    stamp_before = a.catalog_file().substr(22, 2);
    // ABC sorts before NEW, which moves one record down.
    EXPECT_EQ(s.run("a{Enter}abc{Enter}abc corp{Enter}{Esc}yx", catalog::run),
              RunEnd::kStarted);
    EXPECT_EQ(a.catalog_file().substr(22, 2), stamp_before)
        << "the catalog program keeps the stamp the transaction program compares";
  };
  EXPECT_EQ(a.run("bNEW{Enter}030193{Enter}10{Enter}100{Enter}5{Enter}x"), RunEnd::kStarted);
  ASSERT_EQ(s.h.started(), "QXMAIN3");
  EXPECT_FALSE(saw_anywhere(a_waits, 25, "Wrong disk"));
  const std::string cat = a.catalog_file();
  EXPECT_EQ(cat.substr(8, 2), fixture::le16(5));
  EXPECT_EQ(cat.substr(22, 2), stamp_before);
  EXPECT_EQ(cat.substr(10, 4), fixture::mbf4(kToday));
  EXPECT_EQ(cat.substr(1 * 128, 9), "HABC     ");
  EXPECT_EQ(cat.substr(2 * 128, 9), "HIBM     ");
  EXPECT_EQ(cat.substr(2 * 128 + 52, 4), fixture::mbf4(50)) << "IBM's price as it was";
  EXPECT_EQ(cat.substr(3 * 128, 9), "HNEW     ");
  EXPECT_EQ(cat.substr(3 * 128 + 52, 4), fixture::mbf4(5)) << "the price typed for NEW";
  EXPECT_EQ(cat.substr(4 * 128 + 52, 4), fixture::mbf4(60));
  EXPECT_EQ(a.portfolio_file().substr(8, 2), fixture::le16(4));
}

// While the quote program holds the catalog: the catalog program cannot
// start on it, a transaction program works but cannot leave with changed
// prices (Esc keeps it in the register with everything in memory), and a
// second transaction program on another portfolio starts as usual.
TEST_F(TwoTrades, WhileTheQuoteProgramHoldsTheCatalogOthersAreToldWhatIsInUse) {
  a.write_files();
  a.h.write_file("INCOME.POR", a.portfolio.bytes());
  ScreenHarness q(ProgramId::kQuotes, a.h);
  ScreenWaits q_waits(q);
  Second s(ProgramId::kCatalog, a.h);
  Second t(ProgramId::kTrade, a.h);
  const std::string catalog_before = a.catalog_file();
  q_waits.then = [&](size_t n) {
    if (n != 0) return;
    EXPECT_EQ(s.run("{Esc}", catalog::run), RunEnd::kStarted);
    EXPECT_TRUE(s.saw(25, 2, "CATALOG.POR in use by another session."));
    EXPECT_TRUE(s.saw(24, 2, kContinueOrCancel));
    EXPECT_EQ(s.h.read_file("QXSETUP3.CTL").at(14), 'S');

    // The transaction program buys NEW with a price and tries to leave.
    EXPECT_EQ(t.run("bNEW{Enter}030193{Enter}10{Enter}100{Enter}5{Enter}x{Esc}", trade::run),
              RunEnd::kScriptEnded);
    EXPECT_TRUE(t.saw(25, 2, "CATALOG.POR in use by another session."));
    EXPECT_TRUE(at_register(t.waits, t.waits.count() - 1)) << "back in the register";
    EXPECT_EQ(t.waits.row(t.waits.count() - 1, 25).substr(55), "GROWTH   is   4/255 full ");
    EXPECT_EQ(a.portfolio_file(), a.portfolio.bytes()) << "nothing written yet";
    EXPECT_EQ(a.catalog_file(), catalog_before);

    std::string setup = trade_setup("INCOME");
    t.h.write_setup(setup);
    EXPECT_EQ(t.run("x", trade::run), RunEnd::kStarted) << "another portfolio opens";
    t.h.write_setup(trade_setup());
  };
  q.keys("x");
  EXPECT_EQ(q.run(quotes::run), RunEnd::kStarted);
  EXPECT_EQ(q.started(), "QXMAIN3");
}

// --- the master menu --------------------------------------------------------------

// Two master menus on one list of GROWTH and INCOME.
struct TwoMenus : ::testing::Test {
  void SetUp() override { a.write_list(list_of({"GROWTH", "INCOME"})); }
  // The second session runs `other_keys` at wait `at` of the first one's run
  // of `keys`; the first run's end.
  RunEnd run_with_other_at(size_t at, std::string_view other_keys, std::string_view keys) {
    a.waits.then = [this, at, other_keys](size_t n) {
      if (n != at) return;
      EXPECT_EQ(b.run(other_keys, menu::run), RunEnd::kScriptEnded);
    };
    return a.run(keys);
  }
  MenuProgram a;
  Second b{ProgramId::kMenu, a.h};
};

// Two select screens: what one session added survives the other's rename,
// and the other is shown the list anew before its command goes on.
TEST_F(TwoMenus, AChangeMadeMeanwhileIsShownAndKept) {
  // At wait 1: the select screen is open.
  run_with_other_at(1, "baNEW{Enter}New one{Enter}x", "brrMAIN{Enter}");
  EXPECT_FALSE(saw_anywhere(a.waits, 25, "Wrong disk")) << "the identity stayed as both hold it";
  EXPECT_FALSE(saw_anywhere(b.waits, 25, "Wrong disk"));
  // The first R stops with the list shown anew; the second renames. (Wait 0,
  // the first screen of the run, is never the one looked for.)
  const size_t changed =
      a.waits.find(25, 2, "The list was changed by another session.").value_or(0);
  ASSERT_GT(changed, 0u);
  EXPECT_EQ(a.waits.text(changed, 7, 9, 3), "NEW");
  fixture::PortfolioListFixture want = list_of({"INCOME", "MAIN", "NEW"});
  want.entries[0].description = "INCOME account";
  want.entries[1].description = "GROWTH account";
  want.entries[2].description = "NEW ONE";
  EXPECT_EQ(a.list_file(), expected_list(want, a.list_file()));
}

// Enter on an entry that another session removed meanwhile opens nothing:
// the list is shown anew, with the bar on a portfolio that is listed.
TEST_F(TwoMenus, EnterOnAPortfolioRemovedMeanwhileShowsTheListAnew) {
  a.h.add_program("QXTRADE3");
  // At wait 2: the bar is on INCOME.
  EXPECT_EQ(run_with_other_at(2, "b{Down}dlx", "b{Down}{Enter}"), RunEnd::kScriptEnded);
  EXPECT_EQ(a.h.started(), "");
  const size_t last = a.waits.count() - 1;
  EXPECT_EQ(a.waits.text(last, 25, 2, 40), "The list was changed by another session.");
  EXPECT_EQ(a.waits.text(last, 5, 9, 8), "GROWTH  ");
  EXPECT_EQ(a.waits.text(last, 6, 9, 8), "        ");
  EXPECT_EQ(a.waits.text(last, 24, 70, 10), " 1/31 full");
}

// Tags that another session's reports wrote meanwhile are not shown on the
// buying and selling screen: its command goes on at once and keeps them.
TEST_F(TwoMenus, TagsWrittenMeanwhileNeitherStopACommandNorAreLost) {
  // At wait 1: the select screen is open.
  run_with_other_at(1, "m{Down}t{Enter}{Esc}", "bc" "New text{Enter}");
  EXPECT_FALSE(saw_anywhere(a.waits, 25, "The list was changed by another session."));
  fixture::PortfolioListFixture want = list_of({"GROWTH", "INCOME"});
  want.entries[0].description = "NEW TEXT";
  want.entries[1].tag = 'X';
  EXPECT_EQ(a.list_file(), expected_list(want, a.list_file()));
}

// A command holds the list until it is written: a second session's command
// is told, and Esc leaves its list as it was.
TEST_F(TwoMenus, TheListIsInUseWhileACommandOfTheOtherSessionRuns) {
  a.waits.then = [&](size_t n) {
    // At the first session's description entry.
    if (a.waits.text(n, 21, 2, 23) != "Description / comments:" || b.waits.count() > 0) return;
    EXPECT_EQ(b.run("bc{Enter}{Esc}", menu::run), RunEnd::kScriptEnded);
  };
  a.run("bc" "New text{Enter}");
  EXPECT_TRUE(b.saw(25, 2, "DIRECTRY.POR in use by another session."));
  EXPECT_TRUE(b.saw(24, 2, kContinueOrCancel));
  EXPECT_EQ(b.waits.text(b.waits.count() - 1, 24, 70, 10), " 2/31 full");
  fixture::PortfolioListFixture want = list_of({"GROWTH", "INCOME"});
  want.entries[0].description = "NEW TEXT";
  EXPECT_EQ(a.list_file(), expected_list(want, a.list_file()));
}

// The report screen's tags go into the list as the file holds it when they
// are written: a portfolio another session added meanwhile stays.
TEST_F(TwoMenus, TheTagsOfTheReportScreenJoinTheListAsItIsThen) {
  fixture::PortfolioListFixture f = list_of({"GROWTH", "INCOME"});
  f.entries[0].tag = 'X';
  a.write_list(f);
  // At wait 2: the report screen, after U.
  run_with_other_at(2, "baNEW{Enter}{Enter}x", "mu{Down}t{Enter}");
  fixture::PortfolioListFixture want = list_of({"GROWTH", "INCOME", "NEW"});
  want.entries[0].saved_tag = 'X';  // as the report screen found it
  want.entries[1].tag = 'X';
  want.entries[2].description = "";
  EXPECT_EQ(a.list_file(), expected_list(want, a.list_file()));
}

// Enter on the report screen after another session renamed a portfolio: the
// list is shown anew with the tags chosen so far, and the reports go on only
// with the next Enter, so that no choice falls on a name no longer listed.
TEST_F(TwoMenus, TheReportScreenShowsARenameMadeMeanwhileBeforeItGoesOn) {
  // At wait 3: INCOME tagged on the report screen.
  run_with_other_at(3, "brMAIN{Enter}x", "m{Down}t{Enter}{Enter}");
  const size_t changed =
      a.waits.find(25, 2, "The list was changed by another session.").value_or(0);
  ASSERT_GT(changed, 0u);
  EXPECT_EQ(a.waits.text(changed, 1, 23, 35), "PORTFOLIO SELECT SCREEN FOR REPORTS");
  EXPECT_EQ(a.waits.text(changed, 5, 3, 16), " X    INCOME    ") << "still tagged";
  EXPECT_EQ(a.waits.text(changed, 6, 3, 16), "      MAIN      ");
  EXPECT_EQ(a.waits.text(changed + 1, 11, 12, 56),
            "CHOOSE THE SECURITY TYPES TO BE INCLUDED IN YOUR REPORTS")
      << "the second Enter goes on";
  fixture::PortfolioListFixture want = list_of({"INCOME", "MAIN"});
  want.entries[0].tag = 'X';
  want.entries[1].description = "GROWTH account";
  EXPECT_EQ(a.list_file(), expected_list(want, a.list_file()));
}

// The report screen after another session removed every portfolio: Enter
// starts no report and T tags no row, as on an empty list.
TEST_F(TwoMenus, TheReportScreenOfAListThatAnotherSessionEmptiedStartsNothing) {
  a.write_list(list_of({"GROWTH"}));
  a.h.add_program("QXWORTH3");
  // At wait 1: the report screen is open; the first Enter shows the list anew.
  run_with_other_at(1, "bdlx", "m{Enter}{Enter}t");
  EXPECT_EQ(a.h.started(), "");
  ASSERT_EQ(a.waits.count(), 5u);
  for (const size_t n : {3u, 4u}) {
    EXPECT_EQ(a.waits.text(n, 1, 23, 35), "PORTFOLIO SELECT SCREEN FOR REPORTS") << n;
    EXPECT_EQ(a.waits.text(n, 25, 2, 28), menu::kListEmpty) << n;
    EXPECT_EQ(a.waits.text(n, 5, 3, 16), std::string(16, ' ')) << n;
  }
}

// Esc while another session holds the list goes back to the report screen
// with the tags chosen; Enter there writes them once the list is free.
TEST_F(TwoMenus, TheReportScreenComesBackWithItsTagsWhileTheListIsInUse) {
  FileSystem other(a.h.files.drive_map());
  ASSERT_EQ(other.lock("DIRECTRY.POR", LockUse::kWriting, LockMode::kExclusive), LockState::kHeld);
  a.waits.then = [&](size_t n) {
    // Back on the report screen: the other session is done.
    if (n > 3 && a.waits.text(n, 1, 23, 35) == "PORTFOLIO SELECT SCREEN FOR REPORTS")
      other.release_locks();
  };
  a.run("m{Down}t{Enter}{Esc}{Enter}");
  const size_t told = a.waits.find(25, 2, "DIRECTRY.POR in use by another session.").value_or(0);
  ASSERT_GT(told, 0u);
  EXPECT_EQ(a.waits.text(told, 24, 2, 42), kContinueOrCancel);
  EXPECT_EQ(a.waits.text(told + 1, 6, 3, 3), " X ") << "INCOME still tagged";
  fixture::PortfolioListFixture want = list_of({"GROWTH", "INCOME"});
  want.entries[1].tag = 'X';
  EXPECT_EQ(a.list_file(), expected_list(want, a.list_file()));
}

}  // namespace
}  // namespace qx::trade_test

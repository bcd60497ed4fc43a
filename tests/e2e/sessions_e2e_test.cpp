// Two sessions on one data directory, as a user has them in two terminals:
// the real programs in two pseudo-terminals. A second transaction program
// on a portfolio that the first has open is told so and waits, and then
// works on what the first saved; the quote program cannot start while the
// catalog program holds the catalog; a hand-over through the setup file
// reaches its own program, whatever the other session hands over meanwhile.
// And a rename killed after each of its steps leaves the portfolio
// reachable, and the next opening of the list tidies up.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>

#include "tests/e2e/journey_steps.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/portfolio_fixture.h"
#include "tests/screens/small_data.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

// The title of the transaction register (row 2), with the blank before it.
constexpr std::string_view kRegister = " TRANSACTION REGISTER - QX3.00";
constexpr std::string_view kContinueOrCancel = " Press Enter to continue, or Esc to cancel.";

fixture::CatalogFixture catalog() {
  fixture::CatalogFixture c;
  c.stamp = 1234;
  c.entries = {{.type = 'H', .symbol = "IBM", .name = "INTL BUSINESS MACH", .price = 50},
               {.type = 'H', .symbol = "XON", .name = "EXXON", .price = 60},
               {.type = 'H', .symbol = "ZAP", .name = "ZAP ENERGY", .price = 5}};
  c.blank_records = 2;
  return c;
}

fixture::PortfolioFixture growth() {
  fixture::PortfolioFixture p;
  p.last_updated = 73010;
  p.top = p.selected = 1;
  p.lots = {{.type = 'H', .symbol = "IBM", .units = 10, .bought = 72010, .cost = 400},
            {.type = 'H', .symbol = "XON", .units = 5, .bought = 72020, .cost = 250},
            {.type = 'H', .symbol = "ZAP", .units = 1, .bought = 72030, .cost = 4}};
  return p;
}

// The setup record of a session that picked `portfolio` for buying and selling.
std::string setup_for(std::string_view portfolio) {
  return with_active_portfolio(setup_bytes('@', '0'), portfolio);
}

struct Data {
  ProgramDir dir;
  Data() {
    write_host_file(dir.file("QXSETUP3.CTL"), setup_for("GROWTH"));
    write_host_file(dir.file("CATALOG.POR"), catalog().bytes());
    write_host_file(dir.file("GROWTH.POR"), growth().bytes());
  }
  VtermOptions program(std::string_view name) const { return dir.options(name, kJourneyTime); }
};

// The first transaction program on GROWTH at its register, and a second one
// told that the portfolio is in use.
struct TwoOnGrowth : Data {
  VtermSession a{program("QXTRADE3")};
  std::unique_ptr<VtermSession> b;
  ::testing::AssertionResult start() {
    if (auto r = shows(a, 2, kRegister); !r) return r;
    b = std::make_unique<VtermSession>(program("QXTRADE3"));
    if (auto r = shows(*b, 25, " GROWTH.POR in use by another session."); !r) return r;
    if (b->row_text(24).substr(0, 43) != kContinueOrCancel)
      return ::testing::AssertionFailure() << "row 24: " << b->row_text(24);
    return ::testing::AssertionSuccess();
  }
};

// The lost update of the issue: two transaction programs on GROWTH. The
// second is told that the file is in use, tries again in vain while the
// first runs, and once the first has saved, deletes another lot of the
// first one's version: both deletions are in the file.
TEST(SessionsE2e, ASecondTransactionProgramWaitsForTheFirstAndKeepsItsChanges) {
  TwoOnGrowth d;
  ASSERT_TRUE(d.start());
  VtermSession& a = d.a;
  VtermSession& b = *d.b;
  ASSERT_TRUE(press(b, "{Enter}"));
  EXPECT_EQ(cols(b, 25, 1, 38), " GROWTH.POR in use by another session.") << "tried again";

  ASSERT_TRUE(answer(a, "d", 19, " Do you wish to delete the selected transaction"));
  ASSERT_TRUE(answer(a, "y", 25, "GROWTH   is   2/255 full"));
  ASSERT_TRUE(answer(a, "x", 4, kMasterMenu));

  ASSERT_TRUE(answer(b, "{Enter}", 2, kRegister));
  EXPECT_EQ(cols(b, 7, 3, 3), "XON") << "the first session's version";
  ASSERT_TRUE(answer(b, "d", 19, " Do you wish to delete the selected transaction"));
  ASSERT_TRUE(press(b, "y"));
  ASSERT_TRUE(answer(b, "x", 4, kMasterMenu));

  const std::string file = read_host_file_or_empty(d.dir.file("GROWTH.POR"));
  ASSERT_EQ(file.size(), 16384u);
  EXPECT_EQ(file.substr(8, 2), fixture::le16(1));
  EXPECT_EQ(file.substr(64, 8), "HZAP    ");
}

// Esc at the prompt goes back to the master menu; the catalog program's hold
// on the catalog keeps the quote program out until it has left.
TEST(SessionsE2e, TheWayBackAndTheCatalogInUse) {
  TwoOnGrowth d;
  ASSERT_TRUE(d.start());
  ASSERT_TRUE(answer(*d.b, "{Esc}", 4, kMasterMenu));
  EXPECT_EQ(read_host_file_or_empty(d.dir.file("QXSETUP3.CTL")).at(14), '@')
      << "the master menu started afresh";

  VtermSession s(d.program("QXSECUR3"));
  ASSERT_TRUE(shows(s, 2, " SECURITIES REGISTER - QX3.00"));
  VtermSession q(d.program("QXPRICE3"));
  ASSERT_TRUE(shows(q, 25, " CATALOG.POR in use by another session."));
  EXPECT_EQ(q.row_text(24).substr(0, 43), kContinueOrCancel);
  ASSERT_TRUE(answer(s, "x", 4, kMasterMenu));
  ASSERT_TRUE(answer(q, "{Enter}", 2, "CURRENT QUOTE SCREEN AS OF"));
}

// Whether the process has stopped (state T in /proc), waited for up to 5 s.
bool stopped(int pid) {
  for (int i = 0; i < 500; ++i) {
    if (process_state(pid) == 'T') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The hand-over of one session held up between its two programs: A picks
// GROWTH on the master menu, and its transaction program is stopped as it
// starts, before it has read the setup file. B, picking INCOME meanwhile,
// is told that the setup file is in use instead of writing over A's record;
// A's transaction program goes on and opens GROWTH, and B's Enter then
// hands INCOME to its own.
TEST(SessionsE2e, AHandOverReachesItsOwnProgramWhileAnotherSessionHandsOver) {
  Data d;
  write_host_file(d.dir.file("QXSETUP3.CTL"), setup_for(""));
  fixture::PortfolioFixture income = growth();
  income.lots.resize(1);
  write_host_file(d.dir.file("INCOME.POR"), income.bytes());
  fixture::PortfolioListFixture list;
  list.entries = {{.name = "GROWTH", .description = "LONG TERM"},
                  {.name = "INCOME", .description = "BONDS"}};
  write_host_file(d.dir.file("DIRECTRY.POR"), list.bytes());

  VtermOptions held = d.program("QXMAIN3");
  for (auto& [name, value] : held.env)
    if (name == "LD_PRELOAD") value += std::string(" ") + QX_KILL_SHIM;
  held.env.emplace_back("QX_STOP_AT_START", "QXTRADE3");
  VtermSession a(held);
  VtermSession b(d.program("QXMAIN3"));
  for (VtermSession* s : {&a, &b}) {
    ASSERT_TRUE(shows(*s, 4, kMasterMenu));
    ASSERT_TRUE(answer(*s, "b", 1, "PORTFOLIO SELECT SCREEN FOR BUYING & SELLING"));
  }
  a.type("{Enter}");
  ASSERT_TRUE(stopped(a.pid())) << "A's transaction program, before it began";
  const std::string handed = read_host_file_or_empty(d.dir.file("QXSETUP3.CTL"));
  ASSERT_EQ(handed.substr(56, 8), "GROWTH  ");
  ASSERT_EQ(handed[14], 'M');

  ASSERT_TRUE(press(b, "{Down}"));
  ASSERT_TRUE(answer(b, "{Enter}", 25, " QXSETUP3.CTL in use by another session.", 15000));
  EXPECT_EQ(b.row_text(24).substr(0, 50), " Press Enter to continue, or Esc to return to DOS.");
  EXPECT_EQ(read_host_file_or_empty(d.dir.file("QXSETUP3.CTL")), handed)
      << "B wrote nothing over A's hand-over";

  ASSERT_EQ(::kill(a.pid(), SIGCONT), 0);
  ASSERT_TRUE(shows(a, 2, kRegister));
  EXPECT_EQ(cols(a, 25, 56, 24), "GROWTH   is   3/255 full");

  ASSERT_TRUE(answer(b, "{Enter}", 2, kRegister));
  EXPECT_EQ(cols(b, 25, 56, 24), "INCOME   is   1/255 full");
  const std::string setup = read_host_file_or_empty(d.dir.file("QXSETUP3.CTL"));
  EXPECT_EQ(setup.substr(56, 8), "INCOME  ");
  EXPECT_EQ(setup[14], '@');
  EXPECT_EQ(setup.substr(0, 14), handed.substr(0, 14));
  EXPECT_EQ(setup.substr(64), handed.substr(64)) << "every other byte as A handed it over";
}

// The names in a portfolio list file, trailing blanks removed.
std::vector<std::string> listed(const std::string& list) {
  std::vector<std::string> names;
  const int n = static_cast<uint8_t>(list.at(8)) | (static_cast<uint8_t>(list.at(9)) << 8);
  for (int i = 1; i <= n; ++i) {
    std::string name = list.substr(static_cast<size_t>(i) * 64, 8);
    name.erase(name.find_last_not_of(' ') + 1);
    names.push_back(name);
  }
  return names;
}

std::set<std::string> files_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string n = e.path().filename().string();
    if (n.ends_with(".POR") || n.starts_with(".QX3REN")) names.insert(n);
  }
  return names;
}

// Rename GROWTH to NEWNAME, the program killed right after each step that
// changes the directory (the note, the second name, the list, the old name
// gone, the note gone; the sixth run is not killed). After every kill the
// list names GROWTH or NEWNAME and that file holds the lots; the next start
// of the master menu removes what the kill left, and the portfolio opens.
TEST(SessionsE2e, ARenameKilledAfterEachStepLeavesThePortfolioReachable) {
  const std::string lots = growth().bytes();
  // What each kill leaves besides the catalog and the list.
  const std::set<std::string> left[] = {
      {".QX3RENAME", "GROWTH.POR"},
      {".QX3RENAME", "GROWTH.POR", "NEWNAME.POR"},
      {".QX3RENAME", "GROWTH.POR", "NEWNAME.POR"},
      {".QX3RENAME", "NEWNAME.POR"},
      {"NEWNAME.POR"},
      {"NEWNAME.POR"},
  };
  for (int step = 1; step <= 6; ++step) {
    Data d;
    fixture::PortfolioListFixture list;
    list.entries = {{.name = "GROWTH", .description = "LONG TERM"}};
    write_host_file(d.dir.file("DIRECTRY.POR"), list.bytes());
    const std::string what = "killed after step " + std::to_string(step);

    VtermOptions o = d.dir.options("QXMAIN3");
    o.env.emplace_back("LD_PRELOAD", QX_KILL_SHIM);
    o.env.emplace_back("QX_KILL_WATCH", "GROWTH.POR:NEWNAME.POR:DIRECTRY.POR:.QX3RENAME");
    o.env.emplace_back("QX_KILL_AFTER", std::to_string(step));
    {
      VtermSession m(o);
      ASSERT_TRUE(shows(m, 4, kMasterMenu)) << what;
      ASSERT_TRUE(answer(m, "b", 1, "PORTFOLIO SELECT SCREEN FOR BUYING & SELLING")) << what;
      ASSERT_TRUE(
          answer(m, "r", 24, " for you automatically later.  Enter a portfolio name here:"))
          << what;
      m.type("newname{Enter}");
      if (step <= 5) {
        ASSERT_TRUE(m.wait_exit()) << what;
        EXPECT_EQ(m.exit_signal(), SIGKILL) << what;
      } else {
        ASSERT_TRUE(shows(m, 5, " NEWNAME ")) << what;
        EXPECT_FALSE(m.exited()) << what << ": five steps, not more";
      }
    }
    std::set<std::string> want = left[step - 1];
    want.insert({"CATALOG.POR", "DIRECTRY.POR"});
    EXPECT_EQ(files_in(d.dir.path()), want) << what;
    // Reachable under the name the list holds.
    const std::vector<std::string> names =
        listed(read_host_file_or_empty(d.dir.file("DIRECTRY.POR")));
    ASSERT_EQ(names.size(), 1u) << what;
    const std::string name = names[0];
    EXPECT_EQ(name, step <= 2 ? "GROWTH" : "NEWNAME") << what;
    EXPECT_EQ(read_host_file_or_empty(d.dir.file(name + ".POR")), lots) << what;

    // The next start: the list opened tidies up, and the portfolio opens.
    VtermSession n(d.program("QXMAIN3"));
    ASSERT_TRUE(shows(n, 4, kMasterMenu)) << what;
    ASSERT_TRUE(answer(n, "b", 1, "PORTFOLIO SELECT SCREEN FOR BUYING & SELLING")) << what;
    EXPECT_EQ(cols(n, 5, 9, 8), fixture::field(name, 8)) << what;
    EXPECT_EQ(files_in(d.dir.path()), (std::set<std::string>{"CATALOG.POR", "DIRECTRY.POR",
                                                              name + ".POR"}))
        << what;
    ASSERT_TRUE(answer(n, "{Enter}", 2, kRegister)) << what;
    EXPECT_EQ(cols(n, 25, 56, 24), fixture::field(name, 8) + " is   3/255 full") << what;
  }
}

}  // namespace
}  // namespace qx::test

// Faults of real files as users meet them, no injection: the data folder on
// a mapped drive vanishes while a program runs and comes back; a directory,
// FIFO or link to nothing stands where a data or help file should be.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "catalog/register_screen.h"
#include "common/catalog_io.h"
#include "common/portfolio_io.h"
#include "menu/master_menu.h"
#include "quotes/quote_screen.h"
#include "startup/startup.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"
#include "tests/screens/quote_world.h"
#include "tests/screens/screen_waits.h"
#include "tests/screens/small_data.h"
#include "tests/support/screen_harness.h"
#include "trade/trade_program.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWrongDisk = "Wrong disk in drive, or missing file.";
constexpr std::string_view kInsertB =
    "Insert the correct DATA diskette in drive B and close the door or latch.";
constexpr std::string_view kContinueOrCancel = "Press Enter to continue, or Esc to cancel.";

// A program whose data directory is B:\DATA\ on a mapped drive. The folder
// goes (as a user removing it, or a share losing it) at the first wait whose
// screen `ready` accepts; at the prompt that follows it comes back (from a
// backup, or the share again), and the keys go on.
struct DataOnDriveB {
  explicit DataOnDriveB(ProgramId id,
                        std::string setup_record = setup_bytes('M', '0', "B:\\DATA\\"))
      : h(id), waits(h) {
    h.map_drive('B', h.path("B"));
    make_host_dir(h.path("B/DATA"));
    h.write_setup(setup_record);
  }
  std::string data(std::string_view name) const { return h.path("B/DATA/" + std::string(name)); }
  void write(std::string_view name, const std::string& bytes) {
    write_host_file(data(name), bytes);
  }
  std::string read(std::string_view name) const { return read_host_file_or_empty(data(name)); }

  void vanish_at(const std::function<bool(size_t)>& ready) {
    waits.then = [this, ready](size_t n) {
      if (phase == kThere && ready(n)) {
        fs::rename(h.path("B/DATA"), h.path("B/DATA.gone"));
        phase = kGone;
      } else if (phase == kGone && waits.text(n, 25, 2, 37) == kWrongDisk) {
        asked_at = n;
        fs::rename(h.path("B/DATA.gone"), h.path("B/DATA"));
        phase = kBack;
      }
    };
  }

  ScreenHarness h;
  ScreenWaits waits;
  enum { kThere, kGone, kBack } phase = kThere;
  size_t asked_at = 0;
};

// The prompt the vanished folder gave, as the user saw it.
void expect_wrong_disk_prompt(const DataOnDriveB& d) {
  ASSERT_EQ(d.phase, DataOnDriveB::kBack) << "the folder vanished and was asked for";
  EXPECT_EQ(d.waits.row(d.asked_at, 25).substr(1, kWrongDisk.size()), kWrongDisk);
  EXPECT_EQ(d.waits.text(d.asked_at, 23, 2, kInsertB.size()), kInsertB);
  EXPECT_EQ(d.waits.row(d.asked_at, 24).substr(1, kContinueOrCancel.size()), kContinueOrCancel);
}

TEST(VanishedDataFolder, TheTransactionProgramKeepsItsLotsAndSavesThemWhenTheFolderIsBack) {
  for (const bool back : {true, false}) {
    DataOnDriveB d(ProgramId::kTrade,
                   with_active_portfolio(setup_bytes('M', '0', "B:\\DATA\\"), "GROWTH"));
    d.write("CATALOG.POR", two_stock_catalog().bytes());
    d.write("GROWTH.POR", two_lot_portfolio().bytes());
    const std::string before = d.read("GROWTH.POR");
    // The folder goes once a lot has been deleted.
    d.vanish_at([&](size_t n) { return d.waits.row(n, 25).find("  1/255") != std::string::npos; });
    d.h.keys(back ? "dyx{Enter}" : "dyx{Esc}");
    const RunEnd end = d.h.run(trade::run);
    expect_wrong_disk_prompt(d);
    if (back) {
      EXPECT_EQ(end, RunEnd::kStarted);
      EXPECT_EQ(d.h.started(), "QXMAIN3");
      fixture::PortfolioFixture want = two_lot_portfolio();
      want.lots.erase(want.lots.begin());
      want.last_updated = 73088;
      std::string bytes = want.bytes();
      EXPECT_EQ(d.read("GROWTH.POR").substr(0, 128), bytes.substr(0, 128));
    } else {
      // Given up: still in the register with the lot deleted, the file as it was.
      EXPECT_EQ(end, RunEnd::kScriptEnded);
      EXPECT_EQ(d.h.text(25, 56, 24), "GROWTH   is   1/255 full");
      EXPECT_EQ(d.read("GROWTH.POR"), before);
      EXPECT_FALSE(d.h.rt.abnormal_end.has_value());
    }
  }
}

TEST(VanishedDataFolder, TheCatalogProgramSavesADeletionWhenTheFolderIsBack) {
  DataOnDriveB d(ProgramId::kCatalog, setup_bytes('A', '0', "B:\\DATA\\"));
  d.write("CATALOG.POR", two_stock_catalog().bytes());
  d.vanish_at([](size_t n) { return n == 0; });  // the register, before any key
  d.h.keys("2dy{Enter}");
  d.h.run(catalog::run);
  expect_wrong_disk_prompt(d);
  const std::string file = d.read("CATALOG.POR");
  ASSERT_GE(file.size(), 256u);
  EXPECT_EQ(file[8], 1) << "one security left";
  EXPECT_EQ(file.substr(128 + 1, 3), "IBM");
}

TEST(VanishedDataFolder, TheMasterMenuWritesTheNewPortfolioWhenTheFolderIsBack) {
  DataOnDriveB d(ProgramId::kMenu);
  d.write("DIRECTRY.POR", two_portfolio_list().bytes());
  // The folder goes while the description of the new portfolio is typed.
  d.vanish_at([&](size_t n) { return d.waits.text(n, 21, 2, 23) == "Description / comments:"; });
  d.h.keys("baNEWP{Enter}New one{Enter}{Enter}");
  d.h.run(menu::run);
  expect_wrong_disk_prompt(d);
  const std::string file = d.read("DIRECTRY.POR");
  ASSERT_GE(file.size(), 4u * 64);
  EXPECT_EQ(file[8], 3) << "three portfolios";
  EXPECT_EQ(file.substr(64, 8), "NEWP    ") << "in name order";
}

// What stands in a data or help file's place, made in `dir`.
struct OddFile {
  const char* what;
  std::function<void(const std::string& path)> make;
};
std::vector<OddFile> odd_files() {
  return {
      {"a directory", [](const std::string& p) { make_host_dir(p); }},
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      {"a link to nothing", [](const std::string& p) { fs::create_symlink(p + ".gone", p); }},
      {"a loop of links", [](const std::string& p) { fs::create_symlink(p, p); }},
  };
}

TEST(OddFiles, AHelpFileThatIsNoFileIsNotAvailable) {
  for (const OddFile& odd : odd_files()) {
    ScreenHarness h(ProgramId::kMenu);
    ScreenWaits waits(h);
    h.write_setup(setup_bytes('@'));
    odd.make(h.path("QXMAIN3.HLP"));
    h.keys("h");
    EXPECT_EQ(h.run(menu::run), RunEnd::kScriptEnded) << odd.what;
    EXPECT_EQ(h.text(25, 2, 26), "Help screen not available.") << odd.what;
    EXPECT_EQ(h.text(4, 27, 27), "MASTER MENU SCREEN - QX3.00") << odd.what << ": menu still shown";
    EXPECT_FALSE(h.rt.abnormal_end.has_value()) << odd.what;
  }
}

TEST(OddFiles, APortfolioFileThatIsNoFileIsNotFoundAndStaysAsItIs) {
  for (const OddFile& odd : odd_files()) {
    ScreenHarness h(ProgramId::kTrade);
    h.write_setup(with_active_portfolio(setup_bytes('M'), "GROWTH"));
    h.write_file("CATALOG.POR", two_stock_catalog().bytes());
    odd.make(h.path("GROWTH.POR"));
    // No new portfolio, then give up at the diskette prompt.
    h.keys("n{Esc}");
    EXPECT_EQ(h.run(trade::run), RunEnd::kStarted) << odd.what;
    EXPECT_EQ(h.started(), "QXMAIN3") << odd.what;
    EXPECT_FALSE(h.rt.abnormal_end.has_value()) << odd.what;
    struct stat st {};
    EXPECT_EQ(::lstat(h.path("GROWTH.POR").c_str(), &st), 0) << odd.what << " is still there";
    EXPECT_FALSE(S_ISREG(st.st_mode)) << odd.what;
  }
}

TEST(OddFiles, ACatalogThatIsNoFileIsMissingForTheCatalogProgram) {
  for (const OddFile& odd : odd_files()) {
    ScreenHarness h(ProgramId::kCatalog);
    ScreenWaits waits(h);
    h.write_setup(setup_bytes('A'));
    odd.make(h.path("CATALOG.POR"));
    // Not a new catalog, and no other diskette: back to the master menu.
    h.keys("n{Esc}");
    EXPECT_EQ(h.run(catalog::run), RunEnd::kStarted) << odd.what;
    EXPECT_TRUE(waits.find(25, 2, kCatalogMissing).has_value()) << odd.what;
    EXPECT_FALSE(h.rt.abnormal_end.has_value()) << odd.what;
  }
}

// The quote import offers the file name entry again, as for a name that
// leads nowhere.
TEST(OddFiles, AnImportFileThatIsNoFileCannotBeReached) {
  for (const OddFile& odd : odd_files()) {
    QuoteWorld w;
    odd.make(w.h.path("QUOTES.TXT"));
    w.run("ITC{Enter}QUOTES.TXT{Enter}{Esc}{Esc}");
    const size_t n = w.wait_with(25, 2, "Invalid disk drive / can't find sub-dir.");
    EXPECT_EQ(w.waits.text(n, 19, 2, 39), "Enter the name of the ASCII input file:") << odd.what;
    EXPECT_FALSE(w.h.rt.abnormal_end.has_value()) << odd.what;
  }
}

// A save killed between writing its temporary and the rename leaves the
// temporary behind; the program that writes the file removes it when it next
// starts. One that a save running in another session holds stays.
TEST(LeftoverTemporaries, GoAtTheStartOfTheProgramThatWritesTheFile) {
  struct Case {
    const char* program;
    ProgramId id;
    std::function<void(Runtime&)> body;
    std::vector<std::string> removed;
  };
  const std::vector<Case> cases = {
      {"QX3", ProgramId::kStartup, startup::run, {".QXSETUP3.CTL.a1B2c3"}},
      {"QXMAIN3", ProgramId::kMenu, menu::run, {".DIRECTRY.POR.a1B2c3"}},
      {"QXSECUR3", ProgramId::kCatalog, catalog::run, {".CATALOG.POR.a1B2c3"}},
      {"QXTRADE3", ProgramId::kTrade, trade::run, {".CATALOG.POR.a1B2c3", ".GROWTH.POR.a1B2c3"}},
      {"QXPRICE3", ProgramId::kQuotes, quotes::run, {".CATALOG.POR.a1B2c3"}},
  };
  const std::vector<std::string> all = {".QXSETUP3.CTL.a1B2c3", ".DIRECTRY.POR.a1B2c3",
                                        ".CATALOG.POR.a1B2c3", ".GROWTH.POR.a1B2c3"};
  for (const Case& c : cases) {
    ScreenHarness h(c.id);
    h.write_setup(with_active_portfolio(setup_bytes('M', '0', "", 232), "GROWTH"));
    h.write_file("CATALOG.POR", two_stock_catalog().bytes());
    h.write_file("GROWTH.POR", two_lot_portfolio().bytes());
    h.write_file("DIRECTRY.POR", two_portfolio_list().bytes());
    h.add_program("QXMAIN3");
    for (const std::string& t : all) h.write_file(t, "half of a killed save");
    // A save of the catalog running in another session.
    h.write_file(".CATALOG.POR.d4E5f6", "a save running now");
    const int running = ::open(h.path(".CATALOG.POR.d4E5f6").c_str(), O_RDONLY);
    ASSERT_GE(running, 0);
    ASSERT_EQ(::flock(running, LOCK_EX), 0);
    h.run(c.body);
    ::close(running);
    for (const std::string& t : all) {
      const bool gone = std::find(c.removed.begin(), c.removed.end(), t) != c.removed.end();
      EXPECT_EQ(h.exists(t), !gone) << c.program << " " << t;
    }
    EXPECT_TRUE(h.exists(".CATALOG.POR.d4E5f6")) << c.program;
  }
}

}  // namespace
}  // namespace qx::test

// Files and folders an ordinary user may not read or write. Each test runs as
// a user without root's rights, since permissions do not bind root: a file
// that may not be written is left as it is, with the write-protection
// message and prompt and the data kept for a retry; one that may not be read
// counts as access denied where the setup file is concerned, as the wrong
// diskette where the catalog is looked for, and as no help at all.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "menu/master_menu.h"
#include "startup/startup.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"
#include "tests/screens/menu_test_support.h"
#include "tests/screens/screen_waits.h"
#include "tests/screens/small_data.h"
#include "tests/support/screen_harness.h"
#include "tests/support/unprivileged.h"
#include "trade/trade_program.h"
#include "catalog/register_screen.h"

namespace qx::test {
namespace {

constexpr std::string_view kSystemDrive =
    "Insert the correct diskette in the system drive and close the door or latch.";
constexpr std::string_view kContinueOrCancel = "Press Enter to continue, or Esc to cancel.";

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

void chmod_or_fail(const std::string& path, mode_t mode) {
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

int width(std::string_view text) { return static_cast<int>(text.size()); }

// The write-protection message and the data diskette prompt under it.
void expect_write_protected(const ScreenWaits& waits, std::string_view message) {
  const std::optional<size_t> n = waits.find(25, 2, message);
  ASSERT_TRUE(n.has_value()) << "no \"" << message << "\"";
  const size_t at = *n;
  EXPECT_EQ(waits.text(at, 23, 2, width(kSystemDrive)), kSystemDrive);
  EXPECT_EQ(waits.text(at, 24, 2, width(kContinueOrCancel)), kContinueOrCancel);
}

// The transaction program deletes a lot and leaves while the portfolio file,
// or the folder it is in, may not be written. Enter after the user gave the
// right back saves; Esc keeps the lots in the register.
TEST(Permissions, AnUnwritablePortfolioIsLeftAsItIsAndTheLotsWaitForTheRetry) {
  struct Case {
    const char* what;
    bool folder;  // the folder rather than the file
    bool given_back;
  };
  for (const Case c : {Case{"file, then writable", false, true}, Case{"file, Esc", false, false},
                       Case{"folder, then writable", true, true}}) {
    const auto as_user = [&] {
      ScreenHarness h(ProgramId::kTrade);
      ScreenWaits waits(h);
      h.write_setup(with_active_portfolio(setup_bytes('M'), "GROWTH"));
      h.write_file("CATALOG.POR", two_stock_catalog().bytes());
      h.write_file("GROWTH.POR", two_lot_portfolio().bytes());
      const std::string before = h.read_file("GROWTH.POR");
      const std::string locked = c.folder ? h.dir() : h.path("GROWTH.POR");
      const mode_t old_mode = mode_of(locked);
      // The catalog is stamped at the start; then the lock comes on.
      bool protected_seen = false;
      waits.then = [&](size_t n) {
        if (n == 0) chmod_or_fail(locked, c.folder ? 0555 : 0444);
        if (!protected_seen && waits.text(n, 25, 2, 8) == "Disk wri") {
          protected_seen = true;
          EXPECT_EQ(h.read_file("GROWTH.POR"), before) << c.what;
          if (c.given_back) chmod_or_fail(locked, old_mode);
        }
      };
      h.keys(c.given_back ? "dyx{Enter}" : "dyx{Esc}");
      const RunEnd end = h.run(trade::run);
      expect_write_protected(waits, "Disk write protected-don't use original!");
      EXPECT_FALSE(h.rt.abnormal_end.has_value()) << c.what;
      if (c.given_back) {
        EXPECT_EQ(end, RunEnd::kStarted) << c.what;
        EXPECT_EQ(h.read_file("GROWTH.POR").at(8), 1) << c.what << ": one lot saved";
      } else {
        EXPECT_EQ(h.text(25, 56, 24), "GROWTH   is   1/255 full") << c.what;
        EXPECT_EQ(h.read_file("GROWTH.POR"), before) << c.what;
        EXPECT_EQ(mode_of(h.path("GROWTH.POR")), 0444u) << c.what;
      }
    };
    EXPECT_TRUE(as_unprivileged_user(as_user)) << c.what;
  }
}

// The start-up writes of the catalog program and the master menu (the
// catalog stamp, the list's disk identity) meet a read-only file.
TEST(Permissions, AReadOnlyCatalogOrListIsNotStampedAndNotReplaced) {
  const auto catalog_program = [] {
    ScreenHarness h(ProgramId::kCatalog);
    ScreenWaits waits(h);
    h.write_setup(setup_bytes('A'));
    h.write_file("CATALOG.POR", two_stock_catalog().bytes());
    chmod_or_fail(h.path("CATALOG.POR"), 0444);
    h.keys("{Esc}");
    EXPECT_EQ(h.run(catalog::run), RunEnd::kStarted);
    expect_write_protected(waits, "Disk write protected-don't use original!");
    EXPECT_EQ(h.read_file("CATALOG.POR"), two_stock_catalog().bytes());
    EXPECT_EQ(h.started(), "QXMAIN3");
  };
  EXPECT_TRUE(as_unprivileged_user(catalog_program));
  const auto master_menu = [] {
    MenuProgram m;
    const fixture::PortfolioListFixture list = list_of({"GROWTH"});
    m.write_list(list);
    chmod_or_fail(m.h.path("DIRECTRY.POR"), 0444);
    m.run("b{Esc}");
    expect_write_protected(m.waits, "Disk write-protected-don't use original!");
    EXPECT_EQ(m.list_file(), list.bytes());
  };
  EXPECT_TRUE(as_unprivileged_user(master_menu));
}

// Deleting a portfolio whose file is read-only: the file stays; Esc drops
// the list entry alone, as when the drive is not ready.
TEST(Permissions, AReadOnlyPortfolioFileIsNotDeleted) {
  const auto deleting = [] {
    MenuProgram m;
    m.write_list(list_of({"A", "B"}));
    m.h.write_file("B.POR", "lots");
    chmod_or_fail(m.h.path("B.POR"), 0444);
    m.run("b{Down}day{Esc}");
    expect_write_protected(m.waits, "Disk write-protected-don't use original!");
    EXPECT_EQ(m.h.read_file("B.POR"), "lots");
    EXPECT_EQ(m.h.text(24, 70, 10), " 1/31 full");
  };
  EXPECT_TRUE(as_unprivileged_user(deleting));
}

// A setup file that may not be read: every program starts the startup
// program, which keeps the file as QXSETUP3.BAK and makes a new one.
TEST(Permissions, AnUnreadableSetupFileIsAccessDeniedAndKeptAsTheBackup) {
  const auto setup_file = [] {
    ScreenHarness h(ProgramId::kMenu);
    ScreenWaits waits(h);
    const std::string mine = setup_bytes('@', '5', "B:\\DATA\\");
    h.write_setup(mine);
    chmod_or_fail(h.path("QXSETUP3.CTL"), 0);
    EXPECT_EQ(h.run(menu::run), RunEnd::kStarted);
    EXPECT_EQ(h.started(), "QX3");
    EXPECT_FALSE(h.rt.abnormal_end.has_value());

    ScreenHarness qx3(ProgramId::kStartup);
    qx3.write_setup(mine);
    chmod_or_fail(qx3.path("QXSETUP3.CTL"), 0);
    EXPECT_EQ(qx3.run(startup::run), RunEnd::kStarted);
    EXPECT_EQ(qx3.started(), "QXMAIN3");
    EXPECT_EQ(mode_of(qx3.path("QXSETUP3.BAK")), 0u) << "kept as it was";
    chmod_or_fail(qx3.path("QXSETUP3.BAK"), 0600);
    EXPECT_EQ(qx3.read_file("QXSETUP3.BAK"), mine);
    const std::string fresh = qx3.read_file("QXSETUP3.CTL");
    ASSERT_EQ(fresh.size(), 128u);
    EXPECT_EQ(fresh.substr(0, 4), "QXS3");
    EXPECT_EQ(fresh[14], 'I');
  };
  EXPECT_TRUE(as_unprivileged_user(setup_file));
}

// The first run after the startup program looks for the catalog; one that
// may not be read asks for the right diskette. A help file that may not be
// read is no help.
TEST(Permissions, AnUnreadableCatalogAtTheFirstRunAndAnUnreadableHelpFile) {
  const auto first_run = [] {
    MenuProgram m("", 'I');
    m.h.write_file("CATALOG.POR", two_stock_catalog().bytes());
    chmod_or_fail(m.h.path("CATALOG.POR"), 0);
    EXPECT_EQ(m.run("{Esc}"), RunEnd::kScriptEnded);
    const std::optional<size_t> n = m.waits.find(25, 2, "Wrong disk in drive, or missing file.");
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(m.waits.text(*n, 23, 1, width(kSystemDrive) + 1), " " + std::string(kSystemDrive));
    EXPECT_EQ(m.waits.text(*n, 24, 2, width(kContinueOrCancel)), kContinueOrCancel);
    EXPECT_EQ(m.h.text(4, 27, 27), "MASTER MENU SCREEN - QX3.00") << "Esc: on to the menu";
    EXPECT_FALSE(m.h.rt.abnormal_end.has_value());
  };
  EXPECT_TRUE(as_unprivileged_user(first_run));
  const auto help = [] {
    MenuProgram m;
    m.h.write_file("QXMAIN3.HLP", "Help\r\n");
    chmod_or_fail(m.h.path("QXMAIN3.HLP"), 0);
    EXPECT_EQ(m.run("h"), RunEnd::kScriptEnded);
    EXPECT_EQ(m.h.text(25, 2, 26), "Help screen not available.");
    EXPECT_EQ(m.h.text(4, 27, 27), "MASTER MENU SCREEN - QX3.00");
  };
  EXPECT_TRUE(as_unprivileged_user(help));
}

}  // namespace
}  // namespace qx::test

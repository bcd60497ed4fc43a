// The catalog program's start-up, its hand-overs to the master menu and the
// transaction program, and help.
#include <gtest/gtest.h>

#include "tests/screens/catalog_screen.h"

namespace qx {
namespace {

using fixture::CatalogFixture;
using fixture::le16;
using test::CatalogRun;
using test::RowBuilder;
using test::kCatalogToday;
using test::sample_catalog;
using test::setup_bytes;
using test::setup_with_portfolio;

const std::string kQuestion = "Are you starting a new catalog file (Y=Yes, N=No)?";
// The tests read this as 37 characters from column 2 of row 25, so a change of wording has to
// change that length as well.
const std::string kWrongDisk = "Wrong disk in drive, or missing file.";

// The setup record a test starts with: a stamp copy that must be replaced
// and bytes beyond the catalog program's 64 that must stay.
std::string setup_with_stamp_copy(std::string_view portfolio = "GROWTH") {
  std::string s = setup_with_portfolio(portfolio);
  // Offsets 30 and 31 hold the stamp copy, low byte first. 1234 is neither the 0 written on the
  // way to the menu nor the 777 of sample_catalog, so a copy left untouched shows up in
  // expect_handover.
  s.replace(30, 2, le16(1234));
  // Offsets 64 to 71 follow directly on the active portfolio at offsets 56 to 63, so a write that
  // runs even one byte past the program's own part destroys this text.
  s.replace(64, 8, "TAGGED1 ");
  return s;
}

// Letter and stamp copy of the setup file; the rest must be as before.
void expect_handover(const CatalogRun& c, const std::string& before, char letter, int stamp) {
  const std::string after = c.setup();
  // The size is asserted first because operator[] and int_at index without a bounds check. A
  // failure returns from this helper only; the calling test goes on.
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after[14], letter);
  EXPECT_EQ(c.int_at(after, 30), stamp);
  // The wanted record is built from the old one with just the letter and the stamp patched, so the
  // comparison also proves that the other bytes stayed as they were.
  std::string want = before;
  want[14] = letter;
  want.replace(30, 2, le16(stamp));
  EXPECT_EQ(after, want);
}

TEST(CatalogStartup, NoCatalogOffersANewOneAndYesCreatesIt) {
  CatalogRun c;
  std::string created;
  // Waits count from 0: the question is wait 0 and the empty register after "y" is wait 1. The
  // file has to be captured there, because the "x" that follows rewrites its header before run
  // returns.
  c.waits.then = [&](size_t n) {
    if (n == 1) created = c.file();
  };
  EXPECT_EQ(c.run("yx"), RunEnd::kStarted);

  EXPECT_EQ(c.text(0, 25, 2, 40), "File CATALOG.POR missing from data disk.");
  EXPECT_EQ(c.text(0, 22, 2, static_cast<int>(kQuestion.size())), kQuestion);
  EXPECT_EQ(c.text(0, 2, 3, 28), "SECURITIES REGISTER - QX3.00") << "titles before the question";

  // The new file carries a capacity of 127 with 127 blank records, while the screen already counts
  // against the limit of 255. Only the header written on leaving brings the two together.
  CatalogFixture want;
  want.capacity = 127;
  want.last_updated = kCatalogToday;
  want.window_first = want.selected = 1;
  want.blank_records = 127;
  EXPECT_EQ(created, want.bytes());
  EXPECT_EQ(c.text(1, 2, 54, 25), "LAST UPDATED ON MAR-29-93");
  EXPECT_EQ(c.text(1, 24, 67, 13), "   0/255 full");
  EXPECT_EQ(c.text(1, 22, 1, 5), " A=AD") << "the legend replaced the question";

  // Leaving writes the limit in use as the capacity.
  want.capacity = 255;
  EXPECT_EQ(c.file(), want.bytes());
  EXPECT_EQ(c.h.started(), "QXMAIN3");
}

TEST(CatalogStartup, NoAsksForTheDisketteAndTriesAgain) {
  CatalogRun c;
  // Wait 0 is the question and wait 1 the diskette prompt. The catalog is written while that
  // prompt waits, so the Enter that answers it finds the file and wait 2 shows the register.
  c.waits.then = [&](size_t n) {
    if (n == 1) c.catalog(sample_catalog());  // the right diskette goes in
  };
  c.run("n{Enter}");
  EXPECT_EQ(c.text(1, 25, 2, 37), kWrongDisk);
  EXPECT_EQ(c.text(1, 23, 2, 76),
            "Insert the correct diskette in the system drive and close the door or latch.");
  EXPECT_EQ(c.text(2, 7, 3, 3), "IBM");
  EXPECT_EQ(c.h.started(), "");
}

TEST(CatalogStartup, GivingUpReturnsToTheMenuWithS) {
  CatalogFixture defective = sample_catalog();
  defective.signature = "XAT3";
  CatalogFixture too_many = sample_catalog();
  // The fixture holds five entries, so a capacity of 4 is exceeded by one.
  too_many.capacity = 4;
  struct Case {
    const char* what;
    std::optional<CatalogFixture> catalog;
    const char* keys;
    const char* message;
  };
  const Case cases[] = {
      {"Esc at the question", std::nullopt, "{Esc}", "File CATALOG.POR missing from data disk."},
      {"Esc at the diskette prompt", std::nullopt, "n{Esc}", kWrongDisk.c_str()},
      {"bad signature", defective, "{Enter}", "Catalog is defective or is too big!"},
      {"count above capacity", too_many, "{Esc}", "Catalog is defective or is too big!"},
  };
  for (const Case& k : cases) {
    const std::string before = setup_with_stamp_copy();
    CatalogRun c(before);
    if (k.catalog) c.catalog(*k.catalog);
    EXPECT_EQ(c.run(k.keys), RunEnd::kStarted) << k.what;
    EXPECT_EQ(c.h.started(), "QXMAIN3") << k.what;
    // A case may pass several messages on its way, and the last one counts. messages() cuts at 40
    // characters, which is exactly the length of the missing-file text.
    EXPECT_EQ(c.messages().back(), k.message) << k.what;
    expect_handover(c, before, 'S', 0);
    if (k.catalog) {
      EXPECT_EQ(c.text(0, 24, 2, 48), "Press Esc or Enter to return to the Master Menu.") << k.what;
      EXPECT_EQ(c.file(), k.catalog->bytes()) << k.what << ": never written";
    } else {
      EXPECT_FALSE(c.h.exists(test::kCatalogFile)) << k.what;
    }
  }
}

TEST(CatalogStartup, DataOnDriveAOrBGetsTheDisketteWarningWithoutABeep) {
  for (const char* dir : {"B:\\DATA\\", "\\DATA\\"}) {
    CatalogRun c(setup_bytes('A', '0', dir, 128));
    test::make_host_dir(c.h.path("B/DATA"));
    test::make_host_dir(c.h.path("DATA"));
    c.h.map_drive('B', c.h.path("B"));
    // The catalog is written into just one of the two directories, so IBM on the screen also shows
    // that the program followed the path of its setup record.
    const std::string where = std::string(dir).starts_with("B:") ? "B/DATA/CATALOG.POR"
                                                                : "DATA/CATALOG.POR";
    test::write_host_file(c.h.path(where), sample_catalog().bytes());
    c.run("");
    ASSERT_EQ(c.waits.count(), 1u) << dir;
    EXPECT_EQ(c.text(0, 7, 3, 3), "IBM") << dir;
    if (std::string(dir).starts_with("B:")) {
      EXPECT_EQ(c.text(0, 25, 1, 41), " WARNING-DON'T SWITCH DATA DISKETTES NOW ");
      // fg adds 16 for the blink bit, so 31 is color 15 blinking.
      EXPECT_EQ(c.fg(0, 25, 2), 31) << "error color";
      EXPECT_EQ(c.h.terminal.beeps(), 0);
    } else {
      EXPECT_EQ(c.text(0, 25, 1, 41), std::string(41, ' '));
    }
  }
}

TEST(CatalogExit, XOrEscSavesTheHeaderAndReturnsToTheMenu) {
  for (const char* key : {"x", "X", "{Esc}"}) {
    const std::string before = setup_with_stamp_copy();
    CatalogRun c(before);
    const CatalogFixture f = sample_catalog();
    c.catalog(f);
    // The "2" moves the bar one entry down before leaving, from IBM, entry 2, to XON, entry 3.
    // That gives the saved header a position differing from the one the register opens with.
    EXPECT_EQ(c.run(std::string("2") + key), RunEnd::kStarted) << key;
    EXPECT_EQ(c.h.started(), "QXMAIN3") << key;
    expect_handover(c, before, 'M', 0);
    EXPECT_EQ(c.h.text(22, 2, 38), "One moment please, loading program ...");

    // Only the stamp and the window position changed; nothing was edited,
    // so the date stays and the entries were not rewritten.
    const std::string header = c.record(1);
    // The program picks the new stamp itself, so the test can only rule out 0 and the old 777. It
    // then copies the value into the wanted catalog, which lets the whole file be compared.
    const int16_t stamp = c.int_at(header, 22);
    EXPECT_NE(stamp, 0);
    EXPECT_NE(stamp, 777);
    CatalogFixture want = f;
    want.stamp = stamp;
    want.window_first = 2;
    want.selected = 3;
    EXPECT_EQ(c.file(), want.bytes()) << key;
  }
}

TEST(CatalogBuy, HandsTheSelectedSecurityAndTheStampToTheTransactionProgram) {
  const std::string before = setup_with_stamp_copy();
  CatalogRun c(before);
  c.catalog(sample_catalog());
  EXPECT_EQ(c.run("2b"), RunEnd::kStarted);
  EXPECT_EQ(c.h.started(), "QXTRADE3");
  const std::string header = c.record(1);
  EXPECT_EQ(c.int_at(header, 16), 3) << "XON is the buy request";
  EXPECT_EQ(c.int_at(header, 14), 2);
  // The setup record must carry the same stamp as the catalog header here, whereas the exits to
  // the menu leave 0 in its place.
  expect_handover(c, before, 'B', c.int_at(header, 22));
}

TEST(CatalogBuy, NeedsAnActivePortfolio) {
  CatalogRun c(setup_with_stamp_copy(""));
  c.catalog(sample_catalog());
  c.run("b");
  // The whole list is compared, so the register's first wait must have shown no message and the
  // refusal must appear just once.
  EXPECT_EQ(c.messages(), std::vector<std::string>{"No active portfolio has been specified."});
  EXPECT_EQ(c.bar(1, 7), std::make_pair(19, 40)) << "the bar stays";
  EXPECT_EQ(c.h.started(), "");
}

TEST(CatalogExit, AFailedSaveKeepsTheUserInTheRegister) {
  CatalogRun c;
  c.catalog(sample_catalog());
  std::string ours;
  // Wait 0 is the register, wait 1 the diskette prompt after "x", wait 2 the warning after Esc and
  // wait 3 the register again after "N". The second "x" then saves to the restored file.
  c.waits.then = [&](size_t n) {
    if (n == 0) {
      // Start-up has already replaced the stamp in this file. A new sample_catalog() would bring
      // back 777 and count as another diskette, so the bytes on disk are kept for wait 2.
      ours = c.file();
      CatalogFixture other = sample_catalog();
      other.stamp = 4321;  // another data diskette
      c.catalog(other);
    }
    if (n == 2) test::write_host_file(c.h.path(test::kCatalogFile), ours);
  };
  // Esc at the diskette prompt: the warning, and No stays.
  EXPECT_EQ(c.run("x{Esc}Nx"), RunEnd::kStarted);
  EXPECT_EQ(c.text(1, 25, 2, 37), kWrongDisk);
  EXPECT_EQ(c.row(2, 21), RowBuilder{}
                              .at(1, " *** WARNING ***  The changes to the catalog will be lost!")
                              .row);
  EXPECT_EQ(c.fg(2, 21, 5), 15) << "the warning in the error color without blink";
  EXPECT_EQ(c.text(2, 22, 1, 62), " Do you still want to leave without saving them (Y=Yes, N=No)?");
  EXPECT_EQ(c.text(3, 24, 1, 45), " Press appropriate key for required function:");
  EXPECT_EQ(c.bar(3, 7), std::make_pair(19, 40));
  EXPECT_EQ(c.h.started(), "QXMAIN3") << "the second exit found the right diskette";
}

// The catalog in the data directory is another one for good: the user
// leaves without the changes, and that catalog stays as it is.
TEST(CatalogExit, AnotherCatalogCanBeLeftWithoutSaving) {
  CatalogRun c;
  c.catalog(sample_catalog());
  CatalogFixture other = sample_catalog();
  other.stamp = 4321;
  c.waits.then = [&](size_t n) {
    if (n == 0) c.catalog(other);
  };
  // X: the save finds the other catalog; Enter at the prompt tries again in
  // vain; Esc, then Yes.
  EXPECT_EQ(c.run("x{Enter}{Esc}Y"), RunEnd::kStarted);
  // One message belongs to the first failed save and one to the retry on Enter. The question that
  // follows Esc leaves row 25 empty, so it adds none.
  EXPECT_EQ(c.messages(), (std::vector<std::string>{kWrongDisk, kWrongDisk}));
  EXPECT_EQ(c.file(), other.bytes());
  EXPECT_EQ(c.h.started(), "QXMAIN3");
  // Leaving without saving still hands over "M", as a normal exit does; "S" belongs to a start-up
  // that was given up.
  EXPECT_EQ(c.setup()[14], 'M');
}

TEST(CatalogHelp, ShowsTheHelpFileAndRepaintsTheRegister) {
  CatalogRun c;
  c.catalog(sample_catalog());
  c.h.write_file("QXSECUR3.HLP",
                 test::read_host_file_or_empty(std::string(QX_SOURCE_DIR) + "/help/QXSECUR3.HLP"));
  // The "h" opens the help as wait 1 and Esc returns to the register as wait 2, which is then
  // checked for leftovers.
  c.run("h{Esc}");
  EXPECT_EQ(c.text(1, 1, 1, 43), "                 SECURITIES REGISTER - HELP");
  EXPECT_EQ(c.text(1, 24, 1, 11), "Press Enter");
  EXPECT_EQ(c.row(2, 2).substr(2, 28), "SECURITIES REGISTER - QX3.00");
  EXPECT_EQ(c.text(2, 7, 3, 3), "IBM");
  EXPECT_EQ(c.text(2, 3, 3, 10), std::string(10, ' ')) << "no help text left";
  EXPECT_EQ(c.bar(2, 7), std::make_pair(19, 40));
  EXPECT_EQ(c.text(2, 24, 1, 45), " Press appropriate key for required function:");
}

TEST(CatalogHelp, AMissingHelpFileLeavesTheRegister) {
  CatalogRun c;
  c.catalog(sample_catalog());
  c.run("h");
  EXPECT_EQ(c.text(1, 25, 2, 26), "Help screen not available.");
  EXPECT_EQ(c.text(1, 19, 1, 5), " The ");
  EXPECT_EQ(c.bar(1, 7), std::make_pair(19, 40));
}

}  // namespace
}  // namespace qx

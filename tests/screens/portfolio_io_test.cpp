/*
 * Checks reading, creating and saving portfolio files against byte images built by fixtures. A
 * typical test writes an image to the harness's files, reads it into a `Portfolio` joined to a
 * small catalog, changes that in memory, saves it, and compares the whole file with the bytes
 * expected. Scripted keys answer the error prompts, and a log of the waits shows which messages
 * appeared. Faults are planned by the number of the file call, so those tests depend on the order
 * in which the code opens, reads, writes and closes.
 */
#include "common/portfolio_io.h"

#include <gtest/gtest.h>

#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/portfolio_fixture.h"
#include "tests/screens/wait_log.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using fixture::LotFixture;
using fixture::PortfolioFixture;
using test::ScreenHarness;
using test::WaitLog;

// A float like the stored date; whole numbers of this size are exact in a float, so equality
// checks hold.
constexpr float kToday = 93088;
const std::string kFile = "GROWTH.POR";

// Four lots chosen for the join: the first has a symbol that fills all seven places, the second
// and third share a symbol with the third one sold, and the fourth is not in the sample catalog.
// `word20` is negative to show that the header words are read as signed.
PortfolioFixture sample_portfolio() {
  PortfolioFixture f;
  f.last_updated = 93001;
  f.top = 1;
  f.selected = 2;
  f.word18 = 1234;
  f.word20 = -5;
  f.lots = {{.type = 'D', .symbol = "T912345", .units = 10000, .bought = 92100, .cost = 9750},
            {.type = 'H', .symbol = "IBM", .units = 50, .bought = 92015, .cost = 5012.5},
            {.type = 'H',
             .symbol = "IBM",
             .units = 25,
             .bought = 92200,
             .cost = 2400,
             .sold_units = 25,
             .sold = 93010,
             .proceeds = 2600.25},
            {.type = 'H', .symbol = "ZZZ", .units = 1, .bought = 92300, .cost = 10}};
  f.filler = '\x5A';  // old bytes after the lots
  return f;
}

// Entry order matters, because the tests expect index 1 for T912345 and 2 for IBM.
Catalog sample_catalog() {
  Catalog c;
  fixture::CatalogFixture f;
  for (const fixture::CatalogEntryFixture& e :
       {fixture::CatalogEntryFixture{.type = 'D', .symbol = "T912345"},
        fixture::CatalogEntryFixture{.type = 'H', .symbol = "IBM", .factor = 2, .price = 100}})
    c.append(CatalogEntry(Record(f.entry(e), kCatalogRecordLength)));
  return c;
}

// `h` must be declared before `log`, which is constructed from it. GoogleTest builds a new fixture
// for each test, so files, keys and lots do not carry over.
struct PortfolioScreen : ::testing::Test {
  ScreenHarness h{ProgramId::kTrade};
  WaitLog log{h};
  Catalog catalog = sample_catalog();
  Portfolio p;
  void SetUp() override { h.rt.setup().assign(test::setup_bytes()); }
  std::string file() const { return h.read_file(kFile); }
};

TEST_F(PortfolioScreen, ReadsTheLotsAndJoinsThemToTheCatalog) {
  h.write_file(kFile, sample_portfolio().bytes());
  ASSERT_EQ(read_portfolio(h.rt, kFile, catalog, p), PortfolioRead::kOk);
  EXPECT_EQ(h.text(22, 2, 45), kReadingPortfolio);
  ASSERT_EQ(p.count(), 4);
  EXPECT_EQ(p.lot(1).catalog_index, 1);
  EXPECT_EQ(p.lot(2).catalog_index, 2);
  EXPECT_EQ(p.lot(3).catalog_index, 2);
  // Index 0 marks a lot without a catalog entry; the lot is still kept.
  EXPECT_EQ(p.lot(4).catalog_index, 0);
  // The stored 50 units times IBM's factor of 2 show as 100.
  EXPECT_EQ(shown_quantity(p.lot(2).base_units(), lot_factor(p.lot(2), catalog)), 100.0);
  EXPECT_EQ(p.lot(3).proceeds(), 2600.25);
  EXPECT_EQ(p.last_updated, 93001.0f);
  EXPECT_EQ(p.top, 1);
  EXPECT_EQ(p.selected, 2);
  EXPECT_EQ(p.word18, 1234);
  EXPECT_EQ(p.word20, -5);
  EXPECT_EQ(p.capacity, 255);
}

TEST_F(PortfolioScreen, AControlCodeInTheEighthKeyByteReadsAsASpace) {
  PortfolioFixture f = sample_portfolio();
  std::string bytes = f.bytes();
  // Records are 64 bytes and the header is the first, so lot n starts at 64 * n. Its key is the
  // type letter followed by seven symbol places.
  bytes[64 * 2 + 7] = '\0';  // lot 2: "HIBM   " with a NUL at offset 7
  h.write_file(kFile, bytes);
  ASSERT_EQ(read_portfolio(h.rt, kFile, catalog, p), PortfolioRead::kOk);
  EXPECT_EQ(p.lot(2).key(), "HIBM    ");
  EXPECT_EQ(p.lot(2).catalog_index, 2);
}

TEST_F(PortfolioScreen, SavedWindowPositionOutsideTheListBecomesOne) {
  struct Case {
    int top, selected, want_top, want_selected;
  } cases[] = {{1, 0, 1, 1}, {1, 5, 1, 1}, {1, 3, 1, 3}, {2, 4, 2, 4}, {3, 2, 1, 1}};
  for (const Case& c : cases) {
    PortfolioFixture f = sample_portfolio();
    f.top = c.top;
    f.selected = c.selected;
    h.write_file(kFile, f.bytes());
    ASSERT_EQ(read_portfolio(h.rt, kFile, catalog, p), PortfolioRead::kOk);
    EXPECT_EQ(p.top, c.want_top) << c.top << "/" << c.selected;
    EXPECT_EQ(p.selected, c.want_selected) << c.top << "/" << c.selected;
  }
  // Eleven or more lines below the top is outside the 11-line window.
  PortfolioFixture f = sample_portfolio();
  // Fourteen lots keep selection 13 within the count, so only the window rule can reject it: from
  // top 2 the eleven lines show lots 2 to 12.
  f.lots.resize(14, f.lots[3]);
  f.top = 2;
  f.selected = 13;
  h.write_file(kFile, f.bytes());
  ASSERT_EQ(read_portfolio(h.rt, kFile, catalog, p), PortfolioRead::kOk);
  EXPECT_EQ(p.top, 1);
  EXPECT_EQ(p.selected, 1);
}

TEST_F(PortfolioScreen, SmallerStoredCapacityLimitsTheRun) {
  PortfolioFixture f = sample_portfolio();
  f.capacity = 82;
  h.write_file(kFile, f.bytes());
  ASSERT_EQ(read_portfolio(h.rt, kFile, catalog, p), PortfolioRead::kOk);
  EXPECT_EQ(p.capacity, 82);
  // A copy, so the inserts do not depend on an element of the list they are changing.
  Lot extra = p.lot(4);
  while (!p.full()) p.insert(extra);
  EXPECT_EQ(p.count(), 82);
}

TEST_F(PortfolioScreen, MissingFileIsReportedAndNotCreated) {
  EXPECT_EQ(read_portfolio(h.rt, kFile, catalog, p), PortfolioRead::kMissing);
  EXPECT_EQ(h.text(25, 2, 40), kPortfolioMissing);
  EXPECT_FALSE(h.exists(kFile));
  // Nothing can be opened under such a name, and the caller gets the same result as for an absent
  // file.
  EXPECT_EQ(read_portfolio(h.rt, "", catalog, p), PortfolioRead::kMissing)
      << "an unusable name counts as missing";
}

TEST_F(PortfolioScreen, CountsTheFileCannotHoldAreRefused) {
  struct Case {
    const char* what;
    int capacity, count, records;
  } cases[] = {{"count above capacity", 82, 83, 255},
               {"capacity 0", 0, 0, 255},
               {"file shorter than its count", 255, 30, 10},
               {"count above 255", 300, 256, 300}};
  for (const Case& c : cases) {
    // A new harness for each row, so that a message or file from the previous row cannot satisfy
    // the checks.
    ScreenHarness hh{ProgramId::kTrade};
    WaitLog ll{hh};
    PortfolioFixture f = sample_portfolio();
    f.capacity = c.capacity;
    f.count = c.count;
    f.records = c.records;
    const std::string before = f.bytes();
    hh.write_file(kFile, before);
    hh.keys("{Esc}");
    Portfolio pp;
    EXPECT_EQ(read_portfolio(hh.rt, kFile, catalog, pp), PortfolioRead::kDefective) << c.what;
    EXPECT_TRUE(ll.saw(25, 2, kPortfolioDefective)) << c.what;
    EXPECT_EQ(hh.read_file(kFile), before) << c.what;
  }
}

TEST_F(PortfolioScreen, NewFileIs16384BytesWithTheCreationDateAndWords) {
  ASSERT_TRUE(create_portfolio(h.rt, kFile, p, kToday));
  EXPECT_EQ(h.text(22, 2, 45), kWritingPortfolio);
  PortfolioFixture want;
  want.last_updated = kToday;
  // 256 records of 64 bytes: the header and room for 255 lots, even though none is in use yet.
  EXPECT_EQ(file().size(), 16384u);
  EXPECT_EQ(file(), want.bytes());
  EXPECT_FALSE(p.changed);
  // Reading the file back shows that the reader accepts a new, empty portfolio and finds the
  // starting words in it.
  ASSERT_EQ(read_portfolio(h.rt, kFile, catalog, p), PortfolioRead::kOk);
  EXPECT_EQ(p.count(), 0);
  EXPECT_EQ(p.word18, 2800);
  EXPECT_EQ(p.word20, 1000);
}

TEST_F(PortfolioScreen, CreatingOverAnExistingFileAsksForTheRightDiskette) {
  const std::string before = sample_portfolio().bytes();
  h.write_file(kFile, before);
  h.keys("{Esc}");
  // Creation must not overwrite: Esc at the prompt gives up, and the old portfolio stays whole.
  EXPECT_FALSE(create_portfolio(h.rt, kFile, p, kToday));
  EXPECT_TRUE(log.saw(25, 2, "Wrong disk in drive, or missing file."));
  EXPECT_EQ(file(), before);
}

TEST_F(PortfolioScreen, SavingUnchangedRewritesOnlyTheHeader) {
  const std::string before = sample_portfolio().bytes();
  h.write_file(kFile, before);
  ASSERT_EQ(read_portfolio(h.rt, kFile, catalog, p), PortfolioRead::kOk);
  p.lot(1).set_cost(1);  // not marked changed: lots are not rewritten
  p.top = 2;
  p.selected = 3;
  ASSERT_TRUE(write_portfolio(h.rt, kFile, p, kToday));
  EXPECT_NE(h.text(22, 2, 45), kWritingPortfolio) << "no message for an unchanged save";
  std::string want = before;
  // Bytes 14 and 15 hold the top line and 16 and 17 the selection, low byte first. All other bytes
  // must match, which also proves that the unmarked cost change stayed in memory.
  want.replace(14, 4, fixture::le16(2) + fixture::le16(3));
  EXPECT_EQ(file(), want) << "the last-updated date stays";
}

TEST_F(PortfolioScreen, SavingChangedLotsDatesTheFileAndKeepsTheRestOnDisk) {
  h.write_file(kFile, sample_portfolio().bytes());
  ASSERT_EQ(read_portfolio(h.rt, kFile, catalog, p), PortfolioRead::kOk);
  // Only the count drops, from 4 to 3; the record of the removed lot is not blanked on disk.
  p.remove(4);
  p.lot(1).set_cost(9800);
  p.changed = true;
  ASSERT_TRUE(write_portfolio(h.rt, kFile, p, kToday));
  PortfolioFixture want = sample_portfolio();
  want.last_updated = kToday;
  // This sets just the count in the header. The fixture still lays out all four lots, as the file
  // does.
  want.count = 3;
  want.lots[0].cost = 9800;
  EXPECT_EQ(file(), want.bytes()) << "the old fourth lot stays after the count";
  EXPECT_EQ(p.last_updated, kToday);
  EXPECT_FALSE(p.changed);
}

TEST_F(PortfolioScreen, DeletingTheLastLotLeavesNZeroAndTheOldBytes) {
  h.write_file(kFile, sample_portfolio().bytes());
  ASSERT_EQ(read_portfolio(h.rt, kFile, catalog, p), PortfolioRead::kOk);
  while (p.count() > 0) p.remove(1);
  // With no lots there is no line to select, and the zeros are expected in the file as they stand.
  p.top = p.selected = 0;
  p.changed = true;
  ASSERT_TRUE(write_portfolio(h.rt, kFile, p, kToday));
  PortfolioFixture want = sample_portfolio();
  want.last_updated = kToday;
  want.count = 0;
  want.top = want.selected = 0;
  EXPECT_EQ(file(), want.bytes());
}

TEST_F(PortfolioScreen, AFileThatVanishedIsAWrongDiskette) {
  h.write_file(kFile, sample_portfolio().bytes());
  ASSERT_EQ(read_portfolio(h.rt, kFile, catalog, p), PortfolioRead::kOk);
  p.changed = true;
  // The file changes between the read and the save, so the save has to check what it finds before
  // writing any lots.
  h.write_file(kFile, "");
  h.keys("{Esc}");
  EXPECT_FALSE(write_portfolio(h.rt, kFile, p, kToday));
  EXPECT_TRUE(log.saw(25, 2, "Wrong disk in drive, or missing file."));
  EXPECT_EQ(file(), "");
}

TEST_F(PortfolioScreen, FailedWritesLeaveTheFileByteIdentical) {
  struct Case {
    DosError error;
    // Calls are counted from the moment the plan is set, after the read. At 6 the header and lots
    // 1 and 2 have been written already, so the old contents must survive a save that is partly
    // done.
    int at;  // 1 open, 2 header read, 3 header write, 4 to 7 lots, 8 close
    const char* keys;
    const char* message;
    const char* prompt;
    bool written;
  } cases[] = {
      {DosError::kDiskFull, 6, "{Enter}", "Data disk is full!", "Press Esc or Enter to return",
       false},
      {DosError::kTooManyFiles, 8, "{Esc}", "Directory is full on data diskette!",
       "Press Esc or Enter to return", false},
      {DosError::kAccessDenied, 8, "{Esc}", "Disk write protected-don't use original!",
       "Press Enter to continue, or Esc to cancel.", false},
      {DosError::kDiskNotReady, 5, "{Enter}", "Disk drive not ready.",
       "Press Enter to continue, or Esc to cancel.", true},
      {DosError::kDiskNotReady, 1, "{Esc}", "Disk drive not ready.",
       "Press Enter to continue, or Esc to cancel.", false},
  };
  for (const Case& c : cases) {
    ScreenHarness hh{ProgramId::kTrade};
    WaitLog ll{hh};
    const std::string before = sample_portfolio().bytes();
    hh.write_file(kFile, before);
    Portfolio pp;
    ASSERT_EQ(read_portfolio(hh.rt, kFile, catalog, pp), PortfolioRead::kOk);
    pp.lot(2).set_cost(5000);
    pp.changed = true;
    hh.files.set_fault_plan(FaultPlan{{{c.at, c.error}}, {}});
    std::vector<std::string> at_prompt;
    // Takes the file's contents at each wait. The first copy shows the state when the user is
    // first asked, before any key is handled.
    ll.also = [&] { at_prompt.push_back(hh.read_file(kFile)); };
    hh.keys(c.keys);
    const std::string what = std::string(c.message) + " at " + std::to_string(c.at);
    EXPECT_EQ(write_portfolio(hh.rt, kFile, pp, kToday), c.written) << what;
    ASSERT_FALSE(at_prompt.empty()) << what;
    EXPECT_EQ(at_prompt.front(), before) << what;
    EXPECT_TRUE(ll.saw(25, 2, c.message)) << what;
    EXPECT_TRUE(ll.saw(24, 2, c.prompt)) << what;
    // Enter retries only where the prompt offers to continue; for a full disk it just returns. The
    // retried save must end with lot 2's new cost, eight bytes at offset 28 of its record.
    if (c.written) {
      EXPECT_EQ(hh.read_file(kFile).substr(64 * 2 + 28, 8), fixture::mbf8(5000)) << what;
    } else {
      EXPECT_EQ(hh.read_file(kFile), before) << what;
      // The mark stays set after a failure, so a later save still writes the lots.
      EXPECT_TRUE(pp.changed) << what;
    }
  }
}

TEST_F(PortfolioScreen, DriveNotReadyWhileReadingOffersARetry) {
  h.write_file(kFile, sample_portfolio().bytes());
  // While reading, call 1 is the open, 2 the header and 3 the first lot.
  h.files.set_fault_plan(FaultPlan{{{3, DosError::kDiskNotReady}}, {}});  // lot 1
  h.keys("{Enter}");
  ASSERT_EQ(read_portfolio(h.rt, kFile, catalog, p), PortfolioRead::kOk);
  EXPECT_TRUE(log.saw(25, 2, "Disk drive not ready."));
  // Still four lots: the retry must not add any lot a second time.
  EXPECT_EQ(p.count(), 4);
  // A new plan starts the count again, so this fault hits the open, and Esc gives a cancelled read
  // instead of a missing file.
  h.files.set_fault_plan(FaultPlan{{{1, DosError::kDiskNotReady}}, {}});
  h.keys("{Esc}");
  EXPECT_EQ(read_portfolio(h.rt, kFile, catalog, p), PortfolioRead::kCancelled);
}

}  // namespace
}  // namespace qx

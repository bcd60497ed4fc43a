/*
 * Checks how the CATALOG.POR file is stamped, loaded, saved and created, by comparing the exact
 * bytes on an emulated diskette with bytes built from a CatalogFixture. A test writes a file, runs
 * the start-up pass that puts a new stamp in the header, then loads the entries and perhaps saves.
 * The stamp held in the Catalog ties these steps together: load and save refuse a file whose stamp
 * differs, so stamping has to come first. Keys are queued before the call that will prompt, and
 * WaitLog keeps what the screen showed at each wait, so that messages can be checked after the
 * call has returned.
 */
#include "common/catalog_io.h"

#include <gtest/gtest.h>

#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/screens/wait_log.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using fixture::CatalogEntryFixture;
using fixture::CatalogFixture;
using test::ScreenHarness;
using test::WaitLog;

// Dates are year times 1000 plus day of the year: 31 + 28 + 29 = 88 gives 93088. Whole numbers of
// this size are exact in a float, so the tests can compare them with plain equality.
constexpr float kToday = 93088;  // MAR-29-93
const std::string kFile = "CATALOG.POR";

// Three entries followed by two blank records, after a 128-byte header: 128 + 5 * 128 = 768 bytes.
// Several tests depend on these counts and on the entry order, so a change here shifts their
// offsets and limits.
CatalogFixture sample_catalog() {
  CatalogFixture f;
  f.stamp = 1234;
  f.last_updated = 93001;
  f.window_first = 2;
  f.selected = 3;
  f.ending_date = 93080;
  f.beginning_date = 92365;
  f.entries = {
      {.type = 'D',
       .symbol = "T912345",
       .name = "TREASURY BILL",
       .maturity = 93200,
       .class_code = 1},
      {.type = 'H',
       .symbol = "IBM",
       .exchange = "NY",
       .name = "INTL BUSINESS MACH",
       .category = "COMPUTERS",
       .income = 4.75,
       .factor = 1,
       .price = 98.5,
       .begin = 90},
      {.type = 'H', .symbol = "XON", .exchange = "NY", .name = "EXXON", .price = 60.25},
  };
  f.blank_records = 2;
  return f;
}

// The harness is declared before the log because the log is built from it; members are constructed
// in declaration order.
struct CatalogScreen : ::testing::Test {
  ScreenHarness h{ProgramId::kCatalog};
  WaitLog log{h};
  Catalog cat;
  void SetUp() override { h.rt.setup().assign(test::setup_bytes('@', '0', "", 64)); }
  // Stamp and load as the catalog program does at start-up.
  void open_catalog() {
    // Stamping must precede loading, since load compares the stamp on disk with the one left in
    // cat. A failed ASSERT here returns from this helper only, not from the calling test.
    ASSERT_EQ(stamp_catalog(h.rt, cat), CatalogResult::kOk);
    ASSERT_EQ(load_catalog(h.rt, cat), CatalogResult::kOk);
  }
  // Reads the file anew on each call, so a test that needs the earlier bytes must keep a copy
  // before it saves.
  std::string file() const { return h.read_file(kFile); }
};

TEST_F(CatalogScreen, StampPassChangesOnlyTheStamp) {
  const std::string before = sample_catalog().bytes();
  h.write_file(kFile, before);
  ASSERT_EQ(stamp_catalog(h.rt, cat), CatalogResult::kOk);
  EXPECT_EQ(cat.header_count, 3);
  EXPECT_EQ(cat.count(), 0) << "the start-up pass reads no entries";
  EXPECT_NE(cat.stamp, 0);
  EXPECT_NE(cat.stamp, 1234);
  std::string want = before;
  // The stamp is the two little-endian bytes at offset 22; every other byte must match the file as
  // it was.
  want.replace(22, 2, fixture::le16(cat.stamp));
  EXPECT_EQ(file(), want);
}

TEST_F(CatalogScreen, LoadPassReadsTheEntriesAndHeaderValues) {
  h.write_file(kFile, sample_catalog().bytes());
  open_catalog();
  EXPECT_EQ(h.text(22, 2, 42), kReadingCatalog);
  ASSERT_EQ(cat.count(), 3);
  // A key is the type letter plus the symbol padded with blanks to seven characters: H, IBM and
  // four blanks make eight. Entry numbers start at 1, while the fixture's vector starts at 0.
  EXPECT_EQ(cat.key(1), "DT912345");
  EXPECT_EQ(cat.key(2), "HIBM    ");
  EXPECT_EQ(cat.entry(2).income_rate(cat.version), 4.75f);
  EXPECT_EQ(cat.entry(3).ending_price(), 60.25f);
  EXPECT_EQ(cat.last_updated, 93001.0f);
  EXPECT_EQ(cat.ending_report_date, 93080.0f);
  EXPECT_EQ(cat.beginning_quote_date, 92365.0f);
  EXPECT_EQ(cat.window_first, 2);
  EXPECT_EQ(cat.selected, 3);
  EXPECT_FALSE(cat.changed);
}

TEST_F(CatalogScreen, EmptyCatalogLoadsWithoutEntries) {
  CatalogFixture f;
  // With no entries there is nothing to select, so the stored positions 4 and 5 must both load as
  // 0.
  f.window_first = 4;
  f.selected = 5;
  h.write_file(kFile, f.bytes());
  open_catalog();
  EXPECT_EQ(cat.count(), 0);
  EXPECT_EQ(cat.window_first, 0);
  EXPECT_EQ(cat.selected, 0);
}

TEST_F(CatalogScreen, Cat2CatalogIsConvertedAndSavedAsCat3) {
  CatalogFixture f = sample_catalog();
  f.signature = "CAT2";
  f.entries[0].symbol = "T91234";
  f.entries[0].exchange = "N";  // a treasury's exchange: blanked, never a symbol character
  // The older format keeps income as a whole number of 400ths: 100 / 400 = 0.25.
  f.entries[1].income_x400 = 100;
  f.blank_records = 0;
  h.write_file(kFile, f.bytes());
  open_catalog();
  EXPECT_EQ(cat.key(1), "DT91234 ");
  EXPECT_EQ(cat.version, CatalogVersion::kCat3);
  // Conversion marks the catalog as changed, which makes the next save write the converted entries
  // and not just the header.
  EXPECT_TRUE(cat.changed);
  EXPECT_EQ(cat.entry(2).income_rate(cat.version), 0.25f);
  ASSERT_EQ(save_catalog(h.rt, cat, kToday), CatalogResult::kOk);

  CatalogFixture want = sample_catalog();
  want.entries[0].symbol = "T91234";  // the 6-character symbol, now with a blank 7th
  want.entries[1].income = 0.25;
  want.stamp = cat.stamp;
  want.last_updated = kToday;
  want.blank_records = 0;
  EXPECT_EQ(file(), want.bytes());
  EXPECT_FALSE(cat.changed);
  EXPECT_EQ(cat.last_updated, kToday);
}

TEST_F(CatalogScreen, MissingCatalogIsReportedAndNothingIsCreated) {
  EXPECT_EQ(stamp_catalog(h.rt, cat), CatalogResult::kMissing);
  EXPECT_EQ(h.text(25, 2, 40), kCatalogMissing);
  EXPECT_FALSE(h.exists(kFile));
  // A file of zero length counts as missing, not as defective.
  h.write_file(kFile, "");
  EXPECT_EQ(stamp_catalog(h.rt, cat), CatalogResult::kMissing);
}

TEST_F(CatalogScreen, OtherProgramsAskForTheDisketteWhenTheCatalogIsMissing) {
  // Esc at the diskette prompt gives up, and the result is kCancelled instead of kMissing.
  h.keys("{Esc}");
  CatalogReadOptions opt;
  opt.ask_for_diskette = true;
  opt.missing = "Wrong disk in drive, or missing file.";
  EXPECT_EQ(stamp_catalog(h.rt, cat, opt), CatalogResult::kCancelled);
  EXPECT_TRUE(log.saw(25, 2, "Wrong disk in drive, or missing file."));
  EXPECT_TRUE(log.saw(23, 2, "Insert the correct diskette in the system drive"));
}

TEST_F(CatalogScreen, DamagedHeadersAreRefusedAndNeverWritten) {
  struct Case {
    const char* what;
    CatalogFixture f;
  };
  std::vector<Case> cases;
  CatalogFixture f = sample_catalog();
  f.capacity = 0;
  cases.push_back({"capacity 0", f});
  f = sample_catalog();
  // One less than the three entries the header counts.
  f.capacity = 2;
  cases.push_back({"count above capacity", f});
  f = sample_catalog();
  f.signature = "CAT1";
  cases.push_back({"signature", f});
  f = sample_catalog();
  f.count = -3;
  cases.push_back({"negative count", f});
  f = sample_catalog();
  // The file holds five records, three entries and two blanks, so a count of 6 runs past its end.
  f.count = 6;
  cases.push_back({"file shorter than its count", f});
  f = sample_catalog();
  // Capacity is raised to 300 so that the count of 256 does not break the count-above-capacity
  // rule as well.
  f.capacity = 300;
  f.count = 256;
  cases.push_back({"count above 255", f});
  for (const Case& c : cases) {
    // Each case gets its own harness, so files, keys and screen text from one case cannot satisfy
    // the next.
    ScreenHarness hh{ProgramId::kCatalog};
    WaitLog ll{hh};
    hh.rt.setup().assign(test::setup_bytes('@', '0', "", 64));
    const std::string before = c.f.bytes();
    hh.write_file(kFile, before);
    hh.keys("{Enter}");
    Catalog cc;
    EXPECT_EQ(stamp_catalog(hh.rt, cc), CatalogResult::kFailed) << c.what;
    EXPECT_TRUE(ll.saw(25, 2, kCatalogDefective)) << c.what;
    EXPECT_TRUE(ll.saw(24, 2, "Press Esc or Enter to return to the Master Menu.")) << c.what;
    // The prompt starts in column 2, so "Press " fills columns 2 to 7 and the E of Esc stands in
    // column 8.
    EXPECT_EQ(hh.fg(24, 8), hh.rt.console().roles().highlight) << "key names highlighted";
    EXPECT_EQ(hh.read_file(kFile), before) << c.what;
  }
}

TEST_F(CatalogScreen, TheOtherProgramsWordingOfADamagedHeader) {
  CatalogFixture f = sample_catalog();
  f.capacity = 0;
  h.write_file(kFile, f.bytes());
  h.keys("{Esc}");
  CatalogReadOptions opt;
  // Only the wording changes; the result is still kFailed.
  opt.defective = kCatalogUnusable;
  EXPECT_EQ(stamp_catalog(h.rt, cat, opt), CatalogResult::kFailed);
  EXPECT_TRUE(log.saw(25, 2, "Catalog is unuseable-probably defective!"));
}

TEST_F(CatalogScreen, StoredCapacityLimitsAdditions) {
  CatalogFixture f = sample_catalog();
  f.capacity = 200;
  h.write_file(kFile, f.bytes());
  open_catalog();
  EXPECT_EQ(cat.limit, 200);
  while (cat.can_add()) cat.append(CatalogEntry());
  // Three loaded entries plus 197 appended ones reach the limit taken from the header.
  EXPECT_EQ(cat.count(), 200);
  cat.changed = true;
  ASSERT_EQ(save_catalog(h.rt, cat, kToday), CatalogResult::kOk);
  // Capacity is stored at offset 6 and the count at offset 8, two bytes each.
  EXPECT_EQ(file().substr(6, 2), fixture::le16(200));
  EXPECT_EQ(file().substr(8, 2), fixture::le16(200));
}

TEST_F(CatalogScreen, ExchangedDisketteIsNoticedByTheStamp) {
  h.write_file(kFile, sample_catalog().bytes());
  ASSERT_EQ(stamp_catalog(h.rt, cat), CatalogResult::kOk);
  // Another diskette with a catalog of its own.
  CatalogFixture other = sample_catalog();
  other.stamp = 999;
  h.write_file(kFile, other.bytes());
  h.keys("{Esc}");
  EXPECT_EQ(load_catalog(h.rt, cat), CatalogResult::kCancelled);
  EXPECT_TRUE(log.saw(25, 2, "Wrong disk in drive, or missing file."));
  EXPECT_TRUE(h.rt.console().esc());
  EXPECT_EQ(file(), other.bytes());
}

TEST_F(CatalogScreen, SaveAsksForTheRightDisketteThenWrites) {
  const std::string mine = sample_catalog().bytes();
  h.write_file(kFile, mine);
  open_catalog();
  // Copied after opening, because the start-up pass has replaced stamp 1234. Putting back the
  // original bytes would fail the stamp check again.
  const std::string stamped = file();
  CatalogFixture other = sample_catalog();
  other.stamp = 999;
  h.write_file(kFile, other.bytes());
  cat.entry(3).set_ending_price(61.5);
  cat.changed = true;
  // The prompt's Enter retries: put the right diskette back first.
  log.also = [&] { h.write_file(kFile, stamped); };
  h.keys("{Enter}");
  ASSERT_EQ(save_catalog(h.rt, cat, kToday), CatalogResult::kOk);
  EXPECT_TRUE(log.saw(25, 2, "Wrong disk in drive, or missing file."));
  CatalogFixture want = sample_catalog();
  want.stamp = cat.stamp;
  want.last_updated = kToday;
  want.entries[2].price = 61.5;
  EXPECT_EQ(file(), want.bytes());
}

TEST_F(CatalogScreen, UnchangedSaveRewritesOnlyTheHeader) {
  h.write_file(kFile, sample_catalog().bytes());
  open_catalog();
  const std::string before = file();
  cat.window_first = 1;
  cat.selected = 2;
  ASSERT_EQ(save_catalog(h.rt, cat, kToday), CatalogResult::kOk);
  std::string want = before;
  // Offsets 14 and 16 hold the window position and the selection. The date passed to save is
  // ignored when no entry has changed.
  want.replace(14, 4, fixture::le16(1) + fixture::le16(2));
  EXPECT_EQ(file(), want) << "last updated keeps the loaded date";
}

TEST_F(CatalogScreen, RemovedEntriesLeaveTheOldRecordsOnDisk) {
  h.write_file(kFile, sample_catalog().bytes());
  open_catalog();
  const std::string before = file();
  cat.remove(1);
  cat.changed = true;
  ASSERT_EQ(save_catalog(h.rt, cat, kToday), CatalogResult::kOk);
  const std::string after = file();
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(8, 2), fixture::le16(2));
  // Entries 2 and 3 move up one record, from offset 256 to offset 128.
  EXPECT_EQ(after.substr(128, 256), before.substr(256, 256));
  // Two entries now end at 128 + 2 * 128 = 384. Save neither clears nor cuts off what lies beyond,
  // and the count of 2 keeps load from reading it.
  EXPECT_EQ(after.substr(384), before.substr(384)) << "the old third entry and the blanks stay";
}

TEST_F(CatalogScreen, CreatingWritesAHeaderAnd127BlankEntries) {
  ASSERT_TRUE(create_catalog(h.rt, cat, kToday));
  CatalogFixture want;
  want.capacity = 127;
  want.last_updated = kToday;
  want.window_first = want.selected = 1;
  want.blank_records = 127;
  // One header and 127 blank records of 128 bytes each, 16384 bytes in all.
  EXPECT_EQ(file().size(), 128u * 128u);
  EXPECT_EQ(file(), want.bytes());
  EXPECT_FALSE(cat.is_new);
  EXPECT_EQ(cat.limit, 255) << "the run that creates the file keeps the full limit";
  // A later save in the same run states the limit in use and checks stamp 0.
  cat.append(CatalogEntry());
  cat.changed = true;
  ASSERT_EQ(save_catalog(h.rt, cat, kToday), CatalogResult::kOk);
  EXPECT_EQ(file().substr(6, 4), fixture::le16(255) + fixture::le16(1));
}

// A save that fails part-way leaves the catalog on disk exactly as it was.
TEST_F(CatalogScreen, FailedSavesLeaveTheFileByteIdentical) {
  struct Case {
    DosError error;
    int at;  // 1 open, 2 header read, 3 header write, 4 to 6 entries, 7 close
    const char* keys;
    const char* message;
    const char* prompt;  // row 24 from column 2
    // True only where the prompt offers a retry; there even Esc tries again.
    bool saved;
  } cases[] = {
      {DosError::kDiskFull, 5, "{Enter}", "Data disk is full!", "Press Esc or Enter to return",
       false},
      {DosError::kDiskFull, 7, "{Esc}", "Data disk is full!", "Press Esc or Enter to return",
       false},
      {DosError::kDiskFull, 1, "{Esc}", "Data disk is full!", "Press Esc or Enter to return",
       false},
      {DosError::kTooManyFiles, 4, "{Enter}", "Directory is full on data diskette!",
       "Press Esc or Enter to return", false},
      {DosError::kAccessDenied, 7, "{Esc}", "Disk write protected-don't use original!",
       "Press Enter to continue, or Esc to cancel.", false},
      {DosError::kDiskNotReady, 5, "{Esc}", "Disk drive not ready.",
       "Press Esc or Enter to try again.", true},
  };
  for (const Case& c : cases) {
    ScreenHarness hh{ProgramId::kCatalog};
    WaitLog ll{hh};
    hh.rt.setup().assign(test::setup_bytes('@', '0', "", 64));
    hh.write_file(kFile, sample_catalog().bytes());
    Catalog cc;
    ASSERT_EQ(stamp_catalog(hh.rt, cc), CatalogResult::kOk);
    ASSERT_EQ(load_catalog(hh.rt, cc), CatalogResult::kOk);
    const std::string before = hh.read_file(kFile);
    cc.entry(2).set_ending_price(99.25);
    cc.changed = true;
    // Set after stamping and loading, so operation 1 is the open done by save. The plan holds a
    // single fault, which lets a retry go through.
    hh.files.set_fault_plan(FaultPlan{{{c.at, c.error}}, {}});
    std::vector<std::string> at_prompt;
    // Copies the file at every wait, while the message is still on the screen.
    ll.also = [&] { at_prompt.push_back(hh.read_file(kFile)); };
    hh.keys(c.keys);
    const std::string what = std::string(c.message) + " at " + std::to_string(c.at);
    EXPECT_EQ(save_catalog(hh.rt, cc, kToday) == CatalogResult::kOk, c.saved) << what;
    ASSERT_FALSE(at_prompt.empty()) << what;
    // The old bytes must be intact at the first prompt already, not merely put back by the time
    // save returns.
    EXPECT_EQ(at_prompt.front(), before) << what;
    EXPECT_TRUE(ll.saw(25, 2, c.message)) << what;
    EXPECT_TRUE(ll.saw(24, 2, c.prompt)) << what;
    if (c.saved) {
      CatalogFixture want = sample_catalog();
      want.stamp = cc.stamp;
      want.last_updated = kToday;
      want.entries[1].price = 99.25;
      EXPECT_EQ(hh.read_file(kFile), want.bytes()) << "written on the retry";
    } else {
      EXPECT_EQ(hh.read_file(kFile), before) << what;
      // The flag has to stay set, or a later save would write the header only and lose the new
      // price.
      EXPECT_TRUE(cc.changed) << "the caller keeps its data";
    }
  }
}

}  // namespace
}  // namespace qx

/*
 * Checks how the portfolio list file is read, stamped, rewritten and refused, by comparing the
 * bytes left on disk, the result codes and the messages shown. Reading takes two passes: the
 * header pass sets the count and stamps a new identity into the file, and the entry pass and
 * write_list later refuse a disk whose identity differs. The tests therefore run the header pass
 * before reading entries or writing, and queue keys before a call that may stop at a prompt.
 * Report programs use a separate reader that leaves the file as it was.
 */
#include "common/portfolio_list_io.h"

#include <gtest/gtest.h>

#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/portfolio_fixture.h"
#include "tests/screens/wait_log.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using fixture::ListEntryFixture;
using fixture::PortfolioListFixture;
using test::ScreenHarness;
using test::WaitLog;

const std::string kFile = "DIRECTRY.POR";

// Shared sample with one entry tagged X, one untagged and one tagged with another character. The
// identity 77 lets a test tell the old stamp from a new one.
PortfolioListFixture three_portfolios() {
  PortfolioListFixture f;
  f.identity = 77;
  // The second field is the saved tag and the third the tag in force, so INCOME has a saved X and
  // still counts as untagged.
  f.entries = {{"GROWTH", ' ', 'X', "Long-term growth stocks"},
               {"INCOME", 'X', ' ', "Bonds and utilities"},
               {"IRA", ' ', '*', "Retirement account"}};
  return f;
}

struct ListScreen : ::testing::Test {
  ScreenHarness h{ProgramId::kMenu};
  WaitLog log{h};
  PortfolioList list;
  void SetUp() override { h.rt.setup().assign(test::setup_bytes('@', '0', "", 128)); }
  std::string file() const { return h.read_file(kFile); }
  // A failed ASSERT here returns from this helper and not from the calling test, so the test body
  // still goes on after a failed pass.
  void both_passes() {
    ASSERT_EQ(read_list_header(h.rt, list), ListResult::kOk);
    ASSERT_EQ(read_list_entries(h.rt, list), ListResult::kOk);
  }
};

TEST_F(ListScreen, FirstPassGivesTheFileANewDiskIdentity) {
  const std::string before = three_portfolios().bytes();
  h.write_file(kFile, before);
  ASSERT_EQ(read_list_header(h.rt, list), ListResult::kOk);
  EXPECT_EQ(list.count, 3);
  EXPECT_EQ(list.capacity, 31);
  EXPECT_NE(list.disk_identity, 0);
  EXPECT_NE(list.disk_identity, 77);
  std::string want = before;
  // The identity is two bytes at offset 22, low byte first. Patching them into the old bytes and
  // comparing whole files shows that the pass changes nothing else.
  want.replace(22, 2, fixture::le16(list.disk_identity));
  EXPECT_EQ(file(), want);
}

TEST_F(ListScreen, SecondPassReadsTheEntries) {
  h.write_file(kFile, three_portfolios().bytes());
  both_passes();
  // Entries are numbered from 1 and names keep their blank padding to eight characters.
  EXPECT_EQ(list.name(1), "GROWTH  ");
  EXPECT_EQ(list.name(3), "IRA     ");
  EXPECT_TRUE(list.tagged(1));
  EXPECT_FALSE(list.tagged(2));
  EXPECT_TRUE(list.tagged(3)) << "any character above a blank counts";
  EXPECT_EQ(list.saved_tag(2), 'X');
  EXPECT_EQ(list.description(2), fixture::field("Bonds and utilities", 54));
  // Slot 0 has no portfolio and reads as 64 blanks, the size of one record.
  EXPECT_EQ(list.entry(0).bytes(), std::string(64, ' '));
}

TEST_F(ListScreen, SmallerStoredCapacityLowersTheLimit) {
  PortfolioListFixture f = three_portfolios();
  f.capacity = 20;
  // Growing the list to 12 keeps the three samples and adds nine, so the count stays below the
  // lowered limit of 20.
  f.entries.resize(12, {"P", ' ', ' ', ""});
  f.entries[3].name = "P03";  // names need not be checked here, only counted
  h.write_file(kFile, f.bytes());
  both_passes();
  EXPECT_EQ(list.capacity, 20);
  EXPECT_EQ(list.count, 12);
}

TEST_F(ListScreen, DefectiveListIsRefusedAndNotWritten) {
  // Each row breaks one rule. The first has 40 records for a count of 35, so the file is long
  // enough and the capacity above 31 is what gets it refused; the last counts 10 entries but holds
  // 5 records.
  struct Case {
    const char* what;
    int capacity, count, records;
    const char* sig;
  } cases[] = {{"capacity 40, count 35", 40, 35, 40, "DIR3"},
               {"capacity 0", 0, 0, 31, "DIR3"},
               {"signature", 31, 3, 31, "DIR2"},
               {"shorter than its count", 31, 10, 5, "DIR3"}};
  for (const Case& c : cases) {
    ScreenHarness hh{ProgramId::kMenu};
    WaitLog ll{hh};
    hh.rt.setup().assign(test::setup_bytes());
    PortfolioListFixture f;
    f.signature = c.sig;
    f.capacity = c.capacity;
    f.count = c.count;
    f.records = c.records;
    const std::string before = f.bytes();
    hh.write_file(kFile, before);
    // Enter is pressed rather than Esc, to show that the result and the Esc flag do not depend on
    // which of the two keys ends the wait.
    hh.keys("{Enter}");
    PortfolioList l;
    EXPECT_EQ(read_list_header(hh.rt, l), ListResult::kGaveUp) << c.what;
    EXPECT_TRUE(hh.rt.console().esc()) << "Esc flag set whichever key: " << c.what;
    EXPECT_TRUE(ll.saw(25, 2, "Portfolio list is defective or too big!")) << c.what;
    EXPECT_TRUE(ll.saw(24, 2, "Press Esc or Enter to return to the Master Menu.")) << c.what;
    EXPECT_EQ(hh.read_file(kFile), before) << c.what;
  }
}

TEST_F(ListScreen, MissingListIsReported) {
  EXPECT_EQ(read_list_header(h.rt, list), ListResult::kMissing);
  // A count of -1 marks a list that was not found, as distinct from 0 for an empty one.
  EXPECT_EQ(list.count, -1);
  EXPECT_EQ(h.text(25, 2, 40), "File DIRECTRY.POR missing from data disk");
  EXPECT_FALSE(h.exists(kFile));
}

TEST_F(ListScreen, ACopyOfTheDisketteIsNoticedByTheIdentity) {
  // This copy still has identity 77. Reading stamps a new one on the disk and in the list, so
  // putting the old bytes back at the next write_file makes the two disagree.
  const std::string copy = three_portfolios().bytes();
  h.write_file(kFile, copy);
  both_passes();
  list.set_tag(2, 'X');
  h.write_file(kFile, copy);  // the copy lacks the new identity
  h.keys("{Esc}");
  EXPECT_FALSE(write_list(h.rt, list));
  EXPECT_TRUE(log.saw(25, 2, "Wrong disk in drive, or missing file."));
  EXPECT_EQ(file(), copy);
  // The second pass notices it too.
  h.keys("{Esc}");
  EXPECT_EQ(read_list_entries(h.rt, list), ListResult::kGaveUp);
}

TEST_F(ListScreen, NewListFileIs2048BytesOfBlankEntries) {
  ASSERT_EQ(read_list_header(h.rt, list), ListResult::kMissing);
  list.is_new = true;
  // The failed read left the count at -1, so it must be set to 0 before writing. The file is then
  // one header and 31 records of 64 bytes: 32 * 64 = 2048.
  list.count = 0;
  ASSERT_TRUE(write_list(h.rt, list));
  EXPECT_FALSE(list.is_new);
  PortfolioListFixture want;  // DIR3, 64, 31, count 0, identity 0, 31 blank records
  EXPECT_EQ(file().size(), 2048u);
  EXPECT_EQ(file(), want.bytes());
}

TEST_F(ListScreen, RemovingTheLastPortfolioLeavesItsRecord) {
  const std::string before = three_portfolios().bytes();
  h.write_file(kFile, before);
  both_passes();
  // Lowering the count is all that removes IRA. Its record stays in the file beyond the count,
  // which is why the expected fixture keeps three entries with a count of 2.
  list.count = 2;
  list.set_tag(1, ' ');
  ASSERT_TRUE(write_list(h.rt, list));
  PortfolioListFixture want = three_portfolios();
  want.identity = list.disk_identity;
  want.count = 2;
  want.entries[0].tag = ' ';
  EXPECT_EQ(file(), want.bytes());
  EXPECT_EQ(file().size(), before.size());
}

TEST_F(ListScreen, FailedWritesLeaveTheListByteIdentical) {
  struct Case {
    DosError error;
    // The sample has three entries, so their writes are calls 4, 5 and 6, and the close comes at
    // 7.
    int at;  // 1 open, 2 header read, 3 header write, 4.. entries, 7 close
    const char* message;
    const char* prompt;
    bool written;
  } cases[] = {
      {DosError::kDiskFull, 4, "Data diskette is full!", "Press Esc or Enter to return to the",
       false},
      {DosError::kDiskFull, 7, "Data diskette is full!", "Press Esc or Enter to return to the",
       false},
      {DosError::kTooManyFiles, 1, "DOS directory is full on data diskette!",
       "Press Esc or Enter to return to the", false},
      {DosError::kAccessDenied, 7, "Disk write-protected-don't use original!",
       "Press Enter to continue, or Esc to cancel.", false},
      {DosError::kDiskNotReady, 5, "Disk drive not ready.", "Press Esc or Enter to try again.",
       true},
      {DosError::kDiskNotReady, 1, "Disk drive not ready.",
       "Press Enter to continue, or Esc to cancel.", false},
  };
  for (const Case& c : cases) {
    ScreenHarness hh{ProgramId::kMenu};
    WaitLog ll{hh};
    hh.rt.setup().assign(test::setup_bytes());
    hh.write_file(kFile, three_portfolios().bytes());
    PortfolioList l;
    ASSERT_EQ(read_list_header(hh.rt, l), ListResult::kOk);
    ASSERT_EQ(read_list_entries(hh.rt, l), ListResult::kOk);
    const std::string before = hh.read_file(kFile);
    l.set_tag(2, 'X');
    // The plan is set after both passes, so the call numbers start with the open made by
    // write_list and not with the earlier reads.
    hh.files.set_fault_plan(FaultPlan{{{c.at, c.error}}, {}});
    std::vector<std::string> at_prompt;
    // The hook copies the file at the waits. Its first copy shows what was on disk when the
    // message came up, before the key was answered.
    ll.also = [&] { at_prompt.push_back(hh.read_file(kFile)); };
    hh.keys("{Esc}");
    const std::string what = std::string(c.message) + " at " + std::to_string(c.at);
    EXPECT_EQ(write_list(hh.rt, l), c.written) << what;
    ASSERT_FALSE(at_prompt.empty()) << what;
    // Even a fault at an entry or at the close, after the header write, must leave the old bytes
    // in the file at that moment.
    EXPECT_EQ(at_prompt.front(), before) << what;
    EXPECT_TRUE(ll.saw(25, 2, c.message)) << what;
    EXPECT_TRUE(ll.saw(24, 2, c.prompt)) << what;
    // Where the prompt offers a retry, Esc retries as Enter would, so the list gets written. Entry
    // 2 starts at 64 * 2, after the header record, and its tag is at offset 9; INCOME had a blank
    // there before.
    if (c.written)
      EXPECT_EQ(hh.read_file(kFile)[64 * 2 + 9], 'X') << "written on the retry";
    else
      EXPECT_EQ(hh.read_file(kFile), before) << what;
  }
}

TEST_F(ListScreen, WriteProtectedDisketteAtTheFirstPass) {
  const std::string before = three_portfolios().bytes();
  h.write_file(kFile, before);
  // The first pass writes no entries, so its close is call 4: open, header read, header write,
  // close.
  h.files.set_fault_plan(FaultPlan{{{4, DosError::kAccessDenied}}, {}});  // the close
  h.keys("{Enter}");
  ASSERT_EQ(read_list_header(h.rt, list), ListResult::kOk) << "written on the second try";
  EXPECT_TRUE(log.saw(25, 2, "Disk write-protected-don't use original!"));
  EXPECT_TRUE(log.saw(23, 2, "Insert the correct diskette in the system drive"));
  EXPECT_EQ(file().substr(22, 2), fixture::le16(list.disk_identity));
}

TEST_F(ListScreen, ReportProgramsCollectTheTaggedNames) {
  h.write_file(kFile, three_portfolios().bytes());
  std::vector<std::string> names;
  ASSERT_EQ(read_tagged_portfolios(h.rt, 31, names), TaggedResult::kOk);
  // The names come back in list order without their padding, and INCOME is left out because its
  // saved tag does not count.
  EXPECT_EQ(names, (std::vector<std::string>{"GROWTH", "IRA"}));
  EXPECT_EQ(file(), three_portfolios().bytes()) << "the report programs never write";

  // The sample exceeds a limit of 1, and the call fails with a message instead of returning a
  // shortened list.
  EXPECT_EQ(read_tagged_portfolios(h.rt, 1, names), TaggedResult::kFailed);
  EXPECT_EQ(h.text(25, 2, 40), fixture::field("Cannot handle more than 1 portfolios.", 40));
}

TEST_F(ListScreen, ReportProgramsRefuseAnEmptyOrUntaggedList) {
  PortfolioListFixture f;
  h.write_file(kFile, f.bytes());  // count 0
  std::vector<std::string> names;
  EXPECT_EQ(read_tagged_portfolios(h.rt, 31, names), TaggedResult::kFailed);
  EXPECT_EQ(h.text(25, 2, 39), "Portfolio list is empty or not useable.");
  f = three_portfolios();
  // Blanking the tags leaves three entries in the list, so the second refusal comes from having
  // nothing tagged and not from the count.
  for (auto& e : f.entries) e.tag = ' ';
  h.write_file(kFile, f.bytes());
  EXPECT_EQ(read_tagged_portfolios(h.rt, 31, names), TaggedResult::kFailed);
  EXPECT_TRUE(names.empty());
}

TEST_F(ListScreen, ReportProgramsAskForTheDisketteWhenTheListIsMissing) {
  // Unlike read_list_header, which returns kMissing at once, this reader stops at a prompt, so a
  // key has to be waiting. Esc gives kCancelled, distinct from kFailed.
  h.keys("{Esc}");
  std::vector<std::string> names;
  EXPECT_EQ(read_tagged_portfolios(h.rt, 31, names), TaggedResult::kCancelled);
  EXPECT_TRUE(log.saw(25, 2, "Wrong disk in drive, or missing file."));
}

}  // namespace
}  // namespace qx

/*
 * These tests cover the disk error texts and the prompt for the data diskette. The wording depends
 * on the program asking. The prompt takes the drive from the data directory in the setup record,
 * waits for a key, clears its rows and leaves the answer to be read from the console as esc().
 */
#include "common/disk_errors.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::ScreenHarness;
using test::setup_bytes;

TEST(DiskMessages, EachProgramWordsThemItsOwnWay) {
  struct Case {
    DiskMessage m;
    std::string_view menu, catalog_and_trade;
  };
  const Case cases[] = {
      {DiskMessage::kNotReady, "Disk drive not ready.", "Disk drive not ready."},
      {DiskMessage::kWrongDisk, "Wrong disk in drive, or missing file.",
       "Wrong disk in drive, or missing file."},
      {DiskMessage::kWriteProtected, "Disk write-protected-don't use original!",
       "Disk write protected-don't use original!"},
      {DiskMessage::kDirectoryFull, "DOS directory is full on data diskette!",
       "Directory is full on data diskette!"},
      {DiskMessage::kDiskFull, "Data diskette is full!", "Data disk is full!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(disk_message_text(ProgramId::kMenu, c.m), c.menu);
    EXPECT_EQ(disk_message_text(ProgramId::kCatalog, c.m), c.catalog_and_trade);
    EXPECT_EQ(disk_message_text(ProgramId::kTrade, c.m), c.catalog_and_trade);
    // The menu's texts are also held to 40 characters.
    EXPECT_LE(c.menu.size(), 40u);
  }
}

TEST(DataDiskettePrompt, NamesTheDriveOfTheDataDirectory) {
  struct Case {
    std::string_view dir;
    std::string_view row23;
  };
  // A directory without a drive letter, whether a path, a lone backslash or empty, names the
  // system drive.
  const Case cases[] = {
      {"B:\\DATA\\", " Insert the correct DATA diskette in drive B and close the door or latch."},
      {"A:", " Insert the correct DATA diskette in drive A and close the door or latch."},
      {"\\DATA\\", " Insert the correct diskette in the system drive and close the door or latch."},
      {"", " Insert the correct diskette in the system drive and close the door or latch."},
      {"\\", " Insert the correct diskette in the system drive and close the door or latch."},
  };
  for (const Case& c : cases) {
    ScreenHarness h(ProgramId::kMenu);
    std::string shown;
    // Row 23 is cleared once the wait ends, so its text has to be caught while the prompt is
    // waiting.
    h.terminal.on_wait = [&](const VideoMemory& v) { shown = v.row_text(23); };
    h.rt.setup().assign(setup_bytes('@', '0', c.dir));
    // The row is filled first so that the later check for spaces proves the prompt cleared it.
    h.rt.console().put(22, 1, std::string(80, 'x'));
    h.keys("{Esc}");
    // Forgetting the last key makes sure that esc() below reports the key read by the prompt
    // itself.
    h.rt.console().clear_key();
    data_diskette_prompt(h.rt);
    std::string expected(c.row23);
    expected.resize(80, ' ');
    EXPECT_EQ(shown, expected) << c.dir;
    EXPECT_EQ(h.row(22), std::string(80, ' ')) << c.dir;
    EXPECT_EQ(h.text(24, 1, 43), " Press Enter to continue, or Esc to cancel.");
    EXPECT_EQ(h.row(23), std::string(80, ' ')) << "the wait clears row 23";
    EXPECT_TRUE(h.rt.console().esc());
  }
  ScreenHarness h(ProgramId::kMenu);
  h.rt.setup().assign(setup_bytes('@', '0', "B:\\DATA\\"));
  // The other answer: after Enter the caller must see no Esc, or it would give up instead of
  // trying again.
  h.keys("{Enter}");
  data_diskette_prompt(h.rt);
  EXPECT_FALSE(h.rt.console().esc()) << "Enter: try again";
}

}  // namespace
}  // namespace qx

// The data on a diskette in drive B: (a host directory mapped in QX3.CFG).
// The user points the master menu at B:\DATA with P, then, while the catalog
// program and later the portfolio list are open, the diskette is exchanged
// for a copy made before this run. The catalog stamp and the list's disk
// identity tell the copy from the diskette the programs opened: the writes
// are refused with "Wrong disk in drive, or missing file.", the copy stays as
// it was, and once the right diskette is back nothing typed is lost.
#include <gtest/gtest.h>

#include "tests/e2e/journey_data.h"
#include "tests/e2e/journey_steps.h"
#include "tests/fixtures/file_bytes.h"

namespace qx::test {
namespace {

constexpr std::string_view kWrongDisk = "Wrong disk in drive, or missing file.";
constexpr std::string_view kInsertB =
    "Insert the correct DATA diskette in drive B and close the door or latch.";

TEST(Journey, DataOnAMappedDriveAndADisketteExchangedDuringTheRun) {
  ProgramDir dir;
  TempDir drive_b;
  write_host_file(dir.file("QX3.CFG"), "B=" + drive_b.path() + "\n");
  make_host_dir(drive_b / "DATA");
  const std::string catalog_path = drive_b / "DATA/CATALOG.POR";
  const std::string list_path = drive_b / "DATA/DIRECTRY.POR";
  const std::string copy_of_catalog = journey::catalog_as_of_march().bytes();
  const std::string copy_of_list = journey::portfolio_list().bytes();
  write_host_file(catalog_path, copy_of_catalog);
  write_host_file(list_path, copy_of_list);
  write_host_file(drive_b / "DATA/GROWTH.POR", journey::growth_portfolio().bytes());
  write_host_file(drive_b / "DATA/INCOME.POR", journey::income_portfolio().bytes());

  // First run on this machine: the data directory is the default one.
  VtermSession s(dir.options("QX3", kJourneyTime));
  ASSERT_TRUE(shows(s, 4, kMasterMenu));

  // P: the data is on drive B:, directory DATA; its catalog has securities,
  // so the master menu simply shows the new directory.
  ASSERT_TRUE(answer(s, "p", 21, " What disk drive and/or sub-directory for data files?"));
  ASSERT_TRUE(
      answer(s, "b:\\data{Enter}", 23, "The active directory for portfolio files is B:\\DATA\\."));

  // A: the catalog program reads B:\DATA\CATALOG.POR, gives it a new stamp
  // and warns that the diskette must stay in the drive.
  ASSERT_TRUE(answer(s, "a", 24, "   4/255 full"));
  EXPECT_EQ(cols(s, 25, 2, 39), "WARNING-DON'T SWITCH DATA DISKETTES NOW");
  const std::string setup = read_host_file_or_empty(dir.file("QXSETUP3.CTL"));
  ASSERT_GE(setup.size(), 64u);
  EXPECT_EQ(setup.substr(15, 1) + setup.substr(48, 8), "1B:\\DATA\\")
      << "57 - 8 marks where the directory starts";
  const std::string stamped_catalog = read_host_file_or_empty(catalog_path);
  ASSERT_EQ(stamped_catalog.size(), copy_of_catalog.size());
  EXPECT_NE(stamped_catalog.substr(22, 2), copy_of_catalog.substr(22, 2));
  EXPECT_FALSE(host_file_exists(dir.file("CATALOG.POR")));

  // Someone puts the older copy of the diskette in the drive.
  write_host_file(catalog_path, copy_of_catalog);

  // The user adds a common stock, name only, and keeps it: the save finds
  // another stamp and asks for the right diskette; Esc gives up the save.
  ASSERT_TRUE(answer(s, "a", 19, "keys to select security type"));
  ASSERT_TRUE(answer(s, "{Enter}", 19, " Enter the ticker symbol (or other identifier):"));
  ASSERT_TRUE(answer(s, "zeph{Enter}", 19, " Enter name of security:"));
  ASSERT_TRUE(answer(s, "zephyr airways{Enter}", 19, " Enter 2 letters to represent"));
  ASSERT_TRUE(answer(s, "{Esc}", 24, " Do you want to keep this record (Y=Yes, N=No)?"));
  ASSERT_TRUE(answer(s, "y", 23, kInsertB));
  EXPECT_EQ(cols(s, 25, 2, 37), kWrongDisk);
  EXPECT_EQ(read_host_file_or_empty(catalog_path), copy_of_catalog) << "the copy is untouched";
  ASSERT_TRUE(answer(s, "{Esc}", 24, "   5/255 full"));
  EXPECT_EQ(cols(s, 8, 2, 40), " ZEPH             ZEPHYR AIRWAYS        ") << "after IBM";

  // The right diskette is back; X saves and returns to the master menu.
  write_host_file(catalog_path, stamped_catalog);
  ASSERT_TRUE(answer(s, "x", 4, kMasterMenu));
  const std::string cat = read_host_file_or_empty(catalog_path);
  ASSERT_EQ(cat.size(), copy_of_catalog.size());
  EXPECT_EQ(cat.substr(0, 4), "CAT3");
  EXPECT_EQ(cat.substr(8, 2), fixture::le16(5));
  EXPECT_EQ(cat.substr(22, 2), stamped_catalog.substr(22, 2));
  EXPECT_EQ(cat.substr(10, 4), fixture::mbf4(kToday)) << "changed today";
  // IBM and GFUND stay where they were; the new stock sorts between them
  // ("HIBM" < "HZEPH" < "IGFUND").
  EXPECT_EQ(cat.substr(3 * 128, 128), copy_of_catalog.substr(3 * 128, 128));
  EXPECT_EQ(cat.substr(4 * 128, 29), "HZEPH    ZEPHYR AIRWAYS      ");
  EXPECT_EQ(cat.substr(5 * 128, 128), copy_of_catalog.substr(4 * 128, 128));

  // B: the select screen gives the list a new disk identity.
  ASSERT_TRUE(answer(s, "b", 1, "PORTFOLIO SELECT SCREEN FOR BUYING & SELLING"));
  EXPECT_EQ(cols(s, 25, 2, 40), "WARNING: DON'T SWITCH DATA DISKETTES NOW");
  const std::string opened_list = read_host_file_or_empty(list_path);
  ASSERT_EQ(opened_list.size(), copy_of_list.size());
  EXPECT_NE(opened_list.substr(22, 2), copy_of_list.substr(22, 2));

  // The copy again: A reads the list afresh before anything is typed and
  // finds the copy's identity; with the right diskette back, Enter goes on.
  write_host_file(list_path, copy_of_list);
  ASSERT_TRUE(answer(s, "a", 23, kInsertB));
  EXPECT_EQ(cols(s, 25, 2, 37), kWrongDisk);
  write_host_file(list_path, opened_list);
  ASSERT_TRUE(answer(s, "{Enter}", 24,
                     " for you automatically later.  Enter a portfolio name here:"));
  ASSERT_TRUE(answer(s, "trading{Enter}", 21, " Description / comments:"));
  // The copy once more while the description is typed: the list is not
  // written.
  write_host_file(list_path, copy_of_list);
  ASSERT_TRUE(answer(s, "Short term{Enter}", 23, kInsertB));
  EXPECT_EQ(cols(s, 25, 2, 37), kWrongDisk);
  EXPECT_EQ(read_host_file_or_empty(list_path), copy_of_list) << "the copy is untouched";

  // With the right diskette back, Enter writes the list with the new entry.
  write_host_file(list_path, opened_list);
  ASSERT_TRUE(answer(s, "{Enter}", 24, " 3/31 full"));
  EXPECT_EQ(cols(s, 7, 8, 30), " TRADING    SHORT TERM        ");
  fixture::PortfolioListFixture want = journey::portfolio_list();
  want.entries.push_back({.name = "TRADING", .description = "SHORT TERM"});
  std::string want_bytes = want.bytes();
  want_bytes.replace(22, 2, opened_list.substr(22, 2));
  EXPECT_EQ(read_host_file_or_empty(list_path), want_bytes);

  // Done for the day.
  ASSERT_TRUE(answer(s, "x", 4, kMasterMenu));
  ASSERT_TRUE(answer(s, "q", 22, "Do you want to QUIT now"));
  s.type("y");
  ASSERT_TRUE(s.wait_exit());
  EXPECT_FALSE(host_file_exists(dir.file("DIRECTRY.POR")));
  EXPECT_FALSE(host_file_exists(dir.file("CATALOG.POR")));
}

}  // namespace
}  // namespace qx::test

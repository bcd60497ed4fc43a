/*
 * Drives the program through a terminal session from a missing catalog file to a saved one holding
 * a single stock. The helper paces the dialogue by waiting for the next expected prompt, and
 * screen checks in between follow the register's state. Once the master menu is back, the test
 * reads the files from the program directory and compares bytes at fixed offsets, so the typed
 * values are traced through to the disk.
 */
#include <gtest/gtest.h>

#include "tests/e2e/program_dir.h"
#include "tests/fixtures/file_bytes.h"

namespace qx::test {
namespace {

// Types keys and waits for `row` to show `text`, then for the program to go
// quiet (the register's reads drop keys typed ahead).
void type_until(VtermSession& s, std::string_view keys, int row, std::string_view text) {
  s.type(keys);
  // The text is awaited first because the screen may still be quiet just after the keys are sent,
  // before the program has reacted.
  ASSERT_TRUE(s.wait_for_text(row, text)) << row << ": " << s.row_text(row);
  ASSERT_TRUE(s.wait_until_settled());
}

// From the master menu: A, a new catalog, one common stock, and back.
TEST(CatalogE2e, CreateACatalogAddACommonStockAndReturnToTheMasterMenu) {
  ProgramDir dir;
  // The fixed clock makes the date on the screen and the one stored in the catalog predictable.
  VtermSession s(dir.options("QX3", "1993-03-29 10:00:00"));
  ASSERT_TRUE(s.wait_for_text(4, "MASTER MENU SCREEN - QX3.00"));
  ASSERT_TRUE(s.wait_until_settled());

  type_until(s, "a", 22, "Are you starting a new catalog file (Y=Yes, N=No)?");
  EXPECT_NE(s.row_text(25).find("File CATALOG.POR missing from data disk."), std::string::npos);
  EXPECT_NE(s.row_text(2).find("SECURITIES REGISTER - QX3.00"), std::string::npos);

  type_until(s, "y", 24, "   0/255 full");
  EXPECT_NE(s.row_text(2).find("LAST UPDATED ON MAR-29-93"), std::string::npos);

  type_until(s, "a", 19, "keys to select security type");
  EXPECT_NE(s.row_text(21).find("COMMON STOCK"), std::string::npos);
  type_until(s, "{Enter}", 19, "Enter the ticker symbol (or other identifier):");
  type_until(s, "ibm{Enter}", 19, "Enter name of security:");
  type_until(s, "intl business mach{Enter}", 19, "Enter 2 letters to represent the exchange:");
  type_until(s, "ny{Enter}", 19, "Enter the industry or other category:");
  type_until(s, "computers{Enter}", 19, "Enter the S & P (or other) quality rank:");
  type_until(s, "a+{Enter}", 19, "Enter the Beta (0 to 2.55):");
  type_until(s, "1.5{Enter}", 19, "Enter the annual dividend per share (0 to 999.999):");
  type_until(s, "4.75{Enter}", 24, "   1/255 full");
  EXPECT_EQ(s.row_text(4).substr(2, 12), "COMMON STOCK");
  EXPECT_EQ(s.row_text(7).substr(1, 78),
            " IBM       NY     INTL BUSINESS MACH      COMPUTERS    A+      1.50     4.750 ");

  type_until(s, "x", 4, "MASTER MENU SCREEN - QX3.00");
  EXPECT_NE(s.row_text(24).find("Press appropriate key for required function:"), std::string::npos);

  // The file: 127 records after the header, the stock in the first.
  const std::string cat = read_host_file_or_empty(dir.file("CATALOG.POR"));
  ASSERT_EQ(cat.size(), 128u * 128u);
  EXPECT_EQ(cat.substr(0, 4), "CAT3");
  EXPECT_EQ(cat.substr(8, 2), fixture::le16(1)) << "count";
  // The serial is (1993 - 1920) * 1000 plus day 88 of the year (31 + 28 + 29).
  EXPECT_EQ(cat.substr(10, 4), fixture::mbf4(73088)) << "last updated MAR-29-93";
  EXPECT_EQ(cat.substr(128, 42), "HIBM   NYINTL BUSINESS MACH  A+  COMPUTERS");
  // Beta is stored in hundredths as a 16-bit integer, so the typed 1.5 becomes 150.
  EXPECT_EQ(cat.substr(128 + 70, 2), fixture::le16(150)) << "beta";
  EXPECT_EQ(read_host_file_or_empty(dir.file("QXSETUP3.CTL"))[14], '@');

  s.type("q");
  ASSERT_TRUE(s.wait_for_text(22, "Do you want to QUIT now"));
  s.type("y");
  ASSERT_TRUE(s.wait_exit());
}

}  // namespace
}  // namespace qx::test

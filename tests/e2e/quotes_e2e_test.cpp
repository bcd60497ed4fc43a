// The quote program as a real executable: a typed quote saved as the ending
// price, then the hand-over to the master menu.
#include <gtest/gtest.h>

#include "tests/e2e/program_dir.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/file_bytes.h"

namespace qx::test {
namespace {

TEST(QuotesE2e, TypedQuoteIsSavedAndTheMasterMenuFollows) {
  ProgramDir dir;
  fixture::CatalogFixture cat;
  cat.stamp = 77;
  // A serial is (year - 1920) * 1000 + day of the year, so 73 * 1000 + 10 is the tenth day of
  // 1993.
  cat.ending_date = 73010;  // JAN-10-93
  cat.entries = {
      {.type = 'H', .symbol = "IBM", .exchange = "NY", .name = "INTL BUSINESS MACH", .price = 10}};
  const std::string before = cat.bytes();
  write_host_file(dir.file("CATALOG.POR"), before);
  write_host_file(dir.file("QXSETUP3.CTL"), setup_bytes('M', '2', "", 232));

  VtermSession s(dir.options("QXPRICE3", "1993-03-29 10:00:00"));
  ASSERT_TRUE(s.wait_for_text(2, std::string(13, ' ') + "CURRENT QUOTE SCREEN AS OF JAN-10-93"))
      << s.row_text(2);
  ASSERT_TRUE(s.wait_for_text(8, " IBM     NY  INTL BUSINESS MACH   ")) << s.row_text(8);
  s.type("e");
  ASSERT_TRUE(s.wait_for_text(19, " Enter the current price for the selected security:"));
  s.type("12.5{Enter}");
  ASSERT_TRUE(s.wait_for_text(19, " The program needs the date"));
  // Enter alone types no date; the screen then shows MAR-29-93, the day of the fixed time given
  // above.
  s.type("{Enter}");
  ASSERT_TRUE(s.wait_for_text(3, std::string(46, ' ') + "New quotes are as of MAR-29-93."));
  s.type("x");
  ASSERT_TRUE(s.wait_for_text(21, " E=ENDING (current) price quote update only"));
  s.type("e");
  // find_row gives 0 while no row holds the text, so the menu may appear on any row.
  ASSERT_TRUE(s.wait_until([&] { return s.find_row("MASTER MENU SCREEN - QX3.00") > 0; }))
      << s.row_text(4);

  std::string want = before;
  // March 29 is day 31 + 28 + 29 = 88 of 1993, so the ending date moves from 73010 to 73088.
  want.replace(18, 4, fixture::mbf4(73088));
  want.replace(128 + 52, 4, fixture::mbf4(12.5));
  // Comparing the whole file also proves that the stamp 77 and every other byte outside the date
  // and the price stay as they were.
  EXPECT_EQ(read_host_file_or_empty(dir.file("CATALOG.POR")), want);
}

}  // namespace
}  // namespace qx::test

// The transaction program as a real executable, reached the way a user
// reaches it: master menu B, the portfolio picked on the select screen, two
// purchases, a first-in first-out sale of part of them, and X back to the
// master menu. The portfolio file then holds the lots byte for byte.
#include <gtest/gtest.h>

#include "tests/e2e/program_dir.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"

namespace qx::test {
namespace {

// Sends keys, then waits for `row` to show `text` and for the screen to
// settle: a fresh read drops keys typed ahead, so each answer is awaited.
void answer(VtermSession& s, std::string_view keys, int row, std::string_view text) {
  s.type(keys);
  ASSERT_TRUE(s.wait_for_text(row, text)) << "row " << row << ": " << s.row_text(row);
  ASSERT_TRUE(s.wait_until_settled());
}

TEST(TradeE2e, BuyTwiceSellPartFirstInFirstOutAndExit) {
  ProgramDir dir;
  fixture::CatalogFixture catalog;
  catalog.stamp = 1234;
  catalog.entries = {{.type = 'H', .symbol = "IBM", .name = "INTL BUSINESS MACH", .price = 50}};
  fixture::PortfolioListFixture list;
  list.entries = {{.name = "GROWTH", .description = "LONG TERM"}};
  write_host_file(dir.file("QXSETUP3.CTL"), setup_bytes('@', '2'));
  write_host_file(dir.file("CATALOG.POR"), catalog.bytes());
  write_host_file(dir.file("DIRECTRY.POR"), list.bytes());

  VtermSession s(dir.options("QXMAIN3", "1993-03-29 10:00:00"));
  ASSERT_TRUE(s.wait_for_text(4, "MASTER MENU SCREEN - QX3.00")) << s.row_text(4);
  ASSERT_TRUE(s.wait_until_settled());
  answer(s, "b", 1, "PORTFOLIO SELECT SCREEN FOR BUYING & SELLING");
  answer(s, "{Enter}", 22, " Do you want to start a new portfolio (Y=Yes, N=No)?");
  answer(s, "y", 25, " Portfolio does not have any data in it!");
  EXPECT_NE(s.row_text(2).find("TRANSACTION REGISTER - QX3.00"), std::string::npos);
  EXPECT_EQ(read_host_file_or_empty(dir.file("GROWTH.POR")).size(), 16384u);

  answer(s, "b", 19, " Enter the ticker symbol (or other identifier):");
  answer(s, "IBM{Enter}", 19, " Enter the date of purchase (6 digits, mmddyy format):");
  answer(s, "011592{Enter}", 19, " Enter the number of shares (.001-99999.999):");
  answer(s, "100{Enter}", 19, " Enter the purchase cost basis, including any commission:");
  answer(s, "1000{Enter}", 24, " Press appropriate key for required function:");
  answer(s, "b", 19, " Press the Enter key alone to select IBM");
  answer(s, "{Enter}", 19, " Enter the date of purchase");
  answer(s, "020192{Enter}", 19, " Enter the number of shares");
  answer(s, "100{Enter}", 19, " Enter the purchase cost basis");
  answer(s, "1200{Enter}", 24, " Press appropriate key for required function:");
  EXPECT_EQ(s.row_text(8).substr(1, 31), " IBM       100.000   FEB-01-92 ");

  answer(s, "s", 19, " How do you want to allocate the shares you are selling??");
  answer(s, "f", 21, " (You now own   200.000 shares with a total cost of    2200.00).");
  answer(s, "150{Enter}", 21, " Please enter the date of sale");
  answer(s, "030193{Enter}", 22, " Enter the net proceeds of sale  (after any commissions):");
  answer(s, "1500{Enter}", 24, " Press appropriate key for required function:");
  EXPECT_EQ(s.row_text(7).substr(45, 34), " MAR-01-93     1000.00       0.00 ");
  EXPECT_EQ(s.row_text(8).substr(45, 34), " MAR-01-93      500.00    -100.00 ");
  EXPECT_EQ(s.row_text(9).substr(1, 31), " IBM        50.000   FEB-01-92 ");
  EXPECT_EQ(s.cell(9, 3).bg, 2) << "the open remainder is selected";
  EXPECT_EQ(s.row_text(25).substr(55, 24), "GROWTH   is   3/255 full");

  answer(s, "x", 4, "MASTER MENU SCREEN - QX3.00");

  fixture::PortfolioFixture want;
  want.last_updated = 73088;  // MAR-29-93
  want.top = 1;
  want.selected = 3;
  want.lots = {{.type = 'H', .symbol = "IBM", .units = 100, .bought = 72015, .cost = 1000,
                .sold_units = 100, .sold = 73060, .proceeds = 1000},
               {.type = 'H', .symbol = "IBM", .units = 50, .bought = 72032, .cost = 600,
                .sold_units = 50, .sold = 73060, .proceeds = 500},
               {.type = 'H', .symbol = "IBM", .units = 50, .bought = 72032, .cost = 600}};
  EXPECT_EQ(read_host_file_or_empty(dir.file("GROWTH.POR")), want.bytes());
  // The catalog got this run's stamp and nothing else: no price was typed.
  const std::string cat = read_host_file_or_empty(dir.file("CATALOG.POR"));
  std::string want_cat = catalog.bytes();
  ASSERT_EQ(cat.size(), want_cat.size());
  want_cat.replace(22, 2, cat.substr(22, 2));
  EXPECT_EQ(cat, want_cat);
}

}  // namespace
}  // namespace qx::test

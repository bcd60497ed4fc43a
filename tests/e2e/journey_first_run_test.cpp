// A user's first day with the system, on an empty program directory: QX3
// makes the setup file and opens the master menu; A creates the catalog and
// the user registers a common stock, a mutual fund, a treasury note and a
// money market fund; B creates the portfolio list and the first portfolio,
// where the user records what is owned; X leads back to the master menu. At
// the end the three data files hold exactly what was typed.
#include <gtest/gtest.h>

#include "tests/e2e/journey_steps.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/portfolio_fixture.h"

namespace qx::test {
namespace {

TEST(Journey, FirstRunCatalogPortfolioListAndTheFirstPurchases) {
  ProgramDir dir;
  VtermSession s(dir.options("QX3", kJourneyTime));

  // Monday morning: the system starts on an empty directory.
  ASSERT_TRUE(shows(s, 4, kMasterMenu));
  EXPECT_EQ(cols(s, 23, 7, 66),
            "The active directory for portfolio files is the default directory.");

  // A: there is no catalog yet; the user starts one.
  ASSERT_TRUE(answer(s, "a", 22, " Are you starting a new catalog file (Y=Yes, N=No)?"));
  EXPECT_EQ(cols(s, 25, 2, 40), "File CATALOG.POR missing from data disk.");
  ASSERT_TRUE(answer(s, "y", 24, "   0/255 full"));
  EXPECT_EQ(cols(s, 2, 54, 25), "LAST UPDATED ON MAR-29-93");

  // The common stock first: COMMON STOCK is where the type choice starts.
  ASSERT_TRUE(answer(s, "a", 19, "keys to select security type"));
  ASSERT_TRUE(answer(s, "{Enter}", 19, " Enter the ticker symbol (or other identifier):"));
  ASSERT_TRUE(answer(s, "ibm{Enter}", 19, " Enter name of security:"));
  ASSERT_TRUE(answer(s, "intl business mach{Enter}", 19, " Enter 2 letters to represent"));
  ASSERT_TRUE(answer(s, "ny{Enter}", 19, " Enter the industry or other category:"));
  ASSERT_TRUE(answer(s, "computers{Enter}", 19, " Enter the S & P (or other) quality rank:"));
  ASSERT_TRUE(answer(s, "a+{Enter}", 19, " Enter the Beta (0 to 2.55):"));
  ASSERT_TRUE(answer(s, "1.5{Enter}", 19, " Enter the annual dividend per share (0 to 999.999):"));
  ASSERT_TRUE(answer(s, "4.84{Enter}", 24, "   1/255 full"));
  EXPECT_EQ(cols(s, 4, 3, 12), "COMMON STOCK");
  EXPECT_EQ(cols(s, 7, 2, 78),
            " IBM       NY     INTL BUSINESS MACH      COMPUTERS    A+      1.50     4.840 ");

  // The mutual fund: one step right; no exchange and no rank are asked, and
  // Enter alone keeps the fund's usual beta of 1.00.
  ASSERT_TRUE(answer(s, "a", 19, "keys to select security type"));
  ASSERT_TRUE(press(s, "{Right}"));
  ASSERT_TRUE(answer(s, "{Enter}", 19, " Enter the ticker symbol"));
  ASSERT_TRUE(answer(s, "gfund{Enter}", 19, " Enter name of security:"));
  ASSERT_TRUE(answer(s, "growth fund{Enter}", 19, " Enter the industry or other category:"));
  ASSERT_TRUE(answer(s, "growth{Enter}", 19, " Enter the Beta (0 to 2.55):"));
  ASSERT_TRUE(answer(s, "{Enter}", 19, " Enter the annual dividend per share"));
  ASSERT_TRUE(answer(s, ".48{Enter}", 24, "   2/255 full"));
  EXPECT_EQ(cols(s, 4, 3, 12), "MUTUAL FUND ");
  EXPECT_EQ(cols(s, 7, 2, 78),
            " GFUND            GROWTH FUND             GROWTH               1.00     0.480 ");

  // The treasury note: four steps left; a seven-character symbol, a maturity
  // date instead of a category, an interest rate instead of a dividend.
  ASSERT_TRUE(answer(s, "a", 19, "keys to select security type"));
  ASSERT_TRUE(press(s, "{Left}", 4));
  ASSERT_TRUE(answer(s, "{Enter}", 19, " Enter the ticker symbol"));
  ASSERT_TRUE(answer(s, "912828a{Enter}", 19, " Enter name of security:"));
  ASSERT_TRUE(answer(s, "us treasury note{Enter}", 19, " At this point you can enter"));
  EXPECT_NE(
      s.row_text(24).find(" Enter the date here, as six consecutive digits in mmddyy format."),
      std::string::npos)
      << screen_dump(s);
  ASSERT_TRUE(answer(s, "111595{Enter}", 19, " Enter the Beta (0 to 2.55):"));
  ASSERT_TRUE(
      answer(s, "{Enter}", 19, " Enter the annual interest rate percentage (0 to 29.999):"));
  ASSERT_TRUE(answer(s, "6.5{Enter}", 24, "   3/255 full"));
  EXPECT_EQ(cols(s, 4, 3, 12), "TREASURIES  ");
  EXPECT_EQ(cols(s, 7, 2, 78),
            " 912828A          US TREASURY NOTE        NOV-15-95            0.50     6.500 ");

  // The money market account: the first type, seven steps left; the
  // maturity date is skipped with Enter alone, and no beta is asked.
  ASSERT_TRUE(answer(s, "a", 19, "keys to select security type"));
  ASSERT_TRUE(press(s, "{Left}", 7));
  ASSERT_TRUE(answer(s, "{Enter}", 19, " Enter the ticker symbol"));
  ASSERT_TRUE(answer(s, "mmkt{Enter}", 19, " Enter name of security:"));
  ASSERT_TRUE(answer(s, "money market fund{Enter}", 19, " At this point you can enter"));
  ASSERT_TRUE(answer(s, "{Enter}", 19, " Enter the annual interest rate percentage"));
  ASSERT_TRUE(answer(s, "3{Enter}", 24, "   4/255 full"));
  // (Its beta cell stays blank until the next full redraw: no step of the
  // entry draws it for this type.)
  EXPECT_EQ(cols(s, 4, 3, 12), "CASH EQUIV. ");
  EXPECT_EQ(cols(s, 7, 2, 60), " MMKT             MONEY MARKET FUND                         ");
  EXPECT_EQ(cols(s, 7, 72, 8), "  3.000 ");

  // Back to the master menu.
  ASSERT_TRUE(answer(s, "x", 4, kMasterMenu));

  // B: no portfolio list yet; the user starts one and names the first
  // portfolio.
  ASSERT_TRUE(answer(s, "b", 22, " Are you starting a new portfolio list (Y=Yes, N=No)?"));
  ASSERT_TRUE(answer(s, "y", 24, " for you automatically later.  Enter a portfolio name here:"));
  ASSERT_TRUE(answer(s, "growth{Enter}", 21, " Description / comments:"));
  ASSERT_TRUE(answer(s, "Long term holdings{Enter}", 24, " 1/31 full"));
  EXPECT_EQ(cols(s, 5, 8, 30), " GROWTH     LONG TERM HOLDINGS");

  // Enter opens it in the transaction program, which offers to start it.
  ASSERT_TRUE(answer(s, "{Enter}", 22, " Do you want to start a new portfolio (Y=Yes, N=No)?"));
  ASSERT_TRUE(answer(s, "y", 25, " Portfolio does not have any data in it!"));
  EXPECT_EQ(cols(s, 2, 3, 29), "TRANSACTION REGISTER - QX3.00");

  // 100 shares bought in 1991; the stock has no price yet, so the program
  // asks for today's, which goes into the catalog.
  ASSERT_TRUE(answer(s, "b", 19, " Enter the ticker symbol (or other identifier):"));
  ASSERT_TRUE(
      answer(s, "ibm{Enter}", 19, " Enter the date of purchase (6 digits, mmddyy format):"));
  ASSERT_TRUE(answer(s, "032691{Enter}", 19, " Enter the number of shares (.001-99999.999):"));
  ASSERT_TRUE(
      answer(s, "100{Enter}", 19, " Enter the purchase cost basis, including any commission:"));
  ASSERT_TRUE(answer(s, "10000{Enter}", 19, " Enter the current price per share (or other unit):"));
  ASSERT_TRUE(answer(s, "121{Enter}", 7, " 12100.00 "));
  // 100 shares at 121.000 are worth 12100.00: a gain of 2100.00 on 10000.00.
  EXPECT_EQ(cols(s, 7, 2, 78),
            " IBM       100.000   MAR-26-91   10000.00      121.000    12100.00    2100.00 ");

  // 200 shares of the fund, a year ago, at 10.00 a share; now 13.00.
  ASSERT_TRUE(answer(s, "b", 19, " Press the Enter key alone to select IBM"));
  ASSERT_TRUE(answer(s, "gfund{Enter}", 19, " Enter the date of purchase"));
  ASSERT_TRUE(answer(s, "032692{Enter}", 19, " Enter the number of shares"));
  ASSERT_TRUE(answer(s, "200{Enter}", 19, " Enter the purchase cost basis"));
  ASSERT_TRUE(answer(s, "2000{Enter}", 19, " Enter the current price per share"));
  ASSERT_TRUE(answer(s, "13{Enter}", 7, " 2600.00 "));
  EXPECT_EQ(cols(s, 4, 3, 12), "MUTUAL FUND ");
  EXPECT_EQ(cols(s, 7, 2, 78),
            " GFUND     200.000   MAR-26-92    2000.00       13.000     2600.00     600.00 ");

  // Ten units ($1000 face value) of the treasury note at 90; now 99.
  ASSERT_TRUE(answer(s, "b", 19, " Press the Enter key alone to select GFUND"));
  ASSERT_TRUE(answer(s, "912828a{Enter}", 19, " Enter the date of purchase"));
  ASSERT_TRUE(answer(s, "092692{Enter}", 19, " A unit=$100 face value. Enter the number of units"));
  ASSERT_TRUE(answer(s, "10{Enter}", 19, " Enter the purchase cost basis"));
  ASSERT_TRUE(answer(s, "900{Enter}", 19, " Enter the current price per share"));
  ASSERT_TRUE(answer(s, "99{Enter}", 7, " 990.00 "));
  EXPECT_EQ(cols(s, 4, 3, 12), "TREASURIES  ");
  EXPECT_EQ(cols(s, 7, 2, 78),
            " 912828A    10.000   SEP-26-92     900.00       99.000      990.00      90.00 ");

  // The money market balance as of March 1st: no quantity, no price.
  ASSERT_TRUE(answer(s, "b", 19, " Press the Enter key alone to select 912828A"));
  ASSERT_TRUE(answer(s, "mmkt{Enter}", 19, " Enter the date of account balance"));
  ASSERT_TRUE(answer(s, "030193{Enter}", 19, " Enter the account balance as of MAR-01-93:"));
  ASSERT_TRUE(answer(s, "5000{Enter}", 7, " 5000.00       0.00 "));
  EXPECT_EQ(cols(s, 4, 3, 12), "CASH EQUIV. ");
  EXPECT_EQ(cols(s, 7, 2, 78),
            " MMKT                MAR-01-93    5000.00                  5000.00       0.00 ");
  EXPECT_EQ(cols(s, 25, 56, 24), "GROWTH   is   4/255 full");

  // X saves everything and returns to the master menu.
  ASSERT_TRUE(answer(s, "x", 4, kMasterMenu));

  // The catalog: created with 127 blank records, written since with the
  // limit of the run that created it (255); the four securities in
  // catalog-key order (type letter, then symbol), with the prices that were
  // typed in the transaction program; today as the last update.
  fixture::CatalogFixture cat;
  cat.capacity = 255;
  cat.last_updated = kToday;
  cat.window_first = 1;
  cat.selected = 1;
  cat.entries = {
      {.type = 'A', .symbol = "MMKT", .name = "MONEY MARKET FUND", .schedule = 17, .income = 3},
      {.type = 'D',
       .symbol = "912828A",
       .name = "US TREASURY NOTE",
       .maturity = 75319,  // NOV-15-95: 1995 is year 75, November 15 its 319th day
       .class_code = 1,
       .schedule = 204,
       .income = 6.5,
       .price = 99,
       .beta = 50},
      {.type = 'H',
       .symbol = "IBM",
       .exchange = "NY",
       .name = "INTL BUSINESS MACH",
       .rank = "A+",
       .category = "COMPUTERS",
       .schedule = 51,
       .income = 4.84f,
       .price = 121,
       .beta = 150},
      {.type = 'I',
       .symbol = "GFUND",
       .name = "GROWTH FUND",
       .category = "GROWTH",
       .schedule = 51,
       .income = 0.48f,
       .price = 13,
       .beta = 100},
  };
  cat.blank_records = 127 - 4;
  const std::string cat_bytes = read_host_file_or_empty(dir.file("CATALOG.POR"));
  ASSERT_EQ(cat_bytes.size(), 128u * 128u);
  std::string want_cat = cat.bytes();
  want_cat.replace(22, 2, cat_bytes.substr(22, 2));  // the stamp of the last program
  EXPECT_NE(cat_bytes.substr(22, 2), fixture::le16(0));
  for (size_t rec = 0; rec < 6; ++rec)
    EXPECT_EQ(cat_bytes.substr(rec * 128, 128), want_cat.substr(rec * 128, 128))
        << "catalog record " << rec + 1;
  EXPECT_EQ(cat_bytes, want_cat);

  // The portfolio list: one entry, and the disk identity 0 of a new list.
  fixture::PortfolioListFixture list;
  list.entries = {{.name = "GROWTH", .description = "LONG TERM HOLDINGS"}};
  EXPECT_EQ(read_host_file_or_empty(dir.file("DIRECTRY.POR")), list.bytes());

  // The portfolio: the four lots in lot-key order, quantities as base units,
  // dates as serials; the last lot bought (the account) was selected.
  fixture::PortfolioFixture port;
  port.last_updated = kToday;
  port.top = 1;
  port.selected = 1;
  port.lots = {
      {.type = 'A', .symbol = "MMKT", .bought = 73060, .cost = 5000},                 // MAR-01-93
      {.type = 'D', .symbol = "912828A", .units = 10, .bought = 72270, .cost = 900},  // SEP-26-92
      {.type = 'H', .symbol = "IBM", .units = 100, .bought = 71085, .cost = 10000},   // MAR-26-91
      {.type = 'I', .symbol = "GFUND", .units = 200, .bought = 72086, .cost = 2000},  // MAR-26-92
  };
  const std::string port_bytes = read_host_file_or_empty(dir.file("GROWTH.POR"));
  ASSERT_EQ(port_bytes.size(), 256u * 64u);
  EXPECT_EQ(port_bytes, port.bytes());

  // The setup file names the portfolio last used; nothing is pending.
  const std::string setup = read_host_file_or_empty(dir.file("QXSETUP3.CTL"));
  ASSERT_GE(setup.size(), 128u);
  EXPECT_EQ(setup[14], '@');
  EXPECT_EQ(setup.substr(56, 8), "GROWTH  ");
}

}  // namespace
}  // namespace qx::test

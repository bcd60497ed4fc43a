// P on the transaction register: the active portfolio's lots on paper, and
// the register as the user left it once the printout is over.
#include <gtest/gtest.h>

#include "tests/screens/printout.h"
#include "tests/screens/trade_world.h"

namespace qx::trade_test {
namespace {

using test::expect_lines;
using test::kPageRule;
using test::PrintLine;
using test::printed_pages;

// A printed lot line from its cells at the register's columns.
std::string lot_line(char marker, std::string_view symbol7, std::string_view quantity,
                     std::string_view date, std::string_view cost, std::string_view col5,
                     std::string_view value, std::string_view gain) {
  // The fifth cell depends on the lot: the date of sale if sold, the current price if open, and
  // blank for cash or for a symbol that the catalog lacks. The marker is * in that last case.
  return PrintLine()
      .at(2, std::string(1, marker))
      .at(3, symbol7)
      .at(10, quantity)
      .at(22, date)
      .at(33, cost)
      .at(46, col5)
      .at(57, value)
      .at(69, gain);
}

std::string totals_line(std::string_view label, std::string_view cost, std::string_view value,
                        std::string_view gain) {
  // The totals are wider than the lot cells but end in the same columns: a lot's cost starts at 33
  // and has its last digit at 42, and a 13-character total starting at 30 ends at 42 too. The
  // value column ends at 67 in both.
  return PrintLine().at(3, label).at(30, cost).at(55, value).at(69, gain);
}

const std::string kBlank11(11, ' ');
const std::vector<std::string> kHeader = {
    PrintLine()
        .at(3, "TRANSACTION LIST FOR PORTFOLIO: GROWTH  ")
        .at(54, "LAST UPDATED ON JAN-10-93"),
    "",
    PrintLine().at(25, "DATE OF   PURCHASE  DATE OF SALE    MARKET       GAIN"),
    "  SYMBOL   QUANTITY    PURCHASE      COST   OR CUR.PRICE     VALUE     OR LOSS",
    kPageRule};
const std::string kTotalsRule = std::string(29, ' ') + std::string(49, '-');
const std::string kTotalsDoubleRule = std::string(29, ' ') + std::string(49, '=');

// The left side is taken by value, so joining onto kHeader extends a copy and leaves the shared
// constant as it is.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

struct TradePrint : ::testing::Test {
  TradeWorld w;
  // Built from the harness inside w, so it must stay declared after w: members are initialised in
  // the order of their declaration.
  ScreenWaits waits{w.h};
  void SetUp() override {
    // MISS is left out of the catalog although a lot below uses it, which gives the lot that is
    // marked and valued at its cost.
    w.catalog.entries = {
        {.type = 'A', .symbol = "MONEY", .name = "MONEY MARKET"}, stock("T92", 99.5, 0, 'D'),
        stock("IBM", 50), stock("XYZ"), stock("FUND", 12.25, 0, 'I')};
    // Dates are a year number times 1000 plus the day of the year, and year 72 prints as 92: 72100
    // is day 100 of the leap year 1992, APR-09-92. The lots cover cash, open, sold, unknown and
    // oversized cases, in type order.
    w.portfolio.lots = {
        open_lot('A', "MONEY", 0, 73001, 1500),
        open_lot('D', "T92", 10, 72100, 985.5),
        open_lot('H', "IBM", 100, 72015, 4000),
        {.type = 'H', .symbol = "IBM", .units = 50, .bought = 72020, .cost = 2500,
         .sold_units = 50, .sold = 73010, .proceeds = 2400},
        open_lot('H', "MISS", 10, 72030, 100),
        {.type = 'H', .symbol = "XYZ", .units = 1, .bought = 72040, .cost = 0,
         .sold_units = 1, .sold = 73020, .proceeds = 10000000},
        open_lot('I', "FUND", 20, 72050, 300),
    };
  }
  size_t last() const { return waits.count() - 1; }
  int bg(size_t wait, int r, int c) const { return attr_bg(waits.at(wait).at(r, c).attr); }
};

TEST_F(TradePrint, LotsByTypeInTheRegistersColumnsThenTheTotalsOfEachTypeAndThePortfolio) {
  EXPECT_EQ(w.run("PN"), RunEnd::kScriptEnded);
  const auto pages = printed_pages(w.h.printed());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_TRUE(pages[1].empty());
  // An open lot is worth units times price: 10 * 99.5 = 995.00, less the cost of 985.50 gives a
  // gain of 9.50. A sold lot uses its proceeds: 2400 - 2500 = -100.00. XYZ gains 10000000, which
  // does not fit its cell and prints as too big. The cost of the common stock is 4000 + 2500 + 100
  // + 0 = 6600.00, and its oversized gain carries on into the portfolio total.
  const std::vector<std::string> want =
      kHeader + std::vector<std::string>{
                    "  CASH EQUIV. ", "  ------------",
                    lot_line(' ', "MONEY  ", kBlank11, " JAN-01-93 ", "   1500.00 ", kBlank11,
                             "    1500.00 ", "      0.00 "),
                    "", "  TREASURIES  ", "  ------------",
                    lot_line(' ', "T92    ", "    10.000 ", " APR-09-92 ", "    985.50 ",
                             "    99.500 ", "     995.00 ", "      9.50 "),
                    "", "  COMMON STOCK", "  ------------",
                    lot_line(' ', "IBM    ", "   100.000 ", " JAN-15-92 ", "   4000.00 ",
                             "    50.000 ", "    5000.00 ", "   1000.00 "),
                    lot_line(' ', "IBM    ", "    50.000 ", " JAN-20-92 ", "   2500.00 ",
                             " JAN-10-93 ", "    2400.00 ", "   -100.00 "),
                    lot_line('*', "MISS   ", "    10.000 ", " JAN-30-92 ", "    100.00 ",
                             kBlank11, "     100.00 ", "      0.00 "),
                    lot_line(' ', "XYZ    ", "     1.000 ", " FEB-09-92 ", "      0.00 ",
                             " JAN-20-93 ", "10000000.00 ", "  too big! "),
                    "", "  MUTUAL FUND ", "  ------------",
                    lot_line(' ', "FUND   ", "    20.000 ", " FEB-19-92 ", "    300.00 ",
                             "    12.250 ", "     245.00 ", "    -55.00 "),
                    "", "  TOTALS BY SECURITY TYPE", "  -----------------------",
                    totals_line("CASH EQUIV. ", "      1500.00", "      1500.00", "      0.00 "),
                    totals_line("TREASURIES  ", "       985.50", "       995.00", "      9.50 "),
                    totals_line("COMMON STOCK", "      6600.00", "  10007500.00", "  too big! "),
                    totals_line("MUTUAL FUND ", "       300.00", "       245.00", "    -55.00 "),
                    kTotalsRule,
                    totals_line("PORTFOLIO TOTAL", "      9385.50", "  10010240.00", "  too big! "),
                    kTotalsDoubleRule};
  expect_lines(pages[0], want, "page 1");
}

// The register as before P: the second common stock lot selected (row 8,
// symbol cell), the legend and the count on row 25.
void expect_register_as_left(const TradePrint& t, size_t wait) {
  EXPECT_EQ(t.waits.text(wait, 4, 3, 12), "COMMON STOCK");
  EXPECT_EQ(t.waits.text(wait, 8, 3, 3), "IBM");
  // The bar covers the symbol cell from column 3 to 10. Column 11 and the row above must have the
  // normal background, so neither an overlong bar nor a leftover one passes.
  EXPECT_EQ(t.bg(wait, 8, 3), kInputBg);
  EXPECT_EQ(t.bg(wait, 8, 10), kInputBg);
  EXPECT_EQ(t.bg(wait, 8, 11), kNormalBg);
  EXPECT_EQ(t.bg(wait, 7, 3), kNormalBg);
  EXPECT_EQ(t.waits.row(wait, 22),
            " B=BUY (new transaction)     S=SELL selected security     P=PRINT transact.list ");
  EXPECT_EQ(t.waits.row(wait, 24),
            " Press appropriate key for required function:             H=HELP         X=EXIT ");
  // Offset 55 is column 56. All seven lots count towards the 255, the two sold ones included.
  EXPECT_EQ(t.waits.row(wait, 25).substr(55), "GROWTH   is   7/255 full ");
}

TEST_F(TradePrint, AsksOnClearedPromptRowsAndGivesTheRegisterBackWithTheSelectionKept) {
  EXPECT_EQ(w.run("{Down}PN"), RunEnd::kScriptEnded);
  EXPECT_FALSE(w.h.printed().empty());
  size_t asked = 0;
  // The bound is tested first, so the text is not read past the last wait. If the question was not
  // found, asked equals the count and the assertion after the loop stops the test before it is
  // used as an index.
  while (asked < waits.count() &&
         waits.text(asked, 24, 2, 36) != "Do you wish to pause between pages (")
    ++asked;
  ASSERT_LT(asked, waits.count());
  for (int r : {19, 20, 21, 22}) EXPECT_EQ(waits.row(asked, r), std::string(80, ' ')) << r;
  EXPECT_EQ(waits.text(asked, 23, 1, 48), " Press the Esc key any time to cancel printing. ");
  expect_register_as_left(*this, last());
}

TEST_F(TradePrint, PrinterFaultIsReportedAndTheRegisterComesBack) {
  // Running out of paper at the open is reported as the same general printer fault.
  w.h.printer->fail_open(DosError::kOutOfPaper);
  EXPECT_EQ(w.run("{Down}PN"), RunEnd::kScriptEnded);
  EXPECT_EQ(w.h.printed(), "");
  EXPECT_EQ(waits.text(last(), 25, 1, 15), " Printer fault ");
  expect_register_as_left(*this, last());
}

TEST_F(TradePrint, AnEmptyPortfolioPrintsNothing) {
  // SetUp has already filled the portfolio, so the lots are cleared again here. The catalog stays
  // filled, which shows that it is the lots that decide.
  w.portfolio.lots.clear();
  EXPECT_EQ(w.run("P"), RunEnd::kScriptEnded);
  EXPECT_EQ(waits.text(last(), 25, 2, 39), "Portfolio does not have any data in it!");
  EXPECT_EQ(w.h.printer->opens(), 0);
}

// Day `d` (2 to 59) of 1992 as the register shows it.
std::string date_1992(int d) {
  // January has 31 days, so 31 gives JAN-31 and 32 gives FEB-01. The largest value used below is
  // 47, FEB-16.
  const bool jan = d <= 31;
  const int day = jan ? d : d - 31;
  return std::string(jan ? " JAN-" : " FEB-") + static_cast<char>('0' + day / 10) +
         static_cast<char>('0' + day % 10) + "-92 ";
}

TEST_F(TradePrint, TheTotalsMoveToAPageOfTheirOwnWhenTheirSevenLinesDoNotFit) {
  // n lots of one stock end the list on line 8 + n; the totals need 7 more.
  for (int n : {45, 46}) {
    // A new world for each size, because the one in the fixture already has the mixed lots from
    // SetUp.
    TradeWorld world;
    world.catalog.entries = {stock("IBM", 50)};
    for (int i = 1; i <= n; ++i)
      world.portfolio.lots.push_back(open_lot('H', "IBM", 1, 72001 + i, 40));
    // With 45 lots, 5 header lines, 2 heading lines and the lots make 52, and a blank line with 6
    // lines of totals fills the page at 59. With 46 it would be 60, so the totals move on as a
    // block and are not split.
    EXPECT_EQ(world.run("PN"), RunEnd::kScriptEnded);
    const auto pages = printed_pages(world.h.printed());
    std::vector<std::string> items = {"  COMMON STOCK", "  ------------"};
    for (int i = 1; i <= n; ++i)
      items.push_back(lot_line(' ', "IBM    ", "     1.000 ", date_1992(1 + i), "     40.00 ",
                               "    50.000 ", "      50.00 ", "     10.00 "));
    // Lots cost 40 and are worth 50, so 45 of them give 1800, 2250 and a gain of 450, and one more
    // adds 40, 50 and 10. With a single type, its total equals that of the portfolio.
    const std::string cost = n == 45 ? "      1800.00" : "      1840.00";
    const std::string value = n == 45 ? "      2250.00" : "      2300.00";
    const std::string gain = n == 45 ? "    450.00 " : "    460.00 ";
    const std::vector<std::string> totals = {
        "  TOTALS BY SECURITY TYPE", "  -----------------------",
        totals_line("COMMON STOCK", cost, value, gain), kTotalsRule,
        totals_line("PORTFOLIO TOTAL", cost, value, gain), kTotalsDoubleRule};
    if (n == 45) {
      ASSERT_EQ(pages.size(), 2u);
      // The blank line separates the totals from the lots on a shared page. It is dropped when the
      // totals open a page of their own.
      const auto page1 = kHeader + items + std::vector<std::string>{""} + totals;
      ASSERT_EQ(page1.size(), 59u);
      expect_lines(pages[0], page1, "45 lots");
    } else {
      ASSERT_EQ(pages.size(), 3u);
      expect_lines(pages[0], kHeader + items, "46 lots, page 1");
      expect_lines(pages[1], kHeader + totals, "46 lots, page 2");
    }
  }
}

}  // namespace
}  // namespace qx::trade_test

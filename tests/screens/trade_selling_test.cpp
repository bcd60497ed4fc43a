// Command S of the transaction register: the allocation menu, the entries
// and what the sale leaves in the portfolio file.
#include <gtest/gtest.h>

#include "tests/screens/trade_world.h"

namespace qx::trade_test {
namespace {

using fixture::LotFixture;
using fixture::PortfolioFixture;

// Lot numbers follow the list further down: CP93 is lot 1, the three IBM lots are 2 to 4 and ONE
// is lot 5. Being of type C, CP93 serves as the kind of security that S refuses.
const LotFixture kPaper = open_lot('C', "CP93", 0, 72005, 9750);
const LotFixture kOld = open_lot('H', "IBM", 100, 72010, 1000);
const LotFixture kNew = open_lot('H', "IBM", 100, 72020, 1200);
// Closed before the test starts, so its 50 shares must not be counted as owned or sold again.
const LotFixture kClosed = {.type = 'H', .symbol = "IBM", .units = 50, .bought = 72030,
                            .cost = 500, .sold_units = 50, .sold = 73001, .proceeds = 700};
const LotFixture kOne = open_lot('H', "ONE", 100, 72040, 1000);

// Fills in just the sale side of a lot. Where a lot is split, the caller must also set the units
// and the cost of the sold part.
LotFixture sold(LotFixture l, double units_sold, double date, double proceeds) {
  l.sold_units = units_sold;
  l.sold = date;
  l.proceeds = proceeds;
  return l;
}

// A script sells from these lots and exits with X, and the portfolio file is compared whole with
// one built from the expected lots. This also checks the lot order, the date and the window. The
// bar starts on lot 2, the older IBM lot.
struct Selling : ::testing::Test {
  TradeWorld w;
  ScreenWaits waits{w.h};
  void SetUp() override {
    w.catalog.entries = {{.type = 'C', .symbol = "CP93"}, stock("IBM", 50), stock("ONE", 20)};
    w.portfolio.lots = {kPaper, kOld, kNew, kClosed, kOne};
  }
  bool saw(int r, int col, std::string_view text) const {
    return trade_test::saw(waits, r, col, text);
  }
  // The portfolio file after X with these lots and window.
  std::string saved(std::vector<LotFixture> lots, int top, int selected) const {
    // Works on a copy, so the fixture keeps describing the portfolio as it was before the sale.
    PortfolioFixture f = w.portfolio;
    f.lots = std::move(lots);
    f.last_updated = kToday;
    f.top = top;
    f.selected = selected;
    return f.bytes();
  }
  size_t last() const { return waits.count() - 1; }
};

TEST_F(Selling, TheOnlyOpenLotSellsWithoutAMenuAndEnterAloneSellsAll) {
  // Three Downs reach ONE, lot 5. Enter on its own accepts the offered 100.000, the whole lot.
  EXPECT_EQ(w.run("{Down}{Down}{Down}s{Enter}030193{Enter}1500{Enter}x"), RunEnd::kStarted);
  EXPECT_FALSE(saw(19, 1, " How do you want to allocate"));
  EXPECT_TRUE(saw(20, 2, "Enter the # of shares (or other units) you want to sell:   100.000 "));
  EXPECT_TRUE(saw(21, 2, "Please enter the date of sale (6 digits, mmddyy format):"));
  EXPECT_TRUE(saw(22, 2, "Enter the net proceeds of sale  (after any commissions):"));
  EXPECT_EQ(waits.text(last(), 10, 46, 34), " MAR-01-93 " "    1500.00 " "    500.00 ");
  // The typed 030193 is stored as 73060, because March 1 is day 60 of 1993.
  EXPECT_EQ(w.portfolio_file(),
            saved({kPaper, kOld, kNew, kClosed, sold(kOne, 100, 73060, 1500)}, 2, 5));
}

TEST_F(Selling, FirstInFirstOutClosesTheOlderLotAndSplitsTheNewer) {
  EXPECT_EQ(w.run("sf150{Enter}030193{Enter}1500{Enter}x"), RunEnd::kStarted);
  EXPECT_TRUE(saw(19, 1, " How do you want to allocate the shares you are selling??"));
  EXPECT_TRUE(saw(20, 1, " S=Selected purchase lot only (all or part)    L=Last -in, first-out"));
  EXPECT_TRUE(saw(21, 1, " E=Entire holdings of the selected security    F=First-in, first-out"));
  EXPECT_TRUE(saw(22, 1, "   (press the Esc key to cancel)               H=Help screen display"));
  // Just the two open IBM lots count: 100 + 100 shares, and 1000 + 1200 of cost.
  EXPECT_TRUE(saw(21, 1, " (You now own   200.000 shares with a total cost of    2200.00)."));
  EXPECT_TRUE(saw(19, 58, " F "));
  // The remainder is selected; the closed lots show their sale.
  const VideoMemory& end = waits.at(last());
  // Proceeds are shared out by shares, 1500 / 150 = 10 each. The older lot gets 1000 and breaks
  // even; the 50 shares from the newer one get 500 against a cost of 600.
  EXPECT_EQ(waits.text(last(), 7, 46, 34), " MAR-01-93 " "    1000.00 " "      0.00 ");
  EXPECT_EQ(waits.text(last(), 8, 10, 11), "    50.000 ");
  EXPECT_EQ(waits.text(last(), 8, 46, 34), " MAR-01-93 " "     500.00 " "   -100.00 ");
  EXPECT_EQ(waits.text(last(), 9, 10, 11), "    50.000 ");
  EXPECT_EQ(waits.text(last(), 9, 22, 22), " JAN-20-92 " "    600.00 ");
  EXPECT_EQ(waits.text(last(), 9, 46, 11), "    50.000 ") << "open: the current price";
  EXPECT_EQ(attr_bg(end.at(9, 3).attr), kInputBg);
  // Splitting a lot adds a record, so five lots have become six.
  EXPECT_EQ(waits.row(last(), 25).substr(55), "GROWTH   is   6/255 full ");
  LotFixture rest = kNew;
  rest.units = 50;
  rest.cost = 600;
  LotFixture part = sold(kNew, 50, 73060, 500);
  part.units = 50;
  part.cost = 600;
  // The sold part goes in directly before the remainder, which moves the remainder to lot 4, and
  // the selection follows it.
  EXPECT_EQ(w.portfolio_file(),
            saved({kPaper, sold(kOld, 100, 73060, 1000), part, rest, kClosed, kOne}, 2, 4));
}

TEST_F(Selling, SellingPartOfTheSelectedLotSplitsItsCost) {
  struct Case {
    double quantity;
    const char* typed;
    double sold_cost, rest_cost;
  } cases[] = {{40, "40", 400, 600}, {70, "70", 700, 300}, {10, "10.0009", 100, 900}};
  for (const Case& c : cases) {
    TradeWorld t;
    t.catalog = w.catalog;
    t.portfolio = w.portfolio;
    t.run(std::string("ss") + c.typed + "{Enter}030193{Enter}500{Enter}x");
    LotFixture part = sold(kOld, c.quantity, 73060, 500);
    part.units = c.quantity;
    part.cost = c.sold_cost;
    LotFixture rest = kOld;
    rest.units = 100 - c.quantity;
    rest.cost = c.rest_cost;
    PortfolioFixture f = t.portfolio;
    f.lots = {kPaper, part, rest, kNew, kClosed, kOne};
    f.last_updated = kToday;
    f.top = 2;
    f.selected = 3;
    EXPECT_EQ(t.portfolio_file(), f.bytes()) << c.typed;
  }
}

TEST_F(Selling, ATinyQuantityOrEscEndsTheSaleWithoutAChange) {
  // Cut to three decimals, .0004 is zero and ends the sale. The last script shows that Enter on
  // empty proceeds abandons it as well, even with quantity and date already given.
  for (const char* keys : {"ss.0004{Enter}", "ss{Esc}", "s{Esc}", "ss10{Enter}{Esc}",
                           "ss10{Enter}030193{Enter}{Enter}"}) {
    TradeWorld t;
    t.catalog = w.catalog;
    t.portfolio = w.portfolio;
    ScreenWaits tw(t.h);
    t.run(std::string(keys) + "x");
    std::string want = t.portfolio.bytes();
    // Just the top and selected lot numbers, both 2, are written at exit; the update date stays
    // because nothing was sold.
    want.replace(14, 4, fixture::le16(2) + fixture::le16(2));
    EXPECT_EQ(t.portfolio_file(), want) << keys;
    EXPECT_EQ(tw.row(tw.count() - 1, 24).substr(1, 44),
              "Press appropriate key for required function:") << keys;
  }
}

TEST_F(Selling, TheSaleCannotPrecedeThePurchaseOfTheLastLotItReaches) {
  // F of 150 reaches the newer lot, bought on JAN-20-92.
  w.run("sf150{Enter}011592{Enter}012092{Enter}1500{Enter}x");
  EXPECT_TRUE(saw(25, 2, "Sale can not be earlier than purchase"));
  // The four bytes at offset 44 of a lot record hold the sale date, here the second date typed.
  EXPECT_EQ(w.portfolio_record(3).substr(44, 4), fixture::mbf4(72020));
}

TEST_F(Selling, RefusalsNameTheReasonAndChangeNothing) {
  // The first S is pressed on CP93, the second on the closed IBM lot, two Downs below the first
  // stock.
  w.run("{CtrlPgUp}s{CtrlPgDn}{Down}{Down}s");
  EXPECT_TRUE(saw(25, 2, "Can't (S)ell this type of security."));
  EXPECT_TRUE(saw(25, 2, "Can only (S)ell an open purchase lot."));
  EXPECT_FALSE(saw(19, 1, " How do you want"));

  TradeWorld empty;
  empty.portfolio.lots.clear();
  ScreenWaits ew(empty.h);
  empty.run("s");
  EXPECT_EQ(ew.row(ew.count() - 1, 25).substr(1, 39), "Portfolio does not have any data in it!");
}

TEST_F(Selling, AFullTableRefusesASplitAfterTheEntriesButSellsWholeHoldings) {
  // Five lots already fill the table, so there is no room for the extra record that a split needs.
  w.portfolio.capacity = 5;
  // Last-in, first-out for 150 would close the newer lot and split the older one, and is refused
  // after the entries. E then sells both lots whole, which needs no new record.
  w.run("sl150{Enter}030193{Enter}1500{Enter}se030193{Enter}2500{Enter}x");
  EXPECT_TRUE(saw(25, 2, "Can't break up a lot, file is full!"));
  EXPECT_FALSE(saw(21, 1, " (You now own  1000")) << "E asks no quantity";
  // The refused sale must not have closed the newer lot on its way. Both lots carry 1250, half of
  // the second sale's 2500, because each has 100 shares; their different costs play no part.
  EXPECT_EQ(w.portfolio_file(),
            saved({kPaper, sold(kOld, 100, 73060, 1250), sold(kNew, 100, 73060, 1250), kClosed,
                   kOne},
                  2, 2));
}

TEST_F(Selling, TheMenuOffersItsHelpAndComesBack) {
  w.h.write_file("QXSALES3.HLP", "SALES HELP LINE\r\n");
  // The first Esc leaves the help and the second leaves the menu, so the wait before the last
  // shows the menu and the last one the register's own prompt.
  w.run("sh{Esc}{Esc}");
  EXPECT_TRUE(saw(1, 1, "SALES HELP LINE"));
  EXPECT_EQ(waits.row(waits.count() - 2, 19).substr(0, 57),
            " How do you want to allocate the shares you are selling??")
      << "the menu again after the help";
  EXPECT_EQ(waits.text(waits.count() - 2, 2, 3, 20), "TRANSACTION REGISTER");
  EXPECT_EQ(waits.row(last(), 24).substr(1, 44), "Press appropriate key for required function:");
}

}  // namespace
}  // namespace qx::trade_test

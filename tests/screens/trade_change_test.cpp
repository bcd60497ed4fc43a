// Command C of the transaction register: one data item of the selected lot,
// chosen with Left and Right, and what each change leaves in the files.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/screens/message_watch.h"
#include "tests/screens/trade_world.h"

namespace qx::trade_test {
namespace {

using fixture::LotFixture;
using fixture::PortfolioFixture;

// Dates are stored as a year number and a three-digit day of the year: 73001 is JAN-01-93, 72010
// is JAN-10-92. The margin lot has no units, and its cost field holds the account balance.
const LotFixture kMargin = open_lot('B', "MARGIN", 0, 73001, -500);
const LotFixture kHeld = open_lot('H', "HELD", 10, 72001, 80);
const LotFixture kIbm1 = open_lot('H', "IBM", 100, 72010, 1000);
// The closed lot among the three of IBM: sold_units equals units, and its purchase date lies
// between those of the other two.
const LotFixture kIbm2 = {.type = 'H', .symbol = "IBM", .units = 100, .bought = 72020,
                          .cost = 1200, .sold_units = 100, .sold = 73001, .proceeds = 1500};
const LotFixture kIbm3 = open_lot('H', "IBM", 50, 72030, 600);
const LotFixture kLost = open_lot('H', "LOST", 1, 72040, 10);
const LotFixture kFund = open_lot('I', "FUND", 10, 72050, 150);

// The lot comes in by value, so the shared constant stays as it is. The plain function pointer
// means that the lambdas passed here cannot capture.
LotFixture with(LotFixture l, void (*change)(LotFixture&)) {
  change(l);
  return l;
}

LotFixture renamed(LotFixture l, const char* symbol) {
  l.symbol = symbol;
  return l;
}

struct Change : ::testing::Test {
  TradeWorld w;
  ScreenWaits waits{w.h};
  void SetUp() override {
    w.catalog.entries = {{.type = 'B', .symbol = "MARGIN", .name = "BROKER"}, stock("ACME"),
                         stock("HELD", 10), stock("IBM", 50), stock("FUND", 20, 0, 'I')};
    // HELD on row 7, then the three IBM lots, then LOST (not in the catalog).
    w.portfolio.lots = {kMargin, kHeld, kIbm1, kIbm2, kIbm3, kLost, kFund};
  }
  bool saw(int r, int col, std::string_view text) const {
    return trade_test::saw(waits, r, col, text);
  }
  size_t last() const { return waits.count() - 1; }
  // Builds the expected file from a copy of the starting portfolio. It sets the date to kToday, so
  // it fits runs that change something; a run that changes nothing is compared with patched
  // original bytes instead. top and selected count lots from 1.
  std::string saved(const TradeWorld& t, std::vector<LotFixture> lots, int top,
                    int selected) const {
    PortfolioFixture f = t.portfolio;
    f.lots = std::move(lots);
    f.last_updated = kToday;
    f.top = top;
    f.selected = selected;
    return f.bytes();
  }
};

TEST_F(Change, ASymbolChangeRenamesEveryLotOfTheSecurityAndSortsThemIntoPlace) {
  EXPECT_EQ(w.run("{Down}{Down}{Down}cACME{Enter}"), RunEnd::kScriptEnded);
  EXPECT_TRUE(saw(19, 2, "Enter new ticker symbol (or other identifier):"));
  // The three lots, oldest first, now before HELD; the last of them selected.
  for (int r = 7; r <= 9; ++r) EXPECT_EQ(waits.text(last(), r, 3, 7), "ACME   ") << r;
  // The sale date on the middle row shows that the closed lot kept its place between the two open
  // ones.
  EXPECT_EQ(waits.text(last(), 8, 46, 11), " JAN-01-93 ");
  EXPECT_EQ(waits.text(last(), 10, 3, 7), "HELD   ");
  EXPECT_EQ(attr_bg(waits.at(last()).at(9, 3).attr), kInputBg);
  EXPECT_EQ(waits.row(last(), 24).substr(1, 44), "Press appropriate key for required function:");

  // The first script stops without X, so a second world repeats the keys and leaves with X to get
  // the file written. Margin is lot 1, so ACME takes lots 2 to 4.
  TradeWorld t;
  t.catalog = w.catalog;
  t.portfolio = w.portfolio;
  t.run("{Down}{Down}{Down}cACME{Enter}x");
  EXPECT_EQ(t.portfolio_file(),
            saved(t, {kMargin, renamed(kIbm1, "ACME"), renamed(kIbm2, "ACME"),
                      renamed(kIbm3, "ACME"), kHeld, kLost, kFund},
                  2, 4));
}

TEST_F(Change, ANewSymbolMustBeACatalogSecurityOfTheTypeThatIsNotHeldYet) {
  MessageWatch messages(w.h);
  // A refused symbol stays in the field, so the backspaces match its length: three for ZZZ, four
  // for FUND and HELD. IBM is the selected lot's own symbol and is refused just like HELD.
  w.run("{Down}cZZZ{Enter}{Bksp}{Bksp}{Bksp}FUND{Enter}{Bksp}{Bksp}{Bksp}{Bksp}HELD{Enter}"
        "{Bksp}{Bksp}{Bksp}{Bksp}IBM{Enter}{Esc}x");
  EXPECT_EQ(messages.messages(),
            (std::vector<std::string>{"Security is missing from the catalog.",
                                      "The security types do not match.",
                                      "Symbol already exists in portfolio.",
                                      "Symbol already exists in portfolio."}));
  // Bytes 14 to 17 hold the first lot in the window and the selected lot, two bytes each. Nothing
  // else may differ, so the last-updated date must survive refused input.
  std::string want = w.portfolio.bytes();
  want.replace(14, 4, fixture::le16(2) + fixture::le16(3));
  EXPECT_EQ(w.portfolio_file(), want);
}

TEST_F(Change, EachItemIsAskedAndStoredInItsLot) {
  // The bar moves over six cells: symbol, quantity, purchase date, cost, sale date or price, and
  // value. Left from the symbol wraps to the value, so four Lefts reach the purchase date.
  struct Case {
    const char* what;
    const char* keys;  // from HELD, the lot on the first line
    std::vector<LotFixture> lots;
    int selected;
  } cases[] = {
      {"the quantity of a closed lot is its units sold too", "{Down}{Down}{Right}c90{Enter}",
       {kMargin, kHeld, kIbm1, with(kIbm2, [](LotFixture& l) { l.units = l.sold_units = 90; }),
        kIbm3, kLost, kFund},
       4},
      {"the purchase date", "{Down}{Left}{Left}{Left}{Left}c011292{Enter}",
       {kMargin, kHeld, with(kIbm1, [](LotFixture& l) { l.bought = 72012; }), kIbm2, kIbm3, kLost,
        kFund},
       3},
      {"the cost", "{Down}{Right}{Right}{Right}c1100{Enter}",
       {kMargin, kHeld, with(kIbm1, [](LotFixture& l) { l.cost = 1100; }), kIbm2, kIbm3, kLost,
        kFund},
       3},
      {"a margin balance may be negative", "{CtrlPgUp}{Left}{Left}{Left}c-750.5{Enter}",
       {with(kMargin, [](LotFixture& l) { l.cost = -750.5; }), kHeld, kIbm1, kIbm2, kIbm3, kLost,
        kFund},
       1},
      {"the sale date", "{Down}{Down}{Left}{Left}c020193{Enter}",
       {kMargin, kHeld, kIbm1, with(kIbm2, [](LotFixture& l) { l.sold = 73032; }), kIbm3, kLost,
        kFund},
       4},
      {"the proceeds", "{Down}{Down}{Left}c1600{Enter}",
       {kMargin, kHeld, kIbm1, with(kIbm2, [](LotFixture& l) { l.proceeds = 1600; }), kIbm3,
        kLost, kFund},
       4},
  };
  for (const Case& c : cases) {
    TradeWorld t;
    t.catalog = w.catalog;
    t.portfolio = w.portfolio;
    t.run(std::string(c.keys) + "x");
    // The window starts at the first lot of the selected type: lot 1 for the margin account, lot 2
    // for the common stocks.
    const int top = c.selected == 1 ? 1 : 2;
    EXPECT_EQ(t.portfolio_file(), saved(t, c.lots, top, c.selected)) << c.what;
  }
}

TEST_F(Change, TheQuestionsAreThoseOfAPurchaseAndTheValuesAreShownAtOnce) {
  w.run("{Down}{Right}c75{Enter}{Right}{Right}c500{Enter}");
  EXPECT_TRUE(saw(19, 2, "Enter the number of shares (.001-99999.999):"));
  EXPECT_TRUE(saw(19, 2, "Enter the purchase cost basis, including any commission:"));
  EXPECT_EQ(waits.text(last(), 8, 10, 11), "    75.000 ");
  // One literal per cell: cost, gap, price, value, gain. The value is 75 * 50 = 3750.00 and the
  // gain 3750 - 500 = 3250.00, so both edits have reached the computed figures.
  EXPECT_EQ(waits.text(last(), 8, 33, 47),
            "    500.00 " "  " "    50.000 " "    3750.00 " "   3250.00 ");
  EXPECT_EQ(attr_bg(waits.at(last()).at(8, 33).attr), kInputBg) << "the bar stays on the item";

  TradeWorld t;
  t.catalog = w.catalog;
  t.portfolio = w.portfolio;
  ScreenWaits tw(t.h);
  // Esc drops the balance question but leaves the bar on the cost cell, so one more Left lands on
  // the date.
  t.run("{CtrlPgUp}{Left}{Left}{Left}c{Esc}{Left}c010193{Enter}");
  EXPECT_TRUE(trade_test::saw(tw, 19, 2, "Enter the account balance as of JAN-01-93:"));
  EXPECT_TRUE(trade_test::saw(tw, 19, 2, "Enter the date of account balance (6 digits"));
}

TEST_F(Change, ADateChangeNeverChangesTheOrderOfTheLots) {
  std::vector<std::string> row19;
  MessageWatch messages(w.h, [&](const VideoMemory& v) {
    std::string r = v.row_text(19);
    // Without the typed digits and the block behind the question.
    if (r.size() > 51) r = r.substr(0, 51);
    row19.push_back(full_row(r));
  });
  // The closed IBM lot: bought JAN-20-92 between JAN-10-92 and JAN-30-92,
  // sold JAN-01-93.
  const std::string back6 = "{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}";
  // JAN-02-93 is past the sale and also past the next lot's JAN-30-92, yet the sale message
  // appears: that check comes first. JAN-05-92 and JAN-31-92 fall outside the neighbours' dates,
  // and JAN-25-92 fits. The sale is then refused for JAN-01-92 and accepted for JAN-26-92. back6
  // clears the six digits that a refusal leaves in the field.
  w.run("{Down}{Down}{Right}{Right}c010293{Enter}" + back6 + "010592{Enter}" + back6 +
        "013192{Enter}" + back6 + "012592{Enter}" + "{Right}{Right}c010192{Enter}" + back6 +
        "012692{Enter}x");
  EXPECT_EQ(messages.messages(),
            (std::vector<std::string>{"Purchase can not be later than sale",
                                      "Dates must be in ascending order",
                                      "Dates must be in ascending order",
                                      "Sale can not be earlier than purchase"}));
  EXPECT_NE(std::find(row19.begin(), row19.end(),
                      full_row(" Enter the date of sale (6 digits, mmddyy format):")),
            row19.end());
  EXPECT_EQ(w.portfolio_file(), saved(w,
                                      {kMargin, kHeld, kIbm1, with(kIbm2, [](LotFixture& l) {
                                         l.bought = 72025;
                                         l.sold = 72026;
                                       }),
                                       kIbm3, kLost, kFund},
                                      2, 4));
}

TEST_F(Change, ANewPriceValuesEveryLotOfTheSecurityAndReachesTheCatalog) {
  w.run("{Down}{Left}{Left}c60{Enter}");
  EXPECT_TRUE(saw(19, 2, "Enter the current price per share (or other unit):"));
  // Open lots are revalued, 100 * 60 = 6000.00 and 50 * 60 = 3000.00. The closed lot between them
  // keeps its sale date and its proceeds.
  EXPECT_EQ(waits.text(last(), 8, 46, 23), "    60.000 " "    6000.00 ");
  EXPECT_EQ(waits.text(last(), 9, 46, 23), " JAN-01-93 " "    1500.00 ");
  EXPECT_EQ(waits.text(last(), 10, 46, 23), "    60.000 " "    3000.00 ");

  TradeWorld t;
  t.catalog = w.catalog;
  t.portfolio = w.portfolio;
  t.run("{Down}{Left}{Left}c60{Enter}x");
  const std::string cat = t.catalog_file();
  std::string want = t.catalog.bytes();
  want.replace(10, 4, fixture::mbf4(kToday));
  // The run writes its own stamp, so those two bytes are copied from the result and not compared.
  want.replace(22, 2, cat.substr(22, 2));
  // The 128-byte header comes first, so IBM, the fourth entry, starts at 4 * 128; its price is the
  // four bytes from offset 52.
  want.replace(4 * 128 + 52, 4, fixture::mbf4(60));
  EXPECT_EQ(cat, want);
  EXPECT_EQ(t.portfolio_file(), saved(t, t.portfolio.lots, 2, 3));
}

// The script relies on the bar keeping its column when the lot or type changes: after CtrlPgUp it
// is still on the value cell, and on LOST three Rights lead from quantity to price.
TEST_F(Change, ItemsThatCannotBeChangedAreRefused) {
  // The open IBM lot: its value; the margin account: its value, its sale
  // date and its quantity; LOST: its price.
  w.run("{Down}{Left}c{CtrlPgUp}c{Left}c{Left}{Left}{Left}c"
        "{CtrlPgDn}{Down}{Down}{Down}{Down}{Right}{Right}{Right}cx");
  const std::string_view refused[] = {"Market value is computed by the program.",
                                      "Data not applicable to security type.",
                                      "Security is missing from the catalog."};
  for (std::string_view m : refused) EXPECT_TRUE(saw(25, 2, m)) << m;
  EXPECT_FALSE(saw(19, 2, "Enter")) << "no question asked";
  std::string want = w.portfolio.bytes();
  want.replace(14, 4, fixture::le16(2) + fixture::le16(6));
  EXPECT_EQ(w.portfolio_file(), want);

  TradeWorld empty;
  empty.portfolio.lots.clear();
  MessageWatch em(empty.h);
  empty.run("c");
  EXPECT_EQ(em.messages().back(), "Portfolio does not have any data in it!");
}

}  // namespace
}  // namespace qx::trade_test

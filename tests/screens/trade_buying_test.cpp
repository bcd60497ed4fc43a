// Command B of the transaction register: purchases and account balances.
#include <gtest/gtest.h>

#include "datafiles/record.h"
#include "tests/screens/trade_world.h"

namespace qx::trade_test {
namespace {

using fixture::LotFixture;

// Runs purchases in the transaction register against fixture files, feeding each test's keys to
// the program as one script. Expectations look at three places: the screens kept at the waits, the
// saved portfolio and the saved catalog. A test that compares files ends its script with x,
// because leaving is what writes them, while a script without x is judged by its screens. Tests
// change the fixtures before calling run, so that the files the program opens hold the change.
struct Buying : ::testing::Test {
  TradeWorld w;
  ScreenWaits waits{w.h};
  // Searches the waits of the whole run, not just the last screen. A true result means that some
  // wait showed the text, and EXPECT_FALSE means that none did.
  bool saw(int r, int col, std::string_view text) const {
    return trade_test::saw(waits, r, col, text);
  }
  void SetUp() override {
    // The entries run by type letter and then by symbol, and lots in the portfolio follow the same
    // order. NEW has no price, which is why buying it brings up the price question that IBM at 50
    // does not.
    w.catalog.entries = {
        {.type = 'B', .symbol = "MARGIN", .name = "BROKER MARGIN"},
        {.type = 'C', .symbol = "CP93", .name = "COMM PAPER"},
        stock("IBM", 50),
        stock("NEW"),
        stock("SPLIT", 10, 2, 'I'),
        stock("DJIA", 0, 0, 'N'),
    };
    // Dates are (year - 1920) * 1000 + day of the year: 72015 is Jan. 15, 1992 and 73001 is Jan.
    // 1, 1993.
    w.portfolio.lots = {open_lot('H', "IBM", 100, 72015, 4000),
                        open_lot('H', "IBM", 10, 73001, 500)};
  }
  // The portfolio file as it should be after X: `lots`, dated today.
  std::string saved(std::vector<LotFixture> lots, int top, int selected) const {
    // Starts from the fixture, so capacity and the other header fields must come through the save
    // unchanged.
    fixture::PortfolioFixture f = w.portfolio;
    f.lots = std::move(lots);
    f.last_updated = kToday;
    f.top = top;
    f.selected = selected;
    return f.bytes();
  }
};

TEST_F(Buying, EnterAloneBuysTheSelectedSecurityAfterLotsOfTheSameDate) {
  EXPECT_EQ(w.run("b{Enter}011592{Enter}5{Enter}200{Enter}x"), RunEnd::kStarted);
  EXPECT_TRUE(saw(19, 1, " Press the Enter key alone to select IBM    "));
  EXPECT_TRUE(saw(20, 1, " Enter the ticker symbol (or other identifier):"));
  EXPECT_TRUE(saw(19, 2, "Enter the date of purchase (6 digits, mmddyy format):"));
  EXPECT_TRUE(saw(24, 2, "For example: enter 010491 for Jan. 4, 1991."));
  EXPECT_TRUE(saw(19, 2, "Enter the number of shares (.001-99999.999):"));
  EXPECT_TRUE(saw(19, 2, "Enter the purchase cost basis, including any commission:"));
  // 011592 is 72015, the date of the 100-unit lot. The new lot goes behind that one and ahead of
  // the 73001 lot, which makes it second, and it stays selected.
  EXPECT_EQ(w.portfolio_file(), saved({open_lot('H', "IBM", 100, 72015, 4000),
                                       open_lot('H', "IBM", 5, 72015, 200),
                                       open_lot('H', "IBM", 10, 73001, 500)},
                                      1, 2));
  EXPECT_EQ(w.h.started(), "QXMAIN3");
  EXPECT_EQ(w.handover_letter(), 'M');
  // The catalog changed nowhere but in the stamp of the start-up.
  EXPECT_EQ(w.catalog_file().substr(128), w.catalog.bytes().substr(128));
}

TEST_F(Buying, TheNewLotIsShownSelectedWhileItsFiguresAreAsked) {
  w.run("b{Enter}011592{Enter}5{Enter}200{Enter}");
  // After the date: the new lot on row 8 with the quantity cell as the bar.
  size_t at_quantity = 0;
  // Takes the first wait that asks for the quantity. Index 0 can stand for "not found" because
  // wait 0 comes before any key is read.
  for (size_t i = 0; i < waits.count(); ++i)
    if (waits.row(i, 19).find("Enter the number of shares") != std::string::npos) {
      at_quantity = i;
      break;
    }
  ASSERT_GT(at_quantity, 0u);
  EXPECT_EQ(waits.text(at_quantity, 8, 22, 11), " JAN-15-92 ");
  // Column 12 lies inside the quantity cell, which starts at column 10 and is 11 wide.
  EXPECT_EQ(attr_bg(waits.at(at_quantity).at(8, 12).attr), kInputBg);
  EXPECT_EQ(waits.text(at_quantity, 9, 22, 11), " JAN-01-93 ") << "the later lot moved down";
  const size_t last = waits.count() - 1;
  EXPECT_EQ(waits.text(last, 8, 10, 11), "     5.000 ");
  EXPECT_EQ(waits.text(last, 8, 33, 11), "    200.00 ");
  // Value and gain: 5 units at IBM's price of 50 are 250.00, less the cost of 200 leaves 50.00.
  EXPECT_EQ(waits.text(last, 8, 57, 23), "     250.00 " "     50.00 ");
  EXPECT_EQ(waits.row(last, 25).substr(55), "GROWTH   is   3/255 full ");
  EXPECT_EQ(waits.text(last, 24, 2, 44), "Press appropriate key for required function:");
}

TEST_F(Buying, AfterAFactorOfTwoAHundredSharesAreFiftyBaseUnits) {
  w.run("bSPLIT{Enter}030193{Enter}100{Enter}1000{Enter}x");
  EXPECT_EQ(waits.text(waits.count() - 2, 7, 3, 18), "SPLIT     100.000 ");
  // The file holds units before the factor: 100 shares / 2 = 50, while the screen shows 100.000.
  // Record 1 is the header and the two IBM lots are 2 and 3, so SPLIT, of type I, is record 4.
  EXPECT_EQ(w.portfolio_record(4), fixture::PortfolioFixture::lot(open_lot('I', "SPLIT", 50,
                                                                            73060, 1000)));
}

TEST_F(Buying, AMarginAccountTakesANegativeBalance) {
  w.run("bMARGIN{Enter}030193{Enter}-999999.99{Enter}x");
  EXPECT_TRUE(saw(19, 2, "Enter the date of account balance (6 digits"));
  EXPECT_TRUE(saw(19, 2, "Enter the account balance as of MAR-01-93:"));
  EXPECT_FALSE(saw(19, 2, "Enter the number")) << "no quantity for an account";
  // Type B sorts ahead of the two H lots, so the account becomes the first record after the
  // header.
  const std::string rec = w.portfolio_record(2);
  EXPECT_EQ(rec.substr(0, 8), "BMARGIN ");
  EXPECT_EQ(rec.substr(8, 8), std::string(8, '\0')) << "no quantity";
  EXPECT_EQ(rec.substr(16, 4), fixture::mbf4(73060));
  // The balance is kept where other lots have their cost, as an 8-byte number at offset 28.
  EXPECT_DOUBLE_EQ(Record(rec, 64).double_at(28), -999999.99);
  EXPECT_EQ(rec.substr(36), std::string(28, '\0'));
}

TEST_F(Buying, TheCostOfOtherTypesCannotBeNegative) {
  w.run("bCP93{Enter}030193{Enter}-1{Enter}");
  EXPECT_TRUE(saw(25, 2, "Too big or too small."));
}

TEST_F(Buying, AnUnknownSymbolOrAnIndexIsRefusedAndTheEntryResumes) {
  // The refused text stays in the entry: one backspace turns IBMX into IBM, and Enter then accepts
  // it.
  w.run("bIBMX{Enter}{Bksp}{Enter}");
  EXPECT_TRUE(saw(25, 2, "Security is missing from the catalog."));
  EXPECT_TRUE(saw(19, 2, "Enter the date of purchase")) << "IBM after the correction";

  // A world of its own with its own waits: the first run has already shown the date prompt, which
  // the last expectation here must not find.
  TradeWorld t;
  t.catalog = w.catalog;
  t.portfolio = w.portfolio;
  ScreenWaits tw(t.h);
  t.run("bDJIA{Enter}{Esc}");
  EXPECT_TRUE(trade_test::saw(tw, 25, 2, "Cannot buy this type of security."));
  EXPECT_FALSE(trade_test::saw(tw, 19, 2, "Enter the date"));
}

TEST_F(Buying, CancellingAtTheQuantityRemovesTheHalfEnteredLot) {
  const std::string before = w.portfolio.bytes();
  w.run("bIBM{Enter}020193{Enter}{Esc}n{Esc}y{Down}x");
  EXPECT_TRUE(saw(24, 1, " Cancel data entry (Y=Yes, N=No)?"));
  // Counts how often the quantity prompt gives way to another screen, not the waits that show it.
  // The first Esc and the Esc after n each end one stretch, which makes 2.
  int asked = 0;
  for (size_t i = 0; i + 1 < waits.count(); ++i)
    if (waits.row(i, 19).find("Enter the number of shares") != std::string::npos &&
        waits.row(i + 1, 19).find("Enter the number of shares") == std::string::npos)
      ++asked;
  EXPECT_EQ(asked, 2) << "No asks for the quantity again";
  // The window shows the type from its first lot again and nothing was saved
  // but the header.
  std::string want = before;
  // Bytes 14 to 17 are the top and selected numbers, two 16-bit values. Down moves the selection
  // from 1 to 2. The date of last update stays as it was, since no lot changed.
  want.replace(14, 4, fixture::le16(1) + fixture::le16(2));
  EXPECT_EQ(w.portfolio_file(), want);
}

TEST_F(Buying, APriceTypedWhileBuyingGoesToTheCatalogAtExit) {
  // Two lots of NEW are held already, without a price.
  w.portfolio.lots.push_back(open_lot('H', "NEW", 1, 72001, 5));
  w.run("bNEW{Enter}030193{Enter}10{Enter}100{Enter}12 3/8{Enter}x");
  EXPECT_TRUE(saw(19, 2, "Enter the current price per share (or other unit):"));
  // Both lots of NEW show the price at once.
  const size_t after = waits.count() - 1;
  // The lot held before: 1 * 12.375 shows as 12.38, and less its cost of 5 the gain is 7.38. The
  // lot just bought, on the next row: 10 * 12.375 = 123.75, less 100 is 23.75.
  EXPECT_EQ(waits.text(after, 9, 46, 34), "    12.375 " "      12.38 " "      7.38 ");
  EXPECT_EQ(waits.text(after, 10, 46, 34), "    12.375 " "     123.75 " "     23.75 ");

  const std::string cat = w.catalog_file();
  fixture::CatalogFixture want = w.catalog;
  want.entries[3].price = 12.375;
  want.last_updated = kToday;
  std::string want_bytes = want.bytes();
  // The stamp is copied from the result, so this comparison says nothing about its value; every
  // other byte must match.
  want_bytes.replace(22, 2, cat.substr(22, 2));  // the stamp of this run
  EXPECT_EQ(cat, want_bytes);
}

TEST_F(Buying, AFullPortfolioRefusesToBuy) {
  // Equals the two lots already held, so B is refused before it asks for a symbol.
  w.portfolio.capacity = 2;
  w.run("b");
  EXPECT_TRUE(saw(25, 2, "Portfolio transaction file is full!"));
  EXPECT_TRUE(saw(25, 56, "GROWTH   is   2/  2 full"));
}

TEST_F(Buying, ADateAfterTodayIsAcceptedOnlyAfterTheWarning) {
  // The first Enter after the date ends the entry and brings the warning; the second accepts the
  // date. April 1, 1993 is day 91, hence 73091.
  w.run("bIBM{Enter}040193{Enter}{Enter}1{Enter}1{Enter}x");
  EXPECT_TRUE(saw(25, 2, "WARNING: Unexpected date value"));
  EXPECT_TRUE(saw(24, 2, "Press Enter to accept this date, or Esc to change it."));
  EXPECT_EQ(w.portfolio_record(4).substr(16, 4), fixture::mbf4(73091));
}

TEST_F(Buying, TheCatalogProgramsBuyRequestIsOffered) {
  w.setup = trade_setup("GROWTH", 'B');
  w.catalog.window_first = 1;
  // Counted from 1, so 5 is entries[4]. The request takes its security from the catalog's
  // selection, and after y the script goes straight to the date.
  w.catalog.selected = 5;  // SPLIT
  w.run("y030193{Enter}4{Enter}40{Enter}x");
  EXPECT_TRUE(saw(19, 2, "Do you want to buy SPLIT (Y=Yes, N=No)?"));
  EXPECT_FALSE(saw(20, 1, " Enter the ticker symbol"));
  // 4 shares at a factor of 2 are stored as 2 units.
  EXPECT_EQ(w.portfolio_record(4), fixture::PortfolioFixture::lot(open_lot('I', "SPLIT", 2,
                                                                            73060, 40)));
}

TEST_F(Buying, CommercialPaperHasACostButNoQuantity) {
  w.run("bCP93{Enter}030193{Enter}9750{Enter}");
  const size_t last = waits.count() - 1;
  EXPECT_EQ(waits.text(last, 4, 3, 12), "COMM. PAPER ");
  EXPECT_EQ(waits.text(last, 5, 14, 6), "      ");
  EXPECT_EQ(waits.text(last, 7, 3, 8), "CP93    ");
  EXPECT_EQ(waits.text(last, 7, 10, 11), std::string(11, ' '));
  EXPECT_EQ(waits.text(last, 7, 33, 11), "   9750.00 ");
  // With no quantity to multiply, the price cell is blank and the value equals the cost, which
  // leaves a gain of 0.00.
  EXPECT_EQ(waits.text(last, 7, 46, 34), std::string(11, ' ') + "    9750.00 " "      0.00 ");
}

}  // namespace
}  // namespace qx::trade_test

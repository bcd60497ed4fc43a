// Command L of the transaction register: splits, stock dividends and
// distributions change the security's catalog figures, never the lots.
#include <gtest/gtest.h>

#include "tests/screens/message_watch.h"
#include "tests/screens/trade_world.h"

namespace qx::trade_test {
namespace {

using fixture::LotFixture;

// The five lots cover three type letters, G, H and I. Dates are numbers whose last three digits
// are the day of the year: 72015 is shown as JAN-15-92 and 73001 as JAN-01-93.
const LotFixture kPref = open_lot('G', "PREF", 10, 72001, 100);
// Fully sold, 5 of 5 units, so L must refuse it although GONE is in the catalog.
const LotFixture kGone = {.type = 'H', .symbol = "GONE", .units = 5, .bought = 72005, .cost = 50,
                          .sold_units = 5, .sold = 73001, .proceeds = 60};
const LotFixture kIbm = open_lot('H', "IBM", 100, 72015, 4000);
const LotFixture kLost = open_lot('H', "LOST", 1, 72020, 10);
const LotFixture kFund = open_lot('I', "FUND", 10, 72030, 150);

// Catalog records (the header is record 1).
constexpr int kIbmRecord = 4, kFundRecord = 5;

// The MBF bytes of a value as a single holds it.
std::string single(double v) { return fixture::mbf4(static_cast<double>(static_cast<float>(v))); }

// The catalog and the portfolio go into TradeWorld as data, a test runs a key script against them,
// and the results are read from the logged screens and from the files left behind. The opening
// selection is GONE on row 7, so scripts press Down to reach IBM, or CtrlPgDn to reach FUND.
struct Split : ::testing::Test {
  TradeWorld w;
  ScreenWaits waits{w.h};
  void SetUp() override {
    w.catalog.entries = {stock("PREF", 25, 0, 'G'), stock("GONE", 12), stock("IBM", 50),
                         stock("FUND", 20, 0, 'I')};
    // Buy and sell are set so that a split which wrongly rescaled them would show up in the file
    // comparison.
    fixture::CatalogEntryFixture& ibm = w.catalog.entries[2];
    ibm.begin = 45;
    ibm.income = 1.25;
    ibm.buy = 40;
    ibm.sell = 60;
    w.catalog.entries[3].begin = 11;
    w.catalog.entries[3].income = 0.6875;
    // GONE on row 7, IBM on row 8, LOST (not in the catalog) on row 9.
    w.portfolio.lots = {kPref, kGone, kIbm, kLost, kFund};
  }
  bool saw(int r, int col, std::string_view text) const {
    return trade_test::saw(waits, r, col, text);
  }
  // Needs at least one logged wait; with none the subtraction wraps round.
  size_t last() const { return waits.count() - 1; }
  // The catalog after X: the header dated today with the run's stamp, and in
  // record `rec` the income rate, factor, price and beginning price.
  std::string updated(const std::string& file, int rec, double income, double factor,
                      double price, double begin) const {
    // Starts from the fixture's bytes and patches just the expected fields, so a stray change
    // anywhere else in the catalog fails the comparison. The stamp is taken from the file under
    // test because its value differs from the fixture's and is not predictable here.
    std::string want = w.catalog.bytes();
    want.replace(10, 4, fixture::mbf4(kToday));
    want.replace(22, 2, file.substr(22, 2));
    // Records are 128 bytes and numbered from 1, so IBM in record 4 starts at byte 384.
    const size_t at = static_cast<size_t>(rec - 1) * 128;
    want.replace(at + 44, 12, single(income) + single(factor) + single(price));
    want.replace(at + 84, 4, single(begin));
    return want;
  }
};

// The script runs twice. The first run stops after Y so that the repainted register can be
// examined; the second adds X so that the files are written and can be compared.
TEST_F(Split, TwoForOneDoublesTheSharesAtTheSameValueAndHalvesThePerShareFigures) {
  EXPECT_EQ(w.run("{Down}ls2{Enter}1{Enter}y"), RunEnd::kScriptEnded);
  EXPECT_TRUE(saw(19, 1, full_row(" D=Distribution of capital gains (for mutual fund or utility "
                                  "stock)")));
  EXPECT_TRUE(saw(20, 1, full_row(" S=Stock split or Stock dividend   H=Help screen (or Esc to "
                                  "cancel)")));
  EXPECT_TRUE(saw(19, 1, " This will adjust ALL numbers of shares that are held in the selected "
                         "security. "));
  EXPECT_TRUE(saw(20, 1, " You enter two numbers, for example 3 and 2 to represent a 3-for-2 "
                         "stock split. "));
  EXPECT_TRUE(saw(21, 1, " The first number can be a decimal-for example 1.05-to-1 for 5% stock "
                         "dividend. "));
  EXPECT_TRUE(saw(22, 1, " Note, however, that the second number must be a whole number."));
  EXPECT_TRUE(saw(23, 1, " Type the numbers here:           - FOR -                 (Press Esc "
                         "to cancel)"));
  EXPECT_TRUE(saw(23, 1, " Type the numbers here:  2.000000 - FOR -                 (Press"));
  EXPECT_TRUE(saw(23, 1, " Type the numbers here:  2.000000 - FOR - 1         Is this OK "
                         "(Y=Yes, N=No)?   "));
  // The lot shows twice the shares at half the price; its value stays.
  EXPECT_EQ(waits.text(last(), 8, 3, 77),
            "IBM    " "   200.000 " " " " JAN-15-92 " "   4000.00 " "  " "    25.000 "
            "    5000.00 " "   1000.00 ");
  EXPECT_EQ(waits.text(last(), 7, 46, 11), " JAN-01-93 ") << "a closed lot keeps its sale";
  EXPECT_EQ(waits.row(last(), 24).substr(1, 44), "Press appropriate key for required function:");

  // A second world with the same data is needed because the first run ended inside the register,
  // before the exit.
  TradeWorld saved;
  saved.catalog = w.catalog;
  saved.portfolio = w.portfolio;
  EXPECT_EQ(saved.run("{Down}ls2{Enter}1{Enter}yx"), RunEnd::kStarted);
  // Dividing by the factor 2 turns income 1.25 into 0.625, price 50 into 25 and beginning price 45
  // into 22.5.
  EXPECT_EQ(saved.catalog_file(), updated(saved.catalog_file(), kIbmRecord, 0.625, 2, 25, 22.5))
      << "targets and the other entries unchanged";
  std::string want = saved.portfolio.bytes();
  // These four header bytes hold the top lot and the selected lot: the window starts at lot 2,
  // GONE, and Down left the bar on lot 3, IBM. The portfolio's own update date stays as it was,
  // unlike after a sale.
  want.replace(14, 4, fixture::le16(2) + fixture::le16(3));
  EXPECT_EQ(saved.portfolio_file(), want) << "the lots are not rewritten";
}

TEST_F(Split, AStockDividendBetweenOneAndTwoTakesTheSecondNumberOneWithoutAsking) {
  // No second number is typed: the y directly after the first Enter must already answer the
  // confirmation.
  w.run("{Down}ls1.05{Enter}yx");
  EXPECT_TRUE(saw(23, 1, " Type the numbers here:  1.050000 - FOR - 1         Is this OK"));
  // Prices are stored rounded to three decimals, 50 / 1.05 = 47.619 and 45 / 1.05 = 42.857, while
  // the income rate keeps the full precision of a single.
  EXPECT_EQ(w.catalog_file(),
            updated(w.catalog_file(), kIbmRecord, 1.25 / 1.05, 1.05, 47.619, 42.857));
}

TEST_F(Split, EqualNumbersAreRefusedAndAReverseSplitIsOnlyWarnedOf) {
  MessageWatch messages(w.h);
  // 3-for-3 is refused and both numbers are asked for again. 1-for-10 then draws the warning but
  // still goes on to the Y question.
  w.run("{Down}ls3{Enter}3{Enter}1{Enter}10{Enter}y");
  ASSERT_EQ(messages.messages().size(), 2u);
  EXPECT_EQ(messages.messages()[0], "1.00 ratio illegal, try again.");
  EXPECT_EQ(messages.messages()[1], "WARNING - this is a reverse split!");
  // The factor is 1 / 10, so 100 shares become 10 and the price rises from 50 to 500, which leaves
  // the value at 5000.
  EXPECT_EQ(w.h.text(8, 10, 11), "    10.000 ");
  EXPECT_EQ(w.h.text(8, 46, 23), "   500.000 " "    5000.00 ");
}

TEST_F(Split, NoAsksBothNumbersAgainAndEscAnywhereChangesNothing) {
  w.run("{Down}ls3{Enter}2{Enter}n4{Enter}1{Enter}yx");
  // The rejected 3-for-2 must leave no trace: the figures are the original ones divided by 4, such
  // as 50 / 4 = 12.5, and not by 1.5 first.
  EXPECT_EQ(w.catalog_file(), updated(w.catalog_file(), kIbmRecord, 0.3125, 4, 12.5, 11.25));

  // Each script leaves the command at a different prompt. Enter on an empty first number cancels
  // just as Esc does, and the x added below then exits from the register.
  for (const char* keys : {"l{Esc}", "ls{Esc}", "ls2{Enter}{Esc}", "ls2{Enter}1{Enter}{Esc}",
                           "ls2{Enter}1{Enter}n{Esc}", "ls{Enter}", "ld{Esc}", "ld20{Enter}{Esc}",
                           "ld20{Enter}2{Enter}{Esc}"}) {
    TradeWorld t;
    t.catalog = w.catalog;
    t.portfolio = w.portfolio;
    t.run(std::string("{Down}") + keys + "x");
    std::string want = t.catalog.bytes();
    const std::string file = t.catalog_file();
    // The stamp is the one difference allowed. The header date must stay too, since it moves when
    // an entry is updated and not at start-up.
    want.replace(22, 2, file.substr(22, 2));
    EXPECT_EQ(file, want) << keys << ": no catalog update";
  }
}

// The factor is 1 + amount / value. With 2.00 paid on 20.00 it is 1.1, so the 10 fund shares
// become 11.
TEST_F(Split, ADistributionRaisesTheFactorByItsShareOfTheValue) {
  w.run("{CtrlPgDn}ld20{Enter}2{Enter}y");
  EXPECT_TRUE(
      saw(19, 1, full_row(" This procedure will adjust ALL numbers of shares held in the")));
  EXPECT_TRUE(saw(20, 1, full_row(" selected security.  First, what is the net asset value or")));
  EXPECT_TRUE(saw(21, 1, " closing price per share, on the day BEFORE the distribution?"));
  EXPECT_TRUE(saw(22, 1, " And what is the dollar amount per share of the distribution?"));
  EXPECT_TRUE(saw(23, 1, " Verify the data you entered as acceptable (Y=Yes, N=No)?"));
  // 10 shares at 20.00 become 11 at 18.182.
  EXPECT_EQ(w.h.text(7, 10, 11), "    11.000 ");
  // The price is 20 / 1.1 = 18.182 after rounding, and 11 shares of it still come to 200.00.
  EXPECT_EQ(w.h.text(7, 46, 23), "    18.182 " "     200.00 ");

  TradeWorld t;
  t.catalog = w.catalog;
  t.portfolio = w.portfolio;
  // Answering N asks for the value and the amount again, and the second pair is the one applied.
  t.run("{CtrlPgDn}ld20{Enter}2{Enter}n20{Enter}2{Enter}yx");
  // Income 0.6875 / 1.1 gives 0.625 and beginning price 11 / 1.1 gives 10.
  EXPECT_EQ(t.catalog_file(), updated(t.catalog_file(), kFundRecord, 0.625, 1.1, 18.182, 10));
}

TEST_F(Split, TheAmountMayNotExceedTheValue) {
  MessageWatch messages(w.h);
  // The limit is the value typed just before: 21 against 20.
  w.run("{CtrlPgDn}ld20{Enter}21{Enter}");
  EXPECT_EQ(messages.messages().back(), "Too big or too small.");
}

TEST_F(Split, OnlyHeldStocksFundsWarrantsAndOptionsOfTheCatalogQualify) {
  MessageWatch messages(w.h);
  // GONE (all closed), LOST (not in the catalog), PREF (preferred stock).
  w.run("l{Down}{Down}l{CtrlPgUp}l{CtrlPgDn}{Down}lq{Esc}");
  // Comparing the whole list also proves that nothing else was reported. The second message comes
  // from moving the bar onto LOST, the third from pressing L there. The last one comes from q
  // inside the menu, which opened for IBM and so shows that an open, catalogued stock is accepted.
  EXPECT_EQ(messages.messages(),
            (std::vector<std::string>{"Can't apply distribution or split here.",
                                      "* security missing from catalog",
                                      "Security is missing from the catalog.",
                                      "Can't apply distribution or split here.",
                                      "Wrong key pressed, try again."}));

  TradeWorld empty;
  empty.portfolio.lots.clear();
  MessageWatch em(empty.h);
  empty.run("l");
  EXPECT_EQ(em.messages().back(), "Portfolio does not have any data in it!");
}

TEST_F(Split, TheMenuOffersItsHelpAndComesBack) {
  // The help text is supplied by the test, so the check does not depend on the wording of a real
  // help file.
  w.h.write_file("QXDISTR3.HLP", "SPLIT HELP LINE\r\n");
  w.run("{Down}lh{Esc}");
  EXPECT_TRUE(saw(1, 1, "SPLIT HELP LINE"));
  EXPECT_EQ(waits.row(last(), 20).substr(0, 34), " S=Stock split or Stock dividend  ");
  EXPECT_EQ(waits.text(last(), 2, 3, 20), "TRANSACTION REGISTER");
  // Help takes over the whole screen, so the register behind the menu has to be painted again,
  // including the bar on the selected IBM row.
  EXPECT_EQ(attr_bg(waits.at(last()).at(8, 3).attr), kInputBg) << "the bar is back";
}

}  // namespace
}  // namespace qx::trade_test

// Command T of the transaction register: the portfolio's tax rates, kept in
// its file's header, and the gains realized in a year with their tax.
#include <gtest/gtest.h>

#include <vector>

#include "tests/screens/message_watch.h"
#include "tests/screens/trade_world.h"

namespace qx::trade_test {
namespace {

using fixture::LotFixture;
using fixture::PortfolioFixture;

// A lot of ten units sold in full. The dates are serials, 1000 times the years since 1920 plus the
// day of the year: 73050 is 19 February 1993, 72366 the last day of the leap year 1992.
LotFixture sold(const char* symbol, double bought, double cost, double date, double proceeds) {
  return {.type = 'H', .symbol = symbol, .units = 10, .bought = bought, .cost = cost,
          .sold_units = 10, .sold = date, .proceeds = proceeds};
}

// Realized in 1993: short term +500.25 (bought MAR-29-92, sold FEB-19-93),
// long term -1000.00 and +600.00; one lot sold in 1992; one lot open.
const std::vector<LotFixture> kLots = {
    sold("IBM", 72010, 2000, 73080, 1000),   sold("IBM", 72089, 1000, 73050, 1500.25),
    sold("XYZ", 71001, 300, 73085, 900),     sold("XYZ", 72300, 100, 72366, 150),
    open_lot('H', "XYZ", 10, 73001, 100),
};

// The header bytes of the rates.
std::string rates_bytes(double short_term, double long_term) {
  // Twelve bytes: two four-byte floats and the mark. A rate of -1 stands for one that is not set.
  return fixture::mbf4(short_term) + fixture::mbf4(long_term) + "TAX1";
}

struct Tax : ::testing::Test {
  TradeWorld w;
  // Declared after w because members are built in the order of declaration and this one takes w.h.
  ScreenWaits waits{w.h};
  void SetUp() override {
    w.catalog.entries = {stock("IBM", 50), stock("XYZ", 20)};
    w.portfolio.lots = kLots;
  }
  // This member hides the free function of the same name, so the call has to be qualified.
  bool saw(int r, int col, std::string_view text) const {
    return trade_test::saw(waits, r, col, text);
  }
  // Needs at least one wait: with none, the unsigned subtraction wraps around.
  size_t last() const { return waits.count() - 1; }
  // The portfolio file as the fixture wrote it, with the rates stored.
  std::string with_rates(const std::string& rates) const {
    std::string f = w.portfolio.bytes();
    // Twelve bytes replace twelve, so the lots behind the header keep their places.
    f.replace(22, 12, rates);
    return f;
  }
  void write_rates(const std::string& rates) { w.h.write_file(kPortfolioFile, with_rates(rates)); }
  // The rates go in after write_files, which would overwrite them. For the same reason this ends
  // in w.h.run and not w.run, which writes the files again.
  RunEnd run_with_rates(const std::string& rates, std::string_view keys) {
    w.write_files();
    write_rates(rates);
    w.h.keys(keys);
    return w.h.run(trade::run);
  }
};

TEST_F(Tax, TheRatesAreEnteredAndTheYearsGainsShownWithTheirTax) {
  // The last Enter takes the default year and the keys run out there, so the last wait shows the
  // gains.
  EXPECT_EQ(w.run("t28{Enter}15{Enter}{Enter}"), RunEnd::kScriptEnded);
  EXPECT_TRUE(saw(19, 1, full_row(" Capital-gains tax rates, in percent from 0 to 100 (Enter alone "
                                  "keeps a rate):")));
  EXPECT_TRUE(saw(20, 2, "Short-term rate (held one year or less),  now not set:"));
  EXPECT_TRUE(saw(21, 2, "Long-term rate (held more than one year), now not set:"));
  EXPECT_TRUE(saw(22, 2, "Show the gains realized in which year? (Enter alone: 1993):"));
  const size_t view = last();
  EXPECT_EQ(waits.row(view, 19),
            full_row(" GAINS REALIZED IN 1993  (short term: held one year or less; long term: "
                     "longer)"));
  EXPECT_EQ(waits.row(view, 20),
            full_row("  LOTS    PROCEEDS        COST GAIN OR LOSS  RATE %         TAX", 16));
  EXPECT_EQ(waits.row(view, 21),
            full_row(" Short term         1     1500.25     1000.00       500.25   28.00"
                     "      140.07"));
  // Two lots: proceeds 1000 + 900, cost 2000 + 300. The net loss of 400.00 is taxed at 0.00, not
  // at -60.00.
  EXPECT_EQ(waits.row(view, 22),
            full_row(" Long term          2     1900.00     2300.00      -400.00   15.00"
                     "        0.00"));
  // The tax is the sum of the two lines above, 140.07 + 0.00, so the long-term loss does not lower
  // it. It is not worked out from the net gain of 100.25.
  EXPECT_EQ(waits.row(view, 23),
            full_row(" Total              3     3400.25     3300.00       100.25        "
                     "      140.07"));
  EXPECT_EQ(waits.row(view, 24), full_row(" Press Esc or Enter to return to the register."));
  EXPECT_EQ(waits.at(view).at(19, 20).attr, waits.at(view).at(4, 3).attr) << "the year stands out";
  // Column 58 holds the last digit of the gain.
  EXPECT_EQ(attr_fg(waits.at(view).at(22, 58).attr), kSteadyErrorFg) << "a loss";
  EXPECT_EQ(attr_fg(waits.at(view).at(21, 58).attr), kNormalFg);
}

TEST_F(Tax, TheRatesGoIntoTheHeaderAndTheLastUpdatedDateStays) {
  EXPECT_EQ(w.run("t28{Enter}15.5{Enter}{Esc}x"), RunEnd::kStarted);
  // Built from the fixture, so comparing the whole file also proves that the date at offset 10 is
  // still 73010.
  std::string want = with_rates(rates_bytes(28, 15.5));
  want.replace(14, 4, fixture::le16(1) + fixture::le16(1));
  EXPECT_EQ(w.portfolio_file(), want) << "only the header changed";

  // With a lot bought as well the lots and the date are written too.
  TradeWorld t;
  t.catalog = w.catalog;
  t.portfolio = w.portfolio;
  // Enter alone passes over the short-term rate, 33 sets the long-term one and Esc leaves the year
  // question before the purchase.
  t.run("t{Enter}33{Enter}{Esc}bIBM{Enter}030193{Enter}1{Enter}1{Enter}x");
  const std::string header = t.portfolio_record(1);
  EXPECT_EQ(header.substr(10, 4), fixture::mbf4(kToday));
  EXPECT_EQ(header.substr(22, 12), rates_bytes(-1, 33)) << "a rate not entered stays not set";
  EXPECT_EQ(header.substr(34), std::string(30, '\0'));
}

TEST_F(Tax, RatesOnFileAreShownAndKeptByEnterAlone) {
  // Enter keeps 28, 20 replaces 15, and the Enter after the year closes the view. The checks
  // therefore search all waits instead of the last one.
  run_with_rates(rates_bytes(28, 15), "t{Enter}20{Enter}1992{Enter}{Enter}x");
  EXPECT_TRUE(saw(20, 2, "Short-term rate (held one year or less),  now   28.00:"));
  EXPECT_TRUE(saw(21, 2, "Long-term rate (held more than one year), now   15.00:"));
  EXPECT_TRUE(saw(19, 1, " GAINS REALIZED IN 1992"));
  // The lot sold on 72366: 150 - 100 = 50.00, and 28 percent of that is 14.00.
  EXPECT_TRUE(saw(21, 1, " Short term         1      150.00      100.00        50.00   28.00"
                         "       14.00"));
  EXPECT_TRUE(saw(22, 1, " Long term          0        0.00        0.00         0.00   20.00"
                         "        0.00"));
  EXPECT_EQ(w.portfolio_record(1).substr(22, 12), rates_bytes(28, 20));
  EXPECT_EQ(w.portfolio_record(1).substr(10, 4), fixture::mbf4(73010));
}

TEST_F(Tax, ARateNotTypedStaysNotSet) {
  // Only the short-term rate typed: the long-term one stays not set, its tax
  // and the total are not shown, the next T says so and the file keeps it so.
  EXPECT_EQ(w.run("t28{Enter}{Enter}{Enter}{Enter}t{Enter}{Esc}x"), RunEnd::kStarted);
  // 0 doubles as "not found": the rate questions come before the view, so it cannot be the first
  // wait.
  const size_t view = waits.find(19, 2, "GAINS REALIZED").value_or(0);
  ASSERT_GT(view, 0u);
  EXPECT_EQ(waits.text(view, 21, 59, 21), "   28.00      140.07 ");
  EXPECT_EQ(waits.text(view, 22, 59, 21), " not set" + std::string(13, ' '));
  // Although the short-term tax is known, one missing rate leaves the total tax blank.
  EXPECT_EQ(waits.text(view, 23, 59, 21), std::string(21, ' '));
  bool asked_again = false;
  // Starts behind the view, because the first T asked with the same words and would match.
  for (size_t i = view + 1; i < waits.count(); ++i)
    asked_again |= waits.text(i, 21, 2, 54) ==
                   "Long-term rate (held more than one year), now not set:";
  EXPECT_TRUE(asked_again);
  EXPECT_EQ(w.portfolio_record(1).substr(22, 12), rates_bytes(28, -1));
}

TEST_F(Tax, UnsetRatesShowNoTax) {
  w.run("t{Enter}{Enter}{Enter}");
  EXPECT_EQ(waits.text(last(), 21, 59, 21), " not set" + std::string(13, ' '));
  EXPECT_EQ(waits.text(last(), 23, 59, 21), std::string(21, ' '));
}

TEST_F(Tax, EscAtARateKeepsTheOldOnesAndTheYearIsChecked) {
  // Esc at either question drops both answers: the 30 typed in the second script must not reach
  // the file.
  for (const char* keys : {"t{Esc}", "t30{Enter}{Esc}"}) {
    TradeWorld t;
    t.catalog = w.catalog;
    t.portfolio = w.portfolio;
    t.write_files();
    std::string file = t.portfolio.bytes();
    file.replace(22, 12, rates_bytes(28, 15));
    t.h.write_file(kPortfolioFile, file);
    t.h.keys(std::string(keys) + "x");
    t.h.run(trade::run);
    EXPECT_EQ(t.portfolio_record(1).substr(22, 12), rates_bytes(28, 15)) << keys;
  }
  MessageWatch messages(w.h);
  // The refused 1919 stays in the field, so four backspaces clear it before the next try.
  w.run("t{Enter}{Enter}1919{Enter}{Bksp}{Bksp}{Bksp}{Bksp}1992.5{Enter}");
  EXPECT_EQ(messages.messages(),
            (std::vector<std::string>{"Too big or too small.", "Whole number only."}));
}

}  // namespace
}  // namespace qx::trade_test

// Command D of the transaction register: the selected lot is removed after a
// question; an emptied portfolio goes straight on to a purchase.
#include <gtest/gtest.h>

#include <vector>

#include "tests/screens/message_watch.h"
#include "tests/screens/trade_world.h"

namespace qx::trade_test {
namespace {

using fixture::LotFixture;
using fixture::PortfolioFixture;

const LotFixture kIbm1 = open_lot('H', "IBM", 100, 72010, 1000);
const LotFixture kIbm2 = open_lot('H', "IBM", 50, 72020, 600);
const LotFixture kFund = open_lot('I', "FUND", 10, 72050, 150);

struct Delete : ::testing::Test {
  TradeWorld w;
  ScreenWaits waits{w.h};
  void SetUp() override {
    w.catalog.entries = {stock("IBM", 50), stock("FUND", 20, 0, 'I')};
    w.portfolio.lots = {kIbm1, kIbm2, kFund};
  }
  bool saw(int r, int col, std::string_view text) const {
    return trade_test::saw(waits, r, col, text);
  }
  size_t last() const { return waits.count() - 1; }
  // The file after X when `lots` remain of the fixture's: the header counts
  // them, and the records after them stay on disk as they were.
  std::string saved(const TradeWorld& t, const std::vector<LotFixture>& lots, int top,
                    int selected) const {
    // The fixture's own lots stay in f, so bytes() lays down the original records and the loop
    // overwrites the leading ones. The header takes the first 64 bytes: for {kIbm2, kFund} bytes
    // 64 to 191 are replaced, and the old third record, FUND, remains at 192.
    PortfolioFixture f = t.portfolio;
    f.count = static_cast<int>(lots.size());
    f.last_updated = kToday;
    f.top = top;
    f.selected = selected;
    std::string want = f.bytes();
    for (size_t i = 0; i < lots.size(); ++i)
      want.replace((i + 1) * 64, 64, PortfolioFixture::lot(lots[i]));
    return want;
  }
};

TEST_F(Delete, YesRemovesTheSelectedLotAndTheOthersMoveUp) {
  const int beeps_before = w.h.terminal.beeps();
  EXPECT_EQ(w.run("dy"), RunEnd::kScriptEnded);
  EXPECT_TRUE(
      saw(19, 1, full_row(" Do you wish to delete the selected transaction (Y=Yes, N=No)?")));
  EXPECT_GT(w.h.terminal.beeps(), beeps_before);
  // The 50-unit lot has moved up to row 7. Row 8 is blank although FUND is still in the portfolio,
  // because the window holds one type.
  EXPECT_EQ(waits.text(last(), 7, 3, 18), "IBM    " "    50.000 ");
  EXPECT_EQ(waits.text(last(), 8, 3, 18), std::string(18, ' '));
  EXPECT_EQ(waits.row(last(), 25).substr(55), "GROWTH   is   2/255 full ");

  TradeWorld t;
  t.catalog = w.catalog;
  t.portfolio = w.portfolio;
  t.run("dyx");
  EXPECT_EQ(t.portfolio_file(), saved(t, {kIbm2, kFund}, 1, 1));
}

TEST_F(Delete, TheLastLotOfATypeLeavesTheWindowOnTheNextType) {
  // FUND is the last lot in the file, so with it gone no type follows, and the window shows the
  // common stocks with both IBM lots.
  w.run("{CtrlPgDn}dy");
  EXPECT_EQ(waits.text(last(), 4, 3, 12), "COMMON STOCK");
  EXPECT_EQ(waits.text(last(), 7, 3, 7), "IBM    ");
  EXPECT_EQ(waits.text(last(), 8, 3, 7), "IBM    ");
}

TEST_F(Delete, NoOrEscKeepsTheLot) {
  for (const char* keys : {"dn", "d{Esc}"}) {
    TradeWorld t;
    t.catalog = w.catalog;
    t.portfolio = w.portfolio;
    ScreenWaits tw(t.h);
    t.run(std::string(keys) + "x");
    // Declining still leads to a write of the window's first lot and the selected lot, both 1. The
    // last-updated date must stay as it was, which is why saved() is not used.
    std::string want = t.portfolio.bytes();
    want.replace(14, 4, fixture::le16(1) + fixture::le16(1));
    EXPECT_EQ(t.portfolio_file(), want) << keys;
    EXPECT_EQ(tw.row(tw.count() - 1, 24).substr(1, 44),
              "Press appropriate key for required function:") << keys;
  }
}

TEST_F(Delete, DeletingTheOnlyLotOpensThePurchaseAtOnce) {
  w.portfolio.lots = {kFund};
  EXPECT_EQ(w.run("dy"), RunEnd::kScriptEnded);
  EXPECT_EQ(waits.row(last(), 19), full_row(" Enter the ticker symbol (or other identifier):  "));
  EXPECT_EQ(waits.text(last(), 7, 3, 18), std::string(18, ' '));
  EXPECT_EQ(waits.row(last(), 25).substr(55), "GROWTH   is   0/255 full ");

  TradeWorld t;
  t.catalog = w.catalog;
  t.portfolio = w.portfolio;
  MessageWatch messages(t.h);
  // Esc leaves the purchase that opened by itself, so the second d meets an empty portfolio and is
  // refused; x then saves. With no lot left, window start and selection are both written as 0.
  t.run("dy{Esc}dx");
  EXPECT_EQ(messages.messages().back(), "Portfolio does not have any data in it!");
  // N is 0 on disk; the lot's record stays behind the header.
  EXPECT_EQ(t.portfolio_file(), saved(t, {}, 0, 0));
  // Records count from 1 with the header as the first, so 2 is the first lot.
  EXPECT_EQ(t.portfolio_record(2), PortfolioFixture::lot(kFund));
}

}  // namespace
}  // namespace qx::trade_test

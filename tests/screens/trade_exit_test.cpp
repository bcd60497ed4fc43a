// Leaving the transaction program: the catalog update (only the figures this
// program may change, after the stamp check), the portfolio write, the
// hand-overs, and what a failed save leaves.
#include <gtest/gtest.h>

#include "tests/screens/trade_world.h"

namespace qx::trade_test {
namespace {

using fixture::LotFixture;
using fixture::PortfolioFixture;

// Buys 10 NEW on MAR-01-93 for 100.00 and types its first price, 5.
constexpr std::string_view kBuyNewWithPrice = "bNEW{Enter}030193{Enter}10{Enter}100{Enter}5{Enter}";
const LotFixture kIbm = open_lot('H', "IBM", 100, 72015, 4000);
const LotFixture kNewLot = open_lot('H', "NEW", 10, 73060, 100);

struct Exit : ::testing::Test {
  TradeWorld w;
  ScreenWaits waits{w.h};
  void SetUp() override {
    w.catalog.entries = {stock("IBM", 50), stock("NEW"), stock("OLD", 3)};
    w.catalog.entries[0].buy = 40;
    w.catalog.entries[0].sell = 60;
    w.catalog.entries[0].begin = 45;
    w.catalog.entries[0].income = 1.25;
    w.catalog.entries[2].factor = 1.5;
    w.catalog.blank_records = 2;
    w.portfolio.lots = {kIbm};
  }
  bool saw(int r, int col, std::string_view text) const {
    return trade_test::saw(waits, r, col, text);
  }
  std::string saved_portfolio(std::vector<LotFixture> lots, int top, int selected) const {
    PortfolioFixture f = w.portfolio;
    f.lots = std::move(lots);
    f.last_updated = kToday;
    f.top = top;
    f.selected = selected;
    return f.bytes();
  }
  // The catalog file with NEW's price 5, dated today, with the stamp of the
  // run (taken from `file`).
  std::string updated_catalog(const std::string& source, const std::string& file) const {
    std::string want = source;
    want.replace(10, 4, fixture::mbf4(kToday));
    want.replace(22, 2, file.substr(22, 2));
    want.replace(2 * 128 + 52, 4, fixture::mbf4(5));
    return want;
  }
};

TEST_F(Exit, OnlyTheFiguresAndTheHeaderDateReachTheCatalog) {
  // Bytes this program does not own, in the entries and after them.
  std::string source = w.catalog.bytes();
  for (int i = 0; i < 40; ++i) source[static_cast<size_t>(128 + 88 + i)] = 'Z';
  source[2 * 128 + 70] = 7;  // beta
  source[5 * 128 + 3] = 'Q';  // a blank record after the count
  w.write_files();
  w.h.write_file("CATALOG.POR", source);
  w.h.keys(std::string(kBuyNewWithPrice) + "x");
  EXPECT_EQ(w.h.run(trade::run), RunEnd::kStarted);
  const std::string cat = w.catalog_file();
  EXPECT_EQ(cat, updated_catalog(source, cat));
  EXPECT_EQ(w.portfolio_file(), saved_portfolio({kIbm, kNewLot}, 1, 2));
  EXPECT_EQ(w.h.row(22), full_row(" One moment please, loading program ..."));
  EXPECT_EQ(w.h.started(), "QXMAIN3");
  const std::string setup = w.h.read_file("QXSETUP3.CTL");
  EXPECT_EQ(setup[14], 'M');
  EXPECT_EQ(setup.substr(30, 2), cat.substr(22, 2)) << "the stamp of this run";
  EXPECT_EQ(setup.substr(56, 8), "GROWTH  ");
}

TEST_F(Exit, AnOlderCatalogKeepsItsFormAndItsIncomeInteger) {
  w.catalog.signature = "CAT2";
  w.catalog.entries[0].income_x400 = 500;
  w.write_files();
  const std::string source = w.catalog.bytes();
  w.h.keys(std::string(kBuyNewWithPrice) + "x");
  w.h.run(trade::run);
  const std::string cat = w.catalog_file();
  EXPECT_EQ(cat, updated_catalog(source, cat));
  EXPECT_EQ(cat.substr(0, 4), "CAT2");
}

TEST_F(Exit, AnUnchangedRunRewritesOnlyThePortfolioHeader) {
  EXPECT_EQ(w.run("x"), RunEnd::kStarted);
  std::string want = w.portfolio.bytes();
  want.replace(14, 4, fixture::le16(1) + fixture::le16(1));
  EXPECT_EQ(w.portfolio_file(), want) << "the last-updated date stays";
  const std::string cat = w.catalog_file();
  std::string want_cat = w.catalog.bytes();
  want_cat.replace(22, 2, cat.substr(22, 2));
  EXPECT_EQ(cat, want_cat) << "no catalog update";
  EXPECT_FALSE(saw(22, 2, "One moment please, updating catalog file ..."));
}

TEST_F(Exit, EscLeavesLikeXAndAGoesToTheCatalogProgram) {
  EXPECT_EQ(w.run(std::string(kBuyNewWithPrice) + "{Esc}"), RunEnd::kStarted);
  EXPECT_EQ(w.h.started(), "QXMAIN3");
  EXPECT_EQ(w.portfolio_file(), saved_portfolio({kIbm, kNewLot}, 1, 2));

  TradeWorld t;
  t.catalog = w.catalog;
  t.portfolio = w.portfolio;
  EXPECT_EQ(t.run(std::string(kBuyNewWithPrice) + "a"), RunEnd::kStarted);
  EXPECT_EQ(t.h.started(), "QXSECUR3");
  EXPECT_EQ(t.handover_letter(), 'A');
  PortfolioFixture f = t.portfolio;
  f.lots = {kIbm, kNewLot};
  f.last_updated = kToday;
  f.top = 1;
  f.selected = 2;
  EXPECT_EQ(t.portfolio_file(), f.bytes());
  const std::string cat = t.catalog_file();
  EXPECT_EQ(cat.substr(2 * 128 + 52, 4), fixture::mbf4(5));
}

// The data diskette is exchanged while the program runs: the exit finds
// another stamp, asks for the right diskette, writes nothing to the other
// one, and saves everything once the right one is back.
TEST_F(Exit, AnExchangedDisketteIsRefusedAndNothingIsLost) {
  fixture::CatalogFixture other_catalog = w.catalog;
  other_catalog.stamp = 999;
  other_catalog.entries[1].price = 77;
  PortfolioFixture other_portfolio = w.portfolio;
  other_portfolio.lots = {open_lot('H', "OLD", 1, 71001, 1)};
  const std::string other_cat = other_catalog.bytes();
  const std::string other_por = other_portfolio.bytes();

  std::string ours_cat, ours_por;
  enum { kBuying, kExchanged, kRefused, kRestored } phase = kBuying;
  waits.then = [&](size_t n) {
    const std::string r25 = waits.row(n, 25);
    const bool at_register = waits.row(n, 24).find("Press appropriate key") != std::string::npos;
    if (phase == kBuying && at_register && r25.find("  2/255") != std::string::npos) {
      ours_cat = w.catalog_file();
      ours_por = w.portfolio_file();
      w.h.write_file("CATALOG.POR", other_cat);
      w.h.write_file(kPortfolioFile, other_por);
      phase = kExchanged;
    } else if (phase == kExchanged && r25.find("Wrong disk in drive, or missing file.") !=
                                          std::string::npos) {
      phase = kRefused;
    } else if (phase == kRefused && at_register) {
      EXPECT_EQ(w.catalog_file(), other_cat) << "nothing written to the other diskette";
      EXPECT_EQ(w.portfolio_file(), other_por);
      w.h.write_file("CATALOG.POR", ours_cat);
      w.h.write_file(kPortfolioFile, ours_por);
      phase = kRestored;
    }
  };
  // Esc at the diskette prompt, No to leaving without the catalog's figures.
  EXPECT_EQ(w.run(std::string(kBuyNewWithPrice) + "x{Enter}{Esc}Nx"), RunEnd::kStarted);
  EXPECT_EQ(phase, kRestored);
  EXPECT_TRUE(saw(21, 1, " *** WARNING ***  The changes to the catalog will be lost!"));
  EXPECT_TRUE(saw(22, 1, " Do you still want to leave without saving them (Y=Yes, N=No)?"));
  EXPECT_TRUE(saw(23, 2, "Insert the correct diskette in the system drive and close the door"));
  EXPECT_TRUE(saw(24, 2, "Press Enter to continue, or Esc to cancel."));
  const std::string cat = w.catalog_file();
  EXPECT_EQ(cat, updated_catalog(ours_cat, cat));
  EXPECT_EQ(w.portfolio_file(), saved_portfolio({kIbm, kNewLot}, 1, 2));
  EXPECT_EQ(w.h.started(), "QXMAIN3");
}

// A catalog that is another one for good: the user leaves without the
// catalog's figures, and the portfolio is saved all the same.
TEST_F(Exit, AnotherCatalogCanBeLeftWithThePortfolioSaved) {
  fixture::CatalogFixture other_catalog = w.catalog;
  other_catalog.stamp = 999;
  const std::string other_cat = other_catalog.bytes();
  bool exchanged = false;
  waits.then = [&](size_t n) {
    if (!exchanged && waits.row(n, 25).find("  2/255") != std::string::npos &&
        waits.row(n, 24).find("Press appropriate key") != std::string::npos) {
      w.h.write_file("CATALOG.POR", other_cat);
      exchanged = true;
    }
  };
  EXPECT_EQ(w.run(std::string(kBuyNewWithPrice) + "x{Esc}Y"), RunEnd::kStarted);
  EXPECT_EQ(w.catalog_file(), other_cat);
  EXPECT_EQ(w.portfolio_file(), saved_portfolio({kIbm, kNewLot}, 1, 2));
  EXPECT_EQ(w.h.started(), "QXMAIN3");
}

TEST_F(Exit, AFullDiskKeepsTheUserInTheRegisterWithTheLotsInMemory) {
  bool armed = false;
  waits.then = [&](size_t n) {
    if (!armed && waits.row(n, 25).find("  2/255") != std::string::npos &&
        waits.row(n, 24).find("Press appropriate key") != std::string::npos) {
      // The next file operation is the portfolio's open for the write.
      w.h.files.set_fault_plan(FaultPlan{{{1, DosError::kDiskFull}}, {}});
      armed = true;
    }
  };
  const std::string before = w.portfolio.bytes();
  EXPECT_EQ(w.run("bIBM{Enter}030193{Enter}1{Enter}1{Enter}x{Enter}x"), RunEnd::kStarted);
  EXPECT_TRUE(saw(25, 2, "Data disk is full!"));
  EXPECT_TRUE(saw(24, 2, "Press Esc or Enter to return to the Master Menu."));
  EXPECT_EQ(w.portfolio_file(), saved_portfolio({kIbm, open_lot('H', "IBM", 1, 73060, 1)}, 1, 2));
  EXPECT_NE(w.portfolio_file(), before);
}

}  // namespace
}  // namespace qx::trade_test

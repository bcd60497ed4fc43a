// The transaction register: start-up, the screen and its navigation.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/screens/trade_world.h"
#include "tests/screens/wait_log.h"

namespace qx::trade_test {
namespace {

using fixture::LotFixture;

// A list row between the frame's sides, from its cells.
std::string list_row(char marker, std::string_view symbol7, std::string_view quantity,
                     std::string_view date, std::string_view cost, std::string_view col5,
                     std::string_view value, std::string_view gain) {
  // Nothing is padded here, so the caller's cells must have their full width: 7 for the symbol, 12
  // for the value and 11 for the others. With the frame, marker and gaps that makes 80 columns and
  // puts the cells at columns 3, 10, 22, 33, 46, 57 and 69.
  std::string r = "\xBA";
  r += marker;
  r += symbol7;
  r += quantity;
  r += " ";
  r += date;
  r += cost;
  r += "  ";
  r += col5;
  r += value;
  r += gain;
  r += "\xBA";
  return r;
}

const std::string kBlank11(11, ' ');

struct Register : ::testing::Test {
  TradeWorld w;
  void SetUp() override {
    w.catalog.entries = {stock("T92", 99.5, 0, 'D'), stock("IBM", 50), stock("XYZ"),
                         stock("FUND", 12.25, 0, 'I'), stock("DJIA", 0, 0, 'N')};
    // Sorted by type, then by symbol and purchase date. The common stocks give different kinds of
    // row: an open lot, one closed at a loss, one missing from the catalog, and one whose gain
    // does not fit its cell. The treasury and the fund give the type keys somewhere to go on both
    // sides.
    w.portfolio.lots = {
        open_lot('D', "T92", 10, 72100, 985.5),
        open_lot('H', "IBM", 100, 72015, 4000),
        {.type = 'H', .symbol = "IBM", .units = 50, .bought = 72020, .cost = 2500,
         .sold_units = 50, .sold = 73010, .proceeds = 2400},
        open_lot('H', "MISS", 10, 72030, 100),
        {.type = 'H', .symbol = "XYZ", .units = 1, .bought = 72040, .cost = 0,
         .sold_units = 1, .sold = 73020, .proceeds = 10000000},
        open_lot('I', "FUND", 20, 72050, 200),
    };
  }
};

TEST_F(Register, ShowsTheFirstCommonStockGroupWithEveryColumn) {
  ScreenWaits waits(w.h);
  EXPECT_EQ(w.run(""), RunEnd::kScriptEnded);
  ASSERT_EQ(waits.count(), 1u);
  const VideoMemory& v = waits.at(0);
  const auto row = [&](int r) { return v.row_text(r); };
  const auto fg = [&](int r, int c) {
    // Blink adds 16 to the colour, so a blinking error colour does not compare equal to the steady
    // one.
    return attr_fg(v.at(r, c).attr) + (attr_blink(v.at(r, c).attr) ? 16 : 0);
  };
  const auto bg = [&](int r, int c) { return attr_bg(v.at(r, c).attr); };

  EXPECT_EQ(row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(row(6), "\xC7" + std::string(78, '\xC4') + "\xB6");
  EXPECT_EQ(row(18), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(fg(1, 1), kFrameFg);
  EXPECT_EQ(row(2), "\xBA TRANSACTION REGISTER - QX3.00" + std::string(22, ' ') +
                        "LAST UPDATED ON JAN-10-93 \xBA");
  EXPECT_EQ(row(4), "\xBA COMMON STOCK          DATE OF   PURCHASE  DATE OF SALE    MARKET"
                    "       GAIN  \xBA");
  EXPECT_EQ(row(5), "\xBA SYMBOL     SHARES    PURCHASE      COST   OR CUR.PRICE     VALUE"
                    "     OR LOSS \xBA");
  EXPECT_EQ(fg(4, 3), kHighlightFg);
  EXPECT_EQ(fg(5, 75), kSteadyErrorFg) << "LOSS";

  // Open lot: 100 * 50 = 5000.00, less the cost of 4000.00, gives 1000.00.
  EXPECT_EQ(row(7), list_row(' ', "IBM    ", "   100.000 ", " JAN-15-92 ", "   4000.00 ",
                             "    50.000 ", "    5000.00 ", "   1000.00 "));
  // Closed lot: sale date and proceeds take the place of price and value, and 2400 - 2500 gives
  // the loss.
  EXPECT_EQ(row(8), list_row(' ', "IBM    ", "    50.000 ", " JAN-20-92 ", "   2500.00 ",
                             " JAN-10-93 ", "    2400.00 ", "   -100.00 "));
  // Without a catalog entry there is no price: the lot is marked with an asterisk, valued at its
  // cost, and shows a gain of zero.
  EXPECT_EQ(row(9), list_row('*', "MISS   ", "    10.000 ", " JAN-30-92 ", "    100.00 ",
                             kBlank11, "     100.00 ", "      0.00 "));
  // 10000000.00 and its trailing blank just fill the 12-column value cell. The gain is the same
  // figure but has 11 columns, so words replace it.
  EXPECT_EQ(row(10), list_row(' ', "XYZ    ", "     1.000 ", " FEB-09-92 ", "      0.00 ",
                              " JAN-20-93 ", "10000000.00 ", "  too big! "));
  EXPECT_EQ(row(11), "\xBA" + std::string(78, ' ') + "\xBA") << "the window holds one type";
  EXPECT_EQ(fg(7, 72), kNormalFg);
  EXPECT_EQ(fg(8, 72), kSteadyErrorFg) << "a loss";
  EXPECT_EQ(fg(10, 72), kSteadyErrorFg) << "too big";

  // The bar on the symbol cell of the first common stock.
  EXPECT_EQ(fg(7, 3), kInputFg);
  // The bar on the symbol is eight columns wide, 3 to 10, and takes in the blank that begins the
  // quantity cell.
  EXPECT_EQ(bg(7, 3), kInputBg);
  EXPECT_EQ(bg(7, 10), kInputBg);
  EXPECT_EQ(bg(7, 11), kNormalBg);
  EXPECT_EQ(bg(8, 3), kNormalBg);

  EXPECT_EQ(row(19), " The Ctrl-PgUp and Ctrl-PgDn keys are used to display the other security "
                     "TYPES. ");
  EXPECT_EQ(row(20), " The \x18\x19 PgUp PgDn Home End keys are used to select a purchase of the "
                     "SAME type. ");
  EXPECT_EQ(row(21), " A=ADD a new security        D=DELETE selected trans.   \x1B \x1A selects a "
                     "data item ");
  EXPECT_EQ(row(22), " B=BUY (new transaction)     S=SELL selected security     P=PRINT "
                     "transact.list ");
  EXPECT_EQ(row(23), " C=CHANGE selected item      L=spLit or distribution      T=enter the TAX "
                     "rates ");
  EXPECT_EQ(row(24), " Press appropriate key for required function:             H=HELP         "
                     "X=EXIT ");
  EXPECT_EQ(fg(21, 2), kHighlightFg);
  EXPECT_EQ(fg(21, 3), kNormalFg);
  EXPECT_EQ(fg(19, 6), kHighlightFg);
  EXPECT_EQ(fg(20, 6), kHighlightFg);
  EXPECT_EQ(fg(24, 59), kHighlightFg);
  // The count covers the whole portfolio, six lots in three types, not the four in the window. The
  // name field is eight columns, 56 to 63, so column 64 is back in the normal colour.
  EXPECT_EQ(row(25).substr(55), "GROWTH   is   6/255 full ");
  EXPECT_EQ(fg(25, 56), kHighlightFg);
  EXPECT_EQ(fg(25, 64), kNormalFg);
  // The cursor waits right after the colon of the 45-column prompt.
  EXPECT_EQ(v.row(), 24);
  EXPECT_EQ(v.col(), 46);
}

TEST(RegisterLine, FiguresWiderThanTheirPicturesStayOnTheRowAndInsideTheFrame) {
  // A price of 1.875 * 2^126 (1.6e38, near the largest a file can hold) and
  // a holding of 1,200,000 units; the row below must stay as it is.
  TradeWorld w;
  // MANY holds 75,000 * 16 = 1,200,000 units; at 0.0625 that is 75000.00, a gain of 25000.00,
  // while the price cell rounds to 0.063. BIG's price has 39 digits, and 33 of them fit before the
  // frame.
  w.catalog.entries = {stock("BIG", std::ldexp(1.875, 126)), stock("MANY", 0.0625, 16)};
  w.portfolio.lots = {open_lot('H', "BIG", 10, 72015, 100),
                      open_lot('H', "MANY", 75000, 72015, 50000)};
  ScreenWaits waits(w.h);
  w.run("");
  const VideoMemory& v = waits.at(0);
  // The price is cut at the frame; its value and gain find no room.
  EXPECT_EQ(v.row_text(7), "\xBA BIG        10.000   JAN-15-92     100.00   "
                           "%159507359494190000000000000000000\xBA");
  // 1,200,000 units fill the quantity cell and its trailing blank.
  EXPECT_EQ(v.row_text(8), "\xBA MANY   %1200000.000 JAN-15-92   50000.00        0.063 "
                           "   75000.00   25000.00 \xBA");
  EXPECT_EQ(v.row_text(9), "\xBA" + std::string(78, ' ') + "\xBA");
}

TEST_F(Register, NavigationStaysInsideTheTypeAndStepsBetweenTypes) {
  ScreenWaits waits(w.h);
  // Wait 0 is the first screen and wait n follows the nth key, so a key added to the script shifts
  // the indexes after it.
  w.run("{Down}{Down}{Down}{Down}{CtrlPgDn}{CtrlPgDn}{CtrlPgUp}{CtrlPgUp}{Up}{CtrlPgUp}{Left}"
        "{Right}6");
  // 0: lot 2 selected; 1-3: down to the last common stock; 4: end of the type.
  EXPECT_EQ(waits.row(2, 25).substr(1, 31), "* security missing from catalog");
  EXPECT_EQ(attr_fg(waits.at(2).at(25, 2).attr), kSteadyErrorFg) << "without blink";
  EXPECT_EQ(attr_bg(waits.at(2).at(9, 3).attr), kInputBg);
  EXPECT_EQ(waits.row(4, 25).substr(1, 33), "Selector block is at end of data.");
  EXPECT_EQ(attr_bg(waits.at(4).at(10, 3).attr), kInputBg);
  // 5: the next type, mutual funds, from its first lot.
  EXPECT_EQ(waits.text(5, 4, 3, 12), "MUTUAL FUND ");
  EXPECT_EQ(waits.text(5, 5, 14, 6), "SHARES");
  EXPECT_EQ(waits.text(5, 7, 3, 4), "FUND");
  EXPECT_EQ(waits.text(5, 8, 3, 4), "    ");
  // DJIA's type is in the catalog, but without a lot of it there is no further type to step to.
  EXPECT_EQ(waits.row(6, 25).substr(1, 38), "Selector is at the last security type.");
  // 8: two types back: treasuries, in units, with a 7-character symbol cell.
  EXPECT_EQ(waits.text(8, 4, 3, 12), "TREASURIES  ");
  EXPECT_EQ(waits.text(8, 5, 14, 6), " UNITS");
  EXPECT_EQ(waits.text(8, 7, 3, 8), "T92     ");
  EXPECT_EQ(waits.row(9, 25).substr(1, 38), "Selector block is at begining of data.");
  EXPECT_EQ(waits.row(10, 25).substr(1, 39), "Selector is at the first security type.");
  // 11: Left wraps from the first cell to the value cell; 12: Right back; 13: "6" is Right.
  EXPECT_EQ(attr_bg(waits.at(11).at(7, 57).attr), kInputBg);
  EXPECT_EQ(attr_bg(waits.at(11).at(7, 3).attr), kNormalBg);
  EXPECT_EQ(attr_bg(waits.at(12).at(7, 3).attr), kInputBg);
  EXPECT_EQ(attr_bg(waits.at(13).at(7, 10).attr), kInputBg);
  EXPECT_EQ(attr_bg(waits.at(13).at(7, 20).attr), kInputBg);
  EXPECT_EQ(attr_bg(waits.at(13).at(7, 3).attr), kNormalBg);
}

TEST_F(Register, ScrollsWithinALongTypeAndPagesByNine) {
  // The quantity equals the lot number, so the quantities on rows 7 and 17 tell which lots the
  // 11-line window holds.
  w.catalog.entries = {stock("IBM", 1)};
  w.portfolio.lots.clear();
  for (int i = 0; i < 15; ++i)
    w.portfolio.lots.push_back(open_lot('H', "IBM", i + 1, 72001 + i, 1));
  ScreenWaits waits(w.h);
  // End takes the selection to lot 11, the window's last line, not to lot 15. Two Downs move the
  // window to lots 3 to 13. PgUp picks lot 3, the next one stops at lot 1 because 3 - 9 would pass
  // the start, and after that PgUp and Home find nothing above.
  w.run("{End}{Down}{Down}{PgUp}{PgUp}{PgUp}{Home}");
  EXPECT_EQ(waits.text(1, 17, 13, 7), " 11.000") << "End: the last line of the window";
  EXPECT_EQ(waits.text(2, 7, 13, 7), "  2.000") << "Down on the last line scrolls";
  EXPECT_EQ(waits.text(2, 17, 13, 7), " 12.000");
  EXPECT_EQ(waits.text(3, 17, 13, 7), " 13.000");
  EXPECT_EQ(waits.text(4, 7, 13, 7), "  3.000") << "PgUp: to the top line first";
  EXPECT_EQ(attr_bg(waits.at(4).at(7, 3).attr), kInputBg);
  EXPECT_EQ(waits.text(5, 7, 13, 7), "  1.000") << "then back by up to 9, not past the first";
  EXPECT_EQ(waits.row(6, 25).substr(1, 38), "Selector block is at begining of data.");
  EXPECT_EQ(waits.row(7, 25).substr(1, 38), "Selector block is at begining of data.");
}

TEST_F(Register, AnEmptyPortfolioSaysSoAndRefusesToMove) {
  w.portfolio.lots.clear();
  ScreenWaits waits(w.h);
  // The message stands from the first screen and again after Down, while an unknown key gets a
  // message of its own.
  w.run("{Down}z");
  EXPECT_EQ(waits.row(0, 25).substr(1, 39), "Portfolio does not have any data in it!");
  EXPECT_EQ(waits.row(1, 25).substr(1, 39), "Portfolio does not have any data in it!");
  EXPECT_EQ(waits.row(2, 25).substr(1, 29), "Wrong key pressed, try again.");
  EXPECT_EQ(waits.text(0, 4, 3, 12), std::string(12, ' '));
  EXPECT_EQ(waits.row(0, 7), "\xBA" + std::string(78, ' ') + "\xBA");
  EXPECT_EQ(waits.row(0, 25).substr(55), "GROWTH   is   0/255 full ");
}

TEST_F(Register, WithoutStocksOrFundsTheFirstLotIsSelected) {
  // The full fixture opens on a common stock although a treasury comes first; with the treasury
  // alone, the opening selection falls back to lot 1.
  w.portfolio.lots = {open_lot('D', "T92", 10, 72100, 985.5)};
  ScreenWaits waits(w.h);
  w.run("");
  EXPECT_EQ(waits.text(0, 4, 3, 12), "TREASURIES  ");
  EXPECT_EQ(attr_bg(waits.at(0).at(7, 3).attr), kInputBg);
}

TEST_F(Register, HelpShowsTheHelpFileAndRepaintsEverything) {
  // The help text must be on disk before the run. Its place among the waits is not assumed, so the
  // loop searches them for it; the last wait, after Esc, must again show title, list and prompt.
  w.h.write_file("QXTRADE3.HLP", "TRANSACTION HELP LINE\r\n");
  ScreenWaits waits(w.h);
  w.run("h{Esc}");
  bool saw_help = false;
  for (size_t i = 0; i < waits.count(); ++i)
    if (waits.row(i, 1).find("TRANSACTION HELP LINE") != std::string::npos) saw_help = true;
  EXPECT_TRUE(saw_help);
  const size_t last = waits.count() - 1;
  EXPECT_EQ(waits.text(last, 2, 3, 29), "TRANSACTION REGISTER - QX3.00");
  EXPECT_EQ(waits.text(last, 7, 3, 3), "IBM");
  EXPECT_EQ(waits.text(last, 24, 2, 44), "Press appropriate key for required function:");
}

// Start-up refusals hand over to the master menu with "C" (portfolio) or
// "S" (catalog), and write nothing else.
TEST_F(Register, StartUpFailuresReturnToTheMasterMenu) {
  // A catalog_count of -1 keeps the fixture's own count, and a null message means that no text is
  // looked for. The two catalog failures stop at a message and need Enter; the portfolio ones take
  // no key.
  struct Case {
    const char* what;
    std::string setup;
    std::string catalog_signature;
    int catalog_count;
    std::string keys;
    char letter;
    const char* message;
  } cases[] = {
      {"data directory marker out of range", [] {
         std::string s = trade_setup();
         s[15] = ':';
         return s;
       }(), "CAT3", -1, "", 'C', nullptr},
      {"no active portfolio", trade_setup(""), "CAT3", -1, "", 'C', nullptr},
      {"a reserved word as the name", trade_setup("CATALOG"), "CAT3", -1, "", 'C', nullptr},
      {"a name with a path in it", trade_setup("..\\X"), "CAT3", -1, "", 'C', nullptr},
      {"a foreign catalog", trade_setup(), "XXXX", -1, "{Enter}", 'S',
       "Catalog is unuseable-probably defective!"},
      {"a count above the capacity", trade_setup(), "CAT3", 300, "{Enter}", 'S',
       "Catalog is unuseable-probably defective!"},
  };
  for (const Case& c : cases) {
    TradeWorld t;
    t.catalog.entries = {stock("IBM", 1)};
    t.catalog.signature = c.catalog_signature;
    if (c.catalog_count >= 0) t.catalog.count = c.catalog_count;
    t.portfolio.lots = {open_lot('H', "IBM", 1, 72001, 1)};
    t.setup = c.setup;
    WaitLog log(t.h);
    // A refused start must not even store the window and the selection, as an exit without changes
    // does.
    const std::string before = t.portfolio.bytes();
    EXPECT_EQ(t.run(c.keys), RunEnd::kStarted) << c.what;
    EXPECT_EQ(t.h.started(), "QXMAIN3") << c.what;
    EXPECT_EQ(t.handover_letter(), c.letter) << c.what;
    if (c.message) {
      EXPECT_TRUE(log.saw(25, 2, c.message)) << c.what;
      EXPECT_TRUE(log.saw(24, 2, "Press Esc or Enter to return to the Master Menu.")) << c.what;
    }
    EXPECT_EQ(t.portfolio_file(), before) << c.what;
  }
}

TEST_F(Register, AMissingCatalogAsksForTheDataDiskette) {
  WaitLog log(w.h);
  // The steps of a run are taken singly so that the catalog can be removed between writing the
  // files and starting.
  w.write_files();
  w.h.files.remove("CATALOG.POR");
  w.h.keys("{Esc}");
  EXPECT_EQ(w.h.run(trade::run), RunEnd::kStarted);
  EXPECT_TRUE(log.saw(25, 2, "Wrong disk in drive, or missing file."));
  EXPECT_TRUE(log.saw(23, 2, "Insert the correct diskette in the system drive"));
  EXPECT_EQ(w.handover_letter(), 'S');
}

TEST_F(Register, StartUpStampsTheCatalogAndKeepsTheStampInTheSetupRecord) {
  w.run("");
  const std::string header = w.catalog_record(1);
  const std::string stamp = header.substr(22, 2);
  EXPECT_NE(stamp, fixture::le16(0));
  EXPECT_NE(stamp, fixture::le16(1234)) << "a fresh stamp";
  // The new stamp is copied into the expected header, so the comparison covers the other bytes;
  // the entries after the header are compared separately.
  std::string want = w.catalog.header();
  want.replace(22, 2, stamp);
  EXPECT_EQ(header, want) << "nothing else in the header changes";
  EXPECT_EQ(w.catalog_file().substr(128), w.catalog.bytes().substr(128));
  // The setup file keeps "@" and, from the next hand-over, this stamp.
  EXPECT_EQ(w.handover_letter(), '@');
}

TEST_F(Register, AnEmptyCatalogIsReadInOnePassAndOffersNoPurchase) {
  w.catalog.entries.clear();
  // The catalog's selected field says 1 and the setup letter is B while there is no entry at all,
  // so the start is given a selection it cannot use, and no buy question may follow.
  w.catalog.selected = 1;
  w.setup = trade_setup("GROWTH", 'B');
  int catalog_opens = 0;
  // No fault is planned; the callback just counts the opens of the catalog, and reading it in one
  // pass shows as one open.
  w.h.files.set_fault_plan(FaultPlan{{}, [&](int, FileOp op, const std::string& path) {
                                       if (op == FileOp::kOpen && path == "CATALOG.POR")
                                         ++catalog_opens;
                                     }});
  ScreenWaits waits(w.h);
  w.run("");
  EXPECT_EQ(catalog_opens, 1);
  EXPECT_FALSE(saw(waits, 19, 2, "Do you want to buy"));
  EXPECT_EQ(waits.text(0, 7, 2, 1), "*") << "no lot is in the catalog";
}

TEST_F(Register, AMissingPortfolioCanBeStarted) {
  w.write_portfolio_file = false;
  WaitLog log(w.h);
  w.run("y");
  EXPECT_TRUE(log.saw(25, 2, "Active portfolio not found on data disk."));
  EXPECT_TRUE(log.saw(22, 2, "Do you want to start a new portfolio (Y=Yes, N=No)?"));
  // A default portfolio with today's date is what the program must have written by itself: the
  // script ends without X, so the file comes from its creation, not from a save at the exit.
  fixture::PortfolioFixture want;
  want.last_updated = kToday;
  EXPECT_EQ(w.portfolio_file(), want.bytes()) << "16384 bytes, N 0, today, 2800 and 1000";
  EXPECT_TRUE(log.saw(25, 2, "Portfolio does not have any data in it!"));
}

TEST_F(Register, DecliningANewPortfolioAsksForTheDisketteThenEscReturns) {
  w.write_portfolio_file = false;
  WaitLog log(w.h);
  // Declining leads to the diskette prompt, and Esc there gives up; the declined file must not be
  // left on disk.
  EXPECT_EQ(w.run("n{Esc}"), RunEnd::kStarted);
  EXPECT_TRUE(log.saw(25, 2, "Wrong disk in drive, or missing file."));
  EXPECT_FALSE(w.h.exists(kPortfolioFile));
  EXPECT_EQ(w.handover_letter(), 'C');
}

}  // namespace
}  // namespace qx::trade_test

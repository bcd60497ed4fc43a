// The quote screen: start-up, the lines and their colors, navigation, the
// targets, typed quotes and their dating.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/screens/quote_world.h"

namespace qx::test {
namespace {

using fixture::CatalogFixture;

// Runs the quote screen from its opening to the start of QXMAIN3 and checks the text, colors and
// messages recorded at key waits. Wait 0 is the screen before the first key and wait n the one
// after n keys, so tests count keys from the start or from a prompt they search for. Rows 8 to 17
// list the securities of one group, and quote entry walks down the same list. Typed quotes and
// targets stay pending until saved, so such runs end with Esc, X and Y, while a run with nothing
// pending leaves on one Esc.
TEST(QuoteScreen, StartUpShowsStocksWithHeadingsAndLegend) {
  QuoteWorld w;
  EXPECT_EQ(w.run("{Esc}"), RunEnd::kStarted);
  EXPECT_EQ(w.h.started(), "QXMAIN3");
  const size_t s = 0;
  // A frame row is a corner, 78 line characters and the other corner, 80 columns in all. Row 7
  // uses single-line characters between joints to the double-line sides.
  const std::string frame_top = "\xC9" + std::string(78, '\xCD') + "\xBB";
  EXPECT_EQ(w.waits.row(s, 1), frame_top);
  EXPECT_EQ(w.waits.row(s, 7), "\xC7" + std::string(78, '\xC4') + "\xB6");
  EXPECT_EQ(w.waits.row(s, 18), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(w.waits.text(s, 12, 1, 1), "\xBA");
  EXPECT_EQ(w.waits.text(s, 2, 2, 78),
            full_row("CURRENT QUOTE SCREEN AS OF JAN-10-93 -- RELEASE 3.00", 14).substr(0, 78));
  EXPECT_EQ(w.waits.text(s, 3, 2, 78),
            full_row("Beginning report date will be JAN-01-93.", 2).substr(0, 78));
  // The 25 characters of the group name and 9 blanks fill columns 3 to 36, so CURRENT ends at
  // column 43. The prices below end there too: 34 characters of line from column 2, then 8 of
  // price.
  EXPECT_EQ(w.waits.text(s, 5, 3, 76), "PREFERRED & COMMON STOCKS" + std::string(9, ' ') +
                                           "CURRENT    BUY    SELL     NEW   CHNG.FROM");
  EXPECT_EQ(w.fg(s, 5, 3), kHighlight);
  EXPECT_EQ(w.waits.text(s, 6, 3, 76), "SYMBOL  EX  NAME OF SECURITY" + std::string(6, ' ') +
                                           "  QUOTE  TARGET  TARGET   QUOTE  CUR.QUOTE");
  // Preferred and common stock together, by exchange and name.
  EXPECT_EQ(w.waits.text(s, 8, 2, 42), quote_line("ABCP", "NY", "ABC PREFERRED") + "  25.000");
  EXPECT_EQ(w.waits.text(s, 9, 2, 42), quote_line("XON", "NY", "EXXON") + "   8.000");
  EXPECT_EQ(w.waits.text(s, 10, 2, 42), quote_line("IBM", "NY", "INTL BUSINESS MACH") + "  10.000");
  EXPECT_EQ(w.waits.text(s, 11, 2, 42), quote_line("AAPL", "OT", "APPLE COMPUTER") + "  50.000");
  EXPECT_EQ(w.waits.text(s, 12, 2, 78), std::string(78, ' ')) << "the fund is another group";
  // The bar: the selected line's columns 2 to 35.
  EXPECT_EQ(w.bg(s, 8, 2), kInputBg);
  EXPECT_EQ(w.bg(s, 8, 35), kInputBg);
  EXPECT_NE(w.bg(s, 8, 36), kInputBg);
  EXPECT_NE(w.bg(s, 9, 2), kInputBg);

  EXPECT_EQ(w.waits.row(s, 19),
            full_row(" The Ctrl-PgUp and Ctrl-PgDn keys are used to display the other security "
                     "TYPES."));
  EXPECT_EQ(w.waits.row(s, 20),
            full_row(" The \x18\x19 PgUp PgDn Home End keys are used to select a security of "
                     "the SAME type."));
  EXPECT_EQ(w.waits.row(s, 21),
            full_row(" E=ENTER new price quotes starting at selected line    P=PRINT the quote "
                     "screen"));
  EXPECT_EQ(w.waits.row(s, 22),
            full_row(" I=IMPORT new price quotes from external ASCII file    H=HELP, from user "
                     "manual"));
  EXPECT_EQ(w.waits.row(s, 23),
            full_row(" B=change BUY target           S=change SELL target    X or Esc for Master "
                     "Menu"));
  EXPECT_EQ(w.waits.row(s, 24), full_row(" Press appropriate key for required function:"));
  EXPECT_EQ(w.fg(s, 19, 6), kHighlight);   // Ctrl-PgUp
  EXPECT_EQ(w.fg(s, 20, 6), kHighlight);   // the arrows
  EXPECT_EQ(w.fg(s, 20, 25), kHighlight);  // ... End
  EXPECT_EQ(w.fg(s, 20, 27), kNormalFg);
  EXPECT_EQ(w.fg(s, 21, 2), kHighlight);  // E
  EXPECT_EQ(w.fg(s, 21, 3), kNormalFg);
  EXPECT_EQ(w.fg(s, 23, 32), kHighlight);  // S
  const VideoMemory& v = w.waits.at(s);
  EXPECT_TRUE(v.cursor_visible());
  EXPECT_EQ(v.row(), 24);
  EXPECT_EQ(v.col(), 46);
}

TEST(QuoteScreen, BondsMaturingTodayOrEarlierAreNotQuoted) {
  QuoteWorld w;
  // Ctrl-PgUp goes from stocks to corporate bonds, then to treasuries, and is refused at wait 3.
  // Four Ctrl-PgDn pass the bonds and stocks, reach the fund at wait 6 and are refused at wait 7.
  w.run("{CtrlPgUp}{CtrlPgUp}{CtrlPgUp}{CtrlPgDn}{CtrlPgDn}{CtrlPgDn}{CtrlPgDn}{Esc}");
  // Corporate bonds: the one maturing tomorrow only.
  EXPECT_EQ(w.waits.text(1, 5, 3, 25), "CORP. BONDS" + std::string(14, ' '));
  EXPECT_EQ(w.waits.text(1, 8, 2, 42), quote_line("NEWBND", "NY", "NEW BOND 9S") + " 101.000");
  EXPECT_EQ(w.waits.text(1, 9, 2, 34), std::string(34, ' '));
  EXPECT_EQ(w.waits.text(2, 5, 3, 25), "TREASURIES" + std::string(15, ' '));
  EXPECT_EQ(w.waits.text(2, 8, 2, 34), quote_line("T930630", "", "TREASURY BILL"));
  EXPECT_EQ(w.waits.text(3, 25, 2, 39), "Selector is at the first security type.");
  EXPECT_EQ(w.waits.text(6, 5, 3, 25), "MUTUAL FUND" + std::string(14, ' '));
  EXPECT_EQ(w.waits.text(6, 8, 2, 34), quote_line("FUND", "", "INDEX FUND"));
  EXPECT_EQ(w.waits.text(7, 25, 2, 38), "Selector is at the last security type.");
}

TEST(QuoteScreen, NavigationWithinAGroupOfTenLines) {
  CatalogFixture f;
  for (int i = 1; i <= 12; ++i) {
    char sym[8], name[24];
    std::snprintf(sym, sizeof sym, "S%02d", i);
    // Two-digit numbers make name order the same as number order; unpadded, STOCK 10 would sort
    // before STOCK 2.
    std::snprintf(name, sizeof name, "STOCK %02d", i);
    f.entries.push_back(stock(sym, "NY", name, i));
  }
  QuoteWorld w(f);
  // End twice: the window ends with the last stock; Up at the top of a
  // scrolled window scrolls; PgUp goes back by up to 8.
  w.run("{End}{End}{Down}{PgUp}{PgUp}{PgUp}{Up}8{Esc}");
  EXPECT_EQ(w.waits.text(1, 17, 3, 3), "S10");
  EXPECT_EQ(w.bg(1, 17, 3), kInputBg);
  // With 12 stocks and ten lines, the last window starts at 12 - 10 + 1 = 3.
  EXPECT_EQ(w.waits.text(2, 8, 3, 3), "S03");
  EXPECT_EQ(w.waits.text(2, 17, 3, 3), "S12");
  EXPECT_EQ(w.bg(2, 17, 3), kInputBg);
  EXPECT_EQ(w.waits.text(3, 25, 2, 33), "Selector block is at end of data.");
  EXPECT_EQ(w.bg(4, 8, 3), kInputBg) << "PgUp first goes to the top line";
  EXPECT_EQ(w.waits.text(5, 8, 3, 3), "S01") << "then back by up to 8, not past the first";
  EXPECT_EQ(w.waits.text(6, 25, 2, 39), "Selector block is at beginning of data.");
  EXPECT_EQ(w.waits.text(7, 25, 2, 39), "Selector block is at beginning of data.");
  EXPECT_EQ(w.waits.text(8, 25, 2, 39), "Selector block is at beginning of data.")
      << "the keypad 8 is Up";
}

TEST(QuoteScreen, TypedQuotesShowTheChangeAndAreDated) {
  QuoteWorld w;
  // Skip ABCP, 10 for XON, 8 for IBM, skip AAPL, the last stock: the entry
  // ends there. Enter alone dates the quotes today.
  w.run("E{Enter}10{Enter}8{Enter}{Enter}{Enter}{Esc}XY");
  const size_t typing = w.wait_with(19, 2, "Enter the current price for the selected security:");
  EXPECT_EQ(w.waits.row(typing, 23),
            full_row(" Press the Enter key by itself to skip just the selected security."));
  EXPECT_EQ(w.waits.row(typing, 24),
            full_row(" Press the  Esc  key to cancel data entry and go back to the menu."));
  EXPECT_EQ(w.fg(typing, 23, 12), kHighlight);
  EXPECT_EQ(w.bg(typing, 8, 2), kInputBg) << "entry starts at the selected line";

  const size_t dating = w.wait_with(19, 2, "The program needs the date for which these prices");
  // Columns 36 to 78 hold the current price, two blank target columns of 8, the new quote and the
  // change. XON goes from 8 to 10, and 2 / 8 is up 25%; IBM goes from 10 to 8, and 2 / 10 is down
  // 20%.
  EXPECT_EQ(w.waits.text(dating, 9, 36, 43),
            "   8.000" + std::string(16, ' ') + "  10.000" + "  up 25.00%");
  EXPECT_EQ(w.fg(dating, 9, 68), kNormalFg);
  EXPECT_EQ(w.waits.text(dating, 10, 36, 43),
            "  10.000" + std::string(16, ' ') + "   8.000" + "  dn 20.00%");
  EXPECT_EQ(w.fg(dating, 10, 70), kErrorSteady);
  EXPECT_EQ(w.fg(dating, 10, 76), kErrorSteady) << "the percentage in the color of the arrow";
  EXPECT_EQ(w.bg(dating, 11, 2), kInputBg) << "entry stopped at the last stock";
  EXPECT_EQ(w.waits.row(dating, 20),
            full_row(" This will become the 'as of' date used in many of the reports."));
  EXPECT_EQ(w.waits.row(dating, 21),
            full_row(" Press Enter by itself to accept the DOS system date, which is MAR-29-93."));
  EXPECT_EQ(w.waits.row(dating, 22),
            full_row(" Press Esc  to accept the original date of valuation, which is JAN-10-93."));
  EXPECT_EQ(w.fg(dating, 21, 64), kHighlight);
  EXPECT_EQ(w.waits.text(dating, 24, 1, 65),
            " Enter the date here, as six consecutive digits in mmddyy format.");

  const size_t after = dating + 1;
  EXPECT_EQ(w.waits.text(after, 3, 48, 31), "New quotes are as of MAR-29-93.");
  EXPECT_EQ(w.waits.row(after, 21).substr(0, 10), " E=ENTER n") << "the legend is back";
}

TEST(QuoteScreen, EscAtTheFirstQuoteEntersNothingAndAsksNoDate) {
  QuoteWorld w;
  w.run("E{Esc}{Esc}");
  EXPECT_EQ(w.h.started(), "QXMAIN3") << "nothing pending: straight to the master menu";
  // The date question starts with these words, so their absence at all waits shows that it was not
  // asked.
  for (size_t i = 0; i < w.waits.count(); ++i)
    EXPECT_NE(w.waits.text(i, 19, 2, 11), "The program") << i;
  EXPECT_EQ(w.catalog(), quote_catalog().bytes());
}

TEST(QuoteScreen, DatingRefusesALaterDateAndEscKeepsTheEndingDate) {
  QuoteWorld w;
  // A date after today, then Esc.
  w.run("E{Enter}9{Enter}{Esc}040193{Enter}{Esc}{Esc}XY");
  // 040193 is APR-01-93, three days after the system date MAR-29-93, and is refused at Enter. Esc
  // then settles on the catalog's ending date instead of the typed text.
  const size_t later = w.wait_with(25, 2, "Cannot be later than the DOS system date");
  EXPECT_EQ(w.waits.text(later, 24, 67, 6), "040193") << "the typed text stays for correction";
  const size_t after = later + 1;
  EXPECT_EQ(w.waits.text(after, 3, 48, 31), "New quotes are as of JAN-10-93.");
}

TEST(QuoteScreen, TargetsAreSetAndHighlightReachedPrices) {
  QuoteWorld w;
  // Down to XON (price 8): buy target 8.5, then sell target 7.
  w.run("{Down}B8.5{Enter}S7{Enter}{Esc}XY");
  const size_t buy = w.wait_with(19, 2, "Enter the buy target price (or zero for no target):");
  // Wait numbers follow the keys: 8, the point, 5 and Enter make buy + 4; below, 7 and Enter make
  // sell + 2.
  EXPECT_EQ(w.waits.text(buy + 4, 9, 36, 24), "   8.000   8.500        ");
  // Column 40 lies in the current price, 36 to 43, and column 48 in the buy target, 44 to 51. Both
  // light up because 8 is not above 8.5.
  EXPECT_EQ(w.fg(buy + 4, 9, 40), kHighlight) << "the price is at or below the buy target";
  EXPECT_EQ(w.fg(buy + 4, 9, 48), kHighlight);
  const size_t sell = w.wait_with(19, 2, "Enter the sell target price (or zero for no target):");
  EXPECT_EQ(w.waits.text(sell + 2, 9, 36, 24), "   8.000   8.500   7.000");
  // The price 8 is also at or above the sell target 7, so the sell column, 52 to 59, lights up.
  EXPECT_EQ(w.fg(sell + 2, 9, 56), kHighlight);
}

TEST(QuoteScreen, TargetOutOfRangeIsRefused) {
  QuoteWorld w;
  w.run("B1000{Enter}{Esc}{Esc}");
  // The last wait is the quote screen where the second Esc was typed; the one before it shows the
  // refusal. No target was set, so that Esc exits without the save choice.
  EXPECT_EQ(w.waits.text(w.waits.count() - 2, 25, 2, 21), "Too big or too small.");
  EXPECT_EQ(w.h.started(), "QXMAIN3");
  EXPECT_EQ(w.catalog(), quote_catalog().bytes());
}

TEST(QuoteScreen, WrongKeyLeavesTheScreen) {
  QuoteWorld w;
  w.run("Q{Esc}");
  EXPECT_EQ(w.waits.text(1, 25, 2, 29), "Wrong key pressed, try again.");
  EXPECT_EQ(w.waits.row(1, 21), w.waits.row(0, 21));
}

TEST(QuoteScreen, HelpRepaintsTheWholeScreen) {
  QuoteWorld w;
  w.h.write_file("QXPRICE3.HLP", "QUOTE HELP\r\n");
  w.run("H{Esc}{Esc}");
  EXPECT_EQ(w.waits.text(1, 1, 1, 10), "QUOTE HELP");
  // The help replaces the screen, so one line of the list and one of the legend are compared with
  // wait 0 to show that both parts came back.
  EXPECT_EQ(w.waits.row(2, 8), w.waits.row(0, 8));
  EXPECT_EQ(w.waits.row(2, 19), w.waits.row(0, 19));
}

TEST(QuoteScreen, CatalogWithoutQuotableSecurities) {
  CatalogFixture f;
  // Neither entry gets a line: type A has no group on this screen, and the bond matured on day
  // 73001, before today's 73088. The file itself is well formed, so the message differs from those
  // for unusable catalogs.
  f.entries = {{.type = 'A', .symbol = "MMF", .name = "MONEY MARKET"},
               {.type = 'F', .symbol = "OLDBND", .maturity = 73001}};
  QuoteWorld w(f);
  EXPECT_EQ(w.run("{Enter}"), RunEnd::kStarted);
  EXPECT_EQ(w.h.started(), "QXMAIN3");
  EXPECT_EQ(w.waits.text(0, 25, 2, 37), "Catalog does not have any securities.");
  EXPECT_EQ(w.waits.row(0, 24), full_row(" Press Esc or Enter to return to Master Menu."));
}

// Each case spoils one value of a good catalog. Signature and record length share one message, the
// counts 0 and 256 another.
TEST(QuoteScreen, UnusableCatalogs) {
  struct Case {
    const char* what;
    CatalogFixture f;
    const char* message;
  };
  CatalogFixture bad_sig = quote_catalog();
  bad_sig.signature = "CAT9";
  CatalogFixture bad_len = quote_catalog();
  bad_len.record_length = 64;
  CatalogFixture empty = quote_catalog();
  empty.count = 0;
  CatalogFixture big = quote_catalog();
  big.count = 256;
  const Case cases[] = {
      {"signature", bad_sig, "Catalog file defective or wrong version."},
      {"record length", bad_len, "Catalog file defective or wrong version."},
      {"no securities", empty, "Catalog file is empty, or is too big!"},
      {"too many", big, "Catalog file is empty, or is too big!"},
  };
  for (const Case& c : cases) {
    QuoteWorld w(c.f);
    EXPECT_EQ(w.run("{Esc}"), RunEnd::kStarted) << c.what;
    EXPECT_EQ(w.h.started(), "QXMAIN3") << c.what;
    // The expected text is padded to 40 characters, so leftovers after the message would fail.
    EXPECT_EQ(w.waits.text(0, 25, 2, 40), fixture::field(c.message, 40)) << c.what;
    // The wording is "the Master Menu" here, but "Master Menu" without the article when a readable
    // catalog has nothing to quote; the two texts are not interchangeable.
    EXPECT_EQ(w.waits.row(0, 24), full_row(" Press Esc or Enter to return to the Master Menu."))
        << c.what;
  }
}

TEST(QuoteScreen, MissingCatalogAsksForTheDiskette) {
  QuoteWorld w;
  // Taken before the file is removed, since the hook needs these bytes to put it back.
  const std::string bytes = w.catalog();
  ASSERT_EQ(std::remove(w.h.path("CATALOG.POR").c_str()), 0);
  // Enter after putting the catalog back: the read is tried again.
  w.waits.then = [&](size_t n) {
    // Limited to wait 0, the diskette prompt: the file is back before the Enter typed there is
    // handled, so the second read finds it.
    if (n == 0) write_host_file(w.h.path("CATALOG.POR"), bytes);
  };
  w.run("{Enter}{Esc}");
  EXPECT_EQ(w.waits.text(0, 25, 2, 40), "File CATALOG.POR missing from data disk.");
  EXPECT_EQ(w.waits.text(0, 23, 2, 47), "Insert the correct diskette in the system drive");
  EXPECT_EQ(w.waits.text(1, 8, 2, 34), quote_line("ABCP", "NY", "ABC PREFERRED"));
}

}  // namespace
}  // namespace qx::test

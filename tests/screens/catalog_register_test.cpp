// The securities register: start-up, the screen, navigation and the
// commands that leave the program.
#include <gtest/gtest.h>

#include "tests/screens/catalog_screen.h"

namespace qx {
namespace {

using fixture::CatalogEntryFixture;
using fixture::CatalogFixture;
using test::CatalogRun;
using test::RowBuilder;
using test::sample_catalog;
using test::setup_bytes;
using test::setup_with_portfolio;

// The double vertical line of code page 437, which forms the left and right border.
const std::string kFrameSide = "\xBA";
constexpr std::string_view kNoSecuritiesText = "Catalog does not have any securities.";

// A register line as the layout places its seven cells.
std::string register_line(std::string_view symbol, std::string_view exchange,
                          std::string_view name, std::string_view maturity, std::string_view rank,
                          std::string_view beta, std::string_view income) {
  // Cells start at fixed columns and bring their own padding: the name, for example, takes 22
  // characters, columns 19 to 40. Whatever no cell covers stays blank, so empty arguments give a
  // line with only the borders.
  return RowBuilder{}
      .at(1, kFrameSide)
      .at(2, symbol)
      .at(12, exchange)
      .at(19, name)
      .at(43, maturity)
      .at(56, rank)
      .at(64, beta)
      .at(72, income)
      .at(80, kFrameSide)
      .row;
}

// No keys are sent, so the screen is examined as it stands at the first wait. The treasury in the
// catalog is not shown, because the register opens on common stock.
TEST(CatalogRegister, PaintsFrameTitlesLinesAndLegendWithTheFirstCommonStockSelected) {
  CatalogRun c(setup_with_portfolio("GROWTH", '2'));
  c.catalog(sample_catalog());
  EXPECT_EQ(c.run(""), RunEnd::kScriptEnded);
  const test::ScreenHarness& h = c.h;

  // Rows are compared over the full 80 columns: two corners and 78 line characters.
  EXPECT_EQ(h.row(1), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(h.row(6), "\xC7" + std::string(78, '\xC4') + "\xB6");
  EXPECT_EQ(h.row(18), "\xC8" + std::string(78, '\xCD') + "\xBC");
  for (int r : {3, 9, 17})
    EXPECT_EQ(h.row(r), RowBuilder{}.at(1, kFrameSide).at(80, kFrameSide).row) << r;
  EXPECT_EQ(h.row(2), RowBuilder{}
                          .at(1, kFrameSide)
                          .at(3, "SECURITIES REGISTER - QX3.00")
                          .at(54, "LAST UPDATED ON JAN-01-93")
                          .at(80, kFrameSide)
                          .row);
  EXPECT_EQ(h.row(4), RowBuilder{}
                          .at(1, kFrameSide)
                          .at(3, "COMMON STOCK")
                          .at(44, "CATEG.OR                     ANNUAL")
                          .at(80, kFrameSide)
                          .row);
  EXPECT_EQ(h.row(5), RowBuilder{}
                          .at(1, kFrameSide)
                          .at(3, "SYMBOL    EX     NAME OF SECURITY")
                          .at(44, "MATURITY     RANK    BETA    INCOME")
                          .at(80, kFrameSide)
                          .row);
  // The two common stocks take rows 7 and 8, which is why row 9 above is expected to be empty
  // between its borders.
  EXPECT_EQ(h.row(7), register_line(" IBM    ", " NY ", " INTL BUSINESS MACH   ", " COMPUTERS ",
                                    " A+   ", " 1.00 ", "  4.750 "));
  EXPECT_EQ(h.row(8), register_line(" XON    ", " NY ", " EXXON CORP           ", " OIL       ",
                                    "      ", " 0.85 ", "  2.500 "));

  EXPECT_EQ(h.row(19),
            " The Ctrl-PgUp and Ctrl-PgDn keys are used to display the other security TYPES. ");
  EXPECT_EQ(h.row(20), " The \x18\x19 PgUp PgDn Home End keys are used to select a security of "
                      "the SAME type. ");
  EXPECT_EQ(h.row(21), " P=PRINT the catalog        C=CHANGE selected item      "
                      "\x1B \x1A selects a data item ");
  EXPECT_EQ(h.row(22),
            " A=ADD a new security       D=DELETE this security      H=HELP    Esc or X=EXIT ");
  EXPECT_EQ(h.row(23),
            RowBuilder{}.at(1, " B=BUY or sell this security in portfolio GROWTH  ").row);
  // The count is right-aligned in four places before the slash and covers the whole catalog, not
  // just the type on display.
  EXPECT_EQ(h.row(24), RowBuilder{}
                           .at(1, " Press appropriate key for required function:")
                           .at(67, "   5/255 full")
                           .row);
  // The question fills columns 1 to 45, so the cursor waits directly behind its colon.
  EXPECT_EQ(h.video.row(), 24);
  EXPECT_EQ(h.video.col(), 46);

  // Scheme 2: white on blue, frame light cyan, highlight yellow, input
  // black on green; the bar covers the name cell only.
  EXPECT_EQ(h.fg(1, 1), 11);
  EXPECT_EQ(h.fg(2, 3), 15);
  EXPECT_EQ(h.fg(4, 3), 14) << "type heading";
  // Both ends of the name cell carry the bar colours. Columns 18 and 41, tested next, lie just
  // outside it and must keep the normal background.
  for (int col : {19, 40}) {
    EXPECT_EQ(h.fg(7, col), 0) << col;
    EXPECT_EQ(h.bg(7, col), 2) << col;
  }
  for (int col : {2, 18, 41, 72}) EXPECT_EQ(h.bg(7, col), 1) << col;
  EXPECT_EQ(h.bg(8, 19), 1);
  EXPECT_EQ(h.fg(19, 6), 14) << "Ctrl-PgUp";
  // Ctrl-PgUp covers columns 6 to 14, so column 15 is the first one back in the normal colour.
  EXPECT_EQ(h.fg(19, 15), 15);
  EXPECT_EQ(h.fg(20, 6), 14) << "arrows";
  EXPECT_EQ(h.fg(20, 26), 14) << "End";
  EXPECT_EQ(h.fg(20, 28), 15);
  EXPECT_EQ(h.fg(21, 2), 14) << "P";
  EXPECT_EQ(h.fg(21, 3), 15);
  EXPECT_EQ(h.fg(21, 29), 14) << "C";
  EXPECT_EQ(h.fg(21, 57), 14) << "left arrow";
  EXPECT_EQ(h.fg(22, 67), 14) << "Esc";
  EXPECT_EQ(h.fg(22, 74), 14) << "X";
  // The name starts in column 43, after the blank that follows the word portfolio. Only the name
  // is highlighted.
  EXPECT_EQ(h.fg(23, 43), 14) << "portfolio name";
  EXPECT_EQ(h.fg(23, 42), 15);
  // The text starts in column 67 with three blanks, which puts the digit 5 in column 70.
  EXPECT_EQ(h.fg(24, 70), 15) << "count";
}

// Walks through all the types in the catalog and checks what a cell shows when its value is absent
// or does not fit.
TEST(CatalogRegister, CellsOfEachTypeAndTheirBlanks) {
  CatalogFixture f = sample_catalog();
  // Precious metals with values at the edges of the two pictures.
  const std::vector<CatalogEntryFixture> metals = {
      {.type = 'M', .symbol = "AAA", .income = 1, .beta = 150},  // no name: no figures
      {.type = 'M', .symbol = "BBB", .name = "B", .income = 999.999f, .beta = -999},
      {.type = 'M', .symbol = "CCC", .name = "C", .income = 1000, .beta = -1000},
      {.type = 'M', .symbol = "DDD", .name = "D", .income = -1, .beta = 9999},
      {.type = 'M', .symbol = "EEE", .name = "E", .beta = 10000},
  };
  // Position 4 lies between the mutual fund and the index, the last sample entry, so the metals
  // come up between those two types when paging forward.
  f.entries.insert(f.entries.begin() + 4, metals.begin(), metals.end());
  CatalogRun c;
  c.catalog(f);
  // Back to the treasuries, then forward through every type.
  c.run("{CtrlPgUp}{CtrlPgUp}{CtrlPgDn}{CtrlPgDn}{CtrlPgDn}{CtrlPgDn}{CtrlPgDn}");
  // Seven keys and the start make eight waits. Wait 1 shows the treasuries, 2 the refusal at the
  // first type, 3 common stock, 4 to 6 the remaining types and 7 the refusal at the last.
  ASSERT_EQ(c.waits.count(), 8u);

  EXPECT_EQ(c.text(1, 4, 3, 12), "TREASURIES  ");
  EXPECT_EQ(c.row(1, 7), register_line(" T912345 ", "    ", " TREASURY BILL        ",
                                       " JUL-19-93 ", "      ", " 0.50 ", "  3.500 "));
  // There is a single treasury, and entries of other types do not fill the rest of the list.
  EXPECT_EQ(c.row(1, 8), register_line("", "", "", "", "", "", ""));
  EXPECT_EQ(c.bar(1, 7), std::make_pair(19, 40)) << "the name cell stays selected";
  EXPECT_EQ(c.text(2, 25, 2, 39), "Selector is at the first security type.");
  EXPECT_EQ(c.text(4, 4, 3, 12), "MUTUAL FUND ");
  EXPECT_EQ(c.text(5, 4, 3, 12), "PREC. METALS");
  // Without a name the figures are suppressed, although this entry has an income of 1 and a beta
  // of 150.
  EXPECT_EQ(c.row(5, 7), register_line(" AAA    ", "    ", std::string(22, ' '),
                                       std::string(11, ' '), "      ", "      ", "        "));
  // Beta is stored in hundredths, so -999 prints as -9.99. The 16 columns from 64 take in the beta
  // cell, a gap of two and the income cell.
  EXPECT_EQ(c.text(5, 8, 64, 16), "-9.99   999.999 ");
  // Both values are one step too large for their cells, 1000 and -1000, and are left blank instead
  // of being cut.
  EXPECT_EQ(c.text(5, 9, 64, 16), std::string(16, ' '));
  // 9999 is the largest beta that fits, while a negative income is left blank.
  EXPECT_EQ(c.text(5, 10, 64, 16), "99.99           ");
  // Beta 10000 no longer fits. An income of zero does print, unlike one out of range.
  EXPECT_EQ(c.text(5, 11, 64, 16), "          0.000 ");
  EXPECT_EQ(c.text(6, 4, 3, 12), "COMPOS.INDEX");
  EXPECT_EQ(c.text(7, 25, 2, 38), "Selector is at the last security type.");
}

TEST(CatalogRegister, CursorKeysAndKeypadDigitsMoveTheBarAndOtherKeysAreRefused) {
  CatalogRun c;
  c.catalog(sample_catalog());
  c.run("{Right}2" "4444" "{Up}8" "z{F1}");
  // Ten keys plus the start give eleven waits; the adjacent string literals join into one script.
  ASSERT_EQ(c.waits.count(), 11u);
  // Each element is the screen row of the bar, then its first and last column. From the symbol
  // cell the fourth keypad 4 wraps to the income cell at the right, still in the same row.
  const std::vector<std::pair<int, std::pair<int, int>>> want = {
      {7, {19, 40}},  // start: the name of IBM
      {7, {43, 53}},  // Right: maturity / category
      {8, {43, 53}},  // keypad 2: XON
      {8, {19, 40}}, {8, {12, 15}}, {8, {2, 9}}, {8, {72, 79}},  // keypad 4 wraps
      {7, {72, 79}},  // Up
      {7, {72, 79}},  // keypad 8 at the top of the type: message
  };
  for (size_t n = 0; n < want.size(); ++n)
    EXPECT_EQ(c.bar(n, want[n].first), want[n].second) << "wait " << n;
  // A pair of zeros means that the row has no bar. By wait 3 it has moved down to row 8.
  EXPECT_EQ(c.bar(3, 7), std::make_pair(0, 0)) << "the old cell is plain again";
  // One message for the keypad 8 at the top, then one each for z and F1, so the earlier moves
  // raised none.
  const std::vector<std::string> messages = {"Selector block is at beginning of data.",
                                             "Wrong key pressed, try again.",
                                             "Wrong key pressed, try again."};
  EXPECT_EQ(c.messages(), messages);
}

// Every key in the script must be answered by a message, whether it moves, changes, deletes or
// buys.
TEST(CatalogRegister, EmptyCatalogShowsACountOfZeroAndRefusesToMove) {
  CatalogFixture empty;
  for (const char* portfolio : {"", "GROWTH"}) {
    CatalogRun c(setup_with_portfolio(portfolio));
    c.catalog(empty);
    c.run("{Up}{Down}{PgUp}{PgDn}{Home}{End}{Left}{Right}{CtrlPgUp}{CtrlPgDn}82cdb");
    EXPECT_EQ(c.text(0, 24, 67, 13), "   0/255 full");
    EXPECT_EQ(c.text(0, 4, 3, 12), std::string(12, ' ')) << "no type heading";
    EXPECT_EQ(c.row(0, 7), register_line("", "", "", "", "", "", ""));
    // Ten named keys and the five characters 82cdb make 15 refusals.
    std::vector<std::string> want(15, std::string(kNoSecuritiesText));
    // B checks for a portfolio before it looks for a security, so without one its message, the
    // last in the list, is a different one.
    if (*portfolio == '\0') want.back() = "No active portfolio has been specified.";
    EXPECT_EQ(c.messages(), want) << portfolio;
    EXPECT_EQ(c.h.started(), "");
  }
}

}  // namespace
}  // namespace qx

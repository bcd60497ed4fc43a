// P on the securities register: the catalog on paper, and the register as
// the user left it once the printout is over.
#include <gtest/gtest.h>

#include "tests/screens/catalog_screen.h"
#include "tests/screens/printout.h"

namespace qx {
namespace {

using fixture::CatalogFixture;
using test::CatalogRun;
using test::full_row;
using test::kPageRule;
using test::printed_pages;
using test::PrintLine;
using test::sample_catalog;

// A printed register line: the seven cells at the register's columns.
std::string cells(std::string_view symbol, std::string_view exchange, std::string_view name,
                  std::string_view maturity, std::string_view rank, std::string_view beta,
                  std::string_view income) {
  // The cells are passed at full width with their own blanks, so a wrong width or alignment shows
  // up. The name, 22 characters from column 19, ends at column 40, which is also the extent of the
  // selection bar in the tests below.
  return PrintLine()
      .at(2, symbol)
      .at(12, exchange)
      .at(19, name)
      .at(43, maturity)
      .at(56, rank)
      .at(64, beta)
      .at(72, income);
}

// Two digits of 1 to 99.
std::string two_digits(int i) {
  // The leading zero keeps the symbols in numeric order when sorted as text: 7 gives 07 and 53
  // gives 53. Above 99 the first character would no longer be a digit.
  return {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
}

// Five lines open a page, which leaves 54 of the 59 lines on a full page for headings, entries and
// the count.
std::vector<std::string> page_header(int page) {
  return {PrintLine()
              .at(3, "SECURITIES REGISTER - QX3.00")
              .at(35, "LAST UPDATED ON JAN-01-93")
              .at(71, "PAGE   " + std::to_string(page)),  // pages 1 to 9
          "", PrintLine().at(44, "CATEG.OR                     ANNUAL"),
          PrintLine()
              .at(3, "SYMBOL    EX     NAME OF SECURITY")
              .at(44, "MATURITY     RANK    BETA    INCOME"),
          kPageRule};
}

// The last wait is the screen as the user finds it when the keys have run out. With no wait
// recorded the subtraction would wrap to a huge index.
size_t last(const CatalogRun& c) { return c.waits.count() - 1; }

TEST(CatalogPrintout, EveryEntryByTypeInTheRegistersColumnsThenTheCount) {
  CatalogRun c;
  c.catalog(sample_catalog());
  // P starts the printout and N answers the question about pausing between pages.
  EXPECT_EQ(c.run("PN"), RunEnd::kScriptEnded);

  const auto pages = printed_pages(c.h.printed());
  ASSERT_EQ(pages.size(), 2u);  // one page, ended by a form feed
  EXPECT_TRUE(pages[1].empty());
  // A type has its heading and rule, then its entries, with a blank line before the next type. The
  // closing count covers all five entries of the sample, across the types.
  std::vector<std::string> want = page_header(1);
  const std::vector<std::string> body = {
      "  TREASURIES  ", "  ------------",
      cells(" T912345 ", "    ", " TREASURY BILL        ", " JUL-19-93 ", "      ", " 0.50 ",
            "  3.500 "),
      "", "  COMMON STOCK", "  ------------",
      cells(" IBM    ", " NY ", " INTL BUSINESS MACH   ", " COMPUTERS ", " A+   ", " 1.00 ",
            "  4.750 "),
      cells(" XON    ", " NY ", " EXXON CORP           ", " OIL       ", "      ", " 0.85 ",
            "  2.500 "),
      "", "  MUTUAL FUND ", "  ------------",
      cells(" FMAGX  ", "    ", " FIDELITY MAGELLAN    ", " GROWTH    ", "      ", " 1.10 ",
            "  0.500 "),
      "", "  COMPOS.INDEX", "  ------------",
      cells(" SPX    ", "    ", " S&P 500 INDEX        ", std::string(11, ' '), "      ",
            " 1.00 ", "  0.000 "),
      "", "  SECURITIES IN THE CATALOG:   5/255 full"};
  want.insert(want.end(), body.begin(), body.end());
  test::expect_lines(pages[0], want, "page 1");
}

// Common stocks S01, S02, ... named STOCK 01, ...
CatalogFixture stocks(int n) {
  // Starting from the sample keeps its other fields, so page_header and its update date still
  // match; just the entries are replaced.
  CatalogFixture f = sample_catalog();
  f.entries.clear();
  for (int i = 1; i <= n; ++i) {
    f.entries.push_back(
        {.type = 'H', .symbol = "S" + two_digits(i), .name = "STOCK " + two_digits(i)});
  }
  return f;
}

// The entries from stocks() set no exchange, maturity or rank, so those cells print blank, while
// the unset beta and income print as zeros. The symbol cell is 1 + 3 + 4 = 8 wide and the name
// cell 1 + 8 + 13 = 22.
std::string stock_line(int i) {
  return cells(" S" + two_digits(i) + "    ", "    ", " STOCK " + two_digits(i) + "             ",
               std::string(11, ' '), "      ", " 0.00 ", "  0.000 ");
}

TEST(CatalogPrintout, FullPagesRepeatTheTypeHeadingAndTheCountMovesOnWhenNoLineIsLeft) {
  // With 52 stocks, 5 header lines, 2 heading lines and 52 entries make exactly 59, so just the
  // count moves on, without the blank line that normally precedes it. With 53, the last stock
  // takes the type heading with it to page 2.
  struct Case {
    int stocks;
    std::vector<std::string> page2_body;
  };
  const std::string count52 = "  SECURITIES IN THE CATALOG:  52/255 full";
  const std::string count53 = "  SECURITIES IN THE CATALOG:  53/255 full";
  const Case cases[] = {
      // 59 lines on the first page: the count goes under a header of its own.
      {52, {count52}},
      {53, {"  COMMON STOCK", "  ------------", stock_line(53), "", count53}},
  };
  for (const Case& k : cases) {
    CatalogRun c;
    c.catalog(stocks(k.stocks));
    EXPECT_EQ(c.run("PN"), RunEnd::kScriptEnded);
    const auto pages = printed_pages(c.h.printed());
    // Two printed pages, and an empty third piece after the form feed that ends the second.
    ASSERT_EQ(pages.size(), 3u) << k.stocks;
    EXPECT_TRUE(pages[2].empty());

    std::vector<std::string> page1 = page_header(1);
    page1.push_back("  COMMON STOCK");
    page1.push_back("  ------------");
    for (int i = 1; i <= 52; ++i) page1.push_back(stock_line(i));
    // Checks the arithmetic of the expectation itself, so a change to the header or heading length
    // fails here and not as a puzzling line mismatch.
    ASSERT_EQ(page1.size(), 59u);
    test::expect_lines(pages[0], page1, std::to_string(k.stocks) + " stocks, page 1");

    std::vector<std::string> page2 = page_header(2);
    page2.insert(page2.end(), k.page2_body.begin(), k.page2_body.end());
    test::expect_lines(pages[1], page2, std::to_string(k.stocks) + " stocks, page 2");
  }
}

// The register as it was before P: legend on rows 19 to 24, the bar on the
// name cell of the second common stock (row 8).
void expect_register_with_xon_selected(const CatalogRun& c, size_t wait) {
  EXPECT_EQ(c.text(wait, 4, 3, 12), "COMMON STOCK");
  EXPECT_EQ(c.text(wait, 8, 20, 10), "EXXON CORP");
  // The bar covers columns 19 to 40 of row 8. A pair of zeros, as expected for row 7, means that
  // the row has no bar, so the old position must have been cleared.
  EXPECT_EQ(c.bar(wait, 8), std::make_pair(19, 40));
  EXPECT_EQ(c.bar(wait, 7), std::make_pair(0, 0));
  // The bytes 1B and 1A are the left and right arrows of the PC character set, drawn as symbols
  // and not used as control codes.
  EXPECT_EQ(c.row(wait, 21), " P=PRINT the catalog        C=CHANGE selected item      "
                             "\x1B \x1A selects a data item ");
  EXPECT_EQ(c.row(wait, 22),
            " A=ADD a new security       D=DELETE this security      H=HELP    Esc or X=EXIT ");
  EXPECT_EQ(c.text(wait, 24, 1, 45), " Press appropriate key for required function:");
}

TEST(CatalogPrintout, AsksOnClearedPromptRowsAndGivesTheRegisterBackWithTheSelectionKept) {
  CatalogRun c;
  c.catalog(sample_catalog());
  // Down moves the selection off its starting line before P, so a register that came back with a
  // reset selection would fail the check.
  EXPECT_EQ(c.run("{Down}PN"), RunEnd::kScriptEnded);
  EXPECT_FALSE(c.h.printed().empty());

  // wait_with gives a negative number when no wait matches, so this is checked before the casts to
  // size_t below.
  const int asked = c.wait_with(24, 2, "Do you wish to pause between pages (");
  ASSERT_GE(asked, 0);
  for (int r : {19, 20, 21, 22}) EXPECT_EQ(c.row(static_cast<size_t>(asked), r), full_row("")) << r;
  EXPECT_EQ(c.row(static_cast<size_t>(asked), 23),
            full_row("Press the Esc key any time to cancel printing.", 2));
  expect_register_with_xon_selected(c, last(c));
}

TEST(CatalogPrintout, PrinterFaultIsReportedAndTheRegisterComesBack) {
  CatalogRun c;
  c.catalog(sample_catalog());
  // The printer fails when it is opened, so nothing may reach the paper, and the message must
  // stand on row 25 together with the restored register.
  c.h.printer->fail_open(DosError::kPrinterFault);
  EXPECT_EQ(c.run("{Down}PN"), RunEnd::kScriptEnded);
  EXPECT_EQ(c.h.printed(), "");
  EXPECT_EQ(c.text(last(c), 25, 2, 14), "Printer fault ");
  expect_register_with_xon_selected(c, last(c));
}

TEST(CatalogPrintout, HelpAtThePauseQuestionRepaintsTheWholeRegister) {
  CatalogRun c;
  c.catalog(sample_catalog());
  // The help text has to be on disk before the run, since H at the question shows it from this
  // file.
  c.h.write_file("QXPRINT3.HLP", "PRINTING HELP\r\n");
  EXPECT_EQ(c.run("{Down}PH{Esc}"), RunEnd::kScriptEnded);
  EXPECT_TRUE(c.saw(1, 1, "PRINTING HELP"));
  EXPECT_EQ(c.h.printed(), "");
  // A single Esc after the help leads back to the register, not to the question, and nothing is
  // printed. The title and the first stock are checked too, because the help text covered the
  // screen from row 1.
  const size_t back = last(c);
  EXPECT_EQ(c.text(back, 2, 3, 28), "SECURITIES REGISTER - QX3.00");
  EXPECT_EQ(c.text(back, 7, 20, 18), "INTL BUSINESS MACH");
  expect_register_with_xon_selected(c, back);
}

TEST(CatalogPrintout, AnEmptyCatalogPrintsNothing) {
  CatalogRun c;
  CatalogFixture f = sample_catalog();
  f.entries.clear();
  c.catalog(f);
  // P is the only key: the message comes without a pause question to answer, and the printer is
  // not even opened.
  EXPECT_EQ(c.run("P"), RunEnd::kScriptEnded);
  EXPECT_EQ(c.messages().back(), "Catalog does not have any securities.");
  EXPECT_EQ(c.h.printer->opens(), 0);
  EXPECT_EQ(c.h.printed(), "");
}

}  // namespace
}  // namespace qx

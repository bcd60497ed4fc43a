// P on the quote screen: every quotable security on paper with its quotes,
// targets and change, and the screen as the user left it afterwards.
#include <gtest/gtest.h>

#include "tests/screens/printout.h"
#include "tests/screens/quote_world.h"

namespace qx::test {
namespace {

// An empty price column, as wide as a price in the picture "####.###".
const std::string kBlank8(8, ' ');
const std::string kNoChange(11, ' ');

// The prices and the change come already formatted, 8 and 11 characters wide. The name part fills
// columns 2 to 35, and the fields then follow without a gap, at 36, 44, 52, 60 and 68, so a text
// of another width would overlap its neighbour or leave a hole.
std::string quote_print_line(std::string_view sym, std::string_view ex, std::string_view name,
                             std::string_view current, std::string_view buy, std::string_view sell,
                             std::string_view new_quote, std::string_view change) {
  return PrintLine()
      .at(2, quote_line(sym, ex, name))
      .at(36, current)
      .at(44, buy)
      .at(52, sell)
      .at(60, new_quote)
      .at(68, change);
}

// The five lines at the top of a page. With an empty `new_quotes` the second line carries the
// report date alone, as when no new quote was entered.
std::vector<std::string> header(std::string_view new_quotes) {
  PrintLine dates;
  dates.at(3, "Beginning report date will be JAN-01-93.");
  if (!new_quotes.empty()) dates.at(48, new_quotes);
  return {PrintLine().at(3, "CURRENT QUOTE SCREEN AS OF JAN-10-93 -- RELEASE 3.00"), dates,
          PrintLine().at(37, "CURRENT    BUY    SELL     NEW   CHNG.FROM"),
          PrintLine()
              .at(3, "SYMBOL  EX  NAME OF SECURITY")
              .at(37, "  QUOTE  TARGET  TARGET   QUOTE  CUR.QUOTE"),
          kPageRule};
}

// A buy target on ABCP, a sell target on XON, new quotes for XON (up) and
// IBM (down) dated today, then P with the selection on AAPL.
constexpr std::string_view kTargetsQuotesAndPrint = "B20{Enter}{Down}S9{Enter}E10{Enter}8{Enter}{Esc}{Enter}PN";

// XON goes from 8 to 10, which is 2/8 or up 25%, and IBM from 10 to 8, which is 2/10 or down 20%.
// E moves on to the next security after each Enter, so the 8 lands on IBM without a {Down}. The N
// after P answers the question about pausing between pages.
TEST(QuotePrintout, EveryGroupWithQuotesTargetsNewQuotesAndChangeUnderTheReportDates) {
  QuoteWorld w;
  EXPECT_EQ(w.run(kTargetsQuotesAndPrint), RunEnd::kScriptEnded);
  const auto pages = printed_pages(w.h.printed());
  ASSERT_EQ(pages.size(), 2u);
  // The report must fit on the first page, with nothing printed after it.
  EXPECT_TRUE(pages[1].empty());
  std::vector<std::string> want = header("New quotes are as of MAR-29-93.");
  const std::vector<std::string> body = {
      "  TREASURIES  ", "  ------------",
      quote_print_line("T930630", "", "TREASURY BILL", "  98.500", kBlank8, kBlank8, kBlank8,
                       kNoChange),
      "", "  CORP. BONDS ", "  ------------",
      quote_print_line("NEWBND", "NY", "NEW BOND 9S", " 101.000", kBlank8, kBlank8, kBlank8,
                       kNoChange),
      "", "  PREFERRED & COMMON STOCKS", "  " + std::string(25, '-'),
      quote_print_line("ABCP", "NY", "ABC PREFERRED", "  25.000", "  20.000", kBlank8, kBlank8,
                       kNoChange),
      quote_print_line("XON", "NY", "EXXON", "   8.000", kBlank8, "   9.000", "  10.000",
                       "  up 25.00%"),
      quote_print_line("IBM", "NY", "INTL BUSINESS MACH", "  10.000", kBlank8, kBlank8,
                       "   8.000", "  dn 20.00%"),
      quote_print_line("AAPL", "OT", "APPLE COMPUTER", "  50.000", kBlank8, kBlank8, kBlank8,
                       kNoChange),
      "", "  MUTUAL FUND ", "  ------------",
      quote_print_line("FUND", "", "INDEX FUND", "  40.000", kBlank8, kBlank8, kBlank8,
                       kNoChange),
      "", "  SECURITIES QUOTED:   7     NEW QUOTES:   2"};
  want.insert(want.end(), body.begin(), body.end());
  expect_lines(pages[0], want, "page 1");
}

TEST(QuotePrintout, APriceWiderThanItsPictureIsShownInFullOnTheScreenAndOnPaper) {
  // 123456.789 and 99999 do not fit "####.###": each is written in full
  // behind "%", the one after the other, and the line stays in its row.
  fixture::CatalogFixture c = quote_catalog();
  // The float nearest to 123456.789 is 123456.7890625, which still shows as .789 with three
  // decimals.
  c.entries = {stock("BIG", "NY", "BIG PRICE", static_cast<double>(123456.789f)),
               stock("IBM", "NY", "INTL BUSINESS MACH", 10, 9)};
  c.entries[0].buy = 99999;
  QuoteWorld w(c);
  EXPECT_EQ(w.run("PN"), RunEnd::kScriptEnded);
  // The name part ends in column 35 and the price takes 36 to 46, so after a blank the buy target
  // starts in column 48 instead of 44.
  const std::string big = quote_line("BIG", "NY", "BIG PRICE") + "%123456.789 %99999.000";
  // The frame characters in columns 1 and 80 must survive, with the padding making up the 78
  // columns between them.
  EXPECT_EQ(w.waits.row(0, 8), "\xBA" + big + std::string(79 - 1 - big.size(), ' ') + "\xBA");
  // The next row must be untouched, which shows that the long line did not wrap into it.
  EXPECT_EQ(w.waits.text(0, 9, 2, 42), quote_line("IBM", "NY", "INTL BUSINESS MACH") + "  10.000");
  // Without this flag the loop would pass on a page that lacks the line altogether.
  bool printed = false;
  const auto pages = printed_pages(w.h.printed());
  ASSERT_FALSE(pages.empty());
  for (const std::string& line : pages[0]) {
    if (line.find("BIG PRICE") == std::string::npos) continue;
    printed = true;
    EXPECT_EQ(line, " " + big + std::string(78 - 1 - big.size(), ' '));
  }
  EXPECT_TRUE(printed);
}

TEST(QuotePrintout, TheScreenComesBackWithItsHeadingsAndTheSelectionKept) {
  QuoteWorld w;
  EXPECT_EQ(w.run(kTargetsQuotesAndPrint), RunEnd::kScriptEnded);
  // The wait at which the pause question is up, before N answers it.
  const size_t asked = w.wait_with(24, 2, "Do you wish to pause between pages (");
  for (int r : {19, 20, 21, 22}) EXPECT_EQ(w.waits.row(asked, r), full_row("")) << r;
  EXPECT_EQ(w.waits.row(asked, 23), full_row("Press the Esc key any time to cancel printing.", 2));

  // The last wait is the one where the keys ran out, after printing had ended and the screen was
  // drawn again.
  const size_t back = w.waits.count() - 1;
  EXPECT_EQ(w.waits.text(back, 3, 48, 31), "New quotes are as of MAR-29-93.");
  EXPECT_EQ(w.waits.text(back, 5, 3, 25), "PREFERRED & COMMON STOCKS");
  EXPECT_EQ(w.waits.text(back, 11, 2, 34), quote_line("AAPL", "OT", "APPLE COMPUTER"));
  // Columns 2 and 35 are the two ends of the name part, so the bar must cover it whole; the IBM
  // line above must not be lit as well.
  EXPECT_EQ(w.bg(back, 11, 2), kInputBg);
  EXPECT_EQ(w.bg(back, 11, 35), kInputBg);
  EXPECT_NE(w.bg(back, 10, 2), kInputBg);
  EXPECT_EQ(w.waits.row(back, 21),
            full_row(" E=ENTER new price quotes starting at selected line    P=PRINT the quote "
                     "screen"));
  EXPECT_EQ(w.waits.row(back, 24), full_row(" Press appropriate key for required function:"));
}

TEST(QuotePrintout, PrinterFaultIsReportedAndTheScreenComesBack) {
  QuoteWorld w;
  // Set before the run, because the printer is opened only when P is carried out.
  w.h.printer->fail_open(DosError::kPrinterTimeout);
  EXPECT_EQ(w.run("{Down}PN"), RunEnd::kScriptEnded);
  EXPECT_EQ(w.h.printed(), "");
  const size_t back = w.waits.count() - 1;
  EXPECT_EQ(w.waits.text(back, 25, 1, 15), " Printer fault ");
  // {Down} moved the selection from ABCP to XON, and it must still be there after the fault.
  EXPECT_EQ(w.waits.text(back, 9, 2, 34), quote_line("XON", "NY", "EXXON"));
  EXPECT_EQ(w.bg(back, 9, 2), kInputBg);
  EXPECT_EQ(w.waits.row(back, 23),
            full_row(" B=change BUY target           S=change SELL target    X or Esc for Master "
                     "Menu"));
}

// Five header lines, two lines of group heading and 52 stocks make the 59 lines of the first page,
// so S52 is at index 58 and S53 goes over to the second.
TEST(QuotePrintout, AContinuationPageRepeatsTheStocksHeading) {
  fixture::CatalogFixture f = quote_catalog();
  f.entries.clear();
  // 53 stocks: 52 fill the first page.
  for (int i = 1; i <= 53; ++i) {
    // Two digits with a leading zero, as otherwise S10 would sort before S2.
    const std::string n = {static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10)};
    f.entries.push_back(stock(("S" + n).c_str(), "NY", ("STOCK " + n).c_str(), 5));
  }
  // Keys in the catalog order S01 ... S53 are also the order of the names.
  QuoteWorld w(f);
  EXPECT_EQ(w.run("PN"), RunEnd::kScriptEnded);
  const auto pages = printed_pages(w.h.printed());
  ASSERT_EQ(pages.size(), 3u);
  ASSERT_EQ(pages[0].size(), 59u);
  EXPECT_EQ(pages[0][58], quote_print_line("S52", "NY", "STOCK 52", "   5.000", kBlank8, kBlank8,
                                           kBlank8, kNoChange));
  // No quotes were entered here, so the date line has no second part.
  std::vector<std::string> page2 = header("");
  const std::vector<std::string> rest = {
      "  PREFERRED & COMMON STOCKS", "  " + std::string(25, '-'),
      quote_print_line("S53", "NY", "STOCK 53", "   5.000", kBlank8, kBlank8, kBlank8, kNoChange),
      "", "  SECURITIES QUOTED:  53     NEW QUOTES:   0"};
  // The closing line counts the securities of both pages, 53, and not just the one on this page.
  page2.insert(page2.end(), rest.begin(), rest.end());
  expect_lines(pages[1], page2, "page 2");
}

}  // namespace
}  // namespace qx::test

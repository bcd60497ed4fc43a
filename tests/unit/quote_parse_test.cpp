/*
 * Feeds short price listings and layout specs to the quote parser and compares the records,
 * reading positions and fault codes that come back. A table of cases runs whole lines through
 * parse_quote_lines, where the letters of the spec decide in turn what is taken from the text.
 * Further tests call the ticker, number and skip rules directly, since each must leave the
 * position where the next rule begins. The last tests check what is accepted before parsing: the
 * spec itself and the DOS name of the file.
 */
#include "quotes/quote_parse.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace qx::quotes {
namespace {

using Lines = std::vector<std::string>;
// Compared with == throughout, so the tests depend on this being a value equal to itself, which a
// NaN would not be.
constexpr double kBad = kInvalidPrice;

// One listing and its expected result. The strings in `what` and `spec` are only pointed to, so
// they must outlive the case; the literals used below do.
struct RecordCase {
  const char* what;
  const char* spec;
  Lines lines;
  // One entry for each record that was completed, in line order. A record with no usable price
  // still counts and carries kBad, while one cut off by the end of the lines leaves no entry.
  std::vector<ParsedQuote> want;
};

// The case's description as its test name (printed as bytes, the name
// would change with every build).
void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.what; }

class QuoteRecords : public ::testing::TestWithParam<RecordCase> {};

TEST_P(QuoteRecords, Parse) {
  const RecordCase& c = GetParam();
  EXPECT_EQ(parse_quote_lines(c.spec, c.lines), c.want) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Records, QuoteRecords,
    ::testing::Values(
        // The examples of the import description.
        RecordCase{"ticker, volume, open, high, low, close with a fraction",
                   "TSRRRC",
                   {"IBM 12345 101 103 99.5 102 1/4"},
                   {{"IBM", 102.25}}},
        RecordCase{"quoted ticker, comma, decimal", "TC", {"\"GM\",45.125"}, {{"GM", 45.125}}},
        RecordCase{"G: ticker on one line, price on the next",
                   "TGC",
                   {"IBM", "45.5", "XON", "60"},
                   {{"IBM", 45.5}, {"XON", 60}}},
        RecordCase{"an 8-letter ticker is blank", "TC", {"ABCDEFGH 12"}, {{"", 12}}},
        RecordCase{"7 letters are a ticker", "TC", {"abcdefg 12"}, {{"ABCDEFG", 12}}},
        RecordCase{"7/16", "TC", {"XON 7/16"}, {{"XON", 0.4375}}},
        RecordCase{"16/7 is not a proper fraction", "TC", {"XON 16/7"}, {{"XON", kBad}}},
        // Numbers.
        RecordCase{"mixed number", "TC", {"A 12 3/8"}, {{"A", 12.375}}},
        RecordCase{"improper fraction after a whole number", "TC", {"A 12 5/3"}, {{"A", kBad}}},
        RecordCase{"slash without a denominator", "TC", {"A 12 3/"}, {{"A", kBad}}},
        RecordCase{"three-digit numerator", "TC", {"A 123/456"}, {{"A", kBad}}},
        RecordCase{"zero numerator", "TC", {"A 0/8"}, {{"A", kBad}}},
        RecordCase{"sign is skipped", "TC", {"A -5.5"}, {{"A", 5.5}}},
        RecordCase{"leading point", "TC", {"A .5"}, {{"A", 0.5}}},
        RecordCase{"point without digits", "TC", {"A 12. 13"}, {{"A", kBad}}},
        RecordCase{"a word after the blank is not a fraction", "TRC", {"A 12 X 14"}, {{"A", 14}}},
        RecordCase{"digits after the blank without a slash start the next item",
                   "TRC",
                   {"A 12 13 14"},
                   {{"A", 13}}},
        RecordCase{"two blanks end a whole number", "TRC", {"A 12  3/8"}, {{"A", 0.375}}},
        RecordCase{"no number at all", "TC", {"A B C"}, {{"A", kBad}}},
        RecordCase{"decimal then fraction", "TCR", {"A 99.5 1/4"}, {{"A", 99.5}}},
        // Spreadsheet exports: thousands separators inside quotes.
        RecordCase{"separators inside a quoted field", "TC", {"\"IBM\",\"1,102.25\""},
                   {{"IBM", 1102.25}}},
        RecordCase{"a quoted whole number", "TC", {"\"XON\",\"1,250\""}, {{"XON", 1250}}},
        RecordCase{"several groups", "TC", {"\"BRK\",\"1,234,567.5\""}, {{"BRK", 1234567.5}}},
        RecordCase{"a comma that does not start a group of three ends the number", "TC",
                   {"\"A\",\"12,34\"", "\"B\",\"1,2345\"", "\"C\",\"1234,567\""},
                   {{"A", 12}, {"B", 1}, {"C", 1234}}},
        RecordCase{"outside quotes a comma still ends the number", "TRC", {"IBM 1,102.25 7"},
                   {{"IBM", 102.25}}},
        RecordCase{"the next quoted field after a price", "TCR", {"\"IBM\",\"1,102.25\",\"3,000\""},
                   {{"IBM", 1102.25}}},
        RecordCase{"a byte-order mark before the first ticker", "TC",
                   {"\xEF\xBB\xBF\"IBM\",101", "\xEF\xBB\xBFXON 5"}, {{"IBM", 101}, {"XON", 5}}},
        // Tickers.
        RecordCase{"class suffix is dropped", "TC", {"brk-a 101"}, {{"BRK", 101}}},
        RecordCase{"leading dash is part of the ticker", "TC", {"-XY 3"}, {{"-XY", 3}}},
        RecordCase{"control characters before the ticker", "TC", {"\t\x01 IBM 3"}, {{"IBM", 3}}},
        RecordCase{"quote and commas after the ticker", "TC", {"\"IBM\",,,7"}, {{"IBM", 7}}},
        RecordCase{"blank record", "TC", {"   "}, {{"", kBad}}},
        // Skipping.
        RecordCase{"S skips a quoted name with its comma",
                   "STC",
                   {"\"INTL BUS, MACH\",IBM,101.5"},
                   {{"IBM", 101.5}}},
        RecordCase{
            "S skips a word and its blank", "SSTC", {"01/04/93  NYSE IBM 99"}, {{"IBM", 99}}},
        RecordCase{"S at the end does nothing", "TCS", {"IBM 5"}, {{"IBM", 5}}},
        // Lines.
        RecordCase{"empty lines are skipped", "TC", {"", "IBM 5", "", ""}, {{"IBM", 5}}},
        RecordCase{"G across empty lines", "TGC", {"IBM", "", "5"}, {{"IBM", 5}}},
        RecordCase{"the end of the file inside a record drops it", "TGC", {"IBM 5"}, {}},
        RecordCase{"only the first 80 characters are read",
                   "TC",
                   {"IBM" + std::string(77, ' ') + "5"},
                   {{"IBM", kBad}}},
        RecordCase{"a price ending in column 80 is read",
                   "TC",
                   {"IBM" + std::string(75, ' ') + "12" + "345"},
                   {{"IBM", 12}}},
        RecordCase{"letters other than the items are passed over", "TXC", {"IBM 5"}, {{"IBM", 5}}},
        RecordCase{"every line is a record",
                   "TC",
                   {"IBM 5", "GM 6", "junk"},
                   {{"IBM", 5}, {"GM", 6}, {"JUNK", kBad}}}));

// The item rules leave the reading position where the next item starts.
TEST(QuoteItems, PositionsAfterEachRule) {
  // Each rule starts at `pos` and moves it forward, so it is set back before every new text. In
  // "BRK-A 12" the suffix occupies indexes 3 and 4; it is consumed although it is not returned.
  size_t pos = 0;
  EXPECT_EQ(read_ticker("BRK-A 12", pos), "BRK");
  EXPECT_EQ(pos, 5u) << "on the blank after the suffix";
  pos = 0;
  EXPECT_EQ(read_number("12 3/8,X", pos), 12.375);
  EXPECT_EQ(pos, 6u) << "after the denominator";
  pos = 0;
  // A whole number consumes one blank while looking for a fraction, so the position ends on the X
  // at index 3. The decimal below takes no fraction and stays on its blank at index 4.
  EXPECT_EQ(read_number("12 X", pos), 12);
  EXPECT_EQ(pos, 3u) << "just after the blank";
  pos = 0;
  EXPECT_EQ(read_number("99.5 X", pos), 99.5);
  EXPECT_EQ(pos, 4u) << "on the character that ends the number";
  pos = 0;
  // A quoted item is skipped with its closing quote and the comma after it, ending on the blank at
  // index 6. The unquoted one loses its leading blanks, the word and one blank, ending on the D.
  skip_item("\"A B\", C", pos);
  EXPECT_EQ(pos, 6u);
  pos = 0;
  skip_item("  ABC DEF", pos);
  EXPECT_EQ(pos, 6u);
  // A position past the text must yield an empty ticker and kBad without reading, and it is left
  // at 40 rather than pulled back to the length, 5.
  pos = 40;
  EXPECT_EQ(read_ticker("SHORT", pos), "");
  EXPECT_EQ(read_number("SHORT", pos), kBad);
  skip_item("SHORT", pos);
  EXPECT_EQ(pos, 40u) << "beyond the end stays the end";
}

// Text that ends inside an item must stop the scan at its length: 13 for the open quote with its
// 12 characters, 3 for "AB-", whose suffix is empty.
TEST(QuoteItems, UnterminatedQuotesAndSuffixAtTheEnd) {
  size_t pos = 0;
  skip_item("\"never closed", pos);
  EXPECT_EQ(pos, 13u);
  pos = 0;
  EXPECT_EQ(read_ticker("\"", pos), "");
  pos = 0;
  EXPECT_EQ(read_ticker("AB-", pos), "AB");
  EXPECT_EQ(pos, 3u);
}

TEST(QuoteSpec, Validity) {
  struct Case {
    const char* spec;
    bool valid;
  };
  // A valid spec has exactly one T and one C, in either order. The two long specs differ by a
  // single S, so the length limit lies between them. THC fails here even though the parser itself
  // passes over letters it does not know, as the TXC record shows.
  for (const Case& c :
       {Case{"TC", true}, Case{"TSRRRC", true}, Case{"CGT", true}, Case{"TSSSSSSSSSSSC", true},
        Case{"TSSSSSSSSSSSSC", false}, Case{"T", false}, Case{"C", false}, Case{"TCC", false},
        Case{"TTC", false}, Case{"THC", false}, Case{"tc", false}, Case{"", false}})
    EXPECT_EQ(spec_valid(c.spec), c.valid) << c.spec;
}

TEST(QuoteFileName, Checks) {
  using F = FileNameFault;
  struct Case {
    const char* name;
    F fault;
  };
  // An absent name, or a part that is too long, gives kMissingOrTooLong: "ABCDEFGHI" has nine
  // letters where eight are allowed, and "TXTX" four where three are. Lower case, inner blanks,
  // dashes and misplaced separators give kSyntax, as does a file directly under the root. Trailing
  // blanks are ignored, but a name of nothing else counts as missing.
  for (const Case& c : {
           Case{"QUOTES.TXT", F::kNone},
           Case{"C:\\DATA\\QUOTES.TXT", F::kNone},
           Case{"C:\\DJEZ\\ONLINE.DOW", F::kNone},
           Case{"B:STOCKDAT.ASC", F::kNone},
           Case{"TEMPFILE", F::kNone},
           Case{"\\A\\B\\C\\FILE.X", F::kNone},
           Case{"QUOTES.TXT   ", F::kNone},
           Case{"C:\\QUOTES.TXT", F::kSyntax},
           Case{"\\QUOTES.TXT", F::kSyntax},
           Case{"\\", F::kSyntax},
           Case{"", F::kMissingOrTooLong},
           Case{"    ", F::kMissingOrTooLong},
           Case{"C:", F::kMissingOrTooLong},
           Case{"Z:QUOTES", F::kBadDrive},
           Case{"1:QUOTES", F::kBadDrive},
           Case{"QUOTES.TXTX", F::kMissingOrTooLong},
           Case{"ABCDEFGHI", F::kMissingOrTooLong},
           Case{".TXT", F::kMissingOrTooLong},
           Case{"QUOTES.", F::kSyntax},
           Case{"A.B.C", F::kSyntax},
           Case{"QUOTES TXT", F::kSyntax},
           Case{"QUOTES-1", F::kSyntax},
           Case{"quotes", F::kSyntax},
           Case{"DATA\\QUOTES", F::kSyntax},
           Case{"C:DATA:X", F::kSyntax},
           Case{"\\DATA\\", F::kMissingOrTooLong},
           Case{"\\\\QUOTES", F::kMissingOrTooLong},
           Case{"\\TOOLONGDIR\\QUOTES", F::kMissingOrTooLong},
           Case{"\\DIR.EXT\\QUOTES", F::kSyntax},
       })
    EXPECT_EQ(check_file_name(c.name), c.fault) << c.name;
}

}  // namespace
}  // namespace qx::quotes

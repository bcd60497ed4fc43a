#pragma once
// Reading quotes from an ASCII file of any origin. The user describes a
// record once by its field order, letters naming the items as they appear:
//   T ticker   C closing price   R a number to reject   S any item to skip
//   G the following items are on the next line
// Every function here is pure and total: any bytes give a result, nothing is
// read outside the text, and each step moves forward, so no input can make
// the import loop.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx::quotes {

// Only this much of a line is examined; the rest of a longer line is ignored.
inline constexpr size_t kRecordWidth = 80;
// A file written for the web may begin with the UTF-8 byte-order mark, and
// files joined together carry it at the start of a later line: it is not
// part of the record.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// The characters of a line that a record can need: the mark and the record.
inline constexpr size_t kLineWidth = kByteOrderMark.size() + kRecordWidth;
inline constexpr size_t kMaxSpecLetters = 13;
inline constexpr size_t kTickerWidth = 7;
// A number that could not be read.
inline constexpr double kInvalidPrice = -1.0;

// A field order as stored: 1 to 13 of the letters C T G R S with exactly one
// C and one T.
bool spec_valid(std::string_view spec);

// The item rules, each at a reading position `pos` in `record` that it moves
// on; a position at or beyond the end of the record is the end.
// T: the ticker in upper case, up to 7 characters ("-" may start it, a class
// suffix such as "-A" is dropped); empty when blank or longer than 7.
std::string read_ticker(std::string_view record, size_t& pos);
// C and R: a decimal number, a whole number, a fraction of 1 or 2 digits over
// 1 or 2 digits, or a whole number, one blank and such a fraction (12 3/8);
// kInvalidPrice when none can be read. Signs are not part of the number.
// Inside a quoted field, commas between groups of three digits are thousands
// separators ("1,102.25" is 1102.25); elsewhere a comma ends the number.
double read_number(std::string_view record, size_t& pos);
// S: passes over one item: a quoted text with one comma after it, or a word
// with the blank after it.
void skip_item(std::string_view record, size_t& pos);

struct ParsedQuote {
  std::string ticker;  // empty when the record has none
  double price = 0;    // kInvalidPrice when not a number
  bool operator==(const ParsedQuote&) const = default;
};

// Gives the next line of the file (without its line end); false at the end.
using LineSource = std::function<bool(std::string& line)>;

// Reads the next record by `spec`: skips empty lines, drops a UTF-8
// byte-order mark that begins a line, takes the first 80 characters of each
// line, applies the letters in order (G moves to the
// next non-empty line). Nothing at the end of the file, also when it comes
// in the middle of a record. Letters other than C T G R S are passed over.
std::optional<ParsedQuote> read_quote_record(std::string_view spec, const LineSource& next_line);

// Every record of a text held in lines.
std::vector<ParsedQuote> parse_quote_lines(std::string_view spec,
                                           const std::vector<std::string>& lines);

// The checks of a typed import file name (trailing blanks are ignored).
enum class FileNameFault {
  kNone,
  kMissingOrTooLong,  // "The file name is missing or is too long."
  kBadDrive,          // "Invalid disk drive letter."
  kSyntax,            // "Improper syntax in file specification."
};
FileNameFault check_file_name(std::string_view name);
std::string_view file_name_message(FileNameFault fault);

}  // namespace qx::quotes

/*
 * Turns lines of text into ticker and price pairs, and checks the field order and file name that
 * an import depends on. read_quote_record takes lines from a source and walks the field order
 * letter by letter; the item readers share one position, and each leaves it where the next begins
 * its search. A bad item yields an empty ticker or kInvalidPrice and does not stop the reading, so
 * the caller judges the record. The file name checks stand apart and return a fault that has a
 * message.
 */
#include "quotes/quote_parse.h"

#include <algorithm>
#include <charconv>

namespace qx::quotes {

namespace {

// These tests compare ASCII codes and use no locale: bytes from 0x80 up, such as accented letters,
// belong to none of the classes.
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_alnum(char c) { return is_digit(c) || is_upper(c) || is_lower(c); }
char upper(char c) { return is_lower(c) ? static_cast<char>(c - 32) : c; }

// The value of a run of digits with an optional "." part ("12", "12.5",
// ".5"). Any length of run fits a double; the range checks come later.
double decimal_value(std::string_view digits) {
  // The leading zero makes ".5" read as "0.5" and an empty run as 0.
  std::string text = "0";
  text += digits;
  double v = 0;
  std::from_chars(text.data(), text.data() + text.size(), v);
  return v;
}

// Returns p itself when no digit stands there, which is how callers recognize an empty run.
size_t digits_end(std::string_view r, size_t p) {
  while (p < r.size() && is_digit(r[p])) ++p;
  return p;
}

// Whether position p lies inside a quoted field: an odd number of double
// quotes before it.
bool in_quoted_field(std::string_view r, size_t p) {
  return std::count(r.begin(), r.begin() + static_cast<std::ptrdiff_t>(p), '"') % 2 == 1;
}

// A spreadsheet writes a number with thousands separators inside quotes
// ("1,102.25"): after a first group of 1 to 3 digits ending at `end`, each
// comma followed by exactly three digits belongs to the number. Returns
// where the grouped digits end.
size_t grouped_digits_end(std::string_view r, size_t begin, size_t end) {
  // In "1,102.25" the first group ends at 1; the comma and 102 are added and the result is 5, the
  // position of the point. A longer first group, as in "1102,500", ends at its comma.
  if (end - begin > 3) return end;
  const size_t n = r.size();
  // The last test refuses a comma before four or more digits: in "1,1025" the number stays 1.
  while (end + 3 < n && r[end] == ',' && is_digit(r[end + 1]) && is_digit(r[end + 2]) &&
         is_digit(r[end + 3]) && !(end + 4 < n && is_digit(r[end + 4])))
    end += 4;
  return end;
}

std::string without_commas(std::string_view digits) {
  std::string s(digits);
  s.erase(std::remove(s.begin(), s.end(), ','), s.end());
  return s;
}

// The fraction whose numerator is r[num_begin, slash) and whose denominator
// follows the "/" at `slash`; `pos` ends after the denominator's digits.
double fraction(std::string_view r, size_t num_begin, size_t slash, size_t& pos) {
  const std::string_view num = r.substr(num_begin, slash - num_begin);
  const size_t den_end = digits_end(r, slash + 1);
  const std::string_view den = r.substr(slash + 1, den_end - slash - 1);
  // The position moves on before the checks, so a refused fraction is passed over too and the next
  // item starts behind it.
  pos = den_end;
  if (num.empty() || num.size() > 2 || den.empty() || den.size() > 2) return kInvalidPrice;
  const double n = decimal_value(num), d = decimal_value(den);
  // 3/8 passes, 0/8 and 8/8 do not. Requiring 0 < n < d also rules out a zero denominator before
  // the division.
  if (!(n > 0 && n < d)) return kInvalidPrice;
  // Worked out in single precision, as typed fractions are.
  return static_cast<double>(static_cast<float>(n) / static_cast<float>(d));
}

}  // namespace

bool spec_valid(std::string_view spec) {
  if (spec.empty() || spec.size() > kMaxSpecLetters) return false;
  if (spec.find_first_not_of("CTGRS") != std::string_view::npos) return false;
  return std::count(spec.begin(), spec.end(), 'C') == 1 &&
         std::count(spec.begin(), spec.end(), 'T') == 1;
}

// For the record "abc",45 with its quotes, the result is ABC and pos ends at 6, on the digit 4.
std::string read_ticker(std::string_view r, size_t& pos) {
  const size_t n = r.size();
  size_t p = pos;
  if (p >= n) return {};
  while (p < n && static_cast<unsigned char>(r[p]) <= 32) ++p;
  if (p < n && r[p] == '"') ++p;
  if (p >= n) {
    pos = p;
    return {};
  }
  std::string ticker;
  size_t length = 0;
  if (r[p] == '-') {
    ticker += '-';
    ++length;
    ++p;
  }
  // length goes on counting after ticker has stopped growing at 7 characters. The final return can
  // thus give nothing for a longer word, where a shortened one might match another security.
  for (; p < n && is_alnum(r[p]); ++p, ++length)
    if (ticker.size() < kTickerWidth) ticker += upper(r[p]);
  // A class suffix ("-A") goes with the ticker without being part of it.
  if (p < n && r[p] == '-') p = std::min(n, p + 2);
  if (p < n && r[p] != ' ') {
    if (r[p] == '"') ++p;
    while (p < n && r[p] == ',') ++p;
  }
  pos = p;
  return length > kTickerWidth ? std::string() : ticker;
}

// Whatever stands before the first digit or point is passed over, letters, commas and signs alike,
// so "-5" reads as 5.
double read_number(std::string_view r, size_t& pos) {
  const size_t n = r.size();
  size_t p = pos;
  while (p < n && !is_digit(r[p]) && r[p] != '.') ++p;
  if (p >= n) {
    pos = p;
    return kInvalidPrice;
  }
  const size_t begin = p;
  p = digits_end(r, p);
  // Outside quotes "1,102" reads as 1, and 102 is left for the next item.
  if (p > begin && in_quoted_field(r, begin)) p = grouped_digits_end(r, begin, p);
  const std::string whole_digits = without_commas(r.substr(begin, p - begin));
  if (p < n && r[p] == '.') {
    ++p;
    // A point needs a digit after it: "12." is invalid, not 12.
    if (p >= n || !is_digit(r[p])) {
      pos = p;
      return kInvalidPrice;
    }
    const size_t fraction_begin = p;
    p = digits_end(r, p);
    pos = p;
    return decimal_value(whole_digits + "." +
                         std::string(r.substr(fraction_begin, p - fraction_begin)));
  }
  // A whole number: a fraction may follow directly or after one blank.
  const double whole = decimal_value(whole_digits);
  if (p < n && r[p] == ' ') {
    ++p;
    // Looks ahead for digits and a slash: "12 3/8" gives 12 + 0.375 = 12.375. In "12 45" no slash
    // follows, so the result is 12 and the next item starts at 45.
    const size_t num_end = digits_end(r, p);
    if (num_end > p && num_end < n && r[num_end] == '/') {
      const double f = fraction(r, p, num_end, pos);
      return f < 0 ? kInvalidPrice : whole + f;
    }
    pos = p;  // just after the blank
    return whole;
  }
  // The digits already read are the numerator here: "3/8" gives 0.375.
  if (p < n && r[p] == '/') return fraction(r, begin, p, pos);
  pos = p;
  return whole;
}

// A comma does not end an unquoted word: in "a,b 5" the item is "a,b" and pos ends on the 5.
void skip_item(std::string_view r, size_t& pos) {
  const size_t n = r.size();
  size_t p = pos;
  while (p < n && r[p] == ' ') ++p;
  if (p < n && r[p] == '"') {
    ++p;
    while (p < n && r[p] != '"') ++p;
    if (p < n) ++p;
    if (p < n && r[p] == ',') ++p;
  } else {
    while (p < n && r[p] != ' ') ++p;
    if (p < n) ++p;
  }
  pos = p;
}

std::optional<ParsedQuote> read_quote_record(std::string_view spec, const LineSource& next_line) {
  std::string line;
  auto next_record = [&]() {
    for (;;) {
      if (!next_line(line)) return false;
      // The mark goes before the other two tests, so a line holding nothing else counts as empty,
      // and the 80 characters are counted without it.
      if (line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
      if (line.empty()) continue;
      if (line.size() > kRecordWidth) line.resize(kRecordWidth);
      return true;
    }
  };
  if (!next_record()) return std::nullopt;
  ParsedQuote q;
  size_t pos = 0;
  for (const char letter : spec) {
    switch (letter) {
      case 'T':
        q.ticker = read_ticker(line, pos);
        break;
      case 'C':
        q.price = read_number(line, pos);
        break;
      case 'R':
        // The call serves to move pos. Its value is dropped, so an unreadable number here does not
        // spoil the record.
        read_number(line, pos);
        break;
      case 'S':
        skip_item(line, pos);
        break;
      case 'G':
        if (!next_record()) return std::nullopt;
        pos = 0;
        break;
      default:
        break;
    }
  }
  return q;
}

std::vector<ParsedQuote> parse_quote_lines(std::string_view spec,
                                           const std::vector<std::string>& lines) {
  size_t next = 0;
  const LineSource source = [&](std::string& line) {
    if (next >= lines.size()) return false;
    line = lines[next++];
    return true;
  };
  std::vector<ParsedQuote> out;
  while (auto q = read_quote_record(spec, source)) out.push_back(std::move(*q));
  return out;
}

namespace {

// Accepts 1 to 8 characters, or 1 to 8, a point and 1 to 3. A final or second point is reported as
// a syntax fault before the lengths are looked at.
FileNameFault check_base_name(std::string_view f) {
  const size_t dot = f.find('.');
  if (dot == std::string_view::npos)
    return f.empty() || f.size() > 8 ? FileNameFault::kMissingOrTooLong : FileNameFault::kNone;
  if (dot + 1 == f.size()) return FileNameFault::kSyntax;
  const std::string_view name = f.substr(0, dot), ext = f.substr(dot + 1);
  if (ext.find('.') != std::string_view::npos) return FileNameFault::kSyntax;
  if (name.empty() || name.size() > 8 || ext.size() > 3) return FileNameFault::kMissingOrTooLong;
  return FileNameFault::kNone;
}

}  // namespace

FileNameFault check_file_name(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return FileNameFault::kMissingOrTooLong;
  text = text.substr(0, last + 1);
  std::string_view rest = text;
  if (text.size() >= 2 && text[1] == ':') {
    // Lower case is not folded, so "a:" is a bad drive.
    if (text[0] < 'A' || text[0] > 'Y') return FileNameFault::kBadDrive;
    rest = text.substr(2);
    if (rest.empty()) return FileNameFault::kMissingOrTooLong;
  }
  // Lower-case letters, inner blanks and a second colon are refused here, before the structure is
  // examined.
  for (const char c : rest)
    if (!is_digit(c) && !is_upper(c) && c != '\\' && c != '.') return FileNameFault::kSyntax;
  if (rest.front() != '\\') {
    if (rest.find('\\') != std::string_view::npos) return FileNameFault::kSyntax;
    return check_base_name(rest);
  }
  // A path: "\" directory names "\" ... the file name. A file in the root
  // directory is not accepted.
  if (std::count(rest.begin(), rest.end(), '\\') == 1) return FileNameFault::kSyntax;
  rest.remove_prefix(1);
  // For "\DATA\QUOTES.TXT" the loop checks DATA and leaves QUOTES.TXT for check_base_name. A
  // trailing backslash leaves nothing, which is reported as a missing name.
  for (size_t sep = rest.find('\\'); sep != std::string_view::npos; sep = rest.find('\\')) {
    const std::string_view dir = rest.substr(0, sep);
    if (dir.empty() || dir.size() > 8) return FileNameFault::kMissingOrTooLong;
    if (dir.find('.') != std::string_view::npos) return FileNameFault::kSyntax;
    rest.remove_prefix(sep + 1);
  }
  return check_base_name(rest);
}

std::string_view file_name_message(FileNameFault fault) {
  switch (fault) {
    case FileNameFault::kMissingOrTooLong:
      return "The file name is missing or is too long.";
    case FileNameFault::kBadDrive:
      return "Invalid disk drive letter.";
    case FileNameFault::kSyntax:
      return "Improper syntax in file specification.";
    case FileNameFault::kNone:
      break;
  }
  return {};
}

}  // namespace qx::quotes

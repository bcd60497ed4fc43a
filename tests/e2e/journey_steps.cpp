/*
 * Drives a terminal session for the tests and reads back what it displayed or printed. After
 * typing, a step waits for the expected text or for new output, then for the screen to settle, so
 * a test can compare other rows as soon as the step succeeds. A failed step carries a dump of the
 * screen. Rows and columns count from 1.
 */
#include "tests/e2e/journey_steps.h"

#include <algorithm>
#include <string>

#include "platform/cp437.h"

namespace qx::test {

std::string screen_dump(const VtermSession& s) {
  std::string out = "\n";
  for (int r = 1; r <= s.rows(); ++r) {
    out += (r < 10 ? " " : "") + std::to_string(r) + "|";
    for (const char c : s.row_text(r)) out += cp437_to_ascii(static_cast<uint8_t>(c));
    out += "|\n";
  }
  return out;
}

::testing::AssertionResult shows(VtermSession& s, int row, std::string_view text, int timeout_ms) {
  if (!s.wait_for_text(row, text, timeout_ms))
    return ::testing::AssertionFailure()
           << "row " << row << " never showed \"" << text << "\"" << screen_dump(s);
  if (!s.wait_until_settled())
    return ::testing::AssertionFailure() << "the screen never settled" << screen_dump(s);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult answer(VtermSession& s, std::string_view keys, int row,
                                  std::string_view text, int timeout_ms) {
  // Text already in the row before typing proves nothing, so callers need to expect something the
  // keys bring about.
  s.type(keys);
  auto result = shows(s, row, text, timeout_ms);
  if (!result) result << "(after typing \"" << keys << "\")";
  return result;
}

::testing::AssertionResult press(VtermSession& s, std::string_view key, int times) {
  for (int i = 0; i < times; ++i) {
    // Counted before typing, so a quick reply is not missed; output that leaves the screen looking
    // the same still counts.
    const uint64_t before = s.bytes_received();
    s.type(key);
    if (!s.wait_until([&] { return s.bytes_received() > before; }) || !s.wait_until_settled())
      return ::testing::AssertionFailure() << "no answer to \"" << key << "\" (" << i + 1 << " of "
                                           << times << ")" << screen_dump(s);
  }
  return ::testing::AssertionSuccess();
}

// A column more than one past the row's end makes substr throw; a row that ends early gives a
// shorter result.
std::string cols(const VtermSession& s, int row, int col, int len) {
  return s.row_text(row).substr(static_cast<size_t>(col - 1), static_cast<size_t>(len));
}

std::string at_columns(std::initializer_list<std::pair<int, std::string_view>> pieces, int width) {
  std::string line(static_cast<size_t>(width), ' ');
  for (const auto& [column, text] : pieces) {
    const size_t from = static_cast<size_t>(column - 1);
    // A piece may run past the width: 5 characters at column 79 stretch an 80-column line to 83.
    if (line.size() < from + text.size()) line.resize(from + text.size(), ' ');
    line.replace(from, text.size(), text);
  }
  return line;
}

namespace {
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}
}  // namespace

bool printed_line(std::string_view printout, std::string_view line) {
  size_t at = 0;
  // The equality lets the empty line after a final CR LF be compared too.
  while (at <= printout.size()) {
    size_t end = printout.find("\r\n", at);
    if (end == std::string_view::npos) end = printout.size();
    std::string_view l = printout.substr(at, end - at);
    while (!l.empty() && l.front() == '\f') l.remove_prefix(1);
    if (trimmed(l) == trimmed(line)) return true;
    at = end + 2;
  }
  return false;
}

std::string PrintoutFile::next() {
  const std::string all = read_host_file_or_empty(path_);
  // The min keeps substr from throwing if the file has become shorter since the last call.
  std::string out = all.substr(std::min(seen_, all.size()));
  seen_ = all.size();
  return out;
}

}  // namespace qx::test

#pragma once
// Steps of the whole-system journeys: a user at the real programs in a
// pseudo-terminal, one key or answer at a time. The fresh reads of menus and
// prompts drop keys typed ahead, so every step waits for the program's answer
// (a text on a row) and for the screen to settle before the next key goes in.
// A failed step reports the whole screen, so the reader sees where the
// journey went astray.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "tests/e2e/program_dir.h"

namespace qx::test {

// The 25 rows, numbered, as the user sees them (code page 437 bytes).
std::string screen_dump(const VtermSession& s);

// Waits until `row` shows `text` and the program has gone quiet.
::testing::AssertionResult shows(VtermSession& s, int row, std::string_view text,
                                 int timeout_ms = 5000);
// Types `keys`, then waits as `shows` does.
::testing::AssertionResult answer(VtermSession& s, std::string_view keys, int row,
                                  std::string_view text, int timeout_ms = 5000);

// Types one key `times` times, each time waiting for the program to answer
// (for keys whose answer is a move rather than a new text).
::testing::AssertionResult press(VtermSession& s, std::string_view key, int times = 1);

// Columns `col` (from 1) to `col + len - 1` of a row.
std::string cols(const VtermSession& s, int row, int col, int len);

// A report or screen line laid out by 1-based column stops, blank-padded to
// `width`: each piece is the text that the line shows from that column.
std::string at_columns(std::initializer_list<std::pair<int, std::string_view>> pieces,
                       int width = 80);

// Whether a printout holds this line (trailing blanks ignored on both sides).
bool printed_line(std::string_view printout, std::string_view line);

// A printer file that grows with each printout: next() gives what was
// printed since the last call.
class PrintoutFile {
 public:
  explicit PrintoutFile(std::string path) : path_(std::move(path)) {}
  std::string next();

 private:
  std::string path_;
  size_t seen_ = 0;
};

// The fixed date of every journey: Monday, March 29, 1993, with the date
// serial (1993 - 1920) * 1000 + 88 that the programs store for it.
inline constexpr std::string_view kJourneyTime = "1993-03-29 10:00:00";
inline constexpr int kToday = 73088;

inline constexpr std::string_view kMasterMenu = "MASTER MENU SCREEN - QX3.00";

}  // namespace qx::test

// The layout of a line whose fields may be wider than their columns allow:
// each case places its fields in turn and shows the line they make.
#include "common/line_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace qx {
namespace {

// Fields are column and text pairs, columns counted from 1. Their order matters, since an earlier
// overrun can shift or shorten a later field.
struct Case {
  const char* what;
  int last_column;
  std::vector<std::pair<int, std::string>> fields;
  std::string line;  // from column 1
};

// Builds the line from the positions and text that place() gives back, not from those asked for,
// so shifts and cuts show in the result.
std::string lay(const Case& c) {
  LineLayout layout(c.last_column);
  std::string line;
  for (const auto& [column, text] : c.fields) {
    const LineLayout::Placed p = layout.place(column, text);
    // A field with nothing left to show must not lengthen the line with blanks.
    if (p.text.empty()) continue;
    EXPECT_LE(p.column + static_cast<int>(p.text.size()) - 1, c.last_column) << c.what;
    const size_t from = static_cast<size_t>(p.column - 1);
    // Blanks fill any gap first, as replace() throws when it starts past the end. Text already
    // there is overwritten, such as the trailing blank of "XYZ     " in column 10.
    if (line.size() < from + p.text.size()) line.resize(from + p.text.size(), ' ');
    line.replace(from, p.text.size(), p.text);
  }
  return line;
}

TEST(LineLayout, FieldsStayOnTheLineAndWithinIt) {
  // In the padding case the first figure fills columns 1 to 13, so the second loses leading blanks
  // but still ends in column 24.
  const Case cases[] = {
      {"fields that fit go to their columns", 80, {{3, "AB"}, {6, "  1.50"}, {12, "X"}},
       "  AB   1.50X"},
      {"a field may cover the trailing blanks before it", 80, {{3, "XYZ     "}, {10, "12.000"}},
       "  XYZ    12.000"},
      {"an overrun taken by the next field's padding keeps its figure in place", 80,
       {{1, "%1,200,000.00"}, {11, "     60,000.00"}}, "%1,200,000.00  60,000.00"},
      {"an overrun the padding cannot take follows after one blank", 80,
       {{1, "%123456.789"}, {9, "   1.000"}, {17, "  12.500"}},
       "%123456.789 1.000 12.500"},
      {"a blank field under an overrun leaves it whole", 80,
       {{1, "%123456789"}, {5, "    "}, {9, "   7"}}, "%123456789 7"},
      {"text without padding follows after one blank", 80, {{1, "ABCDEF"}, {3, "missing"}},
       "ABCDEF missing"},
      {"nothing goes past the last column", 20,
       {{10, "%12345678901234567890"}, {15, "LATER"}}, "         %1234567890"},
      {"a field starting past the last column is not shown", 10, {{3, "ABCDEFGH"}, {11, "Z"}},
       "  ABCDEFGH"},
  };
  for (const Case& c : cases) EXPECT_EQ(lay(c), c.line) << c.what;
}

TEST(LineLayout, AppendContinuesAfterTheLastCharacterAndStartBeginsAnew) {
  LineLayout layout(80);
  // The trailing blank counts: six characters from column 3 end in column 8, so the appended text
  // starts in 9.
  layout.place(3, "TITLE ");
  EXPECT_EQ(layout.append("MORE").column, 9);
  layout.start(1);
  const LineLayout::Placed p = layout.place(2, "AB");
  EXPECT_EQ(p.column, 2) << "a new line has nothing to run into";
  EXPECT_EQ(p.text, "AB");
}

}  // namespace
}  // namespace qx

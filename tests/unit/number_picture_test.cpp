#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

#include "common/number_picture.h"

namespace qx {
namespace {

struct Case {
  const char* picture;
  std::vector<double> values;
  const char* expected;
};

// The case as its test name: its picture, values and expected text (printed
// as bytes, the name would change with every build).
void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << c.picture << '"';
  for (const double v : c.values) *os << ' ' << v;
  *os << " -> \"" << c.expected << '"';
}

class NumberPicture : public ::testing::TestWithParam<Case> {};

TEST_P(NumberPicture, Formats) {
  const Case& c = GetParam();
  EXPECT_EQ(format_picture(c.picture, c.values), c.expected)
      << "picture \"" << c.picture << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Table, NumberPicture,
    ::testing::Values(
        // Right-aligned in the digit positions, rounded to the field's decimals.
        Case{"####", {12}, "  12"}, Case{"####", {0}, "   0"}, Case{"####", {9999}, "9999"},
        Case{"####", {12.5}, "  13"}, Case{"####", {-12.5}, " -13"},
        Case{"##.## ", {1.5}, " 1.50 "}, Case{"##.## ", {-9.994}, "-9.99 "},
        Case{"##.## ", {.69}, " 0.69 "}, Case{"###.### ", {29.999}, " 29.999 "},
        Case{"###.### ", {0}, "  0.000 "}, Case{"####.#", {-99.95}, "-100.0"},
        Case{"####.#", {999.94}, " 999.9"}, Case{"####.#", {12.25}, "  12.3"},
        // Half up on what the figure reads as in decimal.
        Case{"##.##", {1.005}, " 1.01"}, Case{"##.##", {2.675}, " 2.68"},
        Case{"##.##", {0.125}, " 0.13"}, Case{"######.###", {0.0005}, "     0.001"},
        // Commas: between every three integer digits, each comma a position.
        Case{"##,###", {1234}, " 1,234"}, Case{"##,###", {12345}, "12,345"},
        Case{"##,###", {999}, "   999"}, Case{"##,###", {123456}, "%123,456"},
        Case{"###########,.##", {1234567.891}, "   1,234,567.89"},
        Case{"###########,.##", {-1234567.891}, "  -1,234,567.89"},
        Case{"###########,.##", {0.004}, "           0.00"},
        Case{"###########,.##", {999999999999.99}, "%999,999,999,999.99"},
        Case{"###,.##", {1000}, "%1,000.00"}, Case{"###,.##", {-12.3}, " -12.30"},
        Case{"###,.##", {999.99}, " 999.99"}, Case{"###,.##", {999.995}, "%1,000.00"},
        Case{"######,.###", {12345.6785}, " 12,345.679"},
        Case{"######,.###", {123456.5}, "123,456.500"},
        Case{"#####,.##", {-12345}, "%-12,345.00"}, Case{"#####,.##", {-1234}, "-1,234.00"},
        // The sign needs a free position in front of the first digit.
        Case{"####", {-999}, "-999"}, Case{"####", {-1000}, "%-1000"},
        Case{"##.##", {-0.5}, "-0.50"}, Case{"#.##", {-0.5}, "%-0.50"},
        // A field without integer positions; rounding past the field.
        Case{".##", {.5}, ".50"}, Case{".##", {.999}, "%1.00"}, Case{"##.##", {653.98}, "%653.98"},
        Case{"##.##", {99.996}, "%100.00"},
        // A figure that rounds to zero carries no sign.
        Case{"##.##", {-0.004}, " 0.00"}, Case{"####", {-0.4}, "   0"},
        // Literal characters around and between fields.
        Case{"#######.##%", {12.345}, "     12.35%"}, Case{"#######.##%", {-100}, "   -100.00%"},
        Case{"####.##%", {1234.5}, "1234.50%"},
        Case{"####.##%", {12345.5}, "%12345.50%"}, Case{"##/## full", {5, 31}, " 5/31 full"},
        Case{"/### full", {255}, "/255 full"},
        Case{"####  AT LINE######.  ", {61, 1234}, "  61  AT LINE  1234.  "},
        Case{" (0 to####.###):", {999.999}, " (0 to 999.999):"},
        Case{"Found##,###", {341}, "Found   341"},
        Case{"transactions, exceeding the program capacity of####.", {340},
             "transactions, exceeding the program capacity of 340."},
        // A value that is not a number leaves its field blank, with its "%".
        Case{"#######.##%", {NAN}, "           "}, Case{"####.##", {-INFINITY}, "       "},
        Case{"##/## full", {5, INFINITY}, " 5/       "},
        // Too few values: output stops at the first field left without one;
        // more values than fields: the picture runs again.
        Case{"##/## full", {5}, " 5/"}, Case{"## ", {1, 2, 3}, " 1  2  3 "},
        Case{"no fields here.", {1}, "no fields here."}));

TEST(NumberPicture, RightmostCharactersGiveANarrowerFieldOfTheSameKind) {
  constexpr std::string_view money = "###########,.##";
  EXPECT_EQ(picture_right(money, 9), "#####,.##");
  EXPECT_EQ(picture_right(money, 7), "###,.##");
  EXPECT_EQ(picture_right(money, 40), money);
  EXPECT_EQ(format_picture(picture_right(money, 9), 12345.678), "12,345.68");
}

}  // namespace
}  // namespace qx

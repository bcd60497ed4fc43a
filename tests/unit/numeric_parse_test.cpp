/*
 * Checks three parsers of typed numbers, each run over its own table of texts with the expected
 * fault and value. They differ in what they accept: parse_single takes fractions but no sign,
 * parse_double takes both, and parse_short takes a sign but no fractions. Values are compared for
 * exact equality, so the precision each parser works in is part of what is tested.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/numeric_entry.h"

namespace qx {
namespace {

constexpr NumericFault kOk = NumericFault::kNone;
constexpr NumericFault kNumber = NumericFault::kImproperNumber;
constexpr NumericFault kFraction = NumericFault::kImproperFraction;

// Faulty rows carry the value 0, because the value is compared after a refusal as well.
struct Case {
  std::string text;
  NumericFault fault;
  double value;  // compared in the variant's own precision
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing row would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// The fault depends on how far the text got. Once a whole number is followed by a slash, as in 3/
// or 12 /8, it is an improper fraction; before that, as in /8 or 12 X, an improper number. A
// fraction must lie between 0 and 1, both excluded, so 0/8 and 8/8 fail.
class SingleParse : public ::testing::TestWithParam<Case> {};
TEST_P(SingleParse, FormsAndFaults) {
  const Case& c = GetParam();
  const ParsedNumber<float> p = parse_single(c.text);
  EXPECT_EQ(p.fault, c.fault);
  EXPECT_EQ(p.value, static_cast<float>(c.value));
}
INSTANTIATE_TEST_SUITE_P(
    Table, SingleParse,
    ::testing::Values(
        // Fractions and mixed numbers.
        Case{"3/8", kOk, 0.375}, Case{"12 3/8", kOk, 12.375}, Case{"12  3/8 ", kOk, 12.375},
        Case{"1/3", kOk, 1.0f / 3.0f}, Case{"12 ", kOk, 12}, Case{"12   ", kOk, 12},
        Case{"9/8", kFraction, 0}, Case{"8/8", kFraction, 0}, Case{"0/8", kFraction, 0},
        Case{"3/0", kFraction, 0}, Case{"3/", kFraction, 0}, Case{"12 /8", kFraction, 0},
        Case{"3/8X", kFraction, 0}, Case{"3/8 X", kFraction, 0}, Case{"12 3/X", kFraction, 0},
        Case{"/8", kNumber, 0}, Case{"12 3", kNumber, 0}, Case{"1 2", kNumber, 0},
        Case{"12 3.5", kNumber, 0}, Case{"12 X", kNumber, 0},
        // Decimals.
        Case{".5", kOk, 0.5}, Case{"2.55", kOk, 2.55f}, Case{"1.5  ", kOk, 1.5},
        Case{"007", kOk, 7}, Case{"12.", kNumber, 0}, Case{".", kNumber, 0},
        Case{"1.2.3", kNumber, 0}, Case{"1.5 3/8", kNumber, 0}, Case{"1.5/2", kNumber, 0},
        Case{"1E5", kNumber, 0}, Case{"12A", kNumber, 0}, Case{"$5", kNumber, 0},
        // No sign in this variant.
        Case{"-5", kNumber, 0}, Case{"+5", kNumber, 0}, Case{"-", kNumber, 0}));

// The sign must stand directly before the number, so "- 5" is refused.
class DoubleParse : public ::testing::TestWithParam<Case> {};
TEST_P(DoubleParse, FormsAndFaults) {
  const Case& c = GetParam();
  const ParsedNumber<double> p = parse_double(c.text);
  EXPECT_EQ(p.fault, c.fault);
  // No tolerance: 1/3 must give the widened float, about 0.33333334, and not the closer double.
  // Likewise -12 3/8 must be -12.375, not -12 + 0.375 = -11.625.
  EXPECT_EQ(p.value, c.value);
}
INSTANTIATE_TEST_SUITE_P(
    Table, DoubleParse,
    ::testing::Values(
        Case{"-5", kOk, -5}, Case{"+5", kOk, 5}, Case{"-.5", kOk, -0.5},
        Case{"-0", kOk, 0}, Case{"-", kNumber, 0}, Case{"+", kNumber, 0},
        Case{"--5", kNumber, 0}, Case{"- 5", kNumber, 0}, Case{"-/8", kNumber, 0},
        Case{"5-", kNumber, 0},
        // Decimals keep double precision ...
        Case{"123456.78", kOk, 123456.78}, Case{"0.1", kOk, 0.1},
        // ... fractions are worked out in single precision.
        Case{"1/3", kOk, static_cast<double>(1.0f / 3.0f)}, Case{"12 3/8", kOk, 12.375},
        // A sign in front of a fraction or mixed number applies to the whole value.
        Case{"-1/2", kOk, -0.5}, Case{"-12 3/8", kOk, -12.375}, Case{"+3/8", kOk, 0.375},
        Case{"-12 ", kOk, -12}, Case{"-9/8", kFraction, 0}, Case{"9/8", kFraction, 0},
        Case{"/8", kNumber, 0}, Case{"1.2.3", kNumber, 0}));

// A slash is an improper number here, never an improper fraction, and even a trailing blank is
// refused, which the other two parsers allow.
class ShortParse : public ::testing::TestWithParam<Case> {};
TEST_P(ShortParse, FormsAndFaults) {
  const Case& c = GetParam();
  const ParsedNumber<float> p = parse_short(c.text);
  EXPECT_EQ(p.fault, c.fault);
  EXPECT_EQ(p.value, static_cast<float>(c.value));
}
INSTANTIATE_TEST_SUITE_P(
    Table, ShortParse,
    ::testing::Values(
        Case{"7", kOk, 7}, Case{"-3", kOk, -3}, Case{"+3", kOk, 3}, Case{"1.5", kOk, 1.5},
        Case{"-", kNumber, 0},
        // Neither fractions nor anything after the digits.
        Case{"3/8", kNumber, 0}, Case{"1 1/2", kNumber, 0}, Case{"5 ", kNumber, 0},
        Case{"1.5 ", kNumber, 0}, Case{"12.", kNumber, 0}));

}  // namespace
}  // namespace qx

/*
 * Types scripted keys into the three variants of the numeric entry block and checks what comes
 * back: the value, the length of the text, whether Esc ended the entry, and the messages shown on
 * the way. A table of rows feeds one parameterized test, which picks the program and the entry
 * function from the row's variant. Two further tests look at what a message does to the typed text
 * and at resuming an entry. In each test the watch hooks the harness's terminal and the keys are
 * queued before the entry function is called, because that call consumes them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/numeric_entry.h"
#include "tests/screens/message_watch.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::MessageWatch;
using test::ScreenHarness;
using Messages = std::vector<std::string>;

struct Case {
  NumericVariant variant;
  // Held as double for all variants; the test narrows both to float for the single and short ones.
  double minimum, maximum;
  bool decimals;
  const char* keys;
  // In the order shown, one for each wait with text on row 25; empty when the entry must go
  // through without complaint.
  Messages messages;
  double value;
  // Characters in the accepted text, signs, blanks and slashes included: "12 3/8" gives 6 and "+5"
  // gives 2. An empty Enter gives 0, and -1 stands for Esc.
  int length;
};

// Named by variant, range and keys: the same keys recur with other ranges.
void PrintTo(const Case& c, std::ostream* os) {
  // Indexed by the enumerator's value, so the names must stay in the order of NumericVariant.
  static constexpr const char* kVariants[] = {"single", "double", "short"};
  *os << '"' << kVariants[static_cast<int>(c.variant)] << ' ' << c.minimum << ".." << c.maximum
      << (c.decimals ? " decimals " : " ") << c.keys << '"';
}

// Each variant in the program that uses it.
ProgramId program_of(NumericVariant v) {
  switch (v) {
    case NumericVariant::kSingle: return ProgramId::kCatalog;
    case NumericVariant::kDouble: return ProgramId::kTrade;
    case NumericVariant::kShort: return ProgramId::kMenu;
  }
  // Reached only by a value outside the three cases above.
  return ProgramId::kCatalog;
}

class NumericEntry : public ::testing::TestWithParam<Case> {};

TEST_P(NumericEntry, ValueOrMessageAndEditingGoesOn) {
  const Case& c = GetParam();
  ScreenHarness h(program_of(c.variant));
  h.rt.console().put(19, 1, " Enter the value:");
  MessageWatch watch(h);
  h.keys(c.keys);
  int length = 0;
  bool esc = false;
  if (c.variant == NumericVariant::kDouble) {
    const auto r = numeric_entry_double(h.rt, c.minimum, c.maximum, c.decimals);
    EXPECT_DOUBLE_EQ(r.value, c.value);
    length = r.length, esc = r.esc;
  } else {
    // A call through a function pointer has no default arguments, so EntryStart::kNew is spelled
    // out below.
    const auto f =
        c.variant == NumericVariant::kSingle ? numeric_entry_single : numeric_entry_short;
    const auto r = f(h.rt, static_cast<float>(c.minimum), static_cast<float>(c.maximum), c.decimals,
                     EntryStart::kNew);
    // The expected value is narrowed the same way as the result, so an exact comparison holds even
    // for 2.55, which has no exact binary form.
    EXPECT_EQ(r.value, static_cast<float>(c.value));
    length = r.length, esc = r.esc;
  }
  EXPECT_EQ(watch.messages(), c.messages);
  EXPECT_EQ(length, c.length);
  EXPECT_EQ(esc, c.length < 0);
  // A key left over would mean that the entry ended earlier than the row says, for instance by
  // accepting text it should refuse.
  EXPECT_EQ(h.terminal.keys_left(), 0u);
}

constexpr auto kSingle = NumericVariant::kSingle;
constexpr auto kDouble = NumericVariant::kDouble;
constexpr auto kShort = NumericVariant::kShort;

// A refused text stays in the block, so a row goes on by erasing it: after "2.56{Enter}" one
// {Bksp} leaves "2.5", and "5{Enter}" makes it 2.55. The wording is compared exactly, and the
// variants differ even in the final period.
INSTANTIATE_TEST_SUITE_P(
    Table, NumericEntry,
    ::testing::Values(
        // Single variant (catalog and quote programs).
        Case{kSingle, 0, 2.55, true, "2.55{Enter}", {}, 2.55f, 4},
        Case{kSingle, 0, 2.55, true, "2.56{Enter}{Bksp}5{Enter}", {"Too big or too small."},
             2.55f, 4},
        Case{kSingle, 0, 999.999, true, "12 3/8{Enter}", {}, 12.375, 6},
        Case{kSingle, 0, 999.999, true, "-5{Enter}{Bksp}{Bksp}5{Enter}",
             {"Improper numeric entry."}, 5, 1},
        Case{kSingle, 0, 999.999, true, "9/8{Enter}{Esc}", {"Improper fraction entry."}, 0, -1},
        Case{kSingle, 0, 999.999, true, "/8{Enter}{Bksp}{Bksp}{Enter}",
             {"Improper numeric entry."}, 0, 0},
        Case{kSingle, 0, 100, false, "2.0{Enter}", {}, 2, 3},
        Case{kSingle, 0, 100, false, "2.5{Enter}{Bksp}{Bksp}{Bksp}1/2{Enter}{Esc}",
             {"Whole number only.", "Whole number only."}, 0, -1},
        Case{kSingle, 0, 2e9, true, "1234567890{Enter}", {"Can't move out of the input block"},
             123456789, 9},
        Case{kSingle, 0, 9, true, "{Enter}", {}, 0, 0},
        Case{kSingle, 0, 9, true, "{Esc}", {}, 0, -1},
        // Double variant (transaction program).
        Case{kDouble, -1000, 1000, true, "-5{Enter}", {}, -5, 2},
        Case{kDouble, 0.001, 99999.999, true, "-5{Enter}{Bksp}{Bksp}+5{Enter}",
             {"Too big or too small."}, 5, 2},
        Case{kDouble, -10, 10, true, "-1/2{Enter}", {}, -0.5, 4},
        Case{kDouble, 0, 999999.99, true, "123456.78{Enter}", {}, 123456.78, 9},
        Case{kDouble, 0, 999999.99, true, "12.{Enter}{Bksp}{Enter}", {"Improper numeric entry."},
             12, 2},
        Case{kDouble, 0, 2e9, true, "1234567890{Enter}", {"Can't move out of the input block."},
             123456789, 9},
        // Short variant (master menu): no fractions, no final periods.
        Case{kShort, 0, 9, false, "7{Enter}", {}, 7, 1},
        Case{kShort, 0, 9, false, "10{Enter}{Bksp}{Bksp}7{Enter}", {"Too big or too small"}, 7, 1},
        Case{kShort, 0, 9, false, "2.5{Enter}{Bksp}{Bksp}{Bksp}3/8{Enter}{Esc}",
             {"Whole number only", "Improper numeric entry"}, 0, -1},
        Case{kShort, -9, 9, false, "-3{Enter}", {}, -3, 2},
        Case{kShort, 0, 1e7, false, "1234567{Enter}", {"Can't move out of the input block"},
             123456, 6}));

TEST(NumericEntryScreen, AMessageLeavesTheTypedTextInTheBlock) {
  ScreenHarness h(ProgramId::kCatalog);
  Console& con = h.rt.console();
  con.apply_scheme(2);
  con.clear_screen();
  con.put(19, 1, " Enter the Beta (0 to 2.55):");  // the block begins at column 29
  std::vector<std::string> block;
  std::vector<int> block_bg;
  MessageWatch watch(h, [&](const VideoMemory& v) {
    // Eleven columns: a blank, the text from column 30, and blanks up to the end.
    block.push_back(v.text(19, 29, 11));
    block_bg.push_back(attr_bg(v.at(19, 33).attr));
  });
  h.keys("2.56{Enter}{Bksp}5{Enter}");
  const NumericResult<float> r = numeric_entry_single(h.rt, 0, 2.55f, true);
  EXPECT_FLOAT_EQ(r.value, 2.55f);
  // One wait for each key: four characters, Enter, Bksp, 5 and Enter. Index 5 is the wait after
  // the first Enter, when the message is up and Bksp has not yet been read.
  ASSERT_EQ(block.size(), 8u);
  EXPECT_EQ(watch.messages(), Messages{"Too big or too small."});
  EXPECT_EQ(h.text(25, 2, 21), std::string(21, ' ')) << "cleared by the next key";
  EXPECT_EQ(block[5], " 2.56      ") << "shown with the message, the text stays";
  EXPECT_EQ(block_bg[5], 2);
  EXPECT_EQ(h.text(19, 29, 11), " 2.55      ");
}

TEST(NumericEntryScreen, ResumeChecksTheCorrectedText) {
  ScreenHarness h(ProgramId::kTrade);
  MessageWatch watch(h);
  h.keys("50{Enter}");
  ASSERT_FLOAT_EQ(static_cast<float>(numeric_entry_double(h.rt, 0, 100, true).value), 50);
  // The caller has its own limit and sends the user back to the same text.
  h.rt.console().show_message("Not that many shares in this lot.");
  // The two Bksp remove the "50" of the first call, so 3/4 is read alone, as 0.75 with length 3.
  h.keys("{Bksp}{Bksp}3/4{Enter}");
  const NumericResult<double> r = numeric_entry_double(h.rt, 0, 100, true, EntryStart::kResume);
  EXPECT_DOUBLE_EQ(r.value, 0.75);
  EXPECT_EQ(r.length, 3);
}

}  // namespace
}  // namespace qx

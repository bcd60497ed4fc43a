/*
 * Runs date_entry with scripted keys and checks the serial, the length, the messages and the
 * prompt it paints. A table covers how digits, date order and program decide the result; the
 * remaining tests look at rows, colors and the cursor. The program id selects the prompt, the
 * century rule and the warning for later dates, and the setup record supplies the date order.
 * Entry goes on after a refused date, so one key string can pass through several messages before a
 * result comes back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/dates.h"
#include "tests/screens/message_watch.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::MessageWatch;
using test::ScreenHarness;
using Messages = std::vector<std::string>;

// The harness's today is 29 March 1993 (73088).
struct Case {
  ProgramId id;
  char order;
  const char* keys;
  Messages messages;
  // A serial is (year - 1920) * 1000 + day of year, so 4 January 1991 is 71 * 1000 + 4 = 71004. It
  // is 0 when no date was entered.
  float serial;
  // 6 for a full date, 0 for Enter on an empty field and -1 for Esc.
  int length;
};

// Named by program, date order and keys: the same keys recur in other programs.
void PrintTo(const Case& c, std::ostream* os) {
  *os << '"' << static_cast<int>(c.id) << ' ' << c.order << ' ' << c.keys << '"';
}

class DateEntry : public ::testing::TestWithParam<Case> {};

TEST_P(DateEntry, SerialOrMessageAndEditingGoesOn) {
  const Case& c = GetParam();
  ScreenHarness h(c.id);
  h.rt.setup().set_date_format(c.order, '-');
  // The transaction program appends its hint to a prompt the caller has already put on the screen,
  // so the test has to supply one.
  if (c.id == ProgramId::kTrade) h.rt.console().put(19, 2, "Enter the date of purchase");
  MessageWatch watch(h);
  h.keys(c.keys);
  const DateResult r = date_entry(h.rt);
  EXPECT_EQ(watch.messages(), c.messages);
  EXPECT_EQ(r.serial, c.serial);
  EXPECT_EQ(r.length, c.length);
  EXPECT_EQ(r.esc, c.length < 0);
  // Keys left over would mean that the entry ended earlier than the case intends, even if the
  // serial happened to match.
  EXPECT_EQ(h.terminal.keys_left(), 0u);
}

constexpr auto kCatalog = ProgramId::kCatalog;
constexpr auto kQuotes = ProgramId::kQuotes;
constexpr auto kTrade = ProgramId::kTrade;
constexpr const char* kProper = "6 digits only, in proper format";
constexpr const char* kImproper = "Improper month, day or year";
constexpr const char* kWarning = "WARNING: Unexpected date value";

// In the second case 12345 is one digit short; the added 1 makes 123451, month 12 and day 34,
// which is improper. Four backspaces leave 12, and 0491 completes 4 December 1991, day 338, hence
// 71338. The year 45 gives 2045 (125001) in the catalog program but 1945 (25001) in the
// transaction program. There 39 still means 2039, so that date draws the warning and needs a
// second Enter.
INSTANTIATE_TEST_SUITE_P(
    Table, DateEntry,
    ::testing::Values(
        Case{kCatalog, 'M', "010491{Enter}", {}, 71004, 6},
        Case{kCatalog, 'M', "12345{Enter}1{Enter}{Bksp}{Bksp}{Bksp}{Bksp}0491{Enter}",
             {kProper, kImproper}, 71338, 6},
        Case{kCatalog, 'M', "1204a1{Enter}{Bksp}{Bksp}91{Enter}", {kProper}, 71338, 6},
        Case{kQuotes, 'M', "043191{Enter}{Esc}", {kImproper}, 0, -1},
        Case{kQuotes, 'D', "040191{Enter}", {}, 71004, 6},
        Case{kQuotes, 'Q', "010491{Enter}", {}, 71004, 6},  // an invalid order reads as M
        // Catalog and quote programs take any date, 19yy from 60 on.
        Case{kCatalog, 'M', "040193{Enter}", {}, 73091, 6},
        Case{kCatalog, 'M', "010145{Enter}", {}, 125001, 6},
        Case{kCatalog, 'M', "010160{Enter}", {}, 40001, 6},
        Case{kCatalog, 'M', "{Enter}", {}, 0, 0},
        Case{kCatalog, 'M', "{Esc}", {}, 0, -1},
        // The transaction program: 19yy from 40 on, its own digit message, and a
        // warning for a date after today.
        Case{kTrade, 'M', "010145{Enter}", {}, 25001, 6},
        Case{kTrade, 'M', "010139{Enter}{Enter}", {kWarning}, 119001, 6},
        Case{kTrade, 'M', "12345{Enter}1{Enter}{Bksp}{Bksp}{Bksp}{Bksp}0191{Enter}",
             {"6 digits only, in mmddyy format.", kImproper}, 71335, 6},
        Case{kTrade, 'D', "12345{Enter}{Esc}", {"6 digits only, in ddmmyy format."}, 0, -1},
        Case{kTrade, 'B', "910401{Enter}", {}, 71004, 6},
        Case{kTrade, 'M', "032993{Enter}", {}, 73088, 6},  // today itself is no warning
        Case{kTrade, 'M', "040193{Enter}x{Enter}", {kWarning, "Wrong key pressed, try again."},
             73091, 6},
        Case{kTrade, 'M', "040193{Enter}{Esc}{Bksp}{Bksp}92{Enter}", {kWarning}, 72092, 6}));

TEST(DateEntryScreen, CatalogPromptOnRow24WithTheBlockAfterIt) {
  ScreenHarness h(ProgramId::kCatalog);
  h.rt.setup().set_date_format('Y', '/');
  h.rt.console().apply_scheme(2);
  h.rt.console().clear_screen();
  h.keys("910104{Enter}");
  EXPECT_EQ(date_entry(h.rt).serial, 71004);
  EXPECT_EQ(h.text(24, 1, 74),
            " Enter the date here, as six consecutive digits in yymmdd format. 910104  ");
  EXPECT_EQ(h.bg(24, 65), 1);
  // The block is eight columns wide: a blank, the six digits in 67 to 72 and another blank.
  // Columns 65 and 74 keep the normal background and so mark its limits.
  for (int c = 66; c <= 73; ++c) EXPECT_EQ(h.bg(24, c), 2) << c;
  EXPECT_EQ(h.bg(24, 74), 1);
}

TEST(DateEntryScreen, TransactionPromptWithFormatHintAndExample) {
  const struct {
    char order;
    const char* hint;
    const char* example;
  } cases[] = {
      {'M', " (6 digits, mmddyy format):", "For example: enter 010491 for Jan. 4, 1991."},
      {'D', " (6 digits, ddmmyy format):", "For example: enter 040191 for 4 Jan. 1991."},
      {'Y', " (6 digits, yymmdd format):", "For example: enter 910104 for 1991-JAN-04."},
      {'B', " (6 digits, yyddmm format):", "For example: enter 910401 for 1991-04-JAN."},
  };
  for (const auto& c : cases) {
    ScreenHarness h(ProgramId::kTrade);
    h.rt.setup().set_date_format(c.order, '.');
    h.rt.console().put(19, 2, "Enter the date of purchase");
    int cursor_row = 0, cursor_col = 0;
    std::string row24;
    h.terminal.on_wait = [&](const VideoMemory& v) {
      cursor_row = v.row(), cursor_col = v.col();
      row24 = v.text(24, 1, 50);
    };
    h.keys("{Esc}");
    EXPECT_EQ(date_entry(h.rt).length, -1);
    // The prompt's 26 characters fill columns 2 to 27 and the hint's 27 fill 28 to 54. The block
    // therefore begins at 55, and the cursor waits on its first digit at 56.
    EXPECT_EQ(h.text(19, 2, 53), std::string("Enter the date of purchase") + c.hint);
    EXPECT_EQ(h.bg(19, 55), 7) << "the block follows the hint";
    EXPECT_EQ(h.bg(19, 62), 7);
    EXPECT_EQ(cursor_row, 19);
    EXPECT_EQ(cursor_col, 56);
    const std::string example = std::string(" ") + c.example;
    EXPECT_EQ(row24, example + std::string(50 - example.size(), ' '));
  }
}

TEST(DateEntryScreen, WarningForADateAfterToday) {
  ScreenHarness h(ProgramId::kTrade);
  h.rt.setup().set_date_format('M', '-');
  h.rt.console().apply_scheme(2);
  h.rt.console().clear_screen();
  h.rt.console().put(21, 2, "Please enter the date of sale");
  std::string legend;
  int enter_fg = -1, esc_fg = -1, plain_fg = -1;
  MessageWatch watch(h, [&](const VideoMemory& v) {
    // Waits without the warning are ignored, so the values kept come from the moment the legend is
    // shown; row 24 is blank again by the end.
    if (v.text(25, 2, 30) != kWarning) return;
    legend = v.text(24, 1, 56);
    enter_fg = attr_fg(v.at(24, 8).attr);
    esc_fg = attr_fg(v.at(24, 38).attr);
    plain_fg = attr_fg(v.at(24, 2).attr);
  });
  h.keys("040193{Enter}{Enter}");
  EXPECT_EQ(date_entry(h.rt).serial, 73091);
  EXPECT_EQ(watch.messages(), Messages{kWarning});
  EXPECT_EQ(legend, " Press Enter to accept this date, or Esc to change it.  ");
  EXPECT_EQ(enter_fg, 14);
  EXPECT_EQ(esc_fg, 14);
  EXPECT_EQ(plain_fg, 15);
  EXPECT_EQ(h.text(24, 1, 79), std::string(79, ' ')) << "row 24 cleared afterwards";
}

TEST(DateEntryScreen, ResumeAfterTheCallersOwnCheck) {
  ScreenHarness h(ProgramId::kQuotes);
  h.rt.setup().set_date_format('M', '-');
  MessageWatch watch(h);
  h.keys("040193{Enter}");
  const DateResult first = date_entry(h.rt);
  ASSERT_EQ(first.serial, 73091);
  ASSERT_GT(first.serial, h.rt.today());
  h.rt.console().show_message("Cannot be later than the DOS system date");
  h.keys("{Bksp}2{Enter}");
  // Resuming keeps the digits of the first call: one backspace turns 040193 into 04019, and the 2
  // makes it 040192, day 92 of a leap year. A new start would find only that single digit.
  const DateResult again = date_entry(h.rt, EntryStart::kResume);
  EXPECT_EQ(again.serial, 72092);
  EXPECT_EQ(h.text(24, 66, 8), " 040192 ");
  EXPECT_EQ(watch.messages(), Messages{"Cannot be later than the DOS system date"});
}

}  // namespace
}  // namespace qx

/*
 * Types keys into the one-line input block and checks the returned length, the text, the messages
 * and the colors of the cells. prompt prints a label and leaves the cursor behind it; start_entry
 * opens the block there, reads keys until Enter or Esc, and returns the number of characters, or
 * -1 for Esc. MessageWatch collects the messages shown on the way and can call a test back at each
 * wait. Keys must be queued before the entry starts, since it reads them inside the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/input_block.h"
#include "tests/screens/message_watch.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::MessageWatch;
using test::ScreenHarness;

// The menu and catalog programs show this text without a period; the trade program's version has
// one and is spelled out in its test.
constexpr const char* kBlock = "Can't move out of the input block";
constexpr const char* kFirstSpace = "First character cannot be a space.";
constexpr const char* kWrongKey = "Wrong key pressed, try again.";

// Scheme 2: plain text white on blue, the input block black on green.
constexpr int kNormalFg = 15, kNormalBg = 1, kInputFg = 0, kInputBg = 2;

// Prints a prompt at row 21, column 2; the block begins right after it.
void prompt(ScreenHarness& h, const char* text = "Description:") {
  // The scheme comes before the clearing, so that the blank cells around the block already have
  // the normal background that the tests compare with.
  h.rt.console().apply_scheme(2);
  h.rt.console().clear_screen();
  h.rt.console().put(21, 2, text);
}

// The defaulted comparison lets whole vectors of cursor positions be compared at once.
struct CursorAt {
  int row, col;
  bool visible;
  bool operator==(const CursorAt&) const = default;
};

// The label ends in column 13, so the block is one blank in 14, typing cells in 15 to 20 and one
// blank in 21. Columns 13 and 22 have to keep the normal background.
TEST(InputBlock, PaintedInTheInputColorsAtTheCursor) {
  ScreenHarness h(ProgramId::kMenu);
  prompt(h);  // "Description:" fills columns 2 to 13
  std::vector<CursorAt> cursors;
  MessageWatch watch(h, [&](const VideoMemory& v) {
    cursors.push_back({v.row(), v.col(), v.cursor_visible()});
  });
  h.keys("ab{Enter}");
  EXPECT_EQ(h.rt.input().start_entry(6), 2);
  EXPECT_EQ(h.rt.input().text(), "AB");

  // A blank, six typing cells and a blank: columns 14 to 21.
  EXPECT_EQ(h.text(21, 13, 10), ": AB      ") << h.dump();
  for (int c = 14; c <= 21; ++c) {
    EXPECT_EQ(h.bg(21, c), kInputBg) << c;
    EXPECT_EQ(h.fg(21, c), kInputFg) << c;
  }
  EXPECT_EQ(h.bg(21, 13), kNormalBg);
  EXPECT_EQ(h.bg(21, 22), kNormalBg);
  // The cursor waits on the cell of the next character.
  const std::vector<CursorAt> expected = {{21, 15, true}, {21, 16, true}, {21, 17, true}};
  // Three keys mean three waits: before a, before b and before Enter.
  EXPECT_EQ(cursors, expected);
  EXPECT_FALSE(h.video.cursor_visible());
  EXPECT_EQ(h.video.foreground(), kNormalFg) << "normal colors restored";
  EXPECT_EQ(h.video.background(), kNormalBg);
  EXPECT_TRUE(watch.messages().empty());
}

// The seventh key is refused with one message and the entry goes on, so Enter still delivers the
// first six characters.
TEST(InputBlock, SevenCharactersIntoABlockOfSix) {
  const struct {
    ProgramId id;
    const char* message;
  } cases[] = {{ProgramId::kMenu, kBlock},
               {ProgramId::kCatalog, kBlock},
               {ProgramId::kTrade, "Can't move out of the input block."}};
  for (const auto& c : cases) {
    ScreenHarness h(c.id);
    prompt(h);
    MessageWatch watch(h);
    h.keys("abcdefg{Enter}");
    EXPECT_EQ(h.rt.input().start_entry(6), 6);
    EXPECT_EQ(h.rt.input().text(), "ABCDEF");
    EXPECT_EQ(watch.messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(h.text(21, 14, 9), " ABCDEF  ") << "the seventh is not shown";
    EXPECT_EQ(h.bg(21, 21), kInputBg);
    EXPECT_EQ(h.bg(21, 22), kNormalBg);
  }
}

TEST(InputBlock, SpaceRules) {
  ScreenHarness h(ProgramId::kMenu);
  prompt(h);
  MessageWatch watch(h);
  // A first space is refused, also after Backspace to the start; Backspace at
  // the start cannot leave the block; later spaces count, trailing ones too.
  h.keys(" {Bksp}a{Bksp} ab {Enter}");
  EXPECT_EQ(h.rt.input().start_entry(6), 3);
  EXPECT_EQ(h.rt.input().text(), "AB ");
  const std::vector<std::string> expected = {kFirstSpace, kBlock, kFirstSpace};
  EXPECT_EQ(watch.messages(), expected);
}

TEST(InputBlock, EverythingIsUpperCase) {
  ScreenHarness h(ProgramId::kQuotes);
  prompt(h);
  // The key string writes an opening brace as {{}. Codes 96 to 127 are moved down by 32, not just
  // the letters: ` becomes @, { becomes [, and code 127 becomes _.
  h.keys("abcz`{{}|}~");
  h.terminal.type(Key::ch('\x7f'));
  h.keys("{Enter}");
  EXPECT_EQ(h.rt.input().start_entry(12), 10);
  EXPECT_EQ(h.rt.input().text(), "ABCZ@[\\]^_");
  EXPECT_EQ(h.text(21, 15, 10), "ABCZ@[\\]^_");
  EXPECT_EQ(h.fg(21, 15), kInputFg);
}

TEST(InputBlock, CursorAndFunctionKeysAreRefused) {
  ScreenHarness h(ProgramId::kMenu);
  prompt(h);
  MessageWatch watch(h);
  h.keys("{Left}{F1}{Tab}{Up}");
  h.terminal.type(Key::ch('\x82'));  // a code-page-437 letter
  h.terminal.type(kForeignKey);      // a character the PC set lacks, or broken bytes
  h.keys("x{Enter}");
  EXPECT_EQ(h.rt.input().start_entry(6), 1);
  EXPECT_EQ(h.rt.input().text(), "X");
  // Four named keys and two typed directly make six refusals, and none of them moves the cursor or
  // changes the text.
  EXPECT_EQ(watch.messages(), std::vector<std::string>(6, kWrongKey));
  EXPECT_EQ(h.text(21, 14, 8), " X      ");
}

TEST(InputBlock, EnterAloneAndEsc) {
  ScreenHarness h(ProgramId::kMenu);
  prompt(h);
  h.keys("{Enter}");
  // Enter on an empty block gives 0 and Esc gives -1. The text is empty in both cases, so a caller
  // must look at the result or at esc().
  EXPECT_EQ(h.rt.input().start_entry(6), 0);
  EXPECT_FALSE(h.rt.input().esc());
  EXPECT_EQ(h.rt.input().text(), "");

  h.keys("ab{Esc}");
  EXPECT_EQ(h.rt.input().start_entry(6), -1);
  EXPECT_TRUE(h.rt.input().esc());
  EXPECT_TRUE(h.rt.console().esc());
  EXPECT_EQ(h.rt.input().text(), "");
  EXPECT_EQ(h.rt.input().left(3), "AB ") << "the typed text stays in the buffer";
}

TEST(InputBlock, ResumeContinuesOnTheTypedTextAfterACallersMessage) {
  ScreenHarness h(ProgramId::kCatalog);
  prompt(h);
  std::vector<std::string> shown;  // the block at each wait
  MessageWatch watch(h, [&](const VideoMemory& v) { shown.push_back(v.text(21, 14, 8)); });
  h.keys("ab%{Enter}");
  ASSERT_EQ(h.rt.input().start_entry(6), 3);
  h.rt.console().show_message("Improper characters in symbol");
  h.keys("{Bksp}{Bksp}x{Enter}");
  // Resuming keeps the text and the cursor: two Backspaces turn AB% into A, and x makes it AX.
  EXPECT_EQ(h.rt.input().resume_entry(), 2);
  EXPECT_EQ(h.rt.input().text(), "AX");
  EXPECT_EQ(watch.messages(), std::vector<std::string>{"Improper characters in symbol"});
  // Four waits belong to the first entry (a, b, %, Enter) and four to the resumed one, so shown[4]
  // is the block just after the message.
  ASSERT_EQ(shown.size(), 8u);
  EXPECT_EQ(shown[4], " AB%    ") << "the message leaves the text in place";
  EXPECT_EQ(shown[6], " A      ");
  EXPECT_EQ(shown[7], " AX     ");
  for (int c = 14; c <= 21; ++c) EXPECT_EQ(h.bg(21, c), kInputBg) << c;
  EXPECT_EQ(h.text(25, 1, 41), std::string(41, ' ')) << "the next key cleared the message";
}

TEST(InputBlock, KeysTypedAheadAreTaken) {
  ScreenHarness h(ProgramId::kMenu);
  prompt(h);
  h.burst("ab{Enter}");  // all three arrive at once
  EXPECT_EQ(h.rt.input().start_entry(6), 2);
  EXPECT_EQ(h.rt.input().text(), "AB");
  // Starting an entry must not throw away keys that are already waiting.
  EXPECT_EQ(h.terminal.keys_left(), 0u);
}

TEST(InputBlock, ANewEntryBlanksOnlyItsOwnLength) {
  ScreenHarness h(ProgramId::kCatalog);
  prompt(h);
  h.keys("abcdef{Enter}{Enter}");
  h.rt.input().start_entry(6);
  EXPECT_EQ(h.rt.input().start_entry(3), 0);
  // The second entry blanked three cells of the buffer, and DEF from the first entry is still
  // behind them. Callers that read past the length they asked for see such leftovers until
  // clear_buffer.
  EXPECT_EQ(h.rt.input().left(7), "   DEF ");
  h.rt.input().clear_buffer();
  EXPECT_EQ(h.rt.input().left(7), std::string(7, ' '));
  EXPECT_EQ(h.rt.input().buffer().size(), 36u) << "the catalog program's buffer";
}

TEST(InputBlock, ABlockPastColumn80IsCutThere) {
  ScreenHarness h(ProgramId::kQuotes);
  prompt(h);
  // 74 dots leave the cursor in column 75: the leading blank goes there and A to E fill 76 to 80.
  // F, G and H are not shown but still count in the text.
  h.rt.console().put(22, 1, std::string(74, '.'));  // cursor at column 75
  h.keys("abcdefgh{Enter}");
  EXPECT_EQ(h.rt.input().start_entry(8), 8);
  EXPECT_EQ(h.rt.input().text(), "ABCDEFGH");
  EXPECT_EQ(h.text(22, 75, 6), " ABCDE");
  EXPECT_EQ(h.bg(22, 80), kInputBg);
  EXPECT_EQ(h.row(23), std::string(80, ' '));
  EXPECT_EQ(h.bg(23, 1), kNormalBg) << "nothing wrapped onto the next row";
}

}  // namespace
}  // namespace qx

/*
 * Drives the shared console with scripted keys and checks the text, colors, border and beeps it
 * leaves on the harness's screen. Most checks call the console directly; prompts that may end the
 * program go through the harness's run, which reports how the program ended. Text that a later
 * step removes is caught by a hook called at each wait for a key. Colors follow the scheme applied
 * beforehand, so the expected numbers belong to that scheme.
 */
#include <gtest/gtest.h>

#include "common/console.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::ScreenHarness;

// Foreground values above 15 include 16 for blinking: an error color of 31 is 15 blinking and 20
// is 4 blinking. The border is expected to match normal_bg, so it has no field.
struct SchemeCase {
  char digit;
  int normal_bg, normal_fg, frame, error;
};

TEST(ConsoleScheme, RolesFollowTheStoredDigit) {
  const SchemeCase cases[] = {
      {'0', 0, 7, 15, 31}, {' ', 0, 7, 15, 31}, {'A', 0, 7, 15, 31}, {'1', 7, 0, 1, 20},
      {'3', 7, 1, 0, 20},  {'4', 4, 15, 11, 26}, {'5', 7, 4, 0, 17},  {'6', 2, 15, 0, 20},
      {'9', 0, 3, 15, 28},
  };
  for (const SchemeCase& c : cases) {
    ScreenHarness h(ProgramId::kMenu);
    h.rt.setup().set_scheme_digit(c.digit);
    h.rt.console().apply_scheme(h.rt.setup());
    const ColorRoles& r = h.rt.console().roles();
    EXPECT_EQ(r.normal_bg, c.normal_bg) << c.digit;
    EXPECT_EQ(r.normal_fg, c.normal_fg) << c.digit;
    EXPECT_EQ(r.frame, c.frame) << c.digit;
    EXPECT_EQ(r.error, c.error) << c.digit;
    EXPECT_EQ(h.video.border(), c.normal_bg) << c.digit;
    EXPECT_EQ(h.rt.setup().scheme_digit(), c.digit) << "the record keeps its character";
  }
}

TEST(ConsoleMessage, ShownInTheErrorColorAndClearedByTheNextKey) {
  ScreenHarness h(ProgramId::kMenu);
  h.keys("x");
  Console& con = h.rt.console();
  con.apply_scheme(5);
  con.show_message("Wrong key pressed, try again.");
  EXPECT_EQ(h.text(25, 2, 29), "Wrong key pressed, try again.");
  EXPECT_EQ(h.fg(25, 2), 17);  // blue, blinking
  EXPECT_EQ(h.bg(25, 2), 7);
  EXPECT_EQ(h.terminal.beeps(), 1);
  // message_clear stays false while the message stands; the next read both takes the key and
  // blanks the 41 columns of the message area.
  EXPECT_FALSE(con.message_clear());
  con.fresh_read();
  EXPECT_EQ(h.text(25, 1, 41), std::string(41, ' '));
  EXPECT_TRUE(con.message_clear());
}

TEST(ConsoleRead, FreshReadDropsTypeAheadAndNextReadTakesIt) {
  ScreenHarness h(ProgramId::kMenu);
  // The three keys of a burst arrive together. The first read returns "a" with "b" and "c" still
  // pending; the second drops those and waits for "z".
  h.burst("abc");
  h.keys("z");
  Console& con = h.rt.console();
  EXPECT_EQ(con.fresh_read(), Key::ch('a'));
  EXPECT_EQ(con.fresh_read(), Key::ch('z'));  // b and c were typed ahead

  ScreenHarness h2(ProgramId::kMenu);
  h2.burst("abc");
  Console& con2 = h2.rt.console();
  EXPECT_EQ(con2.next_read(), Key::ch('a'));
  EXPECT_EQ(con2.next_read(), Key::ch('b'));
  EXPECT_EQ(con2.next_read(), Key::ch('c'));
}

TEST(ConsoleLookup, ExtendedKeysNeverMatchLetterCommands) {
  ScreenHarness h(ProgramId::kMenu);
  h.keys("{Up}hG5");
  Console& con = h.rt.console();
  con.fresh_read();
  // lookup gives the 1-based position of the last key read, or 0, and can be asked again without a
  // new read. Up is found through the second list only, where "H" is position 1.
  EXPECT_EQ(con.lookup("qQhHvV"), 0);  // up arrow's scan code is "H"
  EXPECT_EQ(con.lookup("8246", "HPKM"), 1);
  con.fresh_read();
  // "h" is third in the list; with both cases of a letter side by side, positions 3 and 4 make up
  // pair 2.
  EXPECT_EQ(Console::pair_number(con.lookup("qQhHvV")), 2);
  con.fresh_read();
  EXPECT_EQ(con.lookup("qQhHvV"), 0);
  con.fresh_read();
  EXPECT_EQ(con.lookup("46829371"), 0);
}

TEST(ConsoleYesNo, EchoesTheAnswerAndRefusesOtherKeys) {
  ScreenHarness h(ProgramId::kMenu);
  h.keys("qy");
  Console& con = h.rt.console();
  con.apply_scheme(0);
  // The 23 characters fill columns 18 to 40, so the legend starts at 41, its Y lands on 43 and its
  // N on 50. The answer is echoed at 56, in upper case although "y" was typed.
  con.put(22, 18, "Do you want to QUIT now");
  bool yes = false;
  int message_seen = 0;
  h.terminal.on_wait = [&](const VideoMemory& v) {
    if (v.text(25, 2, 29) == "Wrong key pressed, try again.") ++message_seen;
  };
  yes = con.yes_no();
  EXPECT_TRUE(yes);
  EXPECT_EQ(message_seen, 1);
  EXPECT_EQ(h.text(22, 18, 39), "Do you want to QUIT now (Y=Yes, N=No)?Y");
  EXPECT_EQ(h.fg(22, 43), 15) << "Y of the legend in the highlight color";
  EXPECT_EQ(h.fg(22, 50), 15) << "N of the legend in the highlight color";
  EXPECT_EQ(h.fg(22, 44), 7);
  EXPECT_EQ(h.text(25, 2, 29), std::string(29, ' ')) << "the next key removed the message";
}

TEST(ConsoleYesNo, EscWritesNothing) {
  ScreenHarness h(ProgramId::kMenu);
  h.keys("{Esc}");
  Console& con = h.rt.console();
  con.locate(22, 1);
  con.print("Really");
  EXPECT_FALSE(con.yes_no());
  // yes_no returns false for Esc as it does for No, so a caller tells them apart by asking esc()
  // afterwards.
  EXPECT_TRUE(con.esc());
  EXPECT_EQ(h.text(22, 1, 22), "Really (Y=Yes, N=No)? ");
}

TEST(ConsolePrompts, ContinueOrDosQuitsOnEscWithAClearedWhiteOnBlackScreen) {
  ScreenHarness h(ProgramId::kMenu);
  h.keys("x{Esc}");
  const RunEnd end = h.run([](Runtime& rt) {
    rt.console().apply_scheme(2);
    rt.console().clear_screen();
    rt.console().continue_or_dos();
    // Quitting leaves the body without returning from the prompt, so reaching this statement is
    // itself the failure.
    FAIL() << "Esc must quit";
  });
  EXPECT_EQ(end, RunEnd::kQuit);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(h.row(r), std::string(80, ' '));
  EXPECT_EQ(h.attr(1, 1), make_attr(7, 0));
  EXPECT_EQ(h.video.border(), 0);
}

// The terminal's request to leave (Esc in a window too small for the
// screen) ends the program as Quit to DOS does, from a wait and from the
// cancel check of a printout alike.
TEST(ConsoleRead, TheTerminalsRequestToLeaveQuitsToDos) {
  for (const bool polled : {false, true}) {
    ScreenHarness h(ProgramId::kMenu);
    if (polled) {
      // Both keys are pending at once: fresh_read takes "a", and poll must then notice the request
      // without waiting.
      h.terminal.burst({Key::ch('a'), kLeaveKey});  // arrives while the program works
    } else {
      h.keys("a");
      h.terminal.type(kLeaveKey);
    }
    const RunEnd end = h.run([&](Runtime& rt) {
      Console& con = rt.console();
      con.apply_scheme(2);
      con.clear_screen();
      con.put(3, 3, "working");
      EXPECT_EQ(con.fresh_read(), Key::ch('a'));
      Key k;
      if (polled) {
        con.poll(k);
      } else {
        con.fresh_read();
      }
      ADD_FAILURE() << "the request must quit";
    });
    EXPECT_EQ(end, RunEnd::kQuit) << polled;
    EXPECT_EQ(h.row(3), std::string(80, ' ')) << polled;
    EXPECT_EQ(h.attr(1, 1), make_attr(7, 0)) << polled;
  }
}

TEST(ConsolePrompts, LegendsOfTheEnterOrEscPrompts) {
  ScreenHarness h(ProgramId::kMenu);
  h.keys("{Enter}{Enter}");
  Console& con = h.rt.console();
  con.apply_scheme(0);
  std::string seen;
  // The row is captured during the wait because the test clears row 24 between the two prompts.
  h.terminal.on_wait = [&](const VideoMemory& v) { seen = v.row_text(24); };
  con.continue_or_cancel();
  EXPECT_EQ(seen.substr(1, 42), "Press Enter to continue, or Esc to cancel.");
  EXPECT_EQ(h.fg(24, 8), 15);
  EXPECT_FALSE(con.esc());
  con.clear_row(24);
  con.esc_or_enter(Console::kTryAgain);
  EXPECT_EQ(seen.substr(1, 32), "Press Esc or Enter to try again.");
}

}  // namespace
}  // namespace qx

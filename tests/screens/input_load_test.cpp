// Keys typed ahead by the hundred: the field editor takes every one of them,
// in order; a fresh read drops whatever was typed before it.
#include <gtest/gtest.h>

#include <string>

#include "common/input_block.h"
#include "menu/master_menu.h"
#include "tests/screens/wait_log.h"
#include "tests/support/screen_harness.h"

namespace qx::test {
namespace {

std::string repeat(std::string_view s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

TEST(InputLoad, TheFieldEditorTakesABurstOfHundredsOfKeysInOrder) {
  ScreenHarness h(ProgramId::kMenu);
  h.rt.console().put(21, 2, "Description:");
  // Each X is taken back by the Backspace after it, so one lost, doubled or
  // reordered key shows in the text; the cursor keys are refused one by one;
  // the letters beyond the 20 cells are refused and the last two taken back.
  const std::string burst = repeat("X{Bksp}", 150) + "hold" + repeat("{Left}{Up}", 60) +
                            "abcdefghijklmnopqrstuvwxyz" + "{Bksp}{Bksp}{Enter}";
  ASSERT_GT(parse_keys(burst).size(), 400u);
  h.burst(burst);
  ASSERT_EQ(h.rt.input().start_entry(20), 18);
  EXPECT_EQ(h.rt.input().text(), "HOLDABCDEFGHIJKLMN");
  EXPECT_EQ(h.text(21, 14, 22), " HOLDABCDEFGHIJKLMN   ") << h.dump();
  EXPECT_EQ(h.terminal.keys_left(), 0u);
  EXPECT_EQ(h.terminal.waits(), static_cast<int>(parse_keys(burst).size()));
}

TEST(InputLoad, AFreshReadDropsWhatWasTypedAheadAndTheNextReadsKeepIt) {
  ScreenHarness h(ProgramId::kMenu);
  Console& con = h.rt.console();
  // N answers the first question; the Ys typed after it are gone by the
  // time the second asks, which gets the N typed then.
  h.burst("n" + repeat("y", 300));
  h.keys("n");
  EXPECT_FALSE(con.yes_no());
  EXPECT_FALSE(con.yes_no());
  EXPECT_EQ(h.terminal.keys_left(), 0u);

  // A fresh read takes the first key of a burst; an entry that follows it
  // with next reads takes the rest.
  h.burst("q" + repeat("ab", 20) + "{Enter}");
  con.fresh_read();
  EXPECT_EQ(con.key().first, 'q');
  EXPECT_EQ(h.rt.input().start_entry(54), 40);
  EXPECT_EQ(h.rt.input().text(), repeat("AB", 20));
}

TEST(InputLoad, TheMasterMenuDropsKeysTypedAheadOfItsQuestions) {
  ScreenHarness h(ProgramId::kMenu);
  h.write_setup(setup_bytes('@', '0'));
  WaitLog log(h);
  // Q and, typed ahead, hundreds of Ys: the quit question drops them and
  // waits. N keeps the program running; only Q and Y typed at the question
  // end it.
  h.burst("q" + repeat("y", 300));
  h.keys("nqy");
  EXPECT_EQ(h.run(menu::run), RunEnd::kQuit);
  EXPECT_EQ(h.terminal.keys_left(), 0u);
  size_t questions = 0;
  for (size_t i = 0; i < log.waits(); ++i)
    questions += log.row(i, 22).find("Do you want to QUIT now") != std::string::npos;
  EXPECT_EQ(questions, 2u);
}

}  // namespace
}  // namespace qx::test

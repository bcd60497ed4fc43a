/*
 * Checks the text screen of 25 rows by 80 columns held in memory: where printing leaves the
 * cursor, which attribute a cell gets and what scrolling moves. Rows and columns count from 1.
 */
#include <gtest/gtest.h>

#include "platform/video.h"

namespace qx {
namespace {

// The cursor moves on as soon as column 80 is written, without waiting for another character.
TEST(VideoMemory, WritingColumn80MovesTheCursorToTheNextRow) {
  VideoMemory v;
  v.locate(3, 75);
  v.print("ABCDEF");
  EXPECT_EQ(v.text(3, 75, 6), "ABCDEF");
  EXPECT_EQ(v.row(), 4);
  EXPECT_EQ(v.col(), 1);
  v.locate(4, 1);
  v.print(std::string(80, 'x'));
  EXPECT_EQ(v.row(), 5);
  EXPECT_EQ(v.col(), 1);
}

TEST(VideoMemory, TextRunningPastColumn80ContinuesOnTheNextRow) {
  VideoMemory v;
  v.locate(10, 79);
  v.print("abcd");
  EXPECT_EQ(v.text(10, 79, 2), "ab");
  EXPECT_EQ(v.text(11, 1, 2), "cd");
  EXPECT_EQ(v.col(), 3);
}

TEST(VideoMemory, TheLastCellNeverScrollsTheScreen) {
  VideoMemory v;
  v.locate(1, 1);
  v.print("top");
  v.locate(25, 79);
  v.print("yz!");
  EXPECT_EQ(v.text(1, 1, 3), "top");
  // With no row below, the cursor stays on the last cell and each further byte overwrites it.
  EXPECT_EQ(v.row(), 25);
  EXPECT_EQ(v.text(25, 79, 2), "y!");  // the third byte lands on column 80 again
}

TEST(VideoMemory, PrintUsesTheCurrentColorsAndClearFillsTheBackground) {
  VideoMemory v;
  v.set_color(14, 1);
  v.locate(2, 2);
  v.print("Q");
  EXPECT_EQ(v.at(2, 2).attr, make_attr(14, 1));
  // 31 is 16 + 15: the 16 becomes the blink bit 0x80, 15 stays the foreground, and background 4
  // becomes 0x40.
  v.set_color(31, 4);
  v.print("B");
  EXPECT_EQ(v.at(2, 3).attr, 0x80 | 0x40 | 15);
  v.set_color(7, 2);
  v.clear();
  EXPECT_EQ(v.at(25, 80), (Cell{' ', make_attr(7, 2)}));
  EXPECT_EQ(v.row(), 1);
  EXPECT_EQ(v.col(), 1);
}

TEST(VideoMemory, ScrollMovesOnlyTheRectangle) {
  VideoMemory v;
  for (int r = 7; r <= 9; ++r) {
    v.locate(r, 1);
    v.print(std::string(80, static_cast<char>('a' + r - 7)));
  }
  // Columns 1 and 80 lie outside the rectangle and keep their letters. Inside it, the a row is
  // lost on the way up, so scrolling down again brings in blanks.
  v.scroll_up(7, 2, 9, 79, make_attr(7, 1));
  EXPECT_EQ(v.row_text(7), "a" + std::string(78, 'b') + "a");
  EXPECT_EQ(v.row_text(8), "b" + std::string(78, 'c') + "b");
  EXPECT_EQ(v.row_text(9), "c" + std::string(78, ' ') + "c");
  EXPECT_EQ(v.at(9, 2).attr, make_attr(7, 1));
  v.scroll_down(7, 2, 9, 79, make_attr(7, 0));
  EXPECT_EQ(v.row_text(7), "a" + std::string(78, ' ') + "a");
  EXPECT_EQ(v.row_text(8), "b" + std::string(78, 'b') + "b");
  EXPECT_EQ(v.row_text(9), "c" + std::string(78, 'c') + "c");
}

}  // namespace
}  // namespace qx

/*
 * Checks the list selector, which keeps a window of rows and a highlighted bar over a list of
 * numbered items. TestList supplies the hooks through which the selector draws, so a test can read
 * from the screen which items are in the window. The usual path is open, which places and draws
 * the window, then key, which makes a move and shows the bar again; after that the test looks at
 * the window, the bar and the message row. Item numbers start at 1, and moves other than the group
 * steps stay inside the group of the selected item.
 */
#include "common/list_selector.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "tests/screens/wait_log.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::ScreenHarness;
using test::WaitLog;

// A list screen for the tests: item i is drawn as "<group letter><i>" at
// column 3 of its row (and "+" at column 3 of its further lines); the bar
// covers that cell, or column c's cell at 10 * c.
struct TestList {
  // The order of the members matters: sel is built last because hooks() reads groups_ and the
  // selector needs the runtime inside h.
  explicit TestList(std::string groups, ListWindow w = {}, ProgramId id = ProgramId::kCatalog,
                    std::string empty = {})
      : h(id), log(h), groups_(std::move(groups)), sel(h.rt, w, hooks(), std::move(empty)) {
    // A frame the window must never touch.
    for (int r = 1; r <= 25; ++r) {
      // Columns 1 and 80 hold the frame, so a scroll that moved whole rows or a draw that ran too
      // wide would show up there.
      h.rt.console().put(r, 1, "|");
      h.rt.console().put(r, 80, "|");
    }
    sel.set_count(static_cast<int>(groups_.size()));
  }

  ListHooks hooks() {
    ListHooks k;
    // The hooks capture this and use sel only when they are called, after it has been built.
    // Copying a TestList would leave them pointing at the old object.
    k.draw_item = [this](int i, int row) {
      h.rt.console().put(row, 3, label(i));
      for (int l = 1; l < sel.window().lines_per_item; ++l) h.rt.console().put(row + l, 3, "+");
    };
    // Hiding the bar means drawing the same label again in the normal role. Column 0 is what a
    // list without columns passes.
    k.draw_bar = [this](int i, int row, int column, bool on) {
      h.rt.console().put(row, column == 0 ? 3 : 10 * column, label(i),
                         on ? Role::kInput : Role::kNormal);
    };
    // group_of stays unset when one letter runs through the whole list, or when the list is empty;
    // the selector then treats it as a plain list without group steps.
    if (groups_.find_first_not_of(groups_.substr(0, 1)) != std::string::npos)
      k.group_of = [this](int i) { return static_cast<int>(groups_[static_cast<size_t>(i - 1)]); };
    // Row 4 lies above the windows used here, so the heading is not picked up by shown().
    k.draw_heading = [this](int i) {
      h.rt.console().put(4, 3, std::string("GROUP ") + groups_[static_cast<size_t>(i - 1)]);
    };
    return k;
  }

  // Three characters wide up to item 99, which is the width that shown() reads back.
  std::string label(int i) const {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%c%02d", groups_[static_cast<size_t>(i - 1)], i);
    return buf;
  }

  // What the window rows show at column 3 (empty rows left out).
  std::vector<std::string> shown() const {
    // Meant for one line per item: the "+" rows of taller items are not blank and would be listed
    // as well.
    std::vector<std::string> out;
    for (int r = sel.window().first_row; r <= sel.window().last_row; ++r) {
      const std::string t = h.text(r, 3, 3);
      if (t != "   ") out.push_back(t);
    }
    return out;
  }
  std::vector<std::string> labels(int from, int to) const {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(label(i));
    return out;
  }
  // move() leaves the bar hidden after it has changed the window or the selection, so show_bar()
  // has to follow.
  void key(ListMove m) {
    sel.move(m);
    sel.show_bar();
  }
  void open(int top, int selected) {
    sel.place(top, selected);
    sel.draw_window();
    sel.show_bar();
  }
  // Reads 40 columns from column 2. kBegin is 39 characters long, so a full comparison needs one
  // space after it.
  std::string message() const { return h.text(25, 2, 40); }
  void clear_message() { h.rt.console().put(25, 1, std::string(41, ' ')); }

  ScreenHarness h;
  WaitLog log;
  std::string groups_;  // one letter per item; a single letter throughout is a plain list
  ListSelector sel;
};

// Groups come out in the order G, H, I, and a count of 0 leaves its group out: grouped(2, 3, 4)
// gives GGHHHIIII, with items 3 to 5 in group H.
std::string grouped(int a, int b, int c) {
  return std::string(static_cast<size_t>(a), 'G') + std::string(static_cast<size_t>(b), 'H') +
         std::string(static_cast<size_t>(c), 'I');
}

constexpr std::string_view kBegin = "Selector block is at beginning of data.";
constexpr std::string_view kEnd = "Selector block is at end of data.";

// The window size is the number of rows divided by the lines per item: rows 7 to 17 give 11, rows
// 6 to 20 with three lines give 15 / 3 = 5. A page jump is smaller than the window, so some items
// stay in sight.
TEST(ListSelector, RegisterWindowSizes) {
  TestList t("GGG");
  EXPECT_EQ(t.sel.window_size(), 11);
  EXPECT_EQ(t.sel.page_jump(), 9);
  TestList q("GGG", {.first_row = 8, .last_row = 17});
  EXPECT_EQ(q.sel.window_size(), 10);
  EXPECT_EQ(q.sel.page_jump(), 8);
  TestList lots("GGG", {.first_row = 6, .last_row = 20, .lines_per_item = 3});
  EXPECT_EQ(lots.sel.window_size(), 5);
  EXPECT_EQ(lots.sel.page_jump(), 4);
}

TEST(ListSelector, PageUpInAGroupOf30) {
  // Items 1 to 30 are one type, 31 to 33 the next.
  TestList t(std::string(30, 'H') + "III");
  t.open(12, 12);
  EXPECT_EQ(t.shown(), t.labels(12, 22));
  // The bar is on the first line, so the window moves up by the page jump: 12 - 9 = 3. The next
  // jump would pass the start of the list and stops at 1.
  t.key(ListMove::kPgUp);
  EXPECT_EQ(t.shown(), t.labels(3, 13));
  EXPECT_EQ(t.sel.selected(), 3);
  EXPECT_EQ(t.h.bg(7, 3), t.h.rt.console().roles().input_bg) << "bar on the first line";
  t.key(ListMove::kPgUp);
  EXPECT_EQ(t.shown(), t.labels(1, 11));
  EXPECT_EQ(t.sel.selected(), 1);
  t.key(ListMove::kPgUp);
  EXPECT_EQ(t.message(), std::string(kBegin) + " ");
  EXPECT_EQ(t.shown(), t.labels(1, 11));
}

TEST(ListSelector, PageDownGoesUpToNineWithinTheGroup) {
  TestList t(std::string(30, 'H') + "III");
  t.open(1, 1);
  // With the bar above the last line, the first PgDn only takes it there; the window scrolls from
  // the second one on.
  t.key(ListMove::kPgDn);
  EXPECT_EQ(t.sel.selected(), 11) << "first to the last line";
  t.key(ListMove::kPgDn);
  EXPECT_EQ(t.shown(), t.labels(10, 20));
  EXPECT_EQ(t.sel.selected(), 20);
  // The tops go 10, 19, and then 20 instead of 28, because the last window that still ends inside
  // the group is 20 to 30. Items 31 to 33 belong to the next type.
  t.key(ListMove::kPgDn);
  t.key(ListMove::kPgDn);
  EXPECT_EQ(t.shown(), t.labels(20, 30)) << "not beyond the group";
  t.key(ListMove::kPgDn);
  EXPECT_EQ(t.message().substr(0, kEnd.size()), kEnd);
}

TEST(ListSelector, SmallGroupEndsTheMovesAtItsLastItem) {
  TestList t(grouped(2, 3, 4));
  t.open(3, 5);
  EXPECT_EQ(t.shown(), t.labels(3, 5)) << "the window never shows two types";
  t.key(ListMove::kDown);
  EXPECT_EQ(t.message().substr(0, kEnd.size()), kEnd);
  EXPECT_EQ(t.sel.selected(), 5);
  // Cleared by hand so that the blank row checked below proves that this PgDn gave no message.
  t.clear_message();
  t.open(3, 3);
  t.key(ListMove::kPgDn);
  EXPECT_EQ(t.sel.selected(), 5);
  EXPECT_EQ(t.message(), std::string(40, ' '));
  t.key(ListMove::kPgDn);
  EXPECT_EQ(t.message().substr(0, kEnd.size()), kEnd);
}

// Item 5 exists but belongs to the group before, so Up on item 6 gives the message instead of
// scrolling it in.
TEST(ListSelector, UpAtTheTopOfAGroupDoesNotScroll) {
  TestList t(grouped(5, 20, 0));
  t.open(6, 6);
  const std::vector<std::string> before = t.shown();
  t.key(ListMove::kUp);
  EXPECT_EQ(t.message().substr(0, kBegin.size()), kBegin);
  EXPECT_EQ(t.shown(), before);
  EXPECT_EQ(t.sel.top(), 6);
}

TEST(ListSelector, ScrollingMovesTheRowsInsideTheFrame) {
  TestList t(std::string(20, 'H'));
  t.open(5, 5);
  t.key(ListMove::kUp);
  EXPECT_EQ(t.shown(), t.labels(4, 14));
  EXPECT_EQ(t.sel.selected(), 4);
  t.open(1, 11);
  t.key(ListMove::kDown);
  EXPECT_EQ(t.shown(), t.labels(2, 12));
  EXPECT_EQ(t.sel.bottom(), 12);
  EXPECT_EQ(t.sel.selected(), 12);
  EXPECT_EQ(t.h.bg(17, 3), t.h.rt.console().roles().input_bg);
  // Row 16 now shows item 11, which carried the bar on row 17 before the scroll. Had the bar not
  // been hidden first, its color would have moved up with the text.
  EXPECT_EQ(t.h.bg(16, 3), t.h.rt.console().roles().normal_bg) << "the old bar scrolled plain";
  for (int r = 7; r <= 17; ++r) {
    EXPECT_EQ(t.h.text(r, 1, 1), "|") << r;
    EXPECT_EQ(t.h.text(r, 80, 1), "|") << r;
  }
}

// Home and End work in two steps: first to the edge of the window, then to the edge of the group.
// Group H covers items 4 to 33, so the last window is 23 to 33.
TEST(ListSelector, HomeAndEndGoToTheWindowThenTheGroup) {
  TestList t(grouped(3, 30, 2));
  t.open(15, 18);
  t.key(ListMove::kHome);
  EXPECT_EQ(t.sel.selected(), 15);
  EXPECT_EQ(t.sel.top(), 15);
  t.key(ListMove::kHome);
  EXPECT_EQ(t.sel.top(), 4);
  EXPECT_EQ(t.sel.selected(), 4);
  EXPECT_EQ(t.shown(), t.labels(4, 14));
  t.key(ListMove::kHome);
  EXPECT_EQ(t.message().substr(0, kBegin.size()), kBegin);
  t.key(ListMove::kEnd);
  EXPECT_EQ(t.sel.selected(), 14);
  t.key(ListMove::kEnd);
  EXPECT_EQ(t.shown(), t.labels(23, 33));
  EXPECT_EQ(t.sel.selected(), 33);
}

TEST(ListSelector, GroupSteps) {
  TestList t(grouped(3, 4, 2));
  t.open(1, 2);
  t.key(ListMove::kPrevGroup);
  // A step past the first or last group gives a message of its own and leaves the window as it
  // was.
  EXPECT_EQ(t.message().substr(0, 39), "Selector is at the first security type.");
  t.key(ListMove::kNextGroup);
  EXPECT_EQ(t.h.text(4, 3, 7), "GROUP H");
  EXPECT_EQ(t.shown(), t.labels(4, 7));
  EXPECT_EQ(t.sel.selected(), 4);
  t.key(ListMove::kNextGroup);
  EXPECT_EQ(t.shown(), t.labels(8, 9));
  t.clear_message();
  t.key(ListMove::kNextGroup);
  EXPECT_EQ(t.message().substr(0, 38), "Selector is at the last security type.");
  EXPECT_EQ(t.shown(), t.labels(8, 9)) << "window unchanged";
  t.open(6, 7);
  // From item 7 the step goes to the start of the group before, item 1, and not to the start of
  // its own group, item 4.
  t.key(ListMove::kPrevGroup);
  EXPECT_EQ(t.shown(), t.labels(1, 3));
  EXPECT_EQ(t.sel.selected(), 1);
  EXPECT_EQ(t.h.text(4, 3, 7), "GROUP G");
}

// Item 2 is on row 8, and column c's cell is at 10 * c, so going right from column 7 moves the bar
// from screen column 70 to 10.
TEST(ListSelector, LeftAndRightWrapOverTheColumns) {
  TestList t("HHH", {.columns = 7});
  t.open(1, 2);
  t.sel.set_column(7);
  t.key(ListMove::kRight);
  EXPECT_EQ(t.sel.column(), 1);
  EXPECT_EQ(t.h.bg(8, 10), t.h.rt.console().roles().input_bg);
  EXPECT_EQ(t.h.bg(8, 70), t.h.rt.console().roles().normal_bg) << "the old cell was hidden";
  t.key(ListMove::kLeft);
  EXPECT_EQ(t.sel.column(), 7);
}

TEST(ListSelector, TheTransactionProgramsSpelling) {
  TestList t("HHH", {}, ProgramId::kTrade);
  t.open(1, 1);
  t.key(ListMove::kUp);
  // The expected text has to keep this spelling, which is what the trade program shows; kBegin
  // would not match.
  EXPECT_EQ(t.message().substr(0, 38), "Selector block is at begining of data.");
}

TEST(ListSelector, ThreeLinesPerItem) {
  TestList t(std::string(12, 'H'), {.first_row = 6, .last_row = 20, .lines_per_item = 3});
  t.open(1, 5);
  EXPECT_EQ(t.sel.bottom(), 5);
  // Item 5 is the fifth in the window, so its first line is 6 + 4 * 3 = 18.
  EXPECT_EQ(t.sel.row_of(5), 18);
  t.key(ListMove::kDown);
  EXPECT_EQ(t.sel.top(), 2);
  EXPECT_EQ(t.h.text(6, 3, 3), "H02");
  EXPECT_EQ(t.h.text(7, 3, 1), "+");
  EXPECT_EQ(t.h.text(18, 3, 3), "H06");
  t.key(ListMove::kPgDn);
  // The jump of 4 takes the window from items 2 to 6 to items 6 to 10, with the bar on 10. Four
  // Ups then reach item 6 on the top line, and the fifth scrolls item 5 in.
  EXPECT_EQ(t.sel.bottom(), 10);
  EXPECT_EQ(t.sel.top(), 6);
  t.key(ListMove::kUp);
  t.key(ListMove::kUp);
  t.key(ListMove::kUp);
  t.key(ListMove::kUp);
  t.key(ListMove::kUp);
  EXPECT_EQ(t.sel.top(), 5);
  EXPECT_EQ(t.h.text(6, 3, 3), "H05");
  EXPECT_EQ(t.h.text(9, 3, 3), "H06");
}

// Item 0 stands for no selection. The hooks must not be called for it, since label(0) has no
// letter to read. A move on an empty list shows the text given to the constructor, also for group
// and column moves.
TEST(ListSelector, EmptyListGivesItsMessageForEveryMove) {
  TestList t("", {.columns = 7}, ProgramId::kCatalog, "Catalog does not have any securities.");
  t.open(0, 0);
  for (ListMove m : {ListMove::kUp, ListMove::kPgDn, ListMove::kNextGroup, ListMove::kRight}) {
    t.clear_message();
    t.key(m);
    EXPECT_EQ(t.message().substr(0, 37), "Catalog does not have any securities.");
  }
  EXPECT_EQ(t.sel.selected(), 0);
}

TEST(ListSelector, KeysAndTheirMoves) {
  // Two groups and six columns here against neither in plain: Left, Right and the group steps are
  // moves only in the first list. Neither list is opened, because translating a key does not
  // depend on the window.
  TestList cols(grouped(1, 1, 0), {.columns = 6});
  TestList plain("HHHH");
  struct Case {
    Key key;
    std::optional<ListMove> in_columns, in_plain;
  } cases[] = {
      {Key::scan(72), ListMove::kUp, ListMove::kUp},
      {Key::scan(80), ListMove::kDown, ListMove::kDown},
      {Key::scan(73), ListMove::kPgUp, ListMove::kPgUp},
      {Key::scan(81), ListMove::kPgDn, ListMove::kPgDn},
      {Key::scan(71), ListMove::kHome, ListMove::kHome},
      {Key::scan(79), ListMove::kEnd, ListMove::kEnd},
      {Key::scan(75), ListMove::kLeft, std::nullopt},
      {Key::scan(77), ListMove::kRight, std::nullopt},
      {Key::scan(132), ListMove::kPrevGroup, std::nullopt},
      {Key::scan(118), ListMove::kNextGroup, std::nullopt},
      {Key::ch('8'), ListMove::kUp, ListMove::kUp},
      {Key::ch('2'), ListMove::kDown, ListMove::kDown},
      {Key::ch('9'), ListMove::kPgUp, ListMove::kPgUp},
      {Key::ch('3'), ListMove::kPgDn, ListMove::kPgDn},
      {Key::ch('7'), ListMove::kHome, ListMove::kHome},
      {Key::ch('1'), ListMove::kEnd, ListMove::kEnd},
      {Key::ch('4'), ListMove::kLeft, std::nullopt},
      {Key::ch('6'), ListMove::kRight, std::nullopt},
      {Key::ch('5'), std::nullopt, std::nullopt},
      {Key::scan(83), std::nullopt, std::nullopt},
  };
  // Digits act like the arrow and paging keys. A key without a move gives an empty optional, so a
  // program can go on to test it for other functions.
  for (const Case& c : cases) {
    EXPECT_EQ(cols.sel.move_for_key(c.key), c.in_columns)
        << int(c.key.first) << "/" << int(c.key.second);
    EXPECT_EQ(plain.sel.move_for_key(c.key), c.in_plain)
        << int(c.key.first) << "/" << int(c.key.second);
  }
}

}  // namespace
}  // namespace qx

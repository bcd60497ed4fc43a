#pragma once
// The list selector behind every list screen: a window of screen rows over a
// list of items, a selector bar on the selected item, and the moves of the
// cursor keys. Grouped lists (securities by type) never show two groups at
// once: the ordinary moves stay inside the group, Ctrl-PgUp and Ctrl-PgDn
// step to the neighbouring groups. Each screen plugs in how an item, the bar
// and a group heading are drawn.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/runtime.h"

namespace qx {

struct ListWindow {
  int first_row = 7;       // R1
  int last_row = 17;       // R2
  int lines_per_item = 1;  // k
  int columns = 0;         // data cells the bar moves over with Left/Right; 0: none
  // The columns that clearing and scrolling touch (inside the frame).
  int left = 2;
  int right = 79;
};

enum class ListMove {
  kUp,
  kDown,
  kPgUp,
  kPgDn,
  kHome,
  kEnd,
  kPrevGroup,
  kNextGroup,
  kLeft,
  kRight
};

struct ListHooks {
  // Draws item i (1-based) with its first line at `row`, in the normal colors.
  std::function<void(int item, int row)> draw_item;
  // Draws the bar (`on`) or the plain cells again; `column` is 1-based, or 0
  // in a list without columns.
  std::function<void(int item, int row, int column, bool on)> draw_bar;
  // The group key of an item; empty for a plain list (one group).
  std::function<int(int item)> group_of;
  // Writes the heading of the group of item i (after a group step).
  std::function<void(int item)> draw_heading;
};

class ListSelector {
 public:
  // `empty_message` is shown for every move while the list is empty (the
  // catalog's "Catalog does not have any securities."); without one the
  // moves of an empty list give the beginning and end messages.
  ListSelector(Runtime& rt, ListWindow window, ListHooks hooks, std::string empty_message = {});

  int count() const { return count_; }
  int top() const { return top_; }
  int bottom() const { return bottom_; }
  int selected() const { return selected_; }
  int column() const { return column_; }
  const ListWindow& window() const { return win_; }
  bool grouped() const { return static_cast<bool>(hooks_.group_of); }

  // W: the items a full window shows; P: how far a page move goes.
  int window_size() const;
  int page_jump() const;
  int row_of(int item) const { return win_.first_row + (item - top_) * win_.lines_per_item; }

  // Sets the list length and the window position (after a list change or on
  // first drawing); top and selected are 0 for an empty list. Draws nothing.
  void set_count(int n);
  void place(int top, int selected);
  void set_column(int c) { column_ = c; }

  // Items i and j exist and belong to one group.
  bool same_group(int i, int j) const;
  int first_of_group(int i) const;
  int last_of_group(int i) const;

  // Clears the window rows and draws from top down to the window size, the
  // end of the list or of top's group; bottom becomes the last item drawn.
  void draw_window();
  void show_bar();
  void hide_bar();
  // Hides the bar and moves; the key loop shows the bar again afterwards.
  void move(ListMove m);

  // The move of a key: the cursor keys and their keypad digits; Left and
  // Right only with columns, the group steps only in a grouped list.
  std::optional<ListMove> move_for_key(const Key& key) const;

  // The messages at the ends.
  std::string_view beginning_message() const;
  static constexpr std::string_view kEndMessage = "Selector block is at end of data.";
  static constexpr std::string_view kFirstGroupMessage = "Selector is at the first security type.";
  static constexpr std::string_view kLastGroupMessage = "Selector is at the last security type.";

 private:
  // The last item a window drawn from `top` shows.
  int last_shown(int top) const;
  void clear_window();
  void say(std::string_view message);
  void up();
  void down();
  void page_up();
  void page_down();
  void home();
  void end();
  void prev_group();
  void next_group();

  Runtime& rt_;
  ListWindow win_;
  ListHooks hooks_;
  std::string empty_message_;
  int count_ = 0;
  int top_ = 0;
  int bottom_ = 0;
  int selected_ = 0;
  int column_ = 1;
};

}  // namespace qx

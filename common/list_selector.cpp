/*
 * Keeps a window of items, top_ to bottom_, and a selected item inside it, and moves them by key.
 * A key loop turns a key into a move with move_for_key(), calls move(), then show_bar(). Moves
 * inside the window change just the selection; at its edge they scroll by one item or redraw from
 * a new top_, and report when the list or group ends. Items are numbered from 1, and 0 in all
 * three positions means an empty list. After a list change, set_count() must come before place(),
 * which clamps to the count.
 */
#include "common/list_selector.h"

#include <algorithm>

namespace qx {

ListSelector::ListSelector(Runtime& rt, ListWindow window, ListHooks hooks,
                           std::string empty_message)
    : rt_(rt), win_(window), hooks_(std::move(hooks)), empty_message_(std::move(empty_message)) {}

// Counts the first item, then one more for each step that still ends above the last row: rows 7 to
// 17 with one line per item give 11.
int ListSelector::window_size() const {
  const int k = win_.lines_per_item;
  int w = 1;
  for (int row = win_.first_row; row + k - 1 < win_.last_row; row += k) ++w;
  return w;
}

// Two less than a full window of one-line items: rows 7 to 17 give 9, so two items stay in view
// across a page. The minimum of 1 keeps a very small window moving.
int ListSelector::page_jump() const {
  return std::max(1, (win_.last_row - win_.first_row - 1) / win_.lines_per_item);
}

// A list that still has items keeps its old positions, which may now lie past the end until
// place() is called.
void ListSelector::set_count(int n) {
  count_ = std::max(0, n);
  if (count_ == 0) top_ = bottom_ = selected_ = 0;
}

void ListSelector::place(int top, int selected) {
  if (count_ == 0) {
    top_ = bottom_ = selected_ = 0;
    return;
  }
  // The order matters: bottom_ follows from the clamped top_, and the selection is then forced
  // between them. With 30 items, place(25, 3) shows 25 to 30 and selects 25.
  top_ = std::clamp(top, 1, count_);
  bottom_ = last_shown(top_);
  selected_ = std::clamp(selected, top_, bottom_);
}

// The bounds are tested before the hook runs, so group_of is never asked about an item outside the
// list.
bool ListSelector::same_group(int i, int j) const {
  if (i < 1 || j < 1 || i > count_ || j > count_) return false;
  return !hooks_.group_of || hooks_.group_of(i) == hooks_.group_of(j);
}

// Walks back over neighbours, so the items of a group must stand together in the list; a key that
// came back later would count as a separate group.
int ListSelector::first_of_group(int i) const {
  while (i > 1 && same_group(i - 1, i)) --i;
  return i;
}

int ListSelector::last_of_group(int i) const {
  while (i < count_ && same_group(i + 1, i)) ++i;
  return i;
}

// The group can end the window early: with room for 11 items and a group of items 5 to 8, a window
// from 5 ends at 8.
int ListSelector::last_shown(int top) const {
  if (count_ == 0 || top < 1) return 0;
  const int last = std::min(last_of_group(top), top + window_size() - 1);
  return std::min(last, count_);
}

void ListSelector::clear_window() {
  Console& con = rt_.console();
  con.normal();
  const std::string blanks(static_cast<size_t>(win_.right - win_.left + 1), ' ');
  for (int r = win_.first_row; r <= win_.last_row; ++r) con.put(r, win_.left, blanks);
}

// Callers set top_ first, since bottom_ and every row are worked out from it. The test for i >= 1
// keeps an empty list, where top_ is 0, from drawing item 0.
void ListSelector::draw_window() {
  clear_window();
  bottom_ = last_shown(top_);
  for (int i = top_; i >= 1 && i <= bottom_; ++i) hooks_.draw_item(i, row_of(i));
}

void ListSelector::show_bar() {
  if (count_ > 0 && selected_ >= 1 && hooks_.draw_bar)
    hooks_.draw_bar(selected_, row_of(selected_), win_.columns > 0 ? column_ : 0, true);
}

void ListSelector::hide_bar() {
  if (count_ > 0 && selected_ >= 1 && hooks_.draw_bar)
    hooks_.draw_bar(selected_, row_of(selected_), win_.columns > 0 ? column_ : 0, false);
}

std::string_view ListSelector::beginning_message() const {
  // The transaction program has always spelt it this way.
  return rt_.id() == ProgramId::kTrade ? "Selector block is at begining of data."
                                       : "Selector block is at beginning of data.";
}

void ListSelector::say(std::string_view message) { rt_.console().show_message(message); }

void ListSelector::move(ListMove m) {
  if (count_ == 0 && !empty_message_.empty()) {
    say(empty_message_);
    return;
  }
  // The bar must go while selected_ and top_ still give its old row; after the move it would be
  // erased in the wrong place.
  hide_bar();
  switch (m) {
    case ListMove::kUp:
      up();
      break;
    case ListMove::kDown:
      down();
      break;
    case ListMove::kPgUp:
      page_up();
      break;
    case ListMove::kPgDn:
      page_down();
      break;
    case ListMove::kHome:
      home();
      break;
    case ListMove::kEnd:
      end();
      break;
    case ListMove::kPrevGroup:
      prev_group();
      break;
    case ListMove::kNextGroup:
      next_group();
      break;
    case ListMove::kLeft:
      // The columns wrap round: with 4 columns, Left from 1 goes to 4 and Right from 4 goes to 1.
      if (win_.columns > 0) column_ = column_ <= 1 ? win_.columns : column_ - 1;
      break;
    case ListMove::kRight:
      if (win_.columns > 0) column_ = column_ >= win_.columns ? 1 : column_ + 1;
      break;
  }
}

void ListSelector::up() {
  if (selected_ > top_) {
    --selected_;
    return;
  }
  if (selected_ <= 1 || !same_group(selected_ - 1, selected_)) {
    say(beginning_message());
    return;
  }
  // Scroll the window down by one item and draw only the new first one; the
  // screen then shows what drawing the window from the new top would.
  --top_;
  selected_ = top_;
  const uint8_t fill = make_attr(rt_.console().roles().normal_fg, rt_.console().roles().normal_bg);
  for (int i = 0; i < win_.lines_per_item; ++i)
    rt_.console().video().scroll_down(win_.first_row, win_.left, win_.last_row, win_.right, fill);
  // A full window loses its last item here, while one with free rows keeps it: with 11 rows, 5 to
  // 15 becomes 4 to 14, but 25 to 30 of 30 becomes 24 to 30.
  bottom_ = last_shown(top_);
  hooks_.draw_item(top_, row_of(top_));
}

void ListSelector::down() {
  if (selected_ < bottom_) {
    ++selected_;
    return;
  }
  if (selected_ >= count_ || !same_group(selected_ + 1, selected_)) {
    say(kEndMessage);
    return;
  }
  // Another item of the group follows bottom_, so the window is full and both ends can advance
  // together. They change before drawing because row_of() counts from top_.
  ++top_;
  ++bottom_;
  selected_ = bottom_;
  const uint8_t fill = make_attr(rt_.console().roles().normal_fg, rt_.console().roles().normal_bg);
  for (int i = 0; i < win_.lines_per_item; ++i)
    rt_.console().video().scroll_up(win_.first_row, win_.left, win_.last_row, win_.right, fill);
  hooks_.draw_item(bottom_, row_of(bottom_));
}

// The first press goes to the top of the window and the next one turns the page, stopping early at
// the start of the group.
void ListSelector::page_up() {
  if (selected_ > top_) {
    selected_ = top_;
    return;
  }
  if (selected_ <= 1) {
    say(beginning_message());
    return;
  }
  int target = top_;
  const int limit = std::max(1, top_ - page_jump());
  while (target > limit && same_group(target - 1, target)) --target;
  if (target == top_) {
    say(beginning_message());
    return;
  }
  top_ = target;
  draw_window();
  selected_ = top_;
}

void ListSelector::page_down() {
  if (selected_ < bottom_) {
    selected_ = bottom_;
    return;
  }
  if (selected_ >= count_) {
    say(kEndMessage);
    return;
  }
  int target = bottom_;
  const int limit = std::min(count_, bottom_ + page_jump());
  while (target < limit && same_group(target + 1, target)) ++target;
  if (target == bottom_) {
    say(kEndMessage);
    return;
  }
  // Puts the target on the last row unless that would reach into the previous group. With 11 rows
  // and bottom_ at 11 of 30 ungrouped items, the target is 20 and top_ becomes 10.
  top_ = std::max(target - (window_size() - 1), first_of_group(target));
  draw_window();
  // Has to follow draw_window(), which sets the new bottom_.
  selected_ = bottom_;
}

void ListSelector::home() {
  if (selected_ > top_) {
    selected_ = top_;
    return;
  }
  // Goes to the start of the group, not of the list; leaving the group takes a group step.
  const int target = first_of_group(top_);
  if (target == top_) {
    say(beginning_message());
    return;
  }
  top_ = target;
  draw_window();
  selected_ = top_;
}

void ListSelector::end() {
  if (selected_ < bottom_) {
    selected_ = bottom_;
    return;
  }
  const int target = last_of_group(bottom_);
  if (target == bottom_) {
    say(kEndMessage);
    return;
  }
  top_ = std::max(target - (window_size() - 1), first_of_group(target));
  draw_window();
  selected_ = bottom_;
}

void ListSelector::prev_group() {
  if (!grouped()) return;
  const int first = first_of_group(top_);
  if (first <= 1) {
    say(kFirstGroupMessage);
    return;
  }
  // The item before this group is the last of the previous one, so its group start is the new top:
  // with groups 1 to 4 and 5 to 8, a step from the second leads to 1.
  top_ = first_of_group(first - 1);
  if (hooks_.draw_heading) hooks_.draw_heading(top_);
  draw_window();
  selected_ = top_;
}

void ListSelector::next_group() {
  if (!grouped()) return;
  const int last = last_of_group(top_);
  if (last >= count_) {
    say(kLastGroupMessage);
    return;
  }
  top_ = last + 1;
  if (hooks_.draw_heading) hooks_.draw_heading(top_);
  draw_window();
  selected_ = top_;
}

// An empty result means the key is no move in this list, leaving it to the caller. A first code of
// 0 marks an extended key, told apart by its second code.
std::optional<ListMove> ListSelector::move_for_key(const Key& key) const {
  const bool columns = win_.columns > 0;
  if (key.first == 0) {
    switch (key.second) {
      case scan::kUp:
        return ListMove::kUp;
      case scan::kDown:
        return ListMove::kDown;
      case scan::kPgUp:
        return ListMove::kPgUp;
      case scan::kPgDn:
        return ListMove::kPgDn;
      case scan::kHome:
        return ListMove::kHome;
      case scan::kEnd:
        return ListMove::kEnd;
      case scan::kLeft:
        return columns ? std::optional(ListMove::kLeft) : std::nullopt;
      case scan::kRight:
        return columns ? std::optional(ListMove::kRight) : std::nullopt;
      case scan::kCtrlPgUp:
        return grouped() ? std::optional(ListMove::kPrevGroup) : std::nullopt;
      case scan::kCtrlPgDn:
        return grouped() ? std::optional(ListMove::kNextGroup) : std::nullopt;
      default:
        return std::nullopt;
    }
  }
  // Digits follow the keypad layout and the same column rule as the arrows; the group steps have
  // no digit.
  switch (key.first) {
    case '8':
      return ListMove::kUp;
    case '2':
      return ListMove::kDown;
    case '9':
      return ListMove::kPgUp;
    case '3':
      return ListMove::kPgDn;
    case '7':
      return ListMove::kHome;
    case '1':
      return ListMove::kEnd;
    case '4':
      return columns ? std::optional(ListMove::kLeft) : std::nullopt;
    case '6':
      return columns ? std::optional(ListMove::kRight) : std::nullopt;
    default:
      return std::nullopt;
  }
}

}  // namespace qx

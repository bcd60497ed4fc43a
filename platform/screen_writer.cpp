#include "platform/screen_writer.h"

#include <cstring>
#include <utility>

namespace qx {

namespace {

// Unchanged cells between two changed ones are written again, when they
// need no change of pen, rather than moving the cursor over them.
constexpr int kMaxGap = 4;
// Rows a scroll must save before it pays for itself: it costs two region
// settings, a move and the full redraw of the line it brings in.
constexpr int kMinScrollGain = 2;

}  // namespace

ScreenWriter::ScreenWriter(TerminalStrings strings, std::array<std::string, 256> glyphs)
    : s_(std::move(strings)), glyphs_(std::move(glyphs)) {}

void ScreenWriter::invalidate() {
  known_ = false;
  pen_known_ = false;
  row_ = col_ = -1;
  cursor_shown_ = -1;
}

ScreenWriter::Look ScreenWriter::look_of(const Cell& cell) const {
  int fg = attr_fg(cell.attr);
  const int bg = attr_bg(cell.attr);
  Look l;
  if (s_.colors) {
    if (fg >= 8 && !s_.bright_foreground) {
      l.bold = true;
      fg &= 7;
    }
    l.fg = fg;
    l.bg = bg;
  } else {
    l.bold = fg >= 8;
    l.reverse = bg != 0;
  }
  if (attr_blink(cell.attr)) (s_.blink_as_bold ? l.bold : l.blink) = true;
  return l;
}

void ScreenWriter::set_pen(const Look& look, std::string& out) {
  if (pen_known_ && pen_ == look) return;
  // An attribute can only be switched off by going back to plain.
  if (!pen_known_ || (pen_.bold && !look.bold) || (pen_.blink && !look.blink) ||
      (pen_.reverse && !look.reverse)) {
    out += s_.plain;
    pen_ = Look{};
  }
  if (look.bold && !pen_.bold) out += s_.bold;
  if (look.blink && !pen_.blink) out += s_.blink;
  if (look.reverse && !pen_.reverse) out += s_.reverse;
  if (look.fg >= 0 && look.fg != pen_.fg) out += s_.foreground[static_cast<size_t>(look.fg)];
  if (look.bg >= 0 && look.bg != pen_.bg) out += s_.background[static_cast<size_t>(look.bg)];
  pen_ = look;
  pen_known_ = true;
}

void ScreenWriter::move_to(int row, int col, std::string& out) {
  out += s_.move(row, col);
  row_ = row;
  col_ = col;
}

// A row is compared as its bytes: the writer compares every row at every
// update, and most updates (a progress message, a moved bar) change one.
static_assert(sizeof(Cell) == 2, "a cell is its character and attribute bytes");

bool ScreenWriter::same_row(const VideoMemory& video, int new_row, int shown_row) const {
  return std::memcmp(&video.at(new_row + 1, 1), shown_[shown_row], sizeof shown_[shown_row]) == 0;
}

// About the bytes that bring a shown row to a new one: a move and the
// changed cells.
int ScreenWriter::fix_cost(const VideoMemory& video, int new_row, int shown_row) const {
  int changed = 0;
  for (int c = 0; c < kCols; ++c)
    if (!(video.at(new_row + 1, c + 1) == shown_[shown_row][c])) ++changed;
  return changed == 0 ? 0 : 8 + changed;
}

// Whether the few unchanged cells from the cursor up to `col` of `row` show
// in the current pen: writing them again is then shorter than a move.
bool ScreenWriter::gap_in_pen(const VideoMemory& video, int row, int col) const {
  if (row_ != row || col_ < 0 || col_ >= col || col - col_ > kMaxGap || !pen_known_) return false;
  for (int g = col_; g < col; ++g)
    if (!(look_of(video.at(row + 1, g + 1)) == pen_)) return false;
  return true;
}

// A block of rows that moved one line up or down (a window scrolled by a
// line) is moved by the terminal, so that only the line that came in is drawn.
void ScreenWriter::scroll_block(const VideoMemory& video, std::string& out) {
  if (!s_.scroll_region) return;
  // A scroll saves at most the rows that changed: with fewer than it must
  // save, there is none to look for.
  int changed = 0;
  for (int r = 0; r < kRows && changed < kMinScrollGain; ++r)
    if (!same_row(video, r, r)) ++changed;
  if (changed < kMinScrollGain) return;
  int best_gain = kMinScrollGain - 1, best_shift = 0, best_first = 0, best_last = 0;
  for (const int shift : {1, -1}) {
    int r = 0;
    while (r < kRows) {
      const int from = r + shift;
      if (from < 0 || from >= kRows || !same_row(video, r, from)) {
        ++r;
        continue;
      }
      const int first = r;
      int gain = 0;
      while (r < kRows && r + shift >= 0 && r + shift < kRows && same_row(video, r, r + shift)) {
        if (!same_row(video, r, r)) ++gain;
        ++r;
      }
      if (gain > best_gain) {
        best_gain = gain;
        best_shift = shift;
        best_first = first;
        best_last = r - 1;
      }
    }
  }
  if (best_shift == 0) return;
  // The region grows over a row next to the block that changed too, such as
  // the selector's line whose bar moved on, when the line coming in is
  // cheaper to draw next to it than that row is to mend in place.
  if (best_shift > 0) {
    for (int in = best_last + 1; in + 1 < kRows; ++in) {
      if (!(fix_cost(video, in, in + 1) < fix_cost(video, in + 1, in + 1))) break;
      best_last = in;
    }
  } else {
    for (int in = best_first - 1; in - 1 >= 0; --in) {
      if (!(fix_cost(video, in, in - 1) < fix_cost(video, in - 1, in - 1))) break;
      best_first = in;
    }
  }

  // Setting the region may home the cursor: its place is unknown after it.
  if (best_shift > 0) {
    const int top = best_first, bottom = best_last + 1;
    out += s_.scroll_region(top, bottom);
    row_ = col_ = -1;
    move_to(bottom, 0, out);
    out += s_.scroll_forward;
    for (int r = top; r < bottom; ++r)
      for (int c = 0; c < kCols; ++c) shown_[r][c] = shown_[r + 1][c];
    redraw_row_[bottom] = true;
  } else {
    const int top = best_first - 1, bottom = best_last;
    out += s_.scroll_region(top, bottom);
    row_ = col_ = -1;
    move_to(top, 0, out);
    out += s_.scroll_reverse;
    for (int r = bottom; r > top; --r)
      for (int c = 0; c < kCols; ++c) shown_[r][c] = shown_[r - 1][c];
    redraw_row_[top] = true;
  }
  out += s_.scroll_region(0, kRows - 1);
  row_ = col_ = -1;
}

std::string ScreenWriter::plain_pen() {
  pen_ = Look{};
  pen_known_ = true;
  return s_.plain;
}

std::string ScreenWriter::frame(const VideoMemory& video, bool beep) {
  std::string out;
  const bool want_cursor = video.cursor_visible();
  // Hidden before drawing, so it is never seen running over the screen.
  if (!want_cursor && cursor_shown_ != 0) {
    out += s_.hide_cursor;
    cursor_shown_ = 0;
  }
  if (!known_) {
    out += s_.clear;
    row_ = col_ = 0;
    pen_known_ = false;
    for (bool& r : redraw_row_) r = true;
    known_ = true;
  } else {
    scroll_block(video, out);
  }

  for (int r = 0; r < kRows; ++r) {
    const bool all = redraw_row_[r];
    redraw_row_[r] = false;
    if (!all && same_row(video, r, r)) continue;
    for (int c = 0; c < kCols; ++c) {
      const Cell& cell = video.at(r + 1, c + 1);
      if (!all && cell == shown_[r][c]) continue;
      if (gap_in_pen(video, r, c)) {
        for (int g = col_; g < c; ++g) out += glyphs_[video.at(r + 1, g + 1).ch];
      } else if (row_ != r || col_ != c) {
        move_to(r, c, out);
      }
      set_pen(look_of(cell), out);
      out += glyphs_[cell.ch];
      shown_[r][c] = cell;
      // After the last column the cursor waits to wrap: its place is not
      // one the next move could count from.
      if (c + 1 < kCols) {
        row_ = r;
        col_ = c + 1;
      } else {
        row_ = col_ = -1;
      }
    }
  }

  if (want_cursor) {
    const int r = video.row() - 1, c = video.col() - 1;
    if (row_ != r || col_ != c) move_to(r, c, out);
    if (cursor_shown_ != 1) {
      out += s_.show_cursor;
      cursor_shown_ = 1;
    }
  }
  if (beep) out += s_.bell;
  return out;
}

}  // namespace qx

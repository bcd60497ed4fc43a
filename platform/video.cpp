/*
 * Keeps the text screen as a grid of cells and changes it by printing at the cursor, writing
 * single cells, clearing and scrolling. Printing and clearing build the attribute from the stored
 * colors, while put and the scrolls take theirs from the caller. Changes to cells or cursor
 * position raise the generation count; color changes alone do not, as they affect later output.
 */
#include "platform/video.h"

#include <algorithm>

namespace qx {

VideoMemory::VideoMemory() { clear(); }

void VideoMemory::set_color(int fg, int bg) {
  // Five bits are kept, so 16 to 31 survive for make_attr to turn into blinking: 20 becomes color
  // 4 with the blink bit.
  fg_ = fg & 31;
  bg_ = bg & 7;
}
void VideoMemory::set_foreground(int fg) { fg_ = fg & 31; }
void VideoMemory::set_background(int bg) { bg_ = bg & 7; }

void VideoMemory::locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  ++generation_;
}

void VideoMemory::put(int row, int col, Cell c) {
  // Unlike locate, which clamps, a position outside the screen is dropped and the generation stays
  // as it was.
  if (row < 1 || row > kRows || col < 1 || col > kCols) return;
  cells_[row - 1][col - 1] = c;
  ++generation_;
}

void VideoMemory::print(std::string_view text) {
  const uint8_t a = attr();
  for (char ch : text) {
    cells_[row_ - 1][col_ - 1] = Cell{static_cast<uint8_t>(ch), a};
    if (col_ < kCols) {
      ++col_;
    } else if (row_ < kRows) {
      col_ = 1;
      ++row_;
    }
  }
  ++generation_;
}

void VideoMemory::newline() {
  col_ = 1;
  if (row_ < kRows) ++row_;
  ++generation_;
}

void VideoMemory::clear() {
  const Cell blank{' ', attr()};
  for (auto& r : cells_)
    for (auto& c : r) c = blank;
  row_ = 1;
  col_ = 1;
  ++generation_;
}

void VideoMemory::scroll_up(int top, int left, int bottom, int right, uint8_t fill) {
  top = std::max(top, 1), bottom = std::min(bottom, kRows);
  left = std::max(left, 1), right = std::min(right, kCols);
  if (top > bottom || left > right) return;
  // Top row first, so a row is read before it is overwritten: for rows 3 to 5, 4 goes to 3, 5 goes
  // to 4, then 5 is blanked.
  for (int r = top; r < bottom; ++r)
    for (int c = left; c <= right; ++c) cells_[r - 1][c - 1] = cells_[r][c - 1];
  for (int c = left; c <= right; ++c) cells_[bottom - 1][c - 1] = Cell{' ', fill};
  ++generation_;
}

void VideoMemory::scroll_down(int top, int left, int bottom, int right, uint8_t fill) {
  top = std::max(top, 1), bottom = std::min(bottom, kRows);
  left = std::max(left, 1), right = std::min(right, kCols);
  if (top > bottom || left > right) return;
  // Bottom row first; the other direction would copy the top row over the whole rectangle.
  for (int r = bottom; r > top; --r)
    for (int c = left; c <= right; ++c) cells_[r - 1][c - 1] = cells_[r - 2][c - 1];
  for (int c = left; c <= right; ++c) cells_[top - 1][c - 1] = Cell{' ', fill};
  ++generation_;
}

std::string VideoMemory::row_text(int row) const { return text(row, 1, kCols); }

std::string VideoMemory::text(int row, int col, int len) const {
  std::string s;
  if (row < 1 || row > kRows) return s;
  for (int c = col; c < col + len && c <= kCols; ++c) {
    // Columns left of 1 yield nothing but still use up len: col 0 with len 3 gives columns 1 and
    // 2.
    if (c >= 1) s.push_back(static_cast<char>(cells_[row - 1][c - 1].ch));
  }
  return s;
}

}  // namespace qx

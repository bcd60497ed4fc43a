#pragma once
// The text screen as the programs see it: 25 x 80 cells of a code-page-437
// character and a PC attribute byte, with the cursor, its visibility and the
// border color. Every drawing operation of the system goes to this memory; a
// terminal backend shows it.
#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

// PC attribute byte: bit 7 blink, bits 4-6 background, bits 0-3 foreground.
// A color value of 16 or more means the same color minus 16, blinking.
constexpr uint8_t make_attr(int fg, int bg) {
  const int blink = fg >= 16 ? 0x80 : 0;
  return static_cast<uint8_t>(blink | ((bg & 7) << 4) | (fg & 15));
}
constexpr int attr_fg(uint8_t a) { return a & 15; }
constexpr int attr_bg(uint8_t a) { return (a >> 4) & 7; }
constexpr bool attr_blink(uint8_t a) { return (a & 0x80) != 0; }

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = make_attr(7, 0);
  bool operator==(const Cell&) const = default;
};

class VideoMemory {
 public:
  VideoMemory();

  // Current colors used by print and clear, as the display's color state.
  void set_color(int fg, int bg);
  void set_foreground(int fg);
  void set_background(int bg);
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  uint8_t attr() const { return make_attr(fg_, bg_); }

  // Cursor, 1-based. Positions outside the screen are clamped.
  void locate(int row, int col);
  int row() const { return row_; }
  int col() const { return col_; }
  void show_cursor(bool visible) { cursor_visible_ = visible; }
  bool cursor_visible() const { return cursor_visible_; }

  void set_border(int color) { border_ = color & 15; }
  int border() const { return border_; }

  // Writes bytes at the cursor in the current colors. Writing column 80 moves
  // the cursor to column 1 of the next row (on row 25 it stays at column 80:
  // the screen never scrolls).
  void print(std::string_view text);
  // Moves the cursor to column 1 of the next row (row 25 stays on row 25).
  void newline();
  // Blanks in the current colors over the whole screen; cursor to 1,1.
  void clear();

  // Moves the rows of a rectangle up (or down) by one line; the freed line is
  // filled with blanks in `fill`. Rows and columns are 1-based, inclusive.
  void scroll_up(int top, int left, int bottom, int right, uint8_t fill);
  void scroll_down(int top, int left, int bottom, int right, uint8_t fill);

  const Cell& at(int row, int col) const { return cells_[row - 1][col - 1]; }
  void put(int row, int col, Cell c);

  // The 80 character bytes of a row (code page 437).
  std::string row_text(int row) const;
  // The characters of a row from `col` for `len` columns.
  std::string text(int row, int col, int len) const;

  // Grows with every change; lets a backend skip work when nothing changed.
  uint64_t generation() const { return generation_; }
  void touch() { ++generation_; }

 private:
  Cell cells_[kRows][kCols];
  int fg_ = 7, bg_ = 0;
  int row_ = 1, col_ = 1;
  bool cursor_visible_ = false;
  int border_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace qx

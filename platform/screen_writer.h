#pragma once
// The bytes that bring a terminal from what it shows to what the video
// memory holds: only the cells that changed, a one-line scroll of a block of
// rows as the terminal's own scroll, and everything in one piece so that one
// write() carries a whole update (one packet over ssh, no half-drawn screen).
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/video.h"

namespace qx {

// What the terminal understands, as its description spells it.
struct TerminalStrings {
  std::function<std::string(int row, int col)> move;  // 0-based
  // Empty when the terminal cannot scroll a part of its screen.
  std::function<std::string(int top, int bottom)> scroll_region;
  std::string scroll_forward;  // at the region's bottom line: up one line
  std::string scroll_reverse;  // at its top line: down one line
  std::string clear, plain, bold, blink, reverse, hide_cursor, show_cursor, bell;
  // By PC color number; all empty on a terminal without colors, which then
  // shows bright foregrounds bold and any background reversed.
  std::array<std::string, 16> foreground;
  std::array<std::string, 8> background;
  bool colors = false;
  bool bright_foreground = false;  // 16 foregrounds; else bright is bold
  bool blink_as_bold = false;      // no blinking attribute
};

class ScreenWriter {
 public:
  // `glyphs`: the bytes that show each CP437 character.
  ScreenWriter(TerminalStrings strings, std::array<std::string, 256> glyphs);

  // What the terminal shows is unknown: the next frame clears and draws it all.
  void invalidate();
  // The update of the terminal to `video` (its cells and its cursor), with
  // the bell at the end when `beep`. Empty when nothing is to be done.
  std::string frame(const VideoMemory& video, bool beep);
  // The bytes that put the terminal's pen back to plain, for whoever draws
  // after us.
  std::string plain_pen();

 private:
  struct Look {
    int fg = -1, bg = -1;  // -1: the terminal's default (after `plain`)
    bool bold = false, blink = false, reverse = false;
    bool operator==(const Look&) const = default;
  };
  Look look_of(const Cell& cell) const;
  void set_pen(const Look& look, std::string& out);
  void move_to(int row, int col, std::string& out);
  void scroll_block(const VideoMemory& video, std::string& out);
  bool same_row(const VideoMemory& video, int new_row, int shown_row) const;
  int fix_cost(const VideoMemory& video, int new_row, int shown_row) const;
  bool gap_in_pen(const VideoMemory& video, int row, int col) const;

  TerminalStrings s_;
  std::array<std::string, 256> glyphs_;
  Cell shown_[kRows][kCols];
  bool known_ = false;
  bool redraw_row_[kRows] = {};  // rows whose cells on the terminal are unknown
  Look pen_;
  bool pen_known_ = false;
  int row_ = -1, col_ = -1;  // the terminal's cursor; -1: unknown
  int cursor_shown_ = -1;    // -1: unknown
};

}  // namespace qx

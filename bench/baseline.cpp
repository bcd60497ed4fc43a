// The baseline of the whole-process benchmarks: the least a program of the
// system must do to be seen. It starts the real terminal backend, paints one
// full 80 x 25 screen (every cell written: a double frame, a title, 22 rows
// of text in changing colors, a prompt) and waits for keys:
//   d  moves a one-line bar down (the baseline of a selector move)
//   r  paints every cell again in other colors (the baseline of a repaint)
//   q  ends, giving the terminal back
#include <string>

#include "platform/ncurses_terminal.h"

namespace {

using qx::VideoMemory;

constexpr int kBarTop = 3, kBarLines = 20;

void put(VideoMemory& v, int row, int col, const std::string& text, int fg, int bg) {
  v.set_color(fg, bg);
  v.locate(row, col);
  v.print(text);
}

std::string text_row(int row, int width) {
  std::string s = " Row " + std::to_string(row) + ": the quick brown fox jumps over the lazy dog";
  while (static_cast<int>(s.size()) < width) s += " 0123456789";
  s.resize(static_cast<size_t>(width));
  return s;
}

void paint_row(VideoMemory& v, int row, bool bar, int scheme) {
  const int bg = bar ? 7 : (1 + scheme) & 7;
  const int fg = bar ? 0 : 15;
  put(v, row, 1, "\xBA", 11, bg == 7 ? 1 : bg);
  put(v, row, 2, text_row(row, 40), fg, bg);
  put(v, row, 42, text_row(row + 100, 38), bar ? 0 : 14, bg);
  put(v, row, 80, "\xBA", 11, bg == 7 ? 1 : bg);
}

void paint(VideoMemory& v, int bar, int scheme) {
  const int bg = (1 + scheme) & 7;
  put(v, 1, 1, "\xC9" + std::string(78, '\xCD') + "\xBB", 11, bg);
  std::string title = "  BASELINE SCREEN - one full screen, then a wait for a key";
  title.resize(78, ' ');
  put(v, 2, 1, "\xBA", 11, bg);
  put(v, 2, 2, title, 14, bg);
  put(v, 2, 80, "\xBA", 11, bg);
  for (int r = kBarTop; r < kBarTop + kBarLines; ++r) paint_row(v, r, r - kBarTop == bar, scheme);
  put(v, 23, 1, "\xC8" + std::string(78, '\xCD') + "\xBC", 11, bg);
  std::string prompt = "      Press d, r or q:";
  prompt.resize(80, ' ');
  put(v, 24, 1, prompt, 15, bg);
  std::string last(80, '.');
  put(v, 25, 1, last, 7, 0);
  v.show_cursor(false);
}

}  // namespace

int main() {
  VideoMemory video;
  auto terminal = qx::make_ncurses_terminal(video);
  int bar = 0, scheme = 0;
  paint(video, bar, scheme);
  for (;;) {
    const qx::Key k = terminal->read_key();
    if (k.first == 'q') break;
    if (k.first == 'd') {
      paint_row(video, kBarTop + bar, false, scheme);
      bar = (bar + 1) % kBarLines;
      paint_row(video, kBarTop + bar, true, scheme);
    } else if (k.first == 'r') {
      scheme = (scheme + 1) % 6;
      paint(video, bar, scheme);
    }
  }
  terminal->shutdown();
  return 0;
}

// The baseline of the whole-process benchmarks: a minimal ncurses program.
// It initialises ncurses the usual way (raw keys, keypad, colors), paints one
// full 80 x 25 screen (every cell written: a double frame, a title, 20 rows
// of text in changing colors, a prompt) with one refresh and waits for keys:
//   d  moves a one-line bar down (the baseline of a selector move)
//   r  paints every cell again in other colors (the baseline of a repaint)
//   q  ends, giving the terminal back
#include <clocale>
#include <string>

#include <curses.h>

namespace {

constexpr int kBarTop = 2, kBarLines = 20;  // 0-based rows

short pair_of(int fg, int bg) {
  // One pair per combination, made on first use.
  static short made[16][8] = {};
  static short next = 1;
  short& p = made[fg][bg];
  if (p == 0 && next < COLOR_PAIRS) {
    init_pair(next, static_cast<short>(fg), static_cast<short>(bg));
    p = next++;
  }
  return p;
}

void put(int row, int col, const std::string& text, int fg, int bg) {
  const int bright = fg >= 8 && COLORS < 16 ? A_BOLD : 0;
  attrset(COLOR_PAIR(pair_of(COLORS >= 16 ? fg : fg & 7, bg)) | bright);
  mvaddstr(row, col, text.c_str());
}

std::string text_row(int row, int width) {
  std::string s = " Row " + std::to_string(row) + ": the quick brown fox jumps over the lazy dog";
  while (static_cast<int>(s.size()) < width) s += " 0123456789";
  s.resize(static_cast<size_t>(width));
  return s;
}

void paint_row(int row, bool bar, int scheme) {
  const int bg = bar ? COLOR_WHITE : (1 + scheme) & 7;
  const int fg = bar ? COLOR_BLACK : 15;
  const int frame_bg = bg == COLOR_WHITE ? COLOR_BLUE : bg;
  put(row, 0, "\u2551", 14, frame_bg);
  put(row, 1, text_row(row, 40), fg, bg);
  put(row, 41, text_row(row + 100, 38), bar ? COLOR_BLACK : 11, bg);
  put(row, 79, "\u2551", 14, frame_bg);
}

void paint(int bar, int scheme) {
  const int bg = (1 + scheme) & 7;
  std::string top = "\u2554", bottom = "\u255a";
  for (int i = 0; i < 78; ++i) {
    top += "\u2550";
    bottom += "\u2550";
  }
  put(0, 0, top + "\u2557", 14, bg);
  std::string title = "  BASELINE SCREEN - one full screen, then a wait for a key";
  title.resize(78, ' ');
  put(1, 0, "\u2551", 14, bg);
  put(1, 1, title, 11, bg);
  put(1, 79, "\u2551", 14, bg);
  for (int r = kBarTop; r < kBarTop + kBarLines; ++r) paint_row(r, r - kBarTop == bar, scheme);
  put(22, 0, bottom + "\u255d", 14, bg);
  std::string prompt = "      Press d, r or q:";
  prompt.resize(80, ' ');
  put(23, 0, prompt, 15, bg);
  // The last cell too: writing it must not scroll the screen.
  put(24, 0, std::string(80, '.'), COLOR_WHITE, COLOR_BLACK);
}

}  // namespace

int main() {
  std::setlocale(LC_ALL, "");
  if (newterm(nullptr, stdout, stdin) == nullptr) return 1;
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  curs_set(0);
  start_color();
  int bar = 0, scheme = 0;
  paint(bar, scheme);
  refresh();
  for (;;) {
    const int k = getch();
    if (k == 'q') break;
    if (k == 'd') {
      paint_row(kBarTop + bar, false, scheme);
      bar = (bar + 1) % kBarLines;
      paint_row(kBarTop + bar, true, scheme);
    } else if (k == 'r') {
      scheme = (scheme + 1) % 6;
      paint(bar, scheme);
    }
    refresh();
  }
  endwin();
  return 0;
}

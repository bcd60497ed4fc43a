// A small program on the real terminal backend, for the end-to-end tests of
// the terminal: it paints a known screen and shows every key it reads on row
// 25 as "#<count> <first> <second>". Some letters also act:
//   q  quit (shutdown)          x  hand over to a second run of itself
//   c  cursor on at row 12, column 40        h  cursor off
//   d  selector bar one line down            b  beep
//   t  busy 300 ms, then discard type-ahead
//   p  busy 300 ms, then poll once: row 24 shows "POLL <first> <second>" or "POLL none"
//   P  "BUSY" on row 23 and present, busy 500 ms, then "DONE"
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/ncurses_terminal.h"

namespace {

using qx::Key;
using qx::VideoMemory;

constexpr int kListTop = 14, kListLines = 10, kListCol = 5, kListWidth = 30;

void busy(int ms) {
  const timespec t{ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, nullptr);
}

std::string repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

void put(VideoMemory& v, int row, int col, const std::string& text, int fg, int bg) {
  v.set_color(fg, bg);
  v.locate(row, col);
  v.print(text);
}

void paint_list(VideoMemory& v, int bar) {
  for (int i = 0; i < kListLines; ++i) {
    std::string line = " Line " + std::to_string(i + 1);
    line.resize(kListWidth, ' ');
    if (i == bar) {
      put(v, kListTop + i, kListCol, line, 0, 7);
    } else {
      put(v, kListTop + i, kListCol, line, 15, 1);
    }
  }
}

void paint(VideoMemory& v, bool second) {
  v.set_color(15, 1);
  v.clear();
  put(v, 1, 1, "\xC9" + repeat('\xCD', 78) + "\xBB", 11, 1);
  std::string title = second ? " QX3 terminal probe, second run" : " QX3 terminal probe";
  title.resize(78, ' ');
  put(v, 2, 1, "\xBA", 11, 1);
  put(v, 2, 2, title, 14, 1);
  put(v, 2, 80, "\xBA", 11, 1);
  put(v, 3, 1, "\xC7" + repeat('\xC4', 78) + "\xB6", 11, 1);
  put(v, 4, 1, "\xBA", 11, 1);
  put(v, 4, 80, "\xBA", 11, 1);
  put(v, 5, 1, "\xC8" + repeat('\xCD', 78) + "\xBC", 11, 1);
  // Every foreground on black, every background under white.
  for (int fg = 0; fg < 16; ++fg)
    put(v, 6, 1 + fg, std::string(1, static_cast<char>('A' + fg)), fg, 0);
  for (int bg = 0; bg < 8; ++bg)
    put(v, 6, 21 + bg, std::string(1, static_cast<char>('a' + bg)), 7, bg);
  put(v, 7, 2, "Wrong key pressed, try again.", 31, 1);
  put(v, 7, 50, "PID " + std::to_string(getpid()), 15, 1);
  put(v, 8, 2, "\xDA\xC4\xC2\xC4\xBF\xB3\xC3\xC5\xB4\xC0\xC1\xD9", 15, 1);
  for (int b = 0; b < 256; ++b) {
    const auto ch = static_cast<char>(b);
    put(v, 10 + b / 64, 1 + b % 64, std::string(1, ch), 7, 0);
  }
  paint_list(v, 0);
  v.set_color(7, 0);
  v.show_cursor(false);
}

void show_key(VideoMemory& v, int count, Key k, std::string& history) {
  std::string text =
      "#" + std::to_string(count) + " " + std::to_string(k.first) + " " + std::to_string(k.second);
  text.resize(40, ' ');
  put(v, 25, 1, text, 7, 0);
  history += " " + std::to_string(k.first) + "." + std::to_string(k.second);
  if (history.size() > 80) history.erase(0, history.size() - 80);
  std::string row = history;
  row.resize(80, ' ');
  put(v, 9, 1, row, 7, 0);
}

}  // namespace

int main(int argc, char** argv) {
  const bool second = argc > 1 && std::string(argv[1]) == "--second";
  VideoMemory video;
  auto terminal = qx::make_ncurses_terminal(video);
  paint(video, second);
  int bar = 0;
  std::string history;
  for (int count = 1;; ++count) {
    const Key k = terminal->read_key();
    if (k == qx::kLeaveKey) {  // as the programs quit to DOS
      terminal->shutdown();
      return 0;
    }
    show_key(video, count, k, history);
    switch (k.first) {
      case 'q':
        terminal->shutdown();
        return 0;
      case 'x':
        terminal->prepare_exec();
        execl(argv[0], argv[0], "--second", static_cast<char*>(nullptr));
        std::perror("execl");
        return 3;
      case 'c':
        video.locate(12, 40);
        video.show_cursor(true);
        break;
      case 'h':
        video.show_cursor(false);
        break;
      case 'd':
        bar = (bar + 1) % kListLines;
        paint_list(video, bar);
        break;
      case 'b':
        terminal->beep();
        break;
      case 't':
        busy(300);
        terminal->discard_typeahead();
        break;
      case 'p': {
        busy(300);
        Key polled;
        std::string text = terminal->poll_key(polled) ? "POLL " + std::to_string(polled.first) +
                                                            " " + std::to_string(polled.second)
                                                      : "POLL none";
        text.resize(20, ' ');
        put(video, 24, 1, text, 7, 0);
        break;
      }
      case 'P':
        put(video, 23, 1, "BUSY", 7, 0);
        terminal->present();
        busy(500);
        put(video, 23, 1, "DONE", 7, 0);
        break;
      default:
        break;
    }
  }
}

// The terminal updates of the screen writer, byte for byte, with xterm's
// strings written out (the writer is given them; it reads no terminfo).
#include "platform/screen_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminfo.h"

namespace qx {
namespace {

TerminalStrings xterm_strings() {
  TerminalStrings t;
  t.move = [](int r, int c) { return "\x1b[" + std::to_string(r + 1) + ";" + std::to_string(c + 1) + "H"; };
  t.scroll_region = [](int top, int bottom) {
    return "\x1b[" + std::to_string(top + 1) + ";" + std::to_string(bottom + 1) + "r";
  };
  t.scroll_forward = "\n";
  t.scroll_reverse = "\x1bM";
  t.clear = "<CLEAR>";
  t.plain = "<0>";
  t.bold = "<B>";
  t.blink = "<K>";
  t.reverse = "<R>";
  t.hide_cursor = "<HIDE>";
  t.show_cursor = "<SHOW>";
  t.bell = "<BEL>";
  t.colors = true;
  t.bright_foreground = true;
  for (int i = 0; i < 16; ++i) t.foreground[static_cast<size_t>(i)] = "<F" + std::to_string(i) + ">";
  for (int i = 0; i < 8; ++i) t.background[static_cast<size_t>(i)] = "<G" + std::to_string(i) + ">";
  return t;
}

std::array<std::string, 256> ascii_glyphs() {
  std::array<std::string, 256> g;
  for (int i = 0; i < 256; ++i) g[static_cast<size_t>(i)] = std::string(1, static_cast<char>(i < 32 ? ' ' : i));
  g[0xCD] = "\xE2\x95\x90";  // a double line, three bytes in UTF-8
  return g;
}

TEST(ScreenWriter, FirstFrameClearsAndDrawsEveryCellThenOnlyChangesAreSent) {
  VideoMemory v;
  v.show_cursor(false);
  ScreenWriter w(xterm_strings(), ascii_glyphs());
  const std::string first = w.frame(v, false);
  ASSERT_EQ(first.rfind("<HIDE><CLEAR><0><F7><G0>", 0), 0u) << first;
  // 2000 blanks in one pen; each row after the first begins with a move,
  // the cursor waiting to wrap after the last column.
  EXPECT_EQ(first.size(), std::string("<HIDE><CLEAR><0><F7><G0>").size() + 2000 + 8 * 6 + 16 * 7);
  EXPECT_NE(first.find("  \x1b[2;1H  "), std::string::npos);

  EXPECT_EQ(w.frame(v, false), "");  // nothing changed

  v.set_color(14, 1);
  v.locate(5, 10);
  v.print("AB");
  EXPECT_EQ(w.frame(v, true), "\x1b[5;10H<F14><G1>AB<BEL>");
  v.locate(5, 14);
  v.print("C");  // the blanks between are in another pen: a move
  EXPECT_EQ(w.frame(v, false), "\x1b[5;14HC");
  v.locate(5, 10);
  v.print("ABXYC");
  EXPECT_EQ(w.frame(v, false), "\x1b[5;12HXY");
  v.locate(5, 10);
  v.print("aBXyC");  // the two cells between in the same pen are written again
  EXPECT_EQ(w.frame(v, false), "\x1b[5;10HaBXy");
}

TEST(ScreenWriter, AttributesAreSwitchedOffThroughPlainAndTheCursorShownLast) {
  VideoMemory v;
  ScreenWriter w(xterm_strings(), ascii_glyphs());
  v.show_cursor(false);
  w.frame(v, false);
  v.locate(1, 1);
  v.set_color(12, 4);
  v.print("\xCD");
  v.locate(1, 2);
  v.set_color(2, 0);
  v.print("z");
  v.locate(3, 7);
  v.show_cursor(true);
  EXPECT_EQ(w.frame(v, false), "\x1b[1;1H<F12><G4>\xE2\x95\x90<F2><G0>z\x1b[3;7H<SHOW>");

  TerminalStrings mono = xterm_strings();
  mono.colors = false;
  ScreenWriter m(mono, ascii_glyphs());
  VideoMemory bw;
  bw.show_cursor(false);
  m.frame(bw, false);
  bw.set_color(15, 1);
  bw.locate(2, 2);
  bw.print("H");
  bw.set_color(7, 0);
  bw.print("i");
  // Bright is bold and a background is reverse; off again through plain.
  EXPECT_EQ(m.frame(bw, false), "\x1b[2;2H<B><R>H<0>i");
}

TEST(ScreenWriter, AWindowScrolledByALineIsMovedByTheTerminal) {
  VideoMemory v;
  v.show_cursor(false);
  ScreenWriter w(xterm_strings(), ascii_glyphs());
  for (int r = 5; r <= 15; ++r) {
    v.locate(r, 1);
    v.print("line " + std::to_string(r));
  }
  w.frame(v, false);
  // Rows 5-15 up by one inside rows 5-15; row 15 gets a new line.
  v.scroll_up(5, 1, 15, 80, 0x07);
  v.locate(15, 1);
  v.print("new");
  const std::string up = w.frame(v, false);
  EXPECT_EQ(up.rfind("\x1b[5;15r\x1b[15;1H\n\x1b[1;25r\x1b[15;1Hnew", 0), 0u) << up;
  EXPECT_EQ(up.size(), std::string("\x1b[5;15r\x1b[15;1H\n\x1b[1;25r\x1b[15;1H").size() + 80);

  v.scroll_down(5, 1, 15, 80, 0x07);
  v.locate(5, 1);
  v.print("top");
  const std::string down = w.frame(v, false);
  EXPECT_EQ(down.rfind("\x1b[5;15r\x1b[5;1H\x1bM\x1b[1;25r\x1b[5;1Htop", 0), 0u) << down;

  // Without a scroll region every changed row is drawn.
  TerminalStrings plain = xterm_strings();
  plain.scroll_region = nullptr;
  ScreenWriter p(plain, ascii_glyphs());
  p.frame(v, false);
  v.scroll_up(5, 1, 15, 80, 0x07);
  const std::string drawn = p.frame(v, false);
  EXPECT_EQ(drawn.find("r\x1b"), std::string::npos);
  // The rows that moved are drawn where they changed, each after a move.
  for (int r = 5; r <= 14; ++r)
    EXPECT_NE(drawn.find("\x1b[" + std::to_string(r) + ";"), std::string::npos) << r;
}

TEST(ScreenWriter, TheRegionTakesInTheSelectorsLineWhenThatIsCheaper) {
  // A list in rows 5-15 whose bar (black on white, over the first word)
  // stays on row 15: Down there moves the list up and the barred line's text
  // to row 14.
  auto list = [](VideoMemory& v, int first_line) {
    for (int r = 5; r <= 15; ++r) {
      const int n = first_line + r - 5;
      v.locate(r, 1);
      v.set_color(r == 15 ? 0 : 7, r == 15 ? 7 : 0);
      v.print("item" + std::to_string(n));
      v.set_color(7, 0);
      v.print(" " + std::string(20, static_cast<char>('a' + n % 26)));
    }
  };
  VideoMemory v;
  v.show_cursor(false);
  ScreenWriter w(xterm_strings(), ascii_glyphs());
  list(v, 100);
  w.frame(v, false);
  list(v, 101);
  const std::string out = w.frame(v, false);
  // Rows 5-15 move, not 5-14: row 14 needs only its first word unbarred, row 15 is
  // drawn whole; a region of rows 5-14 would redraw row 14 and mend most of
  // row 15.
  EXPECT_EQ(out.rfind("\x1b[5;15r\x1b[15;1H\n\x1b[1;25r", 0), 0u) << out;
  EXPECT_NE(out.find("\x1b[14;1Hitem110\x1b[15;1H<F0><G7>item111<F7><G0> " +
                     std::string(20, 'h')),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("\x1b[13;"), std::string::npos) << out;  // moved, not drawn
}

// The strings as the terminal descriptions give them: the delay markers of
// the old terminals ("$<5>" after vt100's cursor move) are carried out, never
// sent as text, and the rest is what the description says.
TEST(ScreenWriter, TerminalDescriptionsGiveStringsWithTheirPaddingCarriedOut) {
  struct Case {
    const char* type;
    bool writer;       // whether the screen writer can work with it
    bool colors;
    const char* move;  // to row 3, column 5 (0-based 2, 4)
    const char* plain;
  };
  const Case cases[] = {
      {"xterm-256color", true, true, "\x1b[3;5H", "\x1b(B\x1b[m"},
      {"xterm", true, true, "\x1b[3;5H", "\x1b(B\x1b[m"},
      {"vt100", true, false, "\x1b[3;5H", "\x1b[m\x0f"},
      {"vt102", true, false, "\x1b[3;5H", "\x1b[m\x0f"},
      {"vt220", true, false, "\x1b[3;5H", "\x1b[m\x1b(B"},
      {"linux", true, true, "\x1b[3;5H", "\x1b[m\x0f"},
      {"screen", true, true, "\x1b[3;5H", "\x1b[m\x0f"},
      {"tmux-256color", true, true, "\x1b[3;5H", "\x1b[m\x0f"},
      {"rxvt-unicode", true, true, "\x1b[3;5H", "\x1b[m\x1b(B"},
      {"ansi", false, true, "", ""},  // its last column scrolls the screen: ncurses draws
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(use_terminal_description(c.type)) << c.type;
    EXPECT_EQ(terminfo_string("clear").find("$<"), std::string::npos) << c.type;
    const auto t =
        terminfo_writer_strings(WriterLooks{.colors = c.colors, .bright_foreground = c.colors});
    ASSERT_EQ(t.has_value(), c.writer) << c.type;
    if (!t) continue;
    EXPECT_EQ(t->move(2, 4), c.move) << c.type;
    EXPECT_EQ(t->plain, c.plain) << c.type;
    // A whole screen in every look, a scroll and the bell: nothing of a
    // delay marker anywhere.
    VideoMemory v;
    for (int r = 1; r <= kRows; ++r) {
      v.locate(r, 1);
      v.set_color(r % 16 + (r % 3 == 0 ? 16 : 0), r % 8);
      v.print(std::string(kCols, static_cast<char>('A' + r)));
    }
    ScreenWriter w(*t, ascii_glyphs());
    std::string out = w.frame(v, true);
    v.scroll_up(5, 1, 15, 80, 0x07);
    out += w.frame(v, false);
    EXPECT_EQ(out.find("$<"), std::string::npos) << c.type << ": " << out.substr(0, 200);
  }
}

}  // namespace
}  // namespace qx

// The real terminal backend, driven through a pseudo-terminal by the probe
// program: what arrives on the terminal, how keys decode, sizes, and what is
// left behind when the program ends or hands over.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "tests/e2e/program_dir.h"
#include "tests/e2e/vterm_session.h"
#include "tests/support/run_command.h"

namespace qx::test {
namespace {

std::string repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }

class TerminalE2e : public ::testing::Test {
 protected:
  void start(VtermOptions o = {}) {
    o.path = QX_TERM_PROBE;
    session_ = std::make_unique<VtermSession>(std::move(o));
  }
  // Starts the probe and waits for its first screen.
  void start_and_wait(VtermOptions o = {}) {
    start(std::move(o));
    ASSERT_TRUE(s().wait_for_text(2, "QX3 terminal probe")) << s().row_text(2);
    ASSERT_TRUE(s().wait_until_settled(50));
  }
  VtermSession& s() { return *session_; }

  // Sends input and returns the key the probe showed for it, as "<first> <second>".
  std::string key_shown(const std::string& script, bool raw = false) {
    raw ? s().send_bytes(script) : s().type(script);
    const std::string mark = "#" + std::to_string(++keys_) + " ";
    if (!s().wait_for_text(25, mark)) return "timeout: " + s().row_text(25);
    s().wait_until_settled(30);
    const std::string row = s().row_text(25);
    if (row.rfind(mark, 0) != 0) return "not first: " + row;
    return row.substr(mark.size(), row.find("  ") - mark.size());
  }
  static std::string key(int first, int second) {
    return std::to_string(first) + " " + std::to_string(second);
  }

  // The whole screen and the child's state, for failure messages.
  std::string dump() {
    std::string out = "exited " + std::to_string(s().exited()) + " code " +
                      std::to_string(s().exit_code()) + " sig " +
                      std::to_string(s().exit_signal()) + "\n";
    for (int r = 1; r <= s().rows(); ++r) out += s().row_text(r) + "|\n";
    return out;
  }

  std::unique_ptr<VtermSession> session_;
  int keys_ = 0;
};

TEST_F(TerminalE2e, FramesColorsAndEveryCharacterArriveAtTheirCells) {
  start_and_wait();
  EXPECT_EQ(s().row_text(1), "\xC9" + repeat('\xCD', 78) + "\xBB");
  EXPECT_EQ(s().row_text(3), "\xC7" + repeat('\xC4', 78) + "\xB6");
  EXPECT_EQ(s().row_text(5).substr(0, 2), "\xC8\xCD");
  EXPECT_EQ(s().row_text(8).substr(1, 12), "\xDA\xC4\xC2\xC4\xBF\xB3\xC3\xC5\xB4\xC0\xC1\xD9");
  const ScreenCell corner = s().cell(1, 1);
  EXPECT_EQ(corner.fg, 11);
  EXPECT_EQ(corner.bg, 1);
  EXPECT_FALSE(corner.blink);
  EXPECT_EQ(s().cell(2, 3).fg, 14);
  for (int fg = 0; fg < 16; ++fg) {
    EXPECT_EQ(s().cell(6, 1 + fg).fg, fg) << "foreground " << fg;
    EXPECT_EQ(s().cell(6, 1 + fg).bg, 0);
  }
  for (int bg = 0; bg < 8; ++bg) {
    EXPECT_EQ(s().cell(6, 21 + bg).bg, bg) << "background " << bg;
    EXPECT_EQ(s().cell(6, 21 + bg).fg, 7);
  }
  const ScreenCell message = s().cell(7, 2);
  EXPECT_EQ(message.ch, 'W');
  EXPECT_TRUE(message.blink);
  EXPECT_EQ(message.fg, 15);
  EXPECT_FALSE(s().cell(8, 2).blink);
  for (int b = 0; b < 256; ++b) {
    const uint8_t expected = b == 0 ? ' ' : static_cast<uint8_t>(b);  // byte 0 shows blank
    EXPECT_EQ(s().cell(10 + b / 64, 1 + b % 64).ch, expected) << "byte " << b;
  }
  EXPECT_FALSE(s().cursor_visible());
  EXPECT_TRUE(s().alt_screen());
}

TEST_F(TerminalE2e, TerminalSequencesDecodeToPcKeys) {
  start_and_wait();
  struct Case {
    const char* input;
    bool raw;
    int first, second;
  };
  const Case cases[] = {
      {"{Up}", false, 0, 72},
      {"{Down}", false, 0, 80},
      {"{Left}", false, 0, 75},
      {"{Right}", false, 0, 77},
      {"{PgUp}", false, 0, 73},
      {"{PgDn}", false, 0, 81},
      {"{Home}", false, 0, 71},
      {"{End}", false, 0, 79},
      {"{Ins}", false, 0, 82},
      {"{Del}", false, 0, 83},
      {"{F1}", false, 0, 59},
      {"{F10}", false, 0, 68},
      {"{CtrlPgUp}", false, 0, 132},
      {"{CtrlPgDn}", false, 0, 118},
      {"{Enter}", false, 13, 0},
      {"{Bksp}", false, 8, 0},
      {"{Tab}", false, 9, 0},
      {"a", false, 97, 0},
      {"\x83", false, 0x83, 0},  // a typed accented letter comes back in code page 437
      // Alt-PgUp/PgDn, also ESC-prefixed, and F11/F12 stand for the Ctrl forms.
      {"\033[5;3~", true, 0, 132},
      {"\033[6;3~", true, 0, 118},
      {"\033\033[5~", true, 0, 132},
      {"\033\033[6~", true, 0, 118},
      {"\033[23~", true, 0, 132},
      {"\033[24~", true, 0, 118},
      // The keypad in application mode gives its characters, as the PC's
      // keypad does with NumLock on.
      {"\033Ow", true, '7', 0},
      {"\033Ou", true, '5', 0},
      {"\033Op", true, '0', 0},
      {"\033On", true, '.', 0},
      {"\033OM", true, 13, 0},
      {"\n", true, 13, 0},
      {"\x08", true, 8, 0},
      {"\x03", true, 3, 0},  // Ctrl-C is a key, not the end of the program
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key_shown(c.input, c.raw), key(c.first, c.second)) << "input " << c.input;
  }
  // A sequence of no key we know (Shift-Up) gives no key at all.
  EXPECT_EQ(key_shown("\033[1;2Az", true), key('z', 0));
  // A character outside the PC set, the arrow glyph of 27 (which must not
  // pass for Esc) and bytes that are no character each give one key above
  // 127, and the key after them arrives.
  const std::string foreign = key(255, 0);
  EXPECT_EQ(key_shown("\xE4\xB8\x80", true), foreign);
  EXPECT_EQ(key_shown("\xE2\x86\x90", true), foreign);
  // Together in one piece, as a terminal sends a burst: A, B, a surrogate
  // (no character), C, a lone lead byte, Enter.
  s().send_bytes("AB\xED\xA0\x80" "C\xC3\r");
  keys_ += 6;
  ASSERT_TRUE(s().wait_for_text(25, "#" + std::to_string(keys_) + " 13 0 ")) << s().row_text(25);
  std::string history = s().row_text(9);
  history.erase(history.find_last_not_of(' ') + 1);
  EXPECT_TRUE(history.ends_with(" 65.0 66.0 255.0 67.0 255.0 13.0")) << history;
  EXPECT_FALSE(s().exited());
}

TEST_F(TerminalE2e, EscOnItsOwnAnswersAtOnce) {
  start_and_wait();
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(key_shown("{Esc}"), key(27, 0));
  const auto took = std::chrono::steady_clock::now() - t0;
  EXPECT_LT(took, std::chrono::milliseconds(300));
}

TEST_F(TerminalE2e, ALargerTerminalShowsTheScreenTopLeft) {
  VtermOptions o;
  o.rows = 40;
  o.cols = 100;
  start_and_wait(o);
  EXPECT_EQ(s().row_text(1), "\xC9" + repeat('\xCD', 78) + "\xBB" + repeat(' ', 20));
  EXPECT_EQ(s().row_text(6).substr(0, 3), "ABC");
  for (int r = 26; r <= 40; ++r) EXPECT_EQ(s().row_text(r), repeat(' ', 100)) << "row " << r;
  EXPECT_EQ(key_shown("{Up}"), key(0, 72));
}

TEST_F(TerminalE2e, ASmallTerminalShowsANoticeUntilResized) {
  VtermOptions o;
  o.rows = 20;
  o.cols = 70;
  start(o);
  ASSERT_TRUE(s().wait_until([&] { return s().find_row("or press Esc to quit.") != 0; }));
  const int row = s().find_row("QX3 needs a terminal of at least 80 x 25;");
  ASSERT_NE(row, 0) << dump();
  EXPECT_NE(s().row_text(row + 1).find("this one is 70 x 20."), std::string::npos) << dump();
  EXPECT_EQ(s().row_text(row + 2),
            "    To go on, enlarge the window to 80 x 25, or press Esc to quit.    ")
      << dump();
  EXPECT_EQ(s().find_row("QX3 terminal probe"), 0);
  s().type("aq{Up}");  // the user cannot see what they would do: ignored
  s().wait_until_settled(100);
  s().resize(25, 80);
  ASSERT_TRUE(s().wait_for_text(2, "QX3 terminal probe"));
  EXPECT_EQ(s().row_text(1), "\xC9" + repeat('\xCD', 78) + "\xBB");
  EXPECT_EQ(s().find_row("needs a terminal"), 0);
  EXPECT_EQ(key_shown("b"), key('b', 0));
  // Too small again and back: the screen is drawn afresh.
  s().resize(24, 80);
  ASSERT_TRUE(s().wait_until([&] { return s().find_row("this one is 80 x 24.") != 0; }));
  s().resize(30, 90);
  EXPECT_TRUE(s().wait_for_text(25, "#1 98 0 ")) << dump();
  EXPECT_EQ(s().row_text(1).substr(0, 2), "\xC9\xCD");
}

// The notice wraps in a narrow window, and Esc or Ctrl-C there end the
// program with the terminal given back, as Quit to DOS does.
TEST_F(TerminalE2e, InASmallWindowEscOrCtrlCEndsTheProgram) {
  for (const char* leave : {"\x1b", "\x03"}) {
    VtermOptions o;
    o.rows = 12;
    o.cols = 30;
    o.alt_screen = false;  // what the program leaves stays visible
    start(o);
    ASSERT_TRUE(s().wait_until([&] { return s().find_row("   quit.   ") != 0; })) << dump();
    const int row = s().find_row("QX3 needs a terminal of at");
    ASSERT_NE(row, 0) << dump();
    EXPECT_EQ(s().row_text(row + 1), "        least 80 x 25;        ");
    EXPECT_EQ(s().row_text(row + 3), " To go on, enlarge the window ");
    EXPECT_EQ(s().row_text(row + 4), " to 80 x 25, or press Esc to  ");
    EXPECT_EQ(s().row_text(row + 5), "            quit.             ");
    s().type("q{Enter}");
    s().wait_until_settled(100);
    EXPECT_FALSE(s().exited());
    s().send_bytes(leave);
    ASSERT_TRUE(s().wait_exit()) << dump();
    s().pump_for(50);
    EXPECT_EQ(s().exit_code(), 0);
    EXPECT_TRUE(s().tty_modes().cooked());
    EXPECT_TRUE(s().cursor_visible());
    EXPECT_EQ(s().find_row("needs a terminal"), 0) << dump();
  }
}

TEST_F(TerminalE2e, QuitLeavesAClearedScreenAndTheShellModes) {
  VtermOptions o;
  o.alt_screen = false;  // what the program leaves stays visible
  start_and_wait(o);
  EXPECT_FALSE(s().tty_modes().cooked());
  s().type("q");
  ASSERT_TRUE(s().wait_exit());
  s().pump_for(50);
  EXPECT_EQ(s().exit_code(), 0);
  for (int r = 1; r <= 25; ++r) {
    EXPECT_EQ(s().row_text(r), repeat(' ', 80)) << "row " << r;
    EXPECT_EQ(s().cell(r, 1).bg, 0);
  }
  EXPECT_TRUE(s().cursor_visible());
  EXPECT_TRUE(s().tty_modes().cooked());
}

TEST_F(TerminalE2e, AHandOverKeepsTheScreenAndTheLastProgramRestoresTheShellModes) {
  start_and_wait();
  s().type("x");
  ASSERT_TRUE(s().wait_for_text(2, "second run"));
  EXPECT_EQ(s().alt_screen_exits(), 0);  // the shell's screen never came back in between
  EXPECT_TRUE(s().alt_screen());
  EXPECT_FALSE(s().tty_modes().cooked());
  keys_ = 0;
  EXPECT_EQ(key_shown("{CtrlPgDn}"), key(0, 118));
  s().type("q");
  ASSERT_TRUE(s().wait_exit());
  s().pump_for(50);
  EXPECT_EQ(s().exit_code(), 0);
  EXPECT_EQ(s().alt_screen_exits(), 1);
  EXPECT_TRUE(s().cursor_visible());
  EXPECT_TRUE(s().tty_modes().cooked());
}

TEST_F(TerminalE2e, AFatalSignalRestoresTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP}) {
    start_and_wait();
    kill(s().pid(), sig);
    ASSERT_TRUE(s().wait_exit(2000)) << "signal " << sig;
    s().pump_for(50);
    EXPECT_EQ(s().exit_code(), 128 + sig);
    EXPECT_TRUE(s().tty_modes().cooked()) << "signal " << sig;
    if (sig == SIGTERM) {
      EXPECT_FALSE(s().alt_screen());
      EXPECT_TRUE(s().cursor_visible());
    }
  }
}

// The probe's process id, from its screen.
int probe_pid(const VtermSession& s) {
  const std::string row = s.row_text(7);
  const size_t at = row.find("PID ");
  return at == std::string::npos ? -1 : std::stoi(row.substr(at + 4));
}

// The whole screen, characters and colors, for comparing one with another.
std::string screen_of(const VtermSession& s) {
  std::string out;
  for (int r = 1; r <= s.rows(); ++r) {
    out += s.row_text(r) + "|";
    for (int c = 1; c <= s.cols(); ++c) {
      const ScreenCell cell = s.cell(r, c);
      out += static_cast<char>('a' + cell.fg + 1);
      out += static_cast<char>('a' + cell.bg + 1);
    }
    out += "\n";
  }
  return out;
}

// A stop from outside (kill -TSTP from another shell) and fg in the shell
// that started the program: the shell gets its screen and modes while the
// program is stopped, and the program draws its whole screen again after.
TEST(TerminalJobControl, AStopFromOutsideAndFgRedrawTheWholeScreen) {
  VtermOptions o;
  o.path = "/bin/bash";
  o.args = {"--norc", "--noprofile", "-i"};
  o.env = {{"PS1", "$ "}, {"HISTFILE", "/dev/null"}};
  VtermSession s(o);
  ASSERT_TRUE(s.wait_for_text(1, "$ ")) << s.row_text(1);
  s.type(std::string(QX_TERM_PROBE) + "{Enter}");
  ASSERT_TRUE(s.wait_for_text(2, "QX3 terminal probe"));
  ASSERT_TRUE(s.wait_until_settled(50));
  s.type("d");  // a screen that is not the first one
  ASSERT_TRUE(s.wait_for_text(25, "#1 100 0 "));
  ASSERT_TRUE(s.wait_until_settled(50));
  const std::string before = screen_of(s);
  const int pid = probe_pid(s);
  ASSERT_GT(pid, 0) << s.row_text(7);

  kill(pid, SIGTSTP);
  ASSERT_TRUE(s.wait_until([&] { return s.find_row("Stopped") != 0; })) << screen_of(s);
  EXPECT_FALSE(s.alt_screen());
  EXPECT_TRUE(s.cursor_visible());
  s.type("fg{Enter}");
  ASSERT_TRUE(s.wait_until([&] { return s.alt_screen() && screen_of(s) == before; }))
      << screen_of(s) << "\nexpected\n" << before;
  s.type("d");
  EXPECT_TRUE(s.wait_for_text(25, "#2 100 0 "));
  EXPECT_EQ(s.cell(16, 5).bg, 7) << "the bar moved on";
  s.type("q");
  ASSERT_TRUE(s.wait_until([&] { return !s.alt_screen(); }));
  s.type("exit{Enter}");
  EXPECT_TRUE(s.wait_exit());
}

// A stop that cannot be caught (SIGSTOP): the continue alone draws the whole
// screen again, whatever the shell wrote over it meanwhile.
TEST_F(TerminalE2e, AContinueRedrawsTheWholeScreen) {
  start_and_wait();
  const std::string before = screen_of(s());
  kill(s().pid(), SIGSTOP);
  s().pump_for(50);
  const uint64_t sent = s().bytes_received();
  kill(s().pid(), SIGCONT);
  ASSERT_TRUE(s().wait_until([&] { return s().bytes_received() > sent + 2000; }));
  ASSERT_TRUE(s().wait_until_settled(50));
  EXPECT_EQ(screen_of(s()), before);
  EXPECT_EQ(key_shown("z"), key('z', 0));
  // Started without a shell of its own (an orphaned process group), a stop
  // from outside is not carried out by the system: the program gives the
  // terminal back, goes on at once and draws its screen again.
  const std::string after_key = screen_of(s());
  kill(s().pid(), SIGTSTP);
  ASSERT_TRUE(s().wait_until([&] { return s().alt_screen_exits() == 1; }));
  ASSERT_TRUE(s().wait_until([&] { return s().alt_screen() && screen_of(s()) == after_key; }))
      << screen_of(s());
  EXPECT_EQ(key_shown("y"), key('y', 0));
}

TEST_F(TerminalE2e, WaitingForAKeyUsesNoProcessorTime) {
  start_and_wait();
  s().wait_until_settled(100);
  const long before = s().cpu_ticks();
  ASSERT_GE(before, 0);
  s().pump_for(300);
  EXPECT_LE(s().cpu_ticks() - before, 1);
}

TEST_F(TerminalE2e, MovingTheSelectorBarSendsOnlyTheChangedCells) {
  start_and_wait();
  EXPECT_EQ(s().cell(14, 5).bg, 7);
  const uint64_t before = s().bytes_received();
  EXPECT_EQ(key_shown("d"), key('d', 0));
  const uint64_t sent = s().bytes_received() - before;
  EXPECT_EQ(s().cell(14, 5).bg, 1);
  EXPECT_EQ(s().cell(15, 5).bg, 7);
  EXPECT_EQ(s().cell(15, 5).fg, 0);
  // Two list lines and the key line; the whole screen is over 2000 bytes.
  EXPECT_LT(sent, 300u);
  // Nothing changed, nothing sent.
  const uint64_t idle = s().bytes_received();
  s().pump_for(100);
  EXPECT_EQ(s().bytes_received(), idle);
}

TEST_F(TerminalE2e, TheCursorShowsWhereTheProgramPutsIt) {
  start_and_wait();
  key_shown("c");
  EXPECT_TRUE(s().cursor_visible());
  EXPECT_EQ(s().cursor_row(), 12);
  EXPECT_EQ(s().cursor_col(), 40);
  key_shown("h");
  EXPECT_FALSE(s().cursor_visible());
}

TEST_F(TerminalE2e, TypeAheadIsDiscardedOrPolled) {
  start_and_wait();
  EXPECT_EQ(key_shown("tab"), key('t', 0));
  s().wait_until_settled(400);
  EXPECT_EQ(key_shown("z"), key('z', 0));  // "a" and "b" were dropped
  s().type("pk");
  ASSERT_TRUE(s().wait_for_text(24, "POLL 107 0"));
  s().type("p");
  ASSERT_TRUE(s().wait_for_text(24, "POLL none"));
}

TEST_F(TerminalE2e, PresentShowsTheScreenWithoutAWaitAndBeepsRing) {
  start_and_wait();
  s().type("P");
  ASSERT_TRUE(s().wait_for_text(23, "BUSY", 400));
  ASSERT_TRUE(s().wait_for_text(23, "DONE"));
  EXPECT_EQ(s().bells(), 0);
  s().type("b");
  EXPECT_TRUE(s().wait_until([&] { return s().bells() == 1; }));
}

TEST_F(TerminalE2e, WithoutUtf8TheFramesUseTheLineDrawingSet) {
  VtermOptions o;
  o.env = {{"LC_ALL", "C"}, {"LANG", "C"}};
  start_and_wait(o);
  // Double lines become single ones; the rest of the set becomes ASCII.
  EXPECT_EQ(s().row_text(1), "\xDA" + repeat('\xC4', 78) + "\xBF");
  EXPECT_EQ(s().row_text(3), "\xC3" + repeat('\xC4', 78) + "\xB4");
  EXPECT_EQ(s().row_text(8).substr(1, 12), "\xDA\xC4\xC2\xC4\xBF\xB3\xC3\xC5\xB4\xC0\xC1\xD9");
  EXPECT_EQ(s().cell(12, 3).ch, 'e');  // 0x82
  EXPECT_EQ(s().cell(11, 2).ch, 'A');  // 0x41
  EXPECT_EQ(key_shown("{CtrlPgUp}"), key(0, 132));
}

// A terminal the screens cannot work on is refused before anything is sent
// to it: the reason on standard error, exit status 1, not one escape code.
TEST(TerminalRefusal, NoTerminalOrOneThatCannotPlaceTheCursor) {
  ProgramDir dir;
  const std::string no_terminal =
      "QX3 needs a terminal; its input or output is a file or a pipe.";
  const CommandResult both = run_command("{ cd " + shell_quoted(dir.path()) +
                                         " && ./QXMAIN3 </dev/null >OUT; echo \"status $?\"; }");
  EXPECT_EQ(both.out, no_terminal + "\nstatus 1\n");
  EXPECT_EQ(read_host_file_or_empty(dir.file("OUT")), "");

  struct Case {
    std::string command;  // run by sh in a terminal
    std::string term;
    std::string message;
  };
  const Case cases[] = {
      {"./QXMAIN3 >OUT", "xterm-256color", no_terminal},
      {"./QXMAIN3 </dev/null", "xterm-256color", no_terminal},
      {"./QXMAIN3", "dumb",
       "QX3 cannot work with the terminal type \"dumb\": it cannot place the cursor."},
      {"./QXMAIN3", "qx3-no-such-type",
       "QX3 cannot work with the terminal type \"qx3-no-such-type\"."},
  };
  for (const Case& c : cases) {
    VtermOptions o = dir.options("QXMAIN3");
    o.path = "/bin/sh";
    o.args = {"-c", c.command};
    o.env.emplace_back("TERM", c.term);
    o.alt_screen = false;
    VtermSession s(o);
    ASSERT_TRUE(s.wait_exit()) << c.command;
    s.pump_for(50);
    EXPECT_EQ(s.exit_code(), 1) << c.command << " " << c.term;
    EXPECT_EQ(s.row_text(1).substr(0, c.message.size()), c.message) << c.command << " " << c.term;
    EXPECT_EQ(s.bytes_received(), c.message.size() + 2) << "the message and its line end only";
    EXPECT_TRUE(s.tty_modes().cooked()) << c.command << " " << c.term;
    EXPECT_EQ(read_host_file_or_empty(dir.file("OUT")), "") << c.command;
  }
}

}  // namespace
}  // namespace qx::test

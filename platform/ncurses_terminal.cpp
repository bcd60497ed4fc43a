#include "platform/ncurses_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/key_decoder.h"
#include "platform/screen_writer.h"
#include "platform/terminfo.h"

// Last: its stdscr convenience macros (clear(), erase(), ...) would rewrite
// member calls of the headers above.
#define NCURSES_NOMACROS
#include <curses.h>

namespace qx {

namespace {

// Long enough for an escape sequence to arrive in one piece, short enough
// that Esc on its own answers at once.
constexpr std::chrono::milliseconds kEscDelay{25};

using Clock = std::chrono::steady_clock;

// The VT100 line-drawing letter for a frame or shade character; double lines
// become single ones. 0 when there is none.
char line_drawing_letter(uint8_t b) {
  switch (b) {
    case 0xC4: case 0xCD: return 'q';
    case 0xB3: case 0xBA: return 'x';
    case 0xDA: case 0xC9: case 0xD5: case 0xD6: return 'l';
    case 0xBF: case 0xBB: case 0xB7: case 0xB8: return 'k';
    case 0xC0: case 0xC8: case 0xD3: case 0xD4: return 'm';
    case 0xD9: case 0xBC: case 0xBD: case 0xBE: return 'j';
    case 0xC3: case 0xC6: case 0xC7: case 0xCC: return 't';
    case 0xB4: case 0xB5: case 0xB6: case 0xB9: return 'u';
    case 0xC2: case 0xD1: case 0xD2: case 0xCB: return 'w';
    case 0xC1: case 0xCF: case 0xD0: case 0xCA: return 'v';
    case 0xC5: case 0xD7: case 0xD8: case 0xCE: return 'n';
    case 0xB0: case 0xB1: case 0xB2: return 'a';
    case 0xDB: return '0';
    case 0x04: return '`';
    case 0xF8: return 'f';
    case 0xF1: return 'g';
    case 0xF3: return 'y';
    case 0xF2: return 'z';
    case 0xE3: return '{';
    case 0x9C: return '}';
    case 0xF9: case 0xFA: return '~';
    default: return 0;
  }
}

// The shell's terminal modes, for the signal handlers.
struct termios g_shell_modes;
bool g_have_shell_modes = false;
// What leaving curses sends (plain attributes, keypad off, the shell's
// screen, a visible cursor), looked up beforehand: a signal may come in the
// middle of any library call, so the handler can only write these bytes.
char g_leave_bytes[256];
size_t g_leave_length = 0;

void remember_leave_bytes() {
  g_leave_length = 0;
  for (const char* cap : {"sgr0", "rmkx", "rmcup", "cnorm"}) {
    const std::string str = terminfo_string(cap);
    if (g_leave_length + str.size() > sizeof g_leave_bytes) break;
    std::memcpy(g_leave_bytes + g_leave_length, str.data(), str.size());
    g_leave_length += str.size();
  }
}

void on_fatal_signal(int sig) {
  // Only async-signal-safe calls here: the program may be inside malloc or
  // ncurses when the signal comes.
  if (sig != SIGHUP) {
    // The terminal may be gone after a hang-up: nothing is written then.
    alarm(1);  // a terminal that stopped reading must not hold the exit
    for (size_t done = 0; done < g_leave_length;) {
      const ssize_t n = write(STDOUT_FILENO, g_leave_bytes + done, g_leave_length - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }
  if (g_have_shell_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes);
  _exit(128 + sig);
}

constexpr int kFatalSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};

// Keeps the fatal signals out while ncurses is half way through an update.
class FatalSignalsHeld {
 public:
  FatalSignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kFatalSignals) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  ~FatalSignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }
  FatalSignalsHeld(const FatalSignalsHeld&) = delete;
  FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

 private:
  sigset_t old_;
};

// Signals that their handlers only note, for the program to act on between
// its other work: a change of size, a stop from outside (Ctrl-Z is an
// ordinary key in raw mode), the continue after any stop. They stay blocked
// and are let in only inside the wait for input (ppoll), where they end the
// wait: one that came just before the wait began would otherwise wait for
// the next key.
volatile sig_atomic_t g_resized = 0, g_stop_requested = 0, g_continued = 0;
void note_resize(int) { g_resized = 1; }
void note_stop(int) { g_stop_requested = 1; }
void note_continue(int) { g_continued = 1; }
constexpr int kNotedSignals[] = {SIGWINCH, SIGTSTP, SIGCONT};

sigset_t noted_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kNotedSignals) sigaddset(&set, s);
  return set;
}

void hold_noted_signals(bool hold) {
  const sigset_t set = noted_signals();
  sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
}

// While the program works (a printout polls for Esc), a noted signal that
// is waiting is let in here.
void let_noted_signals_in() {
  sigset_t pending;
  if (sigpending(&pending) != 0) return;
  for (int s : kNotedSignals) {
    if (sigismember(&pending, s) == 1) {
      hold_noted_signals(false);
      hold_noted_signals(true);
      return;
    }
  }
}

// An unusable terminal is refused before anything is written to it.
[[noreturn]] void refuse(const std::string& why) {
  if (g_have_shell_modes) tcsetattr(STDIN_FILENO, TCSANOW, &g_shell_modes);
  std::fprintf(stderr, "%s\n", why.c_str());
  std::exit(1);
}

[[noreturn]] void refuse_type(const char* reason) {
  const char* type = std::getenv("TERM");
  refuse("QX3 cannot work with the terminal type \"" + std::string(type ? type : "") + "\"" +
         reason + ".");
}

// The notice of a window too small for the screen, each line wrapped at
// blanks to the window's width.
std::vector<std::string> small_window_notice(int lines, int cols) {
  const std::string size = std::to_string(kCols) + " x " + std::to_string(kRows);
  const std::string text[] = {
      "QX3 needs a terminal of at least " + size + ";",
      "this one is " + std::to_string(cols) + " x " + std::to_string(lines) + ".",
      "To go on, enlarge the window to " + size + ", or press Esc to quit.",
  };
  std::vector<std::string> out;
  const size_t width = cols > 0 ? static_cast<size_t>(cols) : 1;
  for (const std::string& line : text) {
    std::string_view rest = line;
    while (rest.size() > width) {
      size_t cut = rest.rfind(' ', width);
      if (cut == std::string_view::npos || cut == 0) cut = width;
      out.emplace_back(rest.substr(0, cut));
      rest.remove_prefix(cut);
      while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    out.emplace_back(rest);
  }
  return out;
}

// One update in one write; a terminal that has gone away is noticed by the
// next read.
void write_to_terminal(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&p, 1, 1000);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return;
    }
  }
}

// Gives the terminal back to the shell. Some terminals restore the cursor's
// visibility along with the shell's screen, and after a hand-over that is
// the hidden cursor of the program before: it is switched on once more.
void end_curses() {
  endwin();
  write_to_terminal(terminfo_string("cnorm"));
}

class NcursesTerminal final : public Terminal {
 public:
  explicit NcursesTerminal(VideoMemory& video);
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  Key read_key() override;
  bool poll_key(Key& key) override;
  void discard_typeahead() override;
  void present() override { update(); }
  void beep() override { beep_pending_ = true; }
  void shutdown() override;
  void prepare_exec() override;

 protected:
  std::chrono::steady_clock::duration since_update() const override {
    return Clock::now() - updated_;
  }

 private:
  enum class Input { kNone, kSome, kGone };

  void init_glyphs(bool utf8);
  void start_writer(bool utf8);
  short pair_for(int fg, int bg);
  void to_cchar(Cell cell, cchar_t& out);
  void back_to_program_mode();
  void act_on_signals();
  void suspend();
  void take_new_size();
  Input read_input();
  void wait_for_input();
  void lay_out();
  void update();
  bool take_pending(Key& key);
  [[noreturn]] void terminal_lost();

  VideoMemory& video_;
  // Draws the screen itself where the terminal allows (a UTF-8 locale and
  // the usual capabilities), in one write per update; else ncurses draws.
  std::optional<ScreenWriter> writer_;
  wchar_t glyph_[256] = {};
  attr_t glyph_attr_[256] = {};
  bool colors_ = false, bright_colors_ = false;
  attr_t blink_attr_ = A_BLINK;
  short pairs_[128] = {};  // by fg + 16 * bg; 0 until allocated
  short next_pair_ = 1;
  KeyDecoder decoder_;
  Clock::time_point last_input_{};
  // The screen was last brought up to date then; at the start, what the
  // terminal shows is the last screen of the program before.
  Clock::time_point updated_ = Clock::now();
  bool gone_ = false;  // the terminal hung up

  Cell shadow_[kRows][kCols];
  bool full_redraw_ = true;
  uint64_t drawn_generation_ = 0;
  int cursor_shown_ = -1;  // as last told to the terminal; -1 unknown
  bool too_small_ = false;
  bool beep_pending_ = false;
  bool shell_mode_ = false;  // tty handed back for the next program
  bool signals_held_ = false;
  bool shut_down_ = false;
};

NcursesTerminal::NcursesTerminal(VideoMemory& video) : video_(video) {
  // Escape codes must not end up in a file, and keys cannot come from one.
  if (isatty(STDIN_FILENO) != 1 || isatty(STDOUT_FILENO) != 1)
    refuse("QX3 needs a terminal; its input or output is a file or a pipe.");
  // A fatal signal that came after raw() and before its handler is in place
  // would leave the terminal in the program's modes: it waits until then.
  std::optional<FatalSignalsHeld> held(std::in_place);
  // Only the character type: numbers must keep the "." whatever the locale.
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  g_have_shell_modes = tcgetattr(STDIN_FILENO, &g_shell_modes) == 0;
  // A stop that the shell has the program ignore (no job control) stays ignored.
  struct sigaction inherited_stop {};
  sigaction(SIGTSTP, nullptr, &inherited_stop);

  switch (judge_terminal_type()) {
    case TerminalTypeFit::kUsable: break;
    case TerminalTypeFit::kUnknown: refuse_type("");
    case TerminalTypeFit::kNoCursorAddressing: refuse_type(": it cannot place the cursor");
  }
  if (newterm(nullptr, stdout, stdin) == nullptr) refuse_type("");
  raw();
  noecho();
  nonl();
  meta(stdscr, TRUE);
  // The terminal's keypad mode, which the key sequences of its description
  // assume; the keys themselves are read and decoded here, not by ncurses.
  keypad(stdscr, TRUE);
  // Finish every update even when keys are waiting: the screen must match
  // the video memory whenever the program waits or hands over.
  typeahead(-1);
  leaveok(stdscr, TRUE);

  if (has_colors()) {
    start_color();
    colors_ = true;
    bright_colors_ = COLORS >= 16;
  }
  if ((termattrs() & A_BLINK) == 0) blink_attr_ = A_BOLD;
  init_glyphs(utf8);
  start_writer(utf8);
  decoder_ = KeyDecoder(terminfo_keys());

  remember_leave_bytes();
  struct sigaction sa {};
  sa.sa_handler = on_fatal_signal;
  sigemptyset(&sa.sa_mask);
  for (int s : kFatalSignals) sigaddset(&sa.sa_mask, s);
  for (int s : kFatalSignals) sigaction(s, &sa, nullptr);
  struct sigaction noted {};
  noted.sa_flags = SA_RESTART;
  sigemptyset(&noted.sa_mask);
  noted.sa_handler = note_resize;
  sigaction(SIGWINCH, &noted, nullptr);
  noted.sa_handler = note_continue;
  sigaction(SIGCONT, &noted, nullptr);
  noted.sa_handler = inherited_stop.sa_handler == SIG_IGN ? SIG_IGN : note_stop;
  sigaction(SIGTSTP, &noted, nullptr);
  held.reset();
  back_to_program_mode();

  lay_out();
}

NcursesTerminal::~NcursesTerminal() {
  if (!shut_down_) shutdown();
}

void NcursesTerminal::init_glyphs(bool utf8) {
  for (int i = 0; i < 256; ++i) {
    const auto b = static_cast<uint8_t>(i);
    const char32_t u = cp437_to_unicode(b);
    wchar_t w = static_cast<wchar_t>(static_cast<unsigned char>(cp437_to_ascii(b)));
    attr_t a = A_NORMAL;
    if (b == 0) {
      w = L' ';
    } else if (b >= 0x20 && b < 0x7F) {
      w = static_cast<wchar_t>(b);
    } else if (utf8) {
      if (wcwidth(static_cast<wchar_t>(u)) == 1) w = static_cast<wchar_t>(u);
    } else if (const char letter = line_drawing_letter(b);
               letter != 0 && (NCURSES_ACS(letter) & A_ALTCHARSET) != 0) {
      w = static_cast<wchar_t>(letter);
      a = A_ALTCHARSET;
    }
    glyph_[i] = w;
    glyph_attr_[i] = a;
  }
}

void NcursesTerminal::start_writer(bool utf8) {
  if (!utf8) return;
  std::optional<TerminalStrings> t = terminfo_writer_strings(
      WriterLooks{.colors = colors_, .bright_foreground = bright_colors_,
                  .blink_as_bold = blink_attr_ == A_BOLD});
  if (!t) return;
  std::array<std::string, 256> glyphs;
  std::mbstate_t state{};
  for (int i = 0; i < 256; ++i) {
    char bytes[MB_LEN_MAX];
    std::memset(&state, 0, sizeof state);
    const size_t n = std::wcrtomb(bytes, glyph_[i], &state);
    glyphs[static_cast<size_t>(i)] = n == static_cast<size_t>(-1) ? std::string("?") : std::string(bytes, n);
  }
  writer_.emplace(std::move(*t), std::move(glyphs));
}

short NcursesTerminal::pair_for(int fg, int bg) {
  if (!bright_colors_) fg &= 7;
  short& pair = pairs_[fg + 16 * bg];
  if (pair == 0 && next_pair_ < COLOR_PAIRS) {
    const auto curses_fg = static_cast<short>(kTerminalColor[fg & 7] + (fg >= 8 ? 8 : 0));
    if (init_pair(next_pair_, curses_fg, kTerminalColor[bg & 7]) == OK) pair = next_pair_++;
  }
  return pair;
}

void NcursesTerminal::to_cchar(Cell cell, cchar_t& out) {
  const int fg = attr_fg(cell.attr), bg = attr_bg(cell.attr);
  attr_t a = glyph_attr_[cell.ch];
  if (attr_blink(cell.attr)) a |= blink_attr_;
  short pair = 0;
  if (colors_) {
    pair = pair_for(fg, bg);
    if (fg >= 8 && !bright_colors_) a |= A_BOLD;
  } else {
    if (fg >= 8) a |= A_BOLD;
    if (bg != 0) a |= A_REVERSE;
  }
  const wchar_t text[2] = {glyph_[cell.ch], L'\0'};
  setcchar(&out, text, a, pair, nullptr);
}

void NcursesTerminal::back_to_program_mode() {
  if (shell_mode_) {
    reset_prog_mode();
    shell_mode_ = false;
  }
  if (!signals_held_) {
    hold_noted_signals(true);
    signals_held_ = true;
  }
}

void NcursesTerminal::act_on_signals() {
  if (g_stop_requested != 0) {
    g_stop_requested = 0;
    suspend();
  }
  if (g_continued != 0) {
    // Stopped by a signal that cannot be caught: the shell may have changed
    // the modes and written over the screen meanwhile.
    g_continued = 0;
    reset_prog_mode();
    lay_out();
  }
  if (g_resized != 0) {
    g_resized = 0;
    take_new_size();
  }
}

// A stop from outside: the shell gets its terminal back as at the end, the
// program stops, and once it is continued the screen is drawn afresh.
void NcursesTerminal::suspend() {
  {
    const FatalSignalsHeld held;
    if (writer_) write_to_terminal(writer_->plain_pen());
    end_curses();
  }
  struct sigaction stop {}, ours {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(SIGTSTP, &stop, &ours);
  sigset_t let, before;
  sigemptyset(&let);
  sigaddset(&let, SIGTSTP);
  sigaddset(&let, SIGCONT);
  sigprocmask(SIG_UNBLOCK, &let, &before);
  kill(getpid(), SIGTSTP);  // stopped here until continued
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  g_continued = 0;
  // ncurses takes the terminal back (the program's modes, its screen and
  // keypad) at its next refresh.
  doupdate();
  lay_out();
}

void NcursesTerminal::take_new_size() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return;
  if (ws.ws_row == LINES && ws.ws_col == COLS) return;
  resize_term(ws.ws_row, ws.ws_col);
  lay_out();
}

// After a start, a change of size or a stop: the screen is drawn afresh, or
// the notice shown when the terminal is too small for it.
void NcursesTerminal::lay_out() {
  too_small_ = LINES < kRows || COLS < kCols;
  werase(stdscr);
  full_redraw_ = true;
  if (writer_ && !too_small_) {
    // ncurses must not draw over our screen: nothing of its own is left to
    // refresh.
    untouchwin(stdscr);
    writer_->invalidate();
    return;
  }
  clearok(curscr, TRUE);
  if (!too_small_) return;
  const std::vector<std::string> notice = small_window_notice(LINES, COLS);
  const int top = (LINES - static_cast<int>(notice.size())) / 2;
  wattrset(stdscr, A_NORMAL);
  for (size_t i = 0; i < notice.size(); ++i) {
    const int len = static_cast<int>(notice[i].size());
    const int row = top + static_cast<int>(i);
    if (row < 0 || row >= LINES) continue;
    mvwaddnstr(stdscr, row, len < COLS ? (COLS - len) / 2 : 0, notice[i].c_str(), COLS);
  }
}

void NcursesTerminal::update() {
  back_to_program_mode();
  act_on_signals();
  updated_ = Clock::now();
  const bool want_cursor = video_.cursor_visible() && !too_small_;
  const bool unchanged = !full_redraw_ && drawn_generation_ == video_.generation() &&
                         cursor_shown_ == static_cast<int>(want_cursor);
  if (unchanged && !beep_pending_) return;

  const FatalSignalsHeld held;
  if (writer_ && !too_small_) {
    write_to_terminal(writer_->frame(video_, beep_pending_));
    beep_pending_ = false;
    full_redraw_ = false;
    drawn_generation_ = video_.generation();
    cursor_shown_ = -1;  // ncurses has not been told: it must be if it draws next
    return;
  }
  if (!too_small_) {
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kCols; ++c) {
        const Cell& cell = video_.at(r + 1, c + 1);
        if (!full_redraw_ && cell == shadow_[r][c]) continue;
        shadow_[r][c] = cell;
        cchar_t cc;
        to_cchar(cell, cc);
        mvwadd_wchnstr(stdscr, r, c, &cc, 1);
      }
    }
  }
  full_redraw_ = false;
  drawn_generation_ = video_.generation();

  // Hide before drawing and show after, so the cursor is never seen running
  // over the screen; a hidden cursor need not be placed at all.
  if (!want_cursor && cursor_shown_ != 0) curs_set(0);
  leaveok(stdscr, want_cursor ? FALSE : TRUE);
  if (want_cursor) wmove(stdscr, video_.row() - 1, video_.col() - 1);
  wrefresh(stdscr);
  if (want_cursor && cursor_shown_ != 1) curs_set(1);
  cursor_shown_ = want_cursor ? 1 : 0;
  if (beep_pending_) {
    ::beep();
    beep_pending_ = false;
  }
}

void NcursesTerminal::terminal_lost() {
  on_fatal_signal(SIGHUP);
  _exit(1);  // not reached
}

// Takes what the keyboard has sent so far, without waiting.
NcursesTerminal::Input NcursesTerminal::read_input() {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (::poll(&p, 1, 0) <= 0) return Input::kNone;
  if ((p.revents & POLLNVAL) != 0) return Input::kGone;
  char bytes[256];
  const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (n > 0) {
    decoder_.feed(std::string_view(bytes, static_cast<size_t>(n)));
    last_input_ = Clock::now();
    return Input::kSome;
  }
  if (n < 0 && (errno == EINTR || errno == EAGAIN)) return Input::kNone;
  return Input::kGone;  // hung up, or an end of input that a tty never gives otherwise
}

// Waits until input arrives or a noted signal comes; while the decoder holds
// the beginning of a sequence, no longer than the Esc delay.
void NcursesTerminal::wait_for_input() {
  sigset_t during;
  sigprocmask(SIG_SETMASK, nullptr, &during);
  for (int s : kNotedSignals) sigdelset(&during, s);
  pollfd p{STDIN_FILENO, POLLIN, 0};
  timespec limit{};
  timespec* timeout = nullptr;
  if (decoder_.holding()) {
    const auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(
        last_input_ + kEscDelay - Clock::now());
    const long ns = left.count() > 0 ? static_cast<long>(left.count()) : 0;
    limit = timespec{ns / 1000000000L, ns % 1000000000L};
    timeout = &limit;
  }
  ppoll(&p, 1, timeout, &during);
}

Key NcursesTerminal::read_key() {
  for (;;) {
    update();
    Key key;
    if (take_pending(key)) return key;
    if (gone_) terminal_lost();
    if (full_redraw_) continue;  // the size changed: show it before waiting
    wait_for_input();
  }
}

bool NcursesTerminal::take_pending(Key& key) {
  back_to_program_mode();
  act_on_signals();
  for (;;) {
    const bool settled = Clock::now() - last_input_ >= kEscDelay;
    const std::optional<Key> k = decoder_.next(settled);
    if (!k) {
      const Input in = read_input();
      if (in == Input::kSome) continue;
      if (in == Input::kGone) gone_ = true;
      return false;
    }
    if (too_small_) {
      // The user cannot see what a key would do: only the way out works.
      if (*k == Key::ch(kEscCode) || *k == Key{kCtrlCCode, 0}) {
        key = kLeaveKey;
        return true;
      }
      continue;
    }
    key = *k;
    return true;
  }
}

bool NcursesTerminal::poll_key(Key& key) {
  let_noted_signals_in();
  return take_pending(key);
}

void NcursesTerminal::discard_typeahead() {
  back_to_program_mode();
  tcflush(STDIN_FILENO, TCIFLUSH);
  while (read_input() == Input::kSome) {
  }
  decoder_.clear();
}

void NcursesTerminal::shutdown() {
  shut_down_ = true;
  back_to_program_mode();
  if (isendwin()) return;
  {
    const FatalSignalsHeld held;
    // ncurses clears the screen last; the pen we left set must not colour it.
    if (writer_) write_to_terminal(writer_->plain_pen());
    const short pair = colors_ ? pair_for(7, 0) : 0;
    wattrset(stdscr, COLOR_PAIR(pair));
    wbkgdset(stdscr, static_cast<chtype>(COLOR_PAIR(pair)) | ' ');
    werase(stdscr);
    clearok(curscr, TRUE);
    leaveok(stdscr, FALSE);
    wmove(stdscr, 0, 0);
    wrefresh(stdscr);
    if (beep_pending_) ::beep();
    curs_set(1);
    end_curses();
  }
  hold_noted_signals(false);
  signals_held_ = false;
}

void NcursesTerminal::prepare_exec() {
  update();
  // The next program's ncurses saves the modes it finds as the shell's, and
  // the last one of the chain restores them: they must be the shell's own.
  // No endwin: it would switch back to the shell's screen for a moment.
  reset_shell_mode();
  hold_noted_signals(false);  // the mask would pass on to the next program
  signals_held_ = false;
  shell_mode_ = true;
}

}  // namespace

std::unique_ptr<Terminal> make_ncurses_terminal(VideoMemory& video) {
  return std::make_unique<NcursesTerminal>(video);
}

}  // namespace qx

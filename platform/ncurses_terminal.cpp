#include "platform/ncurses_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <map>
#include <optional>
#include <string>

#include "platform/cp437.h"
#include "platform/screen_writer.h"

// Last: its stdscr convenience macros (clear(), erase(), ...) would rewrite
// member calls of the headers above.
#define NCURSES_NOMACROS
#include <curses.h>

namespace qx {

namespace {

// Long enough for an escape sequence to arrive in one piece, short enough
// that Esc on its own answers at once.
constexpr int kEscDelayMs = 25;

// PC color numbers 0-7 in curses numbering.
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

struct KeyCode {
  int code;
  uint8_t scan;
};
constexpr KeyCode kKeyCodes[] = {
    {KEY_UP, scan::kUp},         {KEY_DOWN, scan::kDown},     {KEY_LEFT, scan::kLeft},
    {KEY_RIGHT, scan::kRight},   {KEY_PPAGE, scan::kPgUp},    {KEY_NPAGE, scan::kPgDn},
    {KEY_HOME, scan::kHome},     {KEY_END, scan::kEnd},       {KEY_IC, scan::kInsert},
    {KEY_DC, scan::kDelete},
    // The keypad with NumLock off; its centre key means nothing.
    {KEY_A1, scan::kHome},       {KEY_A3, scan::kPgUp},       {KEY_C1, scan::kEnd},
    {KEY_C3, scan::kPgDn},
    // Home and End of terminals that send the editing-keypad codes.
    {KEY_FIND, scan::kHome},     {KEY_SELECT, scan::kEnd},
    // For terminals that have no sequence of their own for Ctrl-PgUp/PgDn.
    {KEY_F(11), scan::kCtrlPgUp}, {KEY_F(12), scan::kCtrlPgDn},
};

// Ctrl-PgUp/PgDn: the terminal's own sequences where its description names
// them, the common xterm ones in any case (descriptions of multiplexers lack
// them), and Alt-PgUp/PgDn (also ESC-prefixed, as the Linux console sends
// them) on terminals where Ctrl does not change PgUp.
struct ExtraKey {
  const char* capability;  // nullptr: `sequence` is fixed
  const char* sequence;
  uint8_t scan;
};
constexpr ExtraKey kExtraKeys[] = {
    {"kPRV5", nullptr, scan::kCtrlPgUp},       {"kNXT5", nullptr, scan::kCtrlPgDn},
    {"kPRV3", nullptr, scan::kCtrlPgUp},       {"kNXT3", nullptr, scan::kCtrlPgDn},
    {nullptr, "\033[5;5~", scan::kCtrlPgUp},   {nullptr, "\033[6;5~", scan::kCtrlPgDn},
    {nullptr, "\033[5;3~", scan::kCtrlPgUp},   {nullptr, "\033[6;3~", scan::kCtrlPgDn},
    {nullptr, "\033\033[5~", scan::kCtrlPgUp}, {nullptr, "\033\033[6~", scan::kCtrlPgDn},
    {nullptr, "\033[5^", scan::kCtrlPgUp},     {nullptr, "\033[6^", scan::kCtrlPgDn},
};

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

// Gives the terminal back to the shell. Some terminals restore the cursor's
// visibility along with the shell's screen, and after a hand-over that is
// the hidden cursor of the program before: it is switched on once more.
void end_curses() {
  endwin();
  const char* normal_cursor = tigetstr("cnorm");
  if (normal_cursor != nullptr && normal_cursor != reinterpret_cast<const char*>(-1)) {
    putp(normal_cursor);
    std::fflush(stdout);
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
    const char* str = tigetstr(cap);
    if (str == nullptr || str == reinterpret_cast<const char*>(-1)) continue;
    const size_t n = std::strlen(str);
    if (g_leave_length + n > sizeof g_leave_bytes) break;
    std::memcpy(g_leave_bytes + g_leave_length, str, n);
    g_leave_length += n;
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

// A change of size arrives as SIGWINCH, which ncurses notes in its handler
// and reports as KEY_RESIZE only from a read that finds no input: one that
// came just before the read began would wait for the next key. So SIGWINCH
// stays blocked, and is let in only inside the wait for input (ppoll), where
// it ends the wait.
void hold_resizes(bool hold) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  sigprocmask(hold ? SIG_BLOCK : SIG_UNBLOCK, &set, nullptr);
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

 private:
  void init_glyphs(bool utf8);
  void start_writer(bool utf8);
  void bind_extra_keys();
  int unused_key_code();
  short pair_for(int fg, int bg);
  void to_cchar(Cell cell, cchar_t& out);
  void back_to_program_mode();
  bool wait_for_input();
  void lay_out();
  void update();
  bool take_pending(Key& key);
  std::optional<Key> decode(int kind, wint_t ch) const;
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
  std::map<int, uint8_t> extra_codes_;
  int next_key_code_ = KEY_MAX + 1;

  Cell shadow_[kRows][kCols];
  bool full_redraw_ = true;
  uint64_t drawn_generation_ = 0;
  int cursor_shown_ = -1;  // as last told to the terminal; -1 unknown
  bool too_small_ = false;
  bool beep_pending_ = false;
  bool shell_mode_ = false;  // tty handed back for the next program
  bool resizes_held_ = false;
  bool shut_down_ = false;
};

NcursesTerminal::NcursesTerminal(VideoMemory& video) : video_(video) {
  // A fatal signal that came after raw() and before its handler is in place
  // would leave the terminal in the program's modes: it waits until then.
  std::optional<FatalSignalsHeld> held(std::in_place);
  // Only the character type: numbers must keep the "." whatever the locale.
  std::setlocale(LC_CTYPE, "");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  g_have_shell_modes = tcgetattr(STDIN_FILENO, &g_shell_modes) == 0;

  if (newterm(nullptr, stdout, stdin) == nullptr) {
    const char* type = std::getenv("TERM");
    std::fprintf(stderr, "QX3 cannot work with the terminal type \"%s\".\n", type ? type : "");
    std::exit(1);
  }
  raw();
  noecho();
  nonl();
  meta(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);  // reads take what is there; waiting is wait_for_input
  set_escdelay(kEscDelayMs);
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
  bind_extra_keys();

  remember_leave_bytes();
  struct sigaction sa {};
  sa.sa_handler = on_fatal_signal;
  sigemptyset(&sa.sa_mask);
  for (int s : kFatalSignals) sigaddset(&sa.sa_mask, s);
  for (int s : kFatalSignals) sigaction(s, &sa, nullptr);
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

namespace {

std::string capability(const char* name) {
  const char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? std::string() : std::string(s);
}

std::string with_parameters(const std::string& format, int a, int b = 0) {
  const char* s = tiparm(format.c_str(), a, b);
  return s == nullptr ? std::string() : std::string(s);
}

}  // namespace

void NcursesTerminal::start_writer(bool utf8) {
  TerminalStrings t;
  const std::string cup = capability("cup");
  t.clear = capability("clear");
  t.plain = capability("sgr0");
  // Writing the last column of the last row must not scroll the screen.
  const bool corner_safe = tigetflag("am") <= 0 || tigetflag("xenl") > 0;
  if (!utf8 || cup.empty() || t.clear.empty() || t.plain.empty() || !corner_safe) return;
  t.colors = colors_;
  t.bright_foreground = bright_colors_;
  if (colors_) {
    const std::string setaf = capability("setaf"), setab = capability("setab");
    if (setaf.empty() || setab.empty()) return;
    for (int i = 0; i < 16; ++i)
      t.foreground[static_cast<size_t>(i)] =
          with_parameters(setaf, kCursesColor[i & 7] + (i >= 8 ? 8 : 0));
    for (int i = 0; i < 8; ++i)
      t.background[static_cast<size_t>(i)] = with_parameters(setab, kCursesColor[i]);
  }
  t.move = [cup](int row, int col) { return with_parameters(cup, row, col); };
  const std::string csr = capability("csr");
  t.scroll_forward = capability("ind");
  t.scroll_reverse = capability("ri");
  if (!csr.empty() && !t.scroll_forward.empty() && !t.scroll_reverse.empty())
    t.scroll_region = [csr](int top, int bottom) { return with_parameters(csr, top, bottom); };
  t.bold = capability("bold");
  t.blink = capability("blink");
  t.reverse = capability("rev");
  t.blink_as_bold = blink_attr_ == A_BOLD;
  t.hide_cursor = capability("civis");
  t.show_cursor = capability("cnorm");
  t.bell = capability("bel");
  if (t.bell.empty()) t.bell = "\a";

  std::array<std::string, 256> glyphs;
  std::mbstate_t state{};
  for (int i = 0; i < 256; ++i) {
    char bytes[MB_LEN_MAX];
    std::memset(&state, 0, sizeof state);
    const size_t n = std::wcrtomb(bytes, glyph_[i], &state);
    glyphs[static_cast<size_t>(i)] = n == static_cast<size_t>(-1) ? std::string("?") : std::string(bytes, n);
  }
  writer_.emplace(std::move(t), std::move(glyphs));
}

int NcursesTerminal::unused_key_code() {
  for (;; ++next_key_code_) {
    char* bound = keybound(next_key_code_, 0);
    if (bound == nullptr) return next_key_code_++;
    std::free(bound);
  }
}

void NcursesTerminal::bind_extra_keys() {
  for (const ExtraKey& k : kExtraKeys) {
    const char* seq = k.sequence;
    if (k.capability != nullptr) {
      const char* cap = tigetstr(k.capability);
      if (cap == nullptr || cap == reinterpret_cast<const char*>(-1) || *cap == '\0') continue;
      seq = cap;
    }
    int code = key_defined(seq);
    if (code < 0) continue;  // a prefix of another key, or the other way round
    if (code == 0) {
      code = unused_key_code();
      if (define_key(seq, code) != OK) continue;
    } else if (code <= KEY_MAX) {
      continue;  // already one of the standard keys: leave it that key
    }
    extra_codes_.emplace(code, k.scan);
  }
}

short NcursesTerminal::pair_for(int fg, int bg) {
  if (!bright_colors_) fg &= 7;
  short& pair = pairs_[fg + 16 * bg];
  if (pair == 0 && next_pair_ < COLOR_PAIRS) {
    const auto curses_fg = static_cast<short>(kCursesColor[fg & 7] + (fg >= 8 ? 8 : 0));
    if (init_pair(next_pair_, curses_fg, kCursesColor[bg & 7]) == OK) pair = next_pair_++;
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
  if (!resizes_held_) {
    hold_resizes(true);
    resizes_held_ = true;
  }
}

// After a start or a change of size: the screen is drawn afresh, or the
// notice shown when the terminal is too small for it.
void NcursesTerminal::lay_out() {
  too_small_ = LINES < kRows || COLS < kCols;
  werase(stdscr);
  full_redraw_ = true;
  if (writer_ && !too_small_) {
    // ncurses must not draw over our screen: nothing of its own is left to
    // refresh (a read refreshes a touched window).
    untouchwin(stdscr);
    writer_->invalidate();
    return;
  }
  clearok(curscr, TRUE);
  if (!too_small_) return;
  const std::string line1 = "QX3 needs a terminal of at least " + std::to_string(kCols) + " x " +
                            std::to_string(kRows) + ";";
  const std::string line2 =
      "this one is " + std::to_string(COLS) + " x " + std::to_string(LINES) + ".";
  const int top = LINES / 2 - 1;
  wattrset(stdscr, A_NORMAL);
  for (const std::string* line : {&line1, &line2}) {
    const int len = static_cast<int>(line->size());
    const int row = top + (line == &line2 ? 1 : 0);
    mvwaddnstr(stdscr, row < 0 ? 0 : row, len < COLS ? (COLS - len) / 2 : 0, line->c_str(), COLS);
  }
}

void NcursesTerminal::update() {
  back_to_program_mode();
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

std::optional<Key> NcursesTerminal::decode(int kind, wint_t ch) const {
  if (kind == KEY_CODE_YES) {
    const int code = static_cast<int>(ch);
    if (code == KEY_ENTER) return Key::ch('\r');
    if (code == KEY_BACKSPACE) return Key::ch('\b');
    if (code >= KEY_F(1) && code <= KEY_F(10))
      return Key::scan(static_cast<uint8_t>(scan::kF1 + (code - KEY_F(1))));
    for (const KeyCode& k : kKeyCodes)
      if (k.code == code) return Key::scan(k.scan);
    if (const auto it = extra_codes_.find(code); it != extra_codes_.end())
      return Key::scan(it->second);
    return std::nullopt;
  }
  if (ch == L'\r' || ch == L'\n') return Key::ch('\r');
  if (ch == 127 || ch == 8) return Key::ch('\b');
  if (ch == 0) return std::nullopt;
  if (ch < 0x80) return Key{static_cast<uint8_t>(ch), 0};
  // A typed symbol must not pass for a control key (the glyph of 27 is an
  // arrow): only the upper half of the set comes from typed characters.
  const auto b = unicode_to_cp437(static_cast<char32_t>(ch));
  if (b && *b >= 0x80) return Key{*b, 0};
  return std::nullopt;
}

void NcursesTerminal::terminal_lost() {
  on_fatal_signal(SIGHUP);
  _exit(1);  // not reached
}

// Waits until input arrives or the size changes; false when the terminal
// is gone (hung up, or an end of input that a tty never gives otherwise).
bool NcursesTerminal::wait_for_input() {
  sigset_t during;
  sigprocmask(SIG_SETMASK, nullptr, &during);
  sigdelset(&during, SIGWINCH);
  pollfd p{STDIN_FILENO, POLLIN, 0};
  if (ppoll(&p, 1, nullptr, &during) < 0) return errno == EINTR;
  if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
  int pending = 0;
  return ioctl(STDIN_FILENO, FIONREAD, &pending) == 0 && pending > 0;
}

Key NcursesTerminal::read_key() {
  bool gone = false;
  for (;;) {
    update();
    Key key;
    if (take_pending(key)) return key;
    if (full_redraw_) continue;  // the size changed: show it before waiting
    if (gone) terminal_lost();
    gone = !wait_for_input();
  }
}

bool NcursesTerminal::take_pending(Key& key) {
  back_to_program_mode();
  for (;;) {
    wint_t ch = 0;
    const int kind = wget_wch(stdscr, &ch);
    if (kind == ERR) return false;
    if (kind == KEY_CODE_YES && ch == KEY_RESIZE) {
      lay_out();
      continue;
    }
    if (too_small_) continue;  // keys the user cannot see the effect of
    if (const auto k = decode(kind, ch)) {
      key = *k;
      return true;
    }
  }
}

bool NcursesTerminal::poll_key(Key& key) { return take_pending(key); }

void NcursesTerminal::discard_typeahead() {
  flushinp();
  Key dropped;
  while (take_pending(dropped)) {
  }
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
  hold_resizes(false);
  resizes_held_ = false;
}

void NcursesTerminal::prepare_exec() {
  update();
  // The next program's ncurses saves the modes it finds as the shell's, and
  // the last one of the chain restores them: they must be the shell's own.
  // No endwin: it would switch back to the shell's screen for a moment.
  reset_shell_mode();
  hold_resizes(false);  // the mask would pass on to the next program
  resizes_held_ = false;
  shell_mode_ = true;
}

}  // namespace

std::unique_ptr<Terminal> make_ncurses_terminal(VideoMemory& video) {
  return std::make_unique<NcursesTerminal>(video);
}

}  // namespace qx

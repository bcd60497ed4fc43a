/*
 * Runs a program on a pseudo-terminal and keeps its screen in libvterm, so that a test can type
 * keys and read back cells, cursor and modes. Output goes from the master side through
 * RepeatExpander into libvterm; keys and libvterm's answers to queries collect in to_child_ and
 * leave through flush_to_child(). Nothing reads in the background: the screen moves on only while
 * a wait function pumps read_some(). last_output_, set by reads and by writes alike, is the clock
 * for "settled", and the exit status counts only once exited() has reaped the child.
 */
#include "tests/e2e/vterm_session.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/cp437.h"
#include "platform/headless_terminal.h"

extern char** environ;

namespace qx::test {

namespace {

// xterm's palette order (red before blue) to PC color numbers.
constexpr int kPcColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A direct RGB color or a palette index above 15 gives -1, which equals no PC color. Example:
// index 12 has low bits 4, which map to 1, and the bright bit adds 8, so the result is 9.
int pc_color(const VTermColor& c, bool is_default, int fallback) {
  if (is_default) return fallback;
  if (!VTERM_COLOR_IS_INDEXED(&c) || c.indexed.idx >= 16) return -1;
  return kPcColor[c.indexed.idx & 7] + (c.indexed.idx & 8);
}

// The names match as prefixes: those without "=" drop whole families, so "LC_" covers LC_ALL and
// LC_CTYPE.
bool inherited(const std::string& entry) {
  // The test decides the terminal and the locale; LINES and COLUMNS would
  // override the size of the pseudo-terminal.
  for (const char* name : {"TERM=", "TERMINFO", "TERMCAP=", "LANG=", "LC_",
                           "LINES=", "COLUMNS=", "ESCDELAY=", "NCURSES_"}) {
    if (entry.rfind(name, 0) == 0) return false;
  }
  return true;
}

int screen_prop(VTermProp prop, VTermValue* val, void* user) {
  // The union member `boolean` holds a value only for boolean properties, so the property is
  // checked before it is read.
  if (prop == VTERM_PROP_CURSORVISIBLE || prop == VTERM_PROP_ALTSCREEN)
    static_cast<VtermSession*>(user)->on_prop(prop, val->boolean != 0);
  return 1;
}
int screen_bell(void* user) {
  static_cast<VtermSession*>(user)->on_bell();
  return 1;
}
void vterm_output(const char* s, size_t len, void* user) {
  static_cast<VtermSession*>(user)->on_output(s, len);
}

// libvterm keeps the pointer to this table, not a copy, so it must outlive every session. The
// entries are positional; the null ones are events it does not report.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, screen_prop, screen_bell, nullptr, nullptr, nullptr,
};

struct VKey {
  uint8_t scan;
  VTermKey key;
  VTermModifier mod;
};
// Function keys are missing here because type() computes their numbers; any other extended key
// without a row makes type() throw.
constexpr VKey kVKeys[] = {
    {scan::kUp, VTERM_KEY_UP, VTERM_MOD_NONE},
    {scan::kDown, VTERM_KEY_DOWN, VTERM_MOD_NONE},
    {scan::kLeft, VTERM_KEY_LEFT, VTERM_MOD_NONE},
    {scan::kRight, VTERM_KEY_RIGHT, VTERM_MOD_NONE},
    {scan::kPgUp, VTERM_KEY_PAGEUP, VTERM_MOD_NONE},
    {scan::kPgDn, VTERM_KEY_PAGEDOWN, VTERM_MOD_NONE},
    {scan::kHome, VTERM_KEY_HOME, VTERM_MOD_NONE},
    {scan::kEnd, VTERM_KEY_END, VTERM_MOD_NONE},
    {scan::kInsert, VTERM_KEY_INS, VTERM_MOD_NONE},
    {scan::kDelete, VTERM_KEY_DEL, VTERM_MOD_NONE},
    {scan::kCtrlPgUp, VTERM_KEY_PAGEUP, VTERM_MOD_CTRL},
    {scan::kCtrlPgDn, VTERM_KEY_PAGEDOWN, VTERM_MOD_CTRL},
};

}  // namespace

// Where the locale is not UTF-8, ncurses sends runs of a character as the
// character and "repeat it n times" (CSI n b), which this libvterm carries out
// wrong when the run ends just before the last column. The session expands
// the repeats itself before libvterm sees them.
class RepeatExpander {
 public:
  // Returns the input with each repeat written out: "A" and CSI 4 b come out as "AAAAA", the A
  // itself and four more. If a read ends after CSI 4, only "A" is returned and the rest waits in
  // pending_ for the next call.
  std::string feed(const char* data, size_t len) {
    std::string in = std::move(pending_);
    pending_.clear();
    in.append(data, len);
    std::string out;
    size_t i = 0;
    while (i < in.size()) {
      const size_t n = sequence_length(in, i);
      if (n == 0) {  // incomplete: wait for the rest
        pending_ = in.substr(i);
        break;
      }
      const std::string_view seq(in.data() + i, n);
      const auto lead = static_cast<unsigned char>(seq[0]);
      // Only bare digits between "CSI" and "b" make a repeat; with a private mark or an
      // intermediate the sequence passes through unchanged.
      if (lead == 0x1B && n >= 3 && seq[1] == '[' && seq.back() == 'b' &&
          seq.substr(2, n - 3).find_first_not_of("0123456789") == std::string_view::npos) {
        // Without digits the sequence is three bytes long and the count defaults to 1.
        const int count = n == 3 ? 1 : std::stoi(std::string(seq.substr(2, n - 3)));
        for (int k = 0; k < count; ++k) out += last_char_;
      } else {
        // Controls and escape sequences leave last_char_ alone, so a color change between a
        // character and its repeat does no harm. The assignment copies the bytes, since `seq`
        // points into a local string.
        if (lead >= 0x20 && lead != 0x7F) last_char_ = seq;
        out += seq;
      }
      i += n;
    }
    return out;
  }

 private:
  // Length of the escape sequence, control or character at `i`; 0 when the
  // input ends inside it.
  static size_t sequence_length(const std::string& s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b != 0x1B) {
      // The first byte of a UTF-8 character tells its length: 0xC3 starts two bytes, 0xE2 three. A
      // stray continuation byte counts as one.
      const size_t n = b < 0xC0 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      return i + n <= s.size() ? n : 0;
    }
    if (i + 1 >= s.size()) return 0;
    const char kind = s[i + 1];
    size_t j = i + 2;
    if (kind == '[') {  // CSI: parameters, intermediates, final byte
      while (j < s.size() && (static_cast<unsigned char>(s[j]) < 0x40)) ++j;
      return j < s.size() ? j - i + 1 : 0;
    }
    if (kind == ']' || kind == 'P') {  // strings end with BEL or ESC backslash
      for (; j < s.size(); ++j) {
        if (s[j] == '\a') return j - i + 1;
        // An ESC as the last byte may be half of the terminator. The loop then runs out and 0 is
        // returned, so the string is held until the backslash arrives.
        if (s[j] == '\x1b' && j + 1 < s.size() && s[j + 1] == '\\') return j - i + 2;
      }
      return 0;
    }
    // ESC ( B has one intermediate and is three bytes long; ESC 7 has none and is two.
    j = i + 1;  // ESC, intermediates, final byte
    while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x20 &&
           static_cast<unsigned char>(s[j]) < 0x30)
      ++j;
    return j < s.size() ? j - i + 1 : 0;
  }

  // Either empty or the start of exactly one unfinished sequence.
  std::string pending_;
  // All bytes of the last printable character; while it is empty a repeat yields nothing.
  std::string last_char_;
};

VtermSession::VtermSession(VtermOptions options)
    : repeats_(std::make_unique<RepeatExpander>()), rows_(options.rows), cols_(options.cols) {
  vt_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, vterm_output, this);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  // Without the alternate buffer libvterm ignores the switch to it, so the program draws on the
  // main screen and its last picture remains after it leaves.
  vterm_screen_enable_altscreen(screen_, options.alt_screen ? 1 : 0);
  vterm_screen_reset(screen_, 1);

  // Everything the child needs is built before the fork.
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    if (inherited(*e)) env.emplace_back(*e);
  }
  env.emplace_back("TERM=xterm-256color");
  env.emplace_back("LANG=C.UTF-8");
  env.emplace_back("LC_ALL=C.UTF-8");
  for (const auto& [name, value] : options.env) {
    // The old entry goes first, so that the child never finds two values for one name. The "=" in
    // the comparison keeps TERM from removing TERMINFO as well.
    std::erase_if(env, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
    env.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  // These pointers borrow the strings' buffers, so `env` must not change from here until execve().
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args{options.path};
  args.insert(args.end(), options.args.begin(), options.args.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows_);
  ws.ws_col = static_cast<unsigned short>(cols_);
  // The size is set before the program starts, so its first query already gets the right one. The
  // child has the slave side as its controlling terminal and standard streams.
  pid_ = forkpty(&master_, nullptr, nullptr, &ws);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  // In the child, _exit() skips the parent's exit handlers and buffered output, which would
  // otherwise run twice. Code 126 means the directory could not be entered, 127 that the program
  // could not be started.
  if (pid_ == 0) {
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // flush_to_child() relies on this: a full buffer must give EAGAIN and not block the test.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  // Quiet counts from the start, so wait_until_settled() does not succeed before the program has
  // had time to draw.
  last_output_ = Clock::now();
}

VtermSession::~VtermSession() {
  // exited() is asked first because a reaped pid may already belong to another process. A child
  // still running is killed and waited for, so no zombie stays behind.
  if (pid_ > 0 && !exited()) {
    kill(pid_, SIGKILL);
    waitpid(pid_, &status_, 0);
  }
  if (master_ >= 0) close(master_);
  vterm_free(vt_);
}

void VtermSession::on_prop(int prop, bool value) {
  if (prop == VTERM_PROP_CURSORVISIBLE) cursor_visible_ = value;
  if (prop == VTERM_PROP_ALTSCREEN) {
    // Only a change from on to off counts as an exit; a repeated "off" does not.
    if (alt_screen_ && !value) ++alt_screen_exits_;
    alt_screen_ = value;
  }
}

// Reads at most one chunk and returns true only if bytes came. A timeout, an interrupted call and
// the end of output all give false; only the last sets eof_.
bool VtermSession::read_some(int timeout_ms) {
  if (eof_) {
    // Nothing more will come; let the time pass without spinning.
    if (timeout_ms > 0) usleep(static_cast<useconds_t>(std::min(timeout_ms, 10)) * 1000);
    return false;
  }
  pollfd p{master_, POLLIN, 0};
  if (poll(&p, 1, timeout_ms) <= 0) return false;
  char buf[65536];
  const ssize_t n = read(master_, buf, sizeof buf);
  if (n <= 0) {
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) eof_ = true;  // EIO: the child is gone
    return false;
  }
  bytes_received_ += static_cast<uint64_t>(n);
  last_output_ = Clock::now();
  const std::string expanded = repeats_->feed(buf, static_cast<size_t>(n));
  vterm_input_write(vt_, expanded.data(), expanded.size());
  flush_to_child();  // answers to the program's queries
  return true;
}

// Sends all of to_child_, taking partial writes as they come. A child that does not read fills the
// terminal's buffer; after five seconds the rest is dropped, so the buffer is empty on return in
// any case.
void VtermSession::flush_to_child() {
  if (to_child_.empty()) return;
  // Quiet is counted from the last key too: right after a key the program
  // has not answered yet, which is not the same as having finished.
  last_output_ = Clock::now();
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  size_t done = 0;
  while (done < to_child_.size()) {
    const ssize_t n = write(master_, to_child_.data() + done, to_child_.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) break;
    if (Clock::now() > deadline) break;
    pollfd p{master_, POLLOUT, 0};
    poll(&p, 1, 10);
  }
  to_child_.clear();
}

// Keys are encoded by libvterm, so arrows follow the cursor-key mode the program has set. The
// whole script is encoded first and sent in one flush.
void VtermSession::type(std::string_view script) {
  for (const Key k : parse_keys(script)) {
    if (k.extended()) {
      if (k.second >= scan::kF1 && k.second <= scan::kF10) {
        vterm_keyboard_key(vt_, static_cast<VTermKey>(VTERM_KEY_FUNCTION(k.second - scan::kF1 + 1)),
                           VTERM_MOD_NONE);
        continue;
      }
      const auto it = std::find_if(std::begin(kVKeys), std::end(kVKeys),
                                   [&](const VKey& v) { return v.scan == k.second; });
      if (it == std::end(kVKeys)) throw std::invalid_argument("no sequence for this key");
      vterm_keyboard_key(vt_, it->key, it->mod);
      continue;
    }
    switch (k.first) {
      case kEnterCode:
        vterm_keyboard_key(vt_, VTERM_KEY_ENTER, VTERM_MOD_NONE);
        break;
      case kEscCode:
        vterm_keyboard_key(vt_, VTERM_KEY_ESCAPE, VTERM_MOD_NONE);
        break;
      case kBackspaceCode:
        vterm_keyboard_key(vt_, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
        break;
      case kTabCode:
        vterm_keyboard_key(vt_, VTERM_KEY_TAB, VTERM_MOD_NONE);
        break;
      default:
        if (k.first < 0x20) {
          to_child_.push_back(static_cast<char>(k.first));
        } else {
          // libvterm takes a code point and sends it as UTF-8: code 0x81 becomes U+00FC and leaves
          // as C3 BC.
          vterm_keyboard_unichar(vt_, cp437_to_unicode(k.first), VTERM_MOD_NONE);
        }
    }
  }
  flush_to_child();
}

// Bypasses the key encoding, for sequences and malformed text that type() cannot produce.
void VtermSession::send_bytes(std::string_view bytes) {
  to_child_.append(bytes);
  flush_to_child();
}

// One CP437 byte per cell, so column c is at index c - 1 and the length is the screen's width.
std::string VtermSession::row_text(int row) const {
  std::string s;
  for (int c = 1; c <= cols_; ++c) s.push_back(static_cast<char>(cell(row, c).ch));
  return s;
}

ScreenCell VtermSession::cell(int row, int col) const {
  VTermScreenCell vc{};
  ScreenCell out;
  // Rows and columns count from 1 here and from 0 in libvterm. A position off the screen gives a
  // default cell.
  if (vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &vc) == 0) return out;
  if (vc.chars[0] == 0) {
    out.ch = ' ';  // never written, or erased
  } else {
    out.ch = unicode_to_cp437(static_cast<char32_t>(vc.chars[0])).value_or('?');
  }
  out.fg = pc_color(vc.fg, VTERM_COLOR_IS_DEFAULT_FG(&vc.fg), 7);
  out.bg = pc_color(vc.bg, VTERM_COLOR_IS_DEFAULT_BG(&vc.bg), 0);
  out.bold = vc.attrs.bold != 0;
  out.blink = vc.attrs.blink != 0;
  out.reverse = vc.attrs.reverse != 0;
  return out;
}

int VtermSession::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

int VtermSession::cursor_col() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int VtermSession::find_row(std::string_view text) const {
  for (int r = 1; r <= rows_; ++r) {
    if (row_text(r).find(text) != std::string::npos) return r;
  }
  return 0;
}

// Takes in all waiting output before each test, so `done` sees the newest screen, and tests at
// least once even with a timeout of 0. Waits are cut into slices of 20 ms because conditions on
// time or on the child's exit can come true without output.
bool VtermSession::wait_until(const std::function<bool()>& done, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    while (read_some(0)) {
    }
    if (done()) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    read_some(static_cast<int>(std::min<long>(left.count(), 20)));
  }
}

// Tests after each chunk, where wait_until() reads on first, so it can catch a screen that is soon
// overwritten. Without new output `seen` is not tried again, so it must depend on the screen and
// not on time.
bool VtermSession::wait_until_seen(const std::function<bool()>& seen, int timeout_ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  if (seen()) return true;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    if (read_some(static_cast<int>(std::min<long>(left.count(), 20))) && seen()) return true;
  }
}

bool VtermSession::wait_for_text(int row, std::string_view text, int timeout_ms) {
  return wait_until([&] { return row_text(row).find(text) != std::string::npos; }, timeout_ms);
}

// With quiet_ms at 100, a key sent at 0 ms and the last output at 30 ms, this succeeds from 130 ms
// on.
bool VtermSession::wait_until_settled(int quiet_ms, int timeout_ms) {
  return wait_until(
      [&] { return Clock::now() - last_output_ >= std::chrono::milliseconds(quiet_ms); },
      timeout_ms);
}

void VtermSession::pump_for(int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  // The extra second lets the condition, not the timeout, end the wait.
  wait_until([&] { return Clock::now() >= deadline; }, ms + 1000);
}

void VtermSession::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  winsize ws{};
  ws.ws_row = static_cast<unsigned short>(rows);
  ws.ws_col = static_cast<unsigned short>(cols);
  // The kernel tells the foreground program of the new size with SIGWINCH.
  ioctl(master_, TIOCSWINSZ, &ws);
}

// The child can be reaped only once, so reaped_ remembers it and status_ keeps the result for
// later calls.
bool VtermSession::exited() {
  if (!reaped_ && pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) reaped_ = true;
  return reaped_;
}

// Output written just before the exit may still be unread on return; pump_for() afterwards takes
// it in.
bool VtermSession::wait_exit(int timeout_ms) {
  return wait_until([&] { return exited(); }, timeout_ms);
}

// Does not poll: call exited() or wait_exit() first. A child still running or ended by a signal
// gives -1.
int VtermSession::exit_code() const {
  return reaped_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
}

int VtermSession::exit_signal() const {
  return reaped_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
}

TtyModes VtermSession::tty_modes() const {
  termios t{};
  TtyModes m;
  // On Linux the master side reports the settings the program made on its own side, also after it
  // has ended.
  if (tcgetattr(master_, &t) != 0) return m;
  m.canonical = (t.c_lflag & ICANON) != 0;
  m.echo = (t.c_lflag & ECHO) != 0;
  m.signals = (t.c_lflag & ISIG) != 0;
  return m;
}

long VtermSession::cpu_ticks() const {
  const std::string stat = process_stat(pid_);
  if (stat.empty()) return -1;
  // The state is field 3, then fields 4..; utime and stime are fields 14, 15.
  std::istringstream rest(stat);
  std::string field;
  long utime = 0, stime = 0;
  // The text from process_stat() starts at field 3, hence the first value of `i`.
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) stime = std::stol(field);
  }
  return utime + stime;
}

// Returns the text from the state field on, or an empty string if the process is gone. For "42 (a)
// b) S 1" the last parenthesis counts and the result is "S 1".
std::string process_stat(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The name in parentheses may hold blanks and parentheses itself.
  const size_t paren = all.rfind(')');
  // Requires at least one character after the blank, so a result that is not empty starts with the
  // state letter process_state() takes.
  if (paren == std::string::npos || all.size() < paren + 3) return std::string();
  return all.substr(paren + 2);
}

char process_state(int pid) {
  const std::string stat = process_stat(pid);
  return stat.empty() ? '\0' : stat[0];
}

}  // namespace qx::test

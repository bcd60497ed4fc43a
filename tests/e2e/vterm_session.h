#pragma once
// A real executable in a pseudo-terminal, its output read through libvterm,
// for the end-to-end tests: keys go in as xterm's escape sequences, the screen
// comes back as code page 437 rows and PC colors. Every wait has a timeout;
// the child is killed when the session ends.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace qx::test {

class RepeatExpander;

struct VtermOptions {
  std::string path;               // the executable
  std::vector<std::string> args;  // after argv[0] (which is `path`)
  std::string cwd;                // empty: the current directory
  // Set in the child after TERM=xterm-256color, LANG/LC_ALL=C.UTF-8, so an
  // entry here overrides those (LC_ALL=C for a terminal without UTF-8).
  std::vector<std::pair<std::string, std::string>> env;
  int rows = 25, cols = 80;
  // A terminal without an alternate screen keeps whatever a program leaves.
  bool alt_screen = true;
};

// One cell as the user sees it. Colors are PC numbers (0-15; the terminal's
// default foreground counts as 7, its default background as 0; -1 for a
// color outside the 16).
struct ScreenCell {
  uint8_t ch = ' ';
  int fg = 7, bg = 0;
  bool bold = false, blink = false, reverse = false;
};

struct TtyModes {
  bool canonical = false, echo = false, signals = false;
  bool cooked() const { return canonical && echo && signals; }
};

class VtermSession {
 public:
  explicit VtermSession(VtermOptions options);
  ~VtermSession();
  VtermSession(const VtermSession&) = delete;
  VtermSession& operator=(const VtermSession&) = delete;

  int pid() const { return pid_; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }

  // A key script as for the headless terminal: characters (code page 437)
  // and {Enter} {Esc} {Bksp} {Tab} {Up} {Down} {Left} {Right} {PgUp} {PgDn}
  // {Home} {End} {Ins} {Del} {CtrlPgUp} {CtrlPgDn} {F1}..{F10} {{}, sent as
  // xterm sends them (honouring the cursor-key mode the program set).
  void type(std::string_view script);
  // Raw bytes, for sequences other terminals send.
  void send_bytes(std::string_view bytes);

  // The screen, rows and columns from 1.
  std::string row_text(int row) const;
  ScreenCell cell(int row, int col) const;
  int cursor_row() const;
  int cursor_col() const;
  bool cursor_visible() const { return cursor_visible_; }
  bool alt_screen() const { return alt_screen_; }
  int alt_screen_exits() const { return alt_screen_exits_; }
  int bells() const { return bells_; }
  uint64_t bytes_received() const { return bytes_received_; }
  // The first row (from 1) that contains `text`, 0 if none.
  int find_row(std::string_view text) const;

  // Reads output until `done` holds; false on timeout.
  bool wait_until(const std::function<bool()>& done, int timeout_ms = 5000);
  bool wait_for_text(int row, std::string_view text, int timeout_ms = 5000);
  // Reads output until `seen` holds after one of its chunks, for a screen
  // that the next chunk may already replace; false on timeout.
  bool wait_until_seen(const std::function<bool()>& seen, int timeout_ms = 5000);
  // Reads output until none has come for `quiet_ms`, counted from the last
  // output or the last key sent, whichever is later; false on timeout.
  bool wait_until_settled(int quiet_ms = 100, int timeout_ms = 5000);
  // Reads output for `ms` milliseconds.
  void pump_for(int ms);

  // Changes the terminal's size; the child gets SIGWINCH.
  void resize(int rows, int cols);

  // Whether the child has ended (reaped at the first call that sees it).
  bool exited();
  bool wait_exit(int timeout_ms = 5000);
  // Exit code, or -1 while running or when ended by a signal.
  int exit_code() const;
  // The signal that ended the child, 0 if none.
  int exit_signal() const;

  // The pseudo-terminal's line modes as the child left them.
  TtyModes tty_modes() const;
  // CPU time the child has used, in clock ticks.
  long cpu_ticks() const;

  // Called by libvterm.
  void on_output(const char* bytes, size_t len) { to_child_.append(bytes, len); }
  void on_prop(int prop, bool value);
  void on_bell() { ++bells_; }

 private:
  using Clock = std::chrono::steady_clock;
  bool read_some(int timeout_ms);
  void flush_to_child();

  std::unique_ptr<RepeatExpander> repeats_;
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_, cols_;
  int pid_ = -1;
  int master_ = -1;
  bool eof_ = false;
  bool reaped_ = false;
  int status_ = 0;
  bool cursor_visible_ = true;
  bool alt_screen_ = false;
  int alt_screen_exits_ = 0;
  int bells_ = 0;
  uint64_t bytes_received_ = 0;
  Clock::time_point last_output_;  // or the last key sent
  std::string to_child_;
};

// What /proc holds of process `pid` after its command name: the state and
// the fields after it. Empty when there is no such process.
std::string process_stat(int pid);
// The state letter of process `pid` (R, S, T, Z, ...); 0 when there is none.
char process_state(int pid);

}  // namespace qx::test

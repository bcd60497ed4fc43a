#pragma once
// The console every screen talks through: color roles and schemes, the fixed
// rows, the message line on row 25, the key reader with its key buffer and
// Esc flag, command lookup and the standard prompts.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/terminal.h"
#include "platform/video.h"

namespace qx {

class SetupRecord;

enum class Role { kNormal, kInput, kHighlight, kFrame, kError, kErrorSteady };

struct ColorRoles {
  int normal_bg = 0, normal_fg = 7;
  int input_bg = 7, input_fg = 0;
  int highlight = 15, frame = 15, error = 31;
};

struct ColorScheme {
  const char* label;
  ColorRoles roles;
  bool colour_signal;
};
// The ten schemes, index 0 to 9.
const ColorScheme& color_scheme(int n);

// Box-drawing characters of code page 437.
namespace box {
inline constexpr char kTopLeft = '\xC9', kHorizontal = '\xCD', kTopRight = '\xBB';
inline constexpr char kVertical = '\xBA', kBottomLeft = '\xC8', kBottomRight = '\xBC';
inline constexpr char kTeeLeft = '\xC7', kThinHorizontal = '\xC4', kTeeRight = '\xB6';
inline constexpr char kThinTopLeft = '\xDA', kThinTopRight = '\xBF', kThinVertical = '\xB3';
inline constexpr char kThinBottomLeft = '\xC0', kThinBottomRight = '\xD9';
inline constexpr char kArrowUp = '\x18', kArrowDown = '\x19', kArrowRight = '\x1A', kArrowLeft = '\x1B';
}  // namespace box

// The rows with a fixed use.
namespace rows {
inline constexpr int kPromptFirst = 21, kPromptLast = 24, kMessage = 25;
}

// Which redraw a screen command asks for.
enum class Redraw { kAll, kLegend, kNothing };

class Console {
 public:
  Console(VideoMemory& video, Terminal& terminal) : video_(video), terminal_(terminal) {}

  VideoMemory& video() { return video_; }
  Terminal& terminal() { return terminal_; }

  // --- colors -------------------------------------------------------------
  const ColorRoles& roles() const { return roles_; }
  void set_roles(const ColorRoles& r) { roles_ = r; }
  // Sets the roles from the scheme digit at setup position 19 (0 for
  // anything but "0" to "9"), the display mode and the border.
  void apply_scheme(const SetupRecord& setup);
  void apply_scheme(int n);
  // The colors used before a valid setup record is known.
  void use_fallback_colors();
  int color_of(Role role) const;
  // Switches the current colors to a role (input: input fg on input bg; the
  // others keep the normal background).
  void set_role(Role role);
  // Back to the normal foreground on the normal background.
  void normal();

  // --- writing ------------------------------------------------------------
  void locate(int row, int col) { video_.locate(row, col); }
  void print(std::string_view text) { video_.print(text); }
  void print(std::string_view text, Role role);
  void newline() { video_.newline(); }
  // Writes text at row, column in a role, then returns to the normal colors.
  void put(int row, int col, std::string_view text, Role role = Role::kNormal);
  // A legend line at row, column: the pieces alternate plain and highlighted,
  // starting plain ("Press ", "Enter", " to continue, or ", "Esc", ...).
  void legend(int row, int col, std::initializer_list<std::string_view> pieces);

  // --- prompt rows ------------------------------------------------------------
  // Every prompt, legend line and progress message goes onto its row this
  // way, so nothing of what the row showed before (an earlier prompt, a
  // legend, a status line) is left around it: the row is cleared as
  // clear_row() does, then the text is written from `col` (the pieces as in
  // a legend). The cursor stays after the text, where a Yes/No tail, an
  // input block or a wait follows.
  void prompt(int row, int col, std::string_view text, Role role = Role::kNormal);
  void prompt(int row, int col, std::initializer_list<std::string_view> pieces);
  // A progress message ("One moment please, ...") on row 22 from column 2,
  // sent to the terminal before the work it announces (which waits for no
  // key, when the screen is otherwise brought up to date), paced as
  // Terminal::present_progress says.
  void progress(std::string_view text);
  void clear_screen();
  void clear_row(int row);  // 80 blanks (row 24: 79) in the current colors
  void clear_rows_19_20();
  // A line of `n` copies of a character.
  static std::string repeat(char c, int n) { return std::string(static_cast<size_t>(n), c); }
  // The double frame used by most screens: corners at `top`/`bottom` rows,
  // columns `left` to `right`.
  void frame(int top, int bottom, int left, int right);
  void divider(int row, int left, int right);

  // --- message line ---------------------------------------------------------
  void show_message(std::string_view text);
  // Shows a message without the beep (warnings that must not sound).
  void show_message_quiet(std::string_view text, Role role = Role::kError);
  bool message_clear() const { return message_clear_; }
  void mark_message_occupied() { message_clear_ = false; }
  void mark_message_clear() { message_clear_ = true; }
  void beep() { terminal_.beep(); }

  // --- keys -----------------------------------------------------------------
  // Drops type-ahead, waits for a key, sets the Esc flag, hides the cursor and
  // clears an occupied message line. The terminal's request to leave (Esc in
  // a window too small for the screen) quits to DOS here, as poll() does.
  Key fresh_read();
  // The same without dropping type-ahead.
  Key next_read();
  // Looks at the keyboard without waiting (cancel checks while printing).
  bool poll(Key& key);
  const Key& key() const { return key_; }
  bool esc() const { return esc_; }
  void set_esc(bool e) { esc_ = e; }
  void clear_key() { key_ = Key{}; esc_ = false; }
  // Shows the cursor at row, col.
  void show_cursor_at(int row, int col);

  // 1-based position of the key's first character in `commands`, or of its
  // scan code in `extended` when it is an extended key; 0 when not found.
  int lookup(std::string_view commands, std::string_view extended = {}) const;
  // Command number for a string of lower/upper case pairs: (n + 1) / 2.
  static int pair_number(int position) { return (position + 1) / 2; }

  // --- prompts ---------------------------------------------------------------
  // Writes " (Y=Yes, N=No)?" at the cursor and waits; true for Yes. The Esc
  // flag tells an Esc answer (nothing is written then).
  bool yes_no();
  bool yes_no_answer() const { return yes_; }
  // Waits at the cursor for Enter or Esc; clears row 23 afterwards.
  void wait_enter_or_esc();
  // Row 24: "Press Enter to continue, or Esc to cancel." and the wait.
  void continue_or_cancel();
  // Row 24: "... Esc to return to DOS."; Esc quits to DOS at once.
  void continue_or_dos(bool insert_diskette_hint = false);
  // Row 24: "Press Esc or Enter to " + tail, then the wait.
  void esc_or_enter(std::string_view tail);
  static constexpr std::string_view kTryAgain = "try again.";
  static constexpr std::string_view kReturnToMenu = "return to the Master Menu.";

  // Ends the program: restores the display in white on black, clears it and
  // leaves (throws QuitToDos, caught at the program's top).
  [[noreturn]] void quit_to_dos();

  static constexpr std::string_view kWrongKey = "Wrong key pressed, try again.";

 private:
  Key read(bool discard);

  VideoMemory& video_;
  Terminal& terminal_;
  ColorRoles roles_{};
  Key key_{};
  bool esc_ = false;
  bool yes_ = false;
  bool message_clear_ = true;
};

// Thrown by quit_to_dos; the program's top level ends the process cleanly.
struct QuitToDos {};

}  // namespace qx

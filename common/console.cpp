/*
 * Turns color roles into video colors, writes text on the fixed screen rows and runs the waits for
 * a key. A write in a role ends in normal(), so plain text printed after it comes out in the
 * normal colors. The waits loop over read(), which stores the key in key_ and esc_ and blanks an
 * occupied message line once a key has come. The leave key, and Esc where a prompt offers DOS, end
 * in quit_to_dos(), which throws instead of returning.
 */
#include "common/console.h"

#include "datafiles/setup_record.h"

namespace qx {

const ColorScheme& color_scheme(int n) {
  // normal bg, normal fg, input bg, input fg, highlight, frame, error
  static const ColorScheme kSchemes[10] = {
      {"white on black", {0, 7, 7, 0, 15, 15, 31}, false},
      {"black on white", {7, 0, 3, 15, 14, 1, 20}, false},
      {"white on blue", {1, 15, 2, 0, 14, 11, 28}, true},
      {"blue on white", {7, 1, 2, 0, 14, 0, 20}, true},
      {"white on red", {4, 15, 3, 0, 14, 11, 26}, true},
      {"red on white", {7, 4, 2, 0, 14, 0, 17}, true},
      {"white on green", {2, 15, 3, 0, 14, 0, 20}, true},
      {"green on black", {0, 2, 5, 15, 11, 14, 28}, true},
      {"black on pale blue", {3, 0, 1, 15, 14, 15, 20}, true},
      {"pale blue on black", {0, 3, 5, 15, 10, 15, 28}, true},
  };
  // An index outside 0 to 9 gets scheme 0. The table is static, so the reference stays valid after
  // the call.
  return kSchemes[n >= 0 && n <= 9 ? n : 0];
}

void Console::apply_scheme(const SetupRecord& setup) { apply_scheme(setup.scheme()); }

void Console::apply_scheme(int n) {
  const ColorScheme& s = color_scheme(n);
  // The roles are stored first because normal() and the border below read them.
  roles_ = s.roles;
  terminal_.set_colour_signal(s.colour_signal);
  normal();
  video_.set_border(roles_.normal_bg);
}

// Input and frame colors keep their values, and the colour signal is not touched.
void Console::use_fallback_colors() {
  roles_.normal_bg = 0;
  roles_.normal_fg = 7;
  roles_.highlight = 15;
  roles_.error = 31;
  normal();
  video_.set_border(0);
}

int Console::color_of(Role role) const {
  switch (role) {
    case Role::kNormal: return roles_.normal_fg;
    case Role::kInput: return roles_.input_fg;
    case Role::kHighlight: return roles_.highlight;
    case Role::kFrame: return roles_.frame;
    case Role::kError: return roles_.error;
    // Drops the bit worth 16 from the error color: 31 gives 15 and 20 gives 4.
    case Role::kErrorSteady: return roles_.error & ~16;
  }
  return roles_.normal_fg;
}

// Input is the one role with a background of its own. color_of() gives a foreground alone, so the
// other roles are paired with the normal background here.
void Console::set_role(Role role) {
  if (role == Role::kInput)
    video_.set_color(roles_.input_fg, roles_.input_bg);
  else
    video_.set_color(color_of(role), roles_.normal_bg);
}

void Console::normal() { video_.set_color(roles_.normal_fg, roles_.normal_bg); }

void Console::print(std::string_view text, Role role) {
  set_role(role);
  video_.print(text);
  normal();
}

void Console::put(int row, int col, std::string_view text, Role role) {
  video_.locate(row, col);
  // Normal text is written in the colors now set, without a call of normal(); a set_role() still
  // in force would show in it.
  if (role == Role::kNormal) {
    video_.print(text);
  } else {
    print(text, role);
  }
}

void Console::legend(int row, int col, std::initializer_list<std::string_view> pieces) {
  video_.locate(row, col);
  bool highlight = false;
  for (std::string_view piece : pieces) {
    if (highlight)
      print(piece, Role::kHighlight);
    else
      video_.print(piece);
    // The role flips after an empty piece too, so a legend can begin highlighted when its first
    // piece is "".
    highlight = !highlight;
  }
}

void Console::prompt(int row, int col, std::string_view text, Role role) {
  // Clearing comes first: it moves the cursor, and it would wipe the text if done after.
  clear_row(row);
  put(row, col, text, role);
}

void Console::prompt(int row, int col, std::initializer_list<std::string_view> pieces) {
  clear_row(row);
  legend(row, col, pieces);
}

void Console::progress(std::string_view text) {
  prompt(22, 2, text);
  terminal_.present_progress();
}

void Console::clear_screen() { video_.clear(); }

void Console::clear_row(int row) {
  video_.locate(row, 1);
  // On row 24, column 80 keeps what it showed.
  video_.print(std::string(row == 24 ? 79 : 80, ' '));
}

void Console::clear_rows_19_20() {
  video_.locate(19, 1);
  // One string of 160 blanks covers both rows of 80 columns, running on from row 19 into row 20.
  video_.print(std::string(160, ' '));
}

void Console::frame(int top, int bottom, int left, int right) {
  // Columns between the corners: 78 for a frame from 1 to 80. `left` must be below `right`, as
  // repeat() would turn a negative count into a huge size. The inside of the frame is not cleared.
  const int inner = right - left - 1;
  set_role(Role::kFrame);
  video_.locate(top, left);
  video_.print(std::string(1, box::kTopLeft) + repeat(box::kHorizontal, inner) + box::kTopRight);
  for (int r = top + 1; r < bottom; ++r) {
    video_.locate(r, left);
    video_.print(std::string(1, box::kVertical));
    video_.locate(r, right);
    video_.print(std::string(1, box::kVertical));
  }
  video_.locate(bottom, left);
  video_.print(std::string(1, box::kBottomLeft) + repeat(box::kHorizontal, inner) + box::kBottomRight);
  normal();
}

void Console::divider(int row, int left, int right) {
  set_role(Role::kFrame);
  video_.locate(row, left);
  video_.print(std::string(1, box::kTeeLeft) + repeat(box::kThinHorizontal, right - left - 1) +
               box::kTeeRight);
  normal();
}

void Console::show_message(std::string_view text) {
  show_message_quiet(text);
  terminal_.beep();
}

void Console::show_message_quiet(std::string_view text, Role role) {
  video_.locate(rows::kMessage, 2);
  set_role(role);
  // At most 40 characters from column 2, so the text ends by column 41, the last one that read()
  // blanks. A longer message is cut.
  video_.print(text.substr(0, 40));
  normal();
  message_clear_ = false;
}

Key Console::read(bool discard) {
  if (discard) terminal_.discard_typeahead();
  key_ = terminal_.read_key();
  // Leaves by an exception, before esc_ or the message state changes.
  if (key_ == kLeaveKey) quit_to_dos();
  esc_ = key_.first == kEscCode;
  video_.show_cursor(false);
  // Done after the key has come, so the message stays readable during the wait. Blanking moves the
  // cursor to row 25, which is why the prompts save their position and set it again.
  if (!message_clear_) {
    video_.locate(rows::kMessage, 1);
    video_.print(std::string(41, ' '));
    message_clear_ = true;
  }
  return key_;
}

Key Console::fresh_read() { return read(true); }
Key Console::next_read() { return read(false); }

// The key goes to the caller alone: key_, esc_ and the message line stay as they were.
bool Console::poll(Key& key) {
  if (!terminal_.poll_key(key)) return false;
  if (key == kLeaveKey) quit_to_dos();
  return true;
}

void Console::show_cursor_at(int row, int col) {
  video_.locate(row, col);
  video_.show_cursor(true);
}

int Console::lookup(std::string_view commands, std::string_view extended) const {
  // An ordinary key is looked up in `commands` alone, an extended one (first code 0) in `extended`
  // alone. With "aAbB" the key "b" gives 3, which pair_number() turns into command 2.
  if (key_.first != 0) {
    const size_t p = commands.find(static_cast<char>(key_.first));
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
  }
  if (key_.second == 0 || extended.empty()) return 0;
  const size_t p = extended.find(static_cast<char>(key_.second));
  return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

bool Console::yes_no() {
  video_.print(" (");
  print("Y", Role::kHighlight);
  video_.print("=Yes, ");
  print("N", Role::kHighlight);
  video_.print("=No)?");
  const int row = video_.row(), col = video_.col();
  for (;;) {
    show_cursor_at(row, col);
    fresh_read();
    video_.locate(row, col);
    // Esc leaves yes_ at its earlier value, so callers must look at esc() before they rely on
    // yes_no_answer().
    if (esc_) return false;
    const uint8_t c = key_.first;
    if (c == 'n' || c == 'N') {
      video_.print("N");
      yes_ = false;
      return false;
    }
    if (c == 'y' || c == 'Y') {
      video_.print("Y");
      yes_ = true;
      return true;
    }
    show_message(kWrongKey);
  }
}

// Enter and Esc return alike; the caller tells them apart by esc(). The prompt on row 24 stays,
// while row 23 is blanked.
void Console::wait_enter_or_esc() {
  const int row = video_.row(), col = video_.col();
  for (;;) {
    show_cursor_at(row, col);
    fresh_read();
    if (esc_ || key_.first == kEnterCode) break;
    show_message(kWrongKey);
  }
  clear_row(23);
}

void Console::continue_or_cancel() {
  prompt(24, 2, {"Press ", "Enter", " to continue, or ", "Esc", " to cancel."});
  wait_enter_or_esc();
}

void Console::continue_or_dos(bool insert_diskette_hint) {
  if (insert_diskette_hint) prompt(23, 2, "Make sure you have inserted the correct diskette.");
  prompt(24, 2, {"Press ", "Enter", " to continue, or ", "Esc", " to return to DOS."});
  const int row = video_.row(), col = video_.col();
  for (;;) {
    show_cursor_at(row, col);
    fresh_read();
    // Does not return, so coming back from this method means that Enter was pressed.
    if (esc_) quit_to_dos();
    if (key_.first == kEnterCode) break;
    show_message(kWrongKey);
  }
  clear_row(23);
}

void Console::esc_or_enter(std::string_view tail) {
  // The tail brings its own full stop: kTryAgain makes "Press Esc or Enter to try again."
  const std::string to = " to " + std::string(tail);
  prompt(24, 2, {"Press ", "Esc", " or ", "Enter", to});
  wait_enter_or_esc();
}

void Console::quit_to_dos() {
  terminal_.set_colour_signal(false);
  // Fixed colors instead of roles_, so the scheme in use does not show on the screen left behind.
  video_.set_color(7, 0);
  video_.set_border(0);
  video_.clear();
  video_.show_cursor(true);
  throw QuitToDos{};
}

}  // namespace qx

#pragma once
// What the terminal description in use (the one that newterm or setupterm
// loaded) says, in the forms the screen writer and the key decoder take.
// Every string comes out as the terminal must get it: its padding carried
// out as tputs does (pad characters where the line needs them, the delay
// markers never).
#include <optional>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/screen_writer.h"

namespace qx {

// PC color numbers 0-7 in the terminal's (ANSI) numbering, red before blue.
inline constexpr short kTerminalColor[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A capability string ready to send; empty when the description lacks it.
std::string terminfo_string(const char* name);

// Whether the terminal type of TERM can show the screens, judged from its
// description alone, before anything is set up on the terminal or written
// to it. The screens need a cursor that can be placed anywhere, which a
// hardcopy or "dumb" terminal lacks.
enum class TerminalTypeFit { kUsable, kUnknown, kNoCursorAddressing };
TerminalTypeFit judge_terminal_type();

// The strings of the screen writer; none when the terminal lacks one that
// the writer needs (then ncurses draws).
struct WriterLooks {
  bool colors = false;
  bool bright_foreground = false;  // 16 foregrounds
  bool blink_as_bold = false;      // no blinking attribute
};
std::optional<TerminalStrings> terminfo_writer_strings(const WriterLooks& looks);

// The key sequences that the description names.
std::vector<KeySequence> terminfo_keys();

// Loads the description of `type` without taking over a terminal, for
// tests; the programs load theirs with the screen. False when unknown.
bool use_terminal_description(const std::string& type);

}  // namespace qx

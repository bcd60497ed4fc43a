#include "platform/terminfo.h"

#include <unistd.h>

#include <utility>

#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>
// term.h names every capability as a macro; these would rewrite members of
// the writer's strings.
#undef bell
#undef scroll_forward
#undef scroll_reverse

namespace qx {

namespace {

const char* raw_string(const char* name) {
  const char* s = tigetstr(name);
  return s == nullptr || s == reinterpret_cast<const char*>(-1) ? nullptr : s;
}

// tputs has no room for a destination of its own: it goes through this.
std::string* g_padded = nullptr;
int put_padded(int c) {
  g_padded->push_back(static_cast<char>(c));
  return c;
}

std::string with_padding(const char* s) {
  std::string out;
  if (s == nullptr) return out;
  g_padded = &out;
  tputs(s, 1, put_padded);
  g_padded = nullptr;
  return out;
}

std::string with_parameters(const std::string& format, int a, int b = 0) {
  return with_padding(tiparm(format.c_str(), a, b));
}

struct KeyCapability {
  const char* name;
  Key key;
};
constexpr KeyCapability kKeyCapabilities[] = {
    {"kcuu1", Key::scan(scan::kUp)},      {"kcud1", Key::scan(scan::kDown)},
    {"kcub1", Key::scan(scan::kLeft)},    {"kcuf1", Key::scan(scan::kRight)},
    {"kpp", Key::scan(scan::kPgUp)},      {"knp", Key::scan(scan::kPgDn)},
    {"khome", Key::scan(scan::kHome)},    {"kend", Key::scan(scan::kEnd)},
    {"kich1", Key::scan(scan::kInsert)},  {"kdch1", Key::scan(scan::kDelete)},
    {"kent", Key::ch('\r')},
    // The keypad with NumLock off, where it has codes of its own; its
    // centre key means nothing.
    {"ka1", Key::scan(scan::kHome)},      {"ka3", Key::scan(scan::kPgUp)},
    {"kc1", Key::scan(scan::kEnd)},       {"kc3", Key::scan(scan::kPgDn)},
    {"kb2", Key{}},
    // Home and End of terminals that send the editing-keypad codes.
    {"kfnd", Key::scan(scan::kHome)},     {"kslt", Key::scan(scan::kEnd)},
    {"kf1", Key::scan(scan::kF1)},        {"kf2", Key::scan(scan::kF1 + 1)},
    {"kf3", Key::scan(scan::kF1 + 2)},    {"kf4", Key::scan(scan::kF1 + 3)},
    {"kf5", Key::scan(scan::kF1 + 4)},    {"kf6", Key::scan(scan::kF1 + 5)},
    {"kf7", Key::scan(scan::kF1 + 6)},    {"kf8", Key::scan(scan::kF1 + 7)},
    {"kf9", Key::scan(scan::kF1 + 8)},    {"kf10", Key::scan(scan::kF10)},
    // Ctrl-PgUp/PgDn where the description names them (with Ctrl, with
    // Alt); F11/F12 for terminals that have no sequence of their own for them.
    {"kPRV5", Key::scan(scan::kCtrlPgUp)}, {"kNXT5", Key::scan(scan::kCtrlPgDn)},
    {"kPRV3", Key::scan(scan::kCtrlPgUp)}, {"kNXT3", Key::scan(scan::kCtrlPgDn)},
    {"kf11", Key::scan(scan::kCtrlPgUp)},  {"kf12", Key::scan(scan::kCtrlPgDn)},
};

}  // namespace

std::string terminfo_string(const char* name) { return with_padding(raw_string(name)); }

TerminalTypeFit judge_terminal_type() {
  // A description of its own, dropped afterwards: newterm keeps what it set
  // up for a type that turns out unknown.
  TERMINAL* const before = cur_term;
  int found = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &found) != OK) return TerminalTypeFit::kUnknown;
  const bool addresses = raw_string("cup") != nullptr && tigetflag("hc") <= 0;
  del_curterm(set_curterm(before));
  return addresses ? TerminalTypeFit::kUsable : TerminalTypeFit::kNoCursorAddressing;
}

std::optional<TerminalStrings> terminfo_writer_strings(const WriterLooks& looks) {
  const char* cup = raw_string("cup");
  TerminalStrings t;
  t.clear = terminfo_string("clear");
  t.plain = terminfo_string("sgr0");
  // Writing the last column of the last row must not scroll the screen.
  const bool corner_safe = tigetflag("am") <= 0 || tigetflag("xenl") > 0;
  if (cup == nullptr || t.clear.empty() || t.plain.empty() || !corner_safe) return std::nullopt;
  t.colors = looks.colors;
  t.bright_foreground = looks.bright_foreground;
  if (t.colors) {
    const char* setaf = raw_string("setaf");
    const char* setab = raw_string("setab");
    if (setaf == nullptr || setab == nullptr) return std::nullopt;
    for (int i = 0; i < 16; ++i)
      t.foreground[static_cast<size_t>(i)] =
          with_parameters(setaf, kTerminalColor[i & 7] + (i >= 8 ? 8 : 0));
    for (int i = 0; i < 8; ++i)
      t.background[static_cast<size_t>(i)] = with_parameters(setab, kTerminalColor[i]);
  }
  t.move = [format = std::string(cup)](int row, int col) {
    return with_parameters(format, row, col);
  };
  const char* csr = raw_string("csr");
  t.scroll_forward = terminfo_string("ind");
  t.scroll_reverse = terminfo_string("ri");
  if (csr != nullptr && !t.scroll_forward.empty() && !t.scroll_reverse.empty())
    t.scroll_region = [format = std::string(csr)](int top, int bottom) {
      return with_parameters(format, top, bottom);
    };
  t.bold = terminfo_string("bold");
  t.blink = terminfo_string("blink");
  t.reverse = terminfo_string("rev");
  t.blink_as_bold = looks.blink_as_bold;
  t.hide_cursor = terminfo_string("civis");
  t.show_cursor = terminfo_string("cnorm");
  t.bell = terminfo_string("bel");
  if (t.bell.empty()) t.bell.assign(1, '\a');
  return t;
}

std::vector<KeySequence> terminfo_keys() {
  std::vector<KeySequence> keys;
  for (const KeyCapability& k : kKeyCapabilities) {
    if (const char* s = raw_string(k.name); s != nullptr && *s != '\0') keys.push_back({s, k.key});
  }
  return keys;
}

bool use_terminal_description(const std::string& type) {
  TERMINAL* const before = cur_term;
  int error = 0;
  if (setupterm(type.c_str(), STDERR_FILENO, &error) != OK) return false;
  if (before != nullptr && before != cur_term) del_curterm(before);
  return true;
}

}  // namespace qx

#include "platform/key_decoder.h"

#include <algorithm>

#include "platform/cp437.h"

namespace qx {

namespace {

constexpr char kEsc = '\x1b';

struct FixedSequence {
  const char* bytes;
  Key key;
};

// The numeric keypad in application mode (ESC O and a letter) sends these
// whatever its description calls the keys: they give what the PC's keypad
// gives with NumLock on, the character. Screens that take digits as
// navigation move on them as on the arrows.
constexpr FixedSequence kKeypad[] = {
    {"\x1bOp", Key::ch('0')}, {"\x1bOq", Key::ch('1')}, {"\x1bOr", Key::ch('2')},
    {"\x1bOs", Key::ch('3')}, {"\x1bOt", Key::ch('4')}, {"\x1bOu", Key::ch('5')},
    {"\x1bOv", Key::ch('6')}, {"\x1bOw", Key::ch('7')}, {"\x1bOx", Key::ch('8')},
    {"\x1bOy", Key::ch('9')}, {"\x1bOn", Key::ch('.')}, {"\x1bOl", Key::ch(',')},
    {"\x1bOM", Key::ch('\r')}, {"\x1bOj", Key::ch('*')}, {"\x1bOk", Key::ch('+')},
    {"\x1bOm", Key::ch('-')}, {"\x1bOo", Key::ch('/')}, {"\x1bOX", Key::ch('=')},
};

// What the common terminals send in either cursor-key mode, for a key the
// description does not name (or names differently from what the terminal
// in front of the user sends).
constexpr FixedSequence kCommon[] = {
    {"\x1b[A", Key::scan(scan::kUp)},      {"\x1bOA", Key::scan(scan::kUp)},
    {"\x1b[B", Key::scan(scan::kDown)},    {"\x1bOB", Key::scan(scan::kDown)},
    {"\x1b[D", Key::scan(scan::kLeft)},    {"\x1bOD", Key::scan(scan::kLeft)},
    {"\x1b[C", Key::scan(scan::kRight)},   {"\x1bOC", Key::scan(scan::kRight)},
    {"\x1b[H", Key::scan(scan::kHome)},    {"\x1bOH", Key::scan(scan::kHome)},
    {"\x1b[F", Key::scan(scan::kEnd)},     {"\x1bOF", Key::scan(scan::kEnd)},
    {"\x1b[1~", Key::scan(scan::kHome)},   {"\x1b[4~", Key::scan(scan::kEnd)},
    {"\x1b[7~", Key::scan(scan::kHome)},   {"\x1b[8~", Key::scan(scan::kEnd)},
    {"\x1b[2~", Key::scan(scan::kInsert)}, {"\x1b[3~", Key::scan(scan::kDelete)},
    {"\x1b[5~", Key::scan(scan::kPgUp)},   {"\x1b[6~", Key::scan(scan::kPgDn)},
    {"\x1bOP", Key::scan(scan::kF1)},      {"\x1bOQ", Key::scan(scan::kF1 + 1)},
    {"\x1bOR", Key::scan(scan::kF1 + 2)},  {"\x1bOS", Key::scan(scan::kF1 + 3)},
    {"\x1b[11~", Key::scan(scan::kF1)},    {"\x1b[12~", Key::scan(scan::kF1 + 1)},
    {"\x1b[13~", Key::scan(scan::kF1 + 2)}, {"\x1b[14~", Key::scan(scan::kF1 + 3)},
    {"\x1b[15~", Key::scan(scan::kF1 + 4)}, {"\x1b[[A", Key::scan(scan::kF1)},
    {"\x1b[[B", Key::scan(scan::kF1 + 1)}, {"\x1b[[C", Key::scan(scan::kF1 + 2)},
    {"\x1b[[D", Key::scan(scan::kF1 + 3)}, {"\x1b[[E", Key::scan(scan::kF1 + 4)},
    {"\x1b[17~", Key::scan(scan::kF1 + 5)}, {"\x1b[18~", Key::scan(scan::kF1 + 6)},
    {"\x1b[19~", Key::scan(scan::kF1 + 7)}, {"\x1b[20~", Key::scan(scan::kF1 + 8)},
    {"\x1b[21~", Key::scan(scan::kF10)},
    // Ctrl-PgUp/PgDn: the xterm forms, then Alt-PgUp/PgDn (also ESC-prefixed,
    // as the Linux console sends them) and F11/F12 for terminals where Ctrl
    // does not change PgUp, and the rxvt forms.
    {"\x1b[5;5~", Key::scan(scan::kCtrlPgUp)}, {"\x1b[6;5~", Key::scan(scan::kCtrlPgDn)},
    {"\x1b[5;3~", Key::scan(scan::kCtrlPgUp)}, {"\x1b[6;3~", Key::scan(scan::kCtrlPgDn)},
    {"\x1b\x1b[5~", Key::scan(scan::kCtrlPgUp)}, {"\x1b\x1b[6~", Key::scan(scan::kCtrlPgDn)},
    {"\x1b[23~", Key::scan(scan::kCtrlPgUp)}, {"\x1b[24~", Key::scan(scan::kCtrlPgDn)},
    {"\x1b[5^", Key::scan(scan::kCtrlPgUp)},  {"\x1b[6^", Key::scan(scan::kCtrlPgDn)},
    // The keypad's centre with NumLock off means nothing.
    {"\x1b[E", Key{}}, {"\x1bOE", Key{}}, {"\x1b[G", Key{}},
};

bool continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

KeyDecoder::KeyDecoder(const std::vector<KeySequence>& terminal_keys) {
  for (const FixedSequence& s : kKeypad) add(s.bytes, s.key);
  for (const KeySequence& s : terminal_keys) add(s.bytes, s.key);
  for (const FixedSequence& s : kCommon) add(s.bytes, s.key);
}

// The first meaning given to a sequence stays.
void KeyDecoder::add(std::string_view bytes, Key key) {
  if (bytes.size() < 2 || bytes[0] != kEsc) return;
  const bool known = std::any_of(sequences_.begin(), sequences_.end(),
                                 [&](const KeySequence& s) { return s.bytes == bytes; });
  if (!known) sequences_.push_back({std::string(bytes), key});
}

void KeyDecoder::feed(std::string_view bytes) { pending_.append(bytes); }

std::optional<Key> KeyDecoder::next(bool settled) {
  while (!pending_.empty()) {
    const auto b = static_cast<unsigned char>(pending_[0]);
    Step step;
    if (b == kEsc) {
      step = escape(settled);
    } else if (b >= 0x80) {
      step = character(settled);
    } else {
      step.length = 1;
      if (b == '\r' || b == '\n') {
        step.key = Key::ch('\r');
      } else if (b == 127 || b == 8) {
        step.key = Key::ch('\b');
      } else if (b != 0) {  // Ctrl-Space gives NUL, which is no key
        step.key = Key{b, 0};
      }
    }
    if (step.length == 0) return std::nullopt;
    pending_.erase(0, step.length);
    if (step.key && !step.key->empty()) return step.key;
  }
  return std::nullopt;
}

KeyDecoder::Step KeyDecoder::escape(bool settled) const {
  const std::string_view in = pending_;
  size_t best = 0;
  Key best_key;
  bool longer = false;  // what came so far begins a longer sequence
  for (const KeySequence& s : sequences_) {
    if (in.size() >= s.bytes.size()) {
      if (s.bytes.size() > best && in.compare(0, s.bytes.size(), s.bytes) == 0) {
        best = s.bytes.size();
        best_key = s.key;
      }
    } else if (s.bytes.compare(0, in.size(), in) == 0) {
      longer = true;
    }
  }
  if (longer && !settled) return {};
  if (best > 0) return {best, best_key};

  // A sequence of no key we know (a function key with modifiers, a keypad
  // key of another terminal): dropped whole, rather than read as Esc and
  // the letters of its tail.
  if (in.size() >= 2 && in[1] == '[') {
    size_t i = 2;
    while (i < in.size() && static_cast<unsigned char>(in[i]) >= 0x20 &&
           static_cast<unsigned char>(in[i]) < 0x40)
      ++i;
    if (i < in.size() && static_cast<unsigned char>(in[i]) >= 0x40 &&
        static_cast<unsigned char>(in[i]) < 0x7F)
      return {i + 1, Key{}};
    if (i == in.size() && !settled) return {};
  } else if (in.size() >= 2 && in[1] == 'O') {
    if (in.size() >= 3 && static_cast<unsigned char>(in[2]) >= 0x40 &&
        static_cast<unsigned char>(in[2]) < 0x7F)
      return {3, Key{}};
    if (in.size() == 2 && !settled) return {};
  } else if (in.size() == 1 && !settled) {
    return {};
  }
  // Esc on its own; what follows it is read as keys of their own.
  return {1, Key::ch(kEsc)};
}

// One UTF-8 character: its code page 437 byte when that is in the upper half
// (the lower half would pass a typed symbol off as a control key), else the
// foreign key. Bytes that form no character are taken as one foreign key: the
// first byte and the continuation bytes that follow it, as many as it
// announces, so the key after them is never lost.
KeyDecoder::Step KeyDecoder::character(bool settled) const {
  const std::string_view in = pending_;
  const auto lead = static_cast<unsigned char>(in[0]);
  const size_t length = lead >= 0xC0 && lead < 0xE0   ? 2
                        : lead >= 0xE0 && lead < 0xF0 ? 3
                        : lead >= 0xF0 && lead < 0xF8 ? 4
                                                      : 1;
  size_t got = 1;
  while (got < length && got < in.size() && continuation(static_cast<unsigned char>(in[got])))
    ++got;
  if (got < length) {
    if (got == in.size() && !settled) return {};  // the rest may be on its way
    return {got, kForeignKey};
  }
  if (length == 1) return {1, kForeignKey};  // a continuation byte, or no lead byte at all
  char32_t code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i)
    code = (code << 6) | (static_cast<unsigned char>(in[i]) & 0x3F);
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool valid = code >= kShortest[length] && code <= 0x10FFFF &&
                     !(code >= 0xD800 && code <= 0xDFFF);
  if (!valid) return {length, kForeignKey};
  const std::optional<uint8_t> b = unicode_to_cp437(code);
  return {length, b && *b >= 0x80 ? Key{*b, 0} : kForeignKey};
}

}  // namespace qx

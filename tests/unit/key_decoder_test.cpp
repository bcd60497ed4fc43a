// The keyboard's bytes decoded to PC keys: keypad codes, escape sequences
// with their timing, UTF-8 and bytes that form no character.
#include "platform/key_decoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/terminfo.h"

namespace qx {
namespace {

// Every key the bytes give once the input has gone quiet.
std::vector<Key> keys_of(KeyDecoder& d, std::string_view bytes) {
  d.feed(bytes);
  std::vector<Key> keys;
  while (const auto k = d.next(true)) keys.push_back(*k);
  EXPECT_FALSE(d.holding());
  return keys;
}

std::vector<Key> keys_of(std::string_view bytes) {
  KeyDecoder d;
  return keys_of(d, bytes);
}

std::string shown(const std::vector<Key>& keys) {
  std::string s;
  for (const Key& k : keys) s += " " + std::to_string(k.first) + "." + std::to_string(k.second);
  return s;
}

// The next key as shown(), or " none" when the decoder gives none.
std::string shown_next(KeyDecoder& d, bool quiet) {
  const std::optional<Key> k = d.next(quiet);
  return k ? shown({*k}) : " none";
}

// What the PC keyboard gives with NumLock on, whatever the description
// calls the code (xterm's names ESC O w "upper left", vt100's ESC O q).
TEST(KeyDecoder, KeypadApplicationCodesGiveTheKeypadCharacters) {
  struct Case {
    const char* bytes;
    char key;
  };
  const Case cases[] = {
      {"\x1bOp", '0'}, {"\x1bOq", '1'}, {"\x1bOr", '2'}, {"\x1bOs", '3'}, {"\x1bOt", '4'},
      {"\x1bOu", '5'}, {"\x1bOv", '6'}, {"\x1bOw", '7'}, {"\x1bOx", '8'}, {"\x1bOy", '9'},
      {"\x1bOn", '.'}, {"\x1bOl", ','}, {"\x1bOM", '\r'}, {"\x1bOj", '*'}, {"\x1bOk", '+'},
      {"\x1bOm", '-'}, {"\x1bOo", '/'},
  };
  const std::vector<KeySequence> described = {
      {"\x1bOw", Key::scan(scan::kHome)}, {"\x1bOq", Key::scan(scan::kEnd)},
      {"\x1bOu", Key{}}, {"\x1bOy", Key::scan(scan::kPgUp)}};
  for (const auto& terminal_keys : {std::vector<KeySequence>{}, described}) {
    for (const Case& c : cases) {
      KeyDecoder d(terminal_keys);
      EXPECT_EQ(shown(keys_of(d, c.bytes)), shown({Key::ch(c.key)})) << c.bytes + 1;
    }
  }
}

TEST(KeyDecoder, CursorAndFunctionKeysInEitherModeAndTheDescriptionFirst) {
  struct Case {
    const char* bytes;
    Key key;
  };
  const Case cases[] = {
      {"\x1b[A", Key::scan(scan::kUp)},        {"\x1bOA", Key::scan(scan::kUp)},
      {"\x1b[D", Key::scan(scan::kLeft)},      {"\x1bOH", Key::scan(scan::kHome)},
      {"\x1b[1~", Key::scan(scan::kHome)},     {"\x1b[4~", Key::scan(scan::kEnd)},
      {"\x1b[5~", Key::scan(scan::kPgUp)},     {"\x1b[6~", Key::scan(scan::kPgDn)},
      {"\x1b[3~", Key::scan(scan::kDelete)},   {"\x1bOP", Key::scan(scan::kF1)},
      {"\x1b[[E", Key::scan(scan::kF1 + 4)},   {"\x1b[21~", Key::scan(scan::kF10)},
      {"\x1b[5;5~", Key::scan(scan::kCtrlPgUp)}, {"\x1b\x1b[6~", Key::scan(scan::kCtrlPgDn)},
      {"\x1b[23~", Key::scan(scan::kCtrlPgUp)},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(keys_of(c.bytes)), shown({c.key})) << c.bytes + 1;
  // A description that names a common sequence otherwise is believed.
  KeyDecoder d({{"\x1b[11~", Key::scan(scan::kF1 + 1)}});
  EXPECT_EQ(shown(keys_of(d, "\x1b[11~\x1b[12~")),
            shown({Key::scan(scan::kF1 + 1), Key::scan(scan::kF1 + 1)}));
}

TEST(KeyDecoder, EscWaitsForTheRestOfASequenceUntilTheInputSettles) {
  KeyDecoder d;
  d.feed("\x1b");
  EXPECT_FALSE(d.next(false));  // the beginning of every sequence
  EXPECT_TRUE(d.holding());
  EXPECT_EQ(shown_next(d, true), shown({Key::ch('\x1b')}));

  d.feed("\x1b[5");
  EXPECT_FALSE(d.next(false));
  d.feed("~");
  EXPECT_EQ(shown_next(d, false), shown({Key::scan(scan::kPgUp)}));

  // The longest sequence wins; a shorter one is not taken while more may come.
  d.feed("\x1b[5;");
  EXPECT_FALSE(d.next(false));
  d.feed("5~");
  EXPECT_EQ(shown_next(d, false), shown({Key::scan(scan::kCtrlPgUp)}));

  // Cut short, what came is taken as it stands: Esc, then its letters.
  EXPECT_EQ(shown(keys_of(d, "\x1b[")), shown({Key::ch('\x1b'), Key::ch('[')}));
  EXPECT_EQ(shown(keys_of(d, "\x1b\x1b")), shown({Key::ch('\x1b'), Key::ch('\x1b')}));
  EXPECT_EQ(shown(keys_of(d, "\x1bx")), shown({Key::ch('\x1b'), Key::ch('x')}));
}

TEST(KeyDecoder, SequencesOfNoKnownKeyAreDroppedWhole) {
  // Shift-Up, Ctrl-Right, the keypad centre with NumLock off, an SS3 code of
  // another terminal: nothing of them reaches a screen, the next key does.
  for (const char* bytes : {"\x1b[1;2A", "\x1b[1;5C", "\x1b[E", "\x1b[G", "\x1bOE", "\x1bOz"}) {
    EXPECT_EQ(shown(keys_of(std::string(bytes) + "z")), shown({Key::ch('z')})) << bytes + 1;
  }
}

TEST(KeyDecoder, ControlKeys) {
  EXPECT_EQ(shown(keys_of(std::string("\r\n\x7f\x08\x03\t\x1a\0q", 9))),
            shown({Key::ch('\r'), Key::ch('\r'), Key::ch('\b'), Key::ch('\b'), Key{3, 0},
                   Key::ch('\t'), Key{0x1A, 0}, Key::ch('q')}));
}

TEST(KeyDecoder, Utf8CharactersAsCodePage437OrOneForeignKey) {
  struct Case {
    const char* bytes;
    std::vector<Key> keys;
  };
  const Key foreign = kForeignKey;
  const Case cases[] = {
      {"\xC3\xBC", {Key{0x81, 0}}},          // u with diaeresis
      {"\xC3\x87", {Key{0x80, 0}}},          // C with cedilla
      {"\xE2\x94\x80", {Key{0xC4, 0}}},      // a line-drawing character
      {"\xE4\xB8\x80", {foreign}},           // outside the set
      {"\xE2\x86\x90", {foreign}},           // the arrow glyph of Esc: never a control key
      {"\xF0\x9F\x98\x80", {foreign}},       // four bytes
      // Bytes that form no character: one foreign key each time, and the
      // key after them is never lost.
      {"AB\xED\xA0\x80" "C", {Key::ch('A'), Key::ch('B'), foreign, Key::ch('C')}},  // a surrogate
      {"\xC3\r", {foreign, Key::ch('\r')}},  // a lead byte without its continuation
      {"\xFC\r", {foreign, Key::ch('\r')}},  // a Latin-1 u with diaeresis
      {"\x80\r", {foreign, Key::ch('\r')}},  // a continuation byte alone
      {"\xC0\xAF", {foreign}},               // an overlong "/"
      {"\xF4\x90\x80\x80", {foreign}},       // beyond U+10FFFF
      {"\xE2\x94\x1b[A", {foreign, Key::scan(scan::kUp)}},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(keys_of(c.bytes)), shown(c.keys)) << c.bytes;
}

TEST(KeyDecoder, ACharacterSplitBetweenReadsWaitsForItsRest) {
  KeyDecoder d;
  d.feed("\xE2\x94");
  EXPECT_FALSE(d.next(false));
  d.feed("\x80");
  EXPECT_EQ(shown_next(d, false), shown({Key{0xC4, 0}}));
  d.feed("\xE2");
  EXPECT_FALSE(d.next(false));
  EXPECT_EQ(shown_next(d, true), shown({kForeignKey}));
}

// The descriptions of the terminals users have: their own key sequences
// together with the common ones.
TEST(KeyDecoder, KeysOfTerminalDescriptions) {
  struct Case {
    const char* type;
    const char* bytes;
    Key key;
  };
  const Case cases[] = {
      {"xterm-256color", "\x1bOA", Key::scan(scan::kUp)},
      {"xterm-256color", "\x1bOw", Key::ch('7')},
      {"xterm-256color", "\x1b[6;5~", Key::scan(scan::kCtrlPgDn)},
      {"vt100", "\x1bOq", Key::ch('1')},
      {"vt220", "\x1b[1~", Key::scan(scan::kHome)},
      {"linux", "\x1b[[A", Key::scan(scan::kF1)},
      {"linux", "\x1b[G", Key{}},
      {"rxvt-unicode", "\x1b[7~", Key::scan(scan::kHome)},
      {"rxvt-unicode", "\x1b[5^", Key::scan(scan::kCtrlPgUp)},
      {"screen", "\x1b[1~", Key::scan(scan::kHome)},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(use_terminal_description(c.type)) << c.type;
    KeyDecoder d(terminfo_keys());
    const std::vector<Key> expected = c.key.empty() ? std::vector<Key>{} : std::vector<Key>{c.key};
    EXPECT_EQ(shown(keys_of(d, c.bytes)), shown(expected)) << c.type << " " << c.bytes + 1;
  }
}

}  // namespace
}  // namespace qx

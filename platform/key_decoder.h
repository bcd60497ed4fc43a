#pragma once
// The bytes a terminal sends for the keyboard, turned into the PC's keys:
// the escape sequences of the cursor, function and keypad keys (those of the
// terminal's description and the common ones of other terminals), UTF-8
// characters as code page 437, and bytes that form no character as one key
// that the screens refuse. Nothing here reads the terminal; the backend
// feeds what arrived and says when the input has gone quiet.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace qx {

struct KeySequence {
  std::string bytes;  // begins with Esc
  Key key;            // the empty key: a sequence that means nothing and is dropped
};

class KeyDecoder {
 public:
  // `terminal_keys`: the sequences of the terminal's description. They come
  // before the common ones, except the keypad's application codes, which
  // always give the keypad's characters.
  explicit KeyDecoder(const std::vector<KeySequence>& terminal_keys = {});

  void feed(std::string_view bytes);
  // The next key of the bytes fed, if one is complete. Bytes that may be the
  // beginning of a longer sequence are held back until `settled` (nothing
  // more arrived within the Esc delay); then they are taken as they stand:
  // Esc alone, or a broken character as one foreign key.
  std::optional<Key> next(bool settled);
  // Whether bytes wait for more.
  bool holding() const { return !pending_.empty(); }
  void clear() { pending_.clear(); }

 private:
  struct Step {
    size_t length = 0;  // bytes taken; 0: wait for more
    std::optional<Key> key;
  };
  Step escape(bool settled) const;
  Step character(bool settled) const;
  void add(std::string_view bytes, Key key);

  std::vector<KeySequence> sequences_;
  std::string pending_;
};

}  // namespace qx

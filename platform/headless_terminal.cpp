/*
 * Turns key scripts into keys and plays them back to a program as if typed. Scripted keys wait in
 * script_ as batches, and read_key moves one batch into pending_ once that is empty. poll_key
 * takes from pending_ alone, so it sees typed-ahead keys and the rest of a released batch.
 */
#include "platform/headless_terminal.h"

#include <stdexcept>
#include <utility>

namespace qx {

namespace {
struct NamedKey {
  const char* name;
  Key key;
};
constexpr NamedKey kNames[] = {
    {"Enter", Key::ch('\r')},      {"Esc", Key::ch('\x1b')},       {"Bksp", Key::ch('\b')},
    {"Tab", Key::ch('\t')},        {"Up", Key::scan(scan::kUp)},   {"Down", Key::scan(scan::kDown)},
    {"Left", Key::scan(scan::kLeft)}, {"Right", Key::scan(scan::kRight)},
    {"PgUp", Key::scan(scan::kPgUp)}, {"PgDn", Key::scan(scan::kPgDn)},
    {"Home", Key::scan(scan::kHome)}, {"End", Key::scan(scan::kEnd)},
    {"Ins", Key::scan(scan::kInsert)}, {"Del", Key::scan(scan::kDelete)},
    {"CtrlPgUp", Key::scan(scan::kCtrlPgUp)}, {"CtrlPgDn", Key::scan(scan::kCtrlPgDn)},
    {"{", Key::ch('{')},
};
}  // namespace

std::vector<Key> parse_keys(std::string_view s) {
  std::vector<Key> keys;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '{') {
      keys.push_back(Key::ch(s[i]));
      continue;
    }
    // The search skips the name's first character, so "{{}" gives the name "{", while "{}" alone
    // counts as unclosed.
    const size_t close = s.find('}', i + 2);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed key name");
    const std::string_view name = s.substr(i + 1, close - i - 1);
    bool found = false;
    for (const auto& n : kNames) {
      if (name == n.name) {
        keys.push_back(n.key);
        found = true;
        break;
      }
    }
    if (!found && name.size() >= 2 && name[0] == 'F') {
      const int f = std::stoi(std::string(name.substr(1)));
      if (f >= 1 && f <= 10) {
        // Relies on consecutive scan codes from F1 to F10: {F3} gives kF1 + 2.
        keys.push_back(Key::scan(static_cast<uint8_t>(scan::kF1 + f - 1)));
        found = true;
      }
    }
    if (!found) throw std::invalid_argument("unknown key name: " + std::string(name));
    i = close;
  }
  return keys;
}

void HeadlessTerminal::type(std::string_view script) {
  for (Key k : parse_keys(script)) script_.push_back({k});
}

void HeadlessTerminal::burst(std::string_view script) { burst(parse_keys(script)); }

void HeadlessTerminal::burst(std::vector<Key> keys) {
  // An empty batch must stay out: read_key takes the front of pending_ right after moving a batch
  // there.
  if (!keys.empty()) script_.push_back(std::move(keys));
}

void HeadlessTerminal::type_ahead(std::string_view script) {
  for (Key k : parse_keys(script)) pending_.push_back(k);
}

size_t HeadlessTerminal::keys_left() const {
  size_t n = pending_.size();
  for (const auto& b : script_) n += b.size();
  return n;
}

Key HeadlessTerminal::read_key() {
  ++waits_;
  updated_ = now_;
  // Runs before the queues are checked, so keys the callback adds can still answer this wait, even
  // when the script had run out.
  if (on_wait) on_wait(video_);
  if (pending_.empty()) {
    if (script_.empty()) throw ScriptEnded{};
    for (Key k : script_.front()) pending_.push_back(k);
    script_.pop_front();
  }
  const Key k = pending_.front();
  pending_.pop_front();
  return k;
}

// Counts no wait and calls no callback; key keeps its value when the result is false.
bool HeadlessTerminal::poll_key(Key& key) {
  // A key "arrives" during busy work only when it was typed ahead.
  if (pending_.empty()) return false;
  key = pending_.front();
  pending_.pop_front();
  return true;
}

}  // namespace qx

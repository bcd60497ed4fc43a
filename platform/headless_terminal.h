#pragma once
// A terminal without a device, for tests: keys come from a script, the screen
// stays in the video memory. Keys of the script arrive one per wait, the way
// a user types them; a burst arrives all at once at the next wait, so that the
// keys after its first are typed ahead (a fresh read drops them).
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal.h"

namespace qx {

// Thrown when a program waits for a key and the script has none left.
struct ScriptEnded {};

// Parses a key script: plain characters stand for themselves; names in
// braces are keys: {Enter} {Esc} {Bksp} {Tab} {Up} {Down} {Left} {Right}
// {PgUp} {PgDn} {Home} {End} {Ins} {Del} {CtrlPgUp} {CtrlPgDn} {F1}..{F10}
// {{} for a brace. "[" ... "]" is not special.
std::vector<Key> parse_keys(std::string_view script);

class HeadlessTerminal : public Terminal {
 public:
  explicit HeadlessTerminal(VideoMemory& video) : video_(video) {}

  // Keys that arrive one per wait.
  void type(std::string_view script);
  void type(Key key) { script_.push_back({key}); }
  // Keys that arrive together at the next wait.
  void burst(std::string_view script);
  void burst(std::vector<Key> keys);
  // Keys typed now, while the program is busy: the next poll or read takes
  // them, before anything of the script.
  void type_ahead(std::string_view script);
  size_t keys_left() const;

  Key read_key() override;
  bool poll_key(Key& key) override;
  void discard_typeahead() override { pending_.clear(); }
  void present() override {
    ++presents_;
    updated_ = now_;
    if (on_present) on_present(video_);
  }
  void beep() override { ++beeps_; }
  void shutdown() override { shut_down_ = true; }
  void prepare_exec() override {}

  // Called at every wait with the screen as the user sees it.
  std::function<void(const VideoMemory&)> on_wait;
  // Called when the program sends the screen out without waiting.
  std::function<void(const VideoMemory&)> on_present;

  // The terminal's own time stands still unless a test moves it on, as the
  // work of a slow disk would.
  void advance(std::chrono::steady_clock::duration d) { now_ += d; }

  int beeps() const { return beeps_; }
  int waits() const { return waits_; }
  bool was_shut_down() const { return shut_down_; }

 protected:
  std::chrono::steady_clock::duration since_update() const override { return now_ - updated_; }

 private:
  VideoMemory& video_;
  std::deque<std::vector<Key>> script_;
  std::deque<Key> pending_;
  int beeps_ = 0, waits_ = 0, presents_ = 0;
  std::chrono::steady_clock::duration now_{}, updated_{};
  bool shut_down_ = false;
};

}  // namespace qx

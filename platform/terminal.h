#pragma once
// The display and keyboard device behind the video memory. A backend shows
// the video memory and delivers keys as the two-character key buffer: an
// ordinary key is its character and NUL, an extended key NUL and its PC scan
// code.
#include <chrono>
#include <cstdint>

#include "platform/video.h"

namespace qx {

struct Key {
  uint8_t first = 0;
  uint8_t second = 0;
  bool empty() const { return first == 0 && second == 0; }
  bool extended() const { return first == 0 && second != 0; }
  bool operator==(const Key&) const = default;
  static constexpr Key ch(char c) { return Key{static_cast<uint8_t>(c), 0}; }
  static constexpr Key scan(uint8_t code) { return Key{0, code}; }
};

// PC scan codes of the extended keys the programs use.
namespace scan {
inline constexpr uint8_t kF1 = 59, kF10 = 68;
inline constexpr uint8_t kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77;
inline constexpr uint8_t kEnd = 79, kDown = 80, kPgDn = 81, kInsert = 82, kDelete = 83;
inline constexpr uint8_t kCtrlPgDn = 118, kCtrlPgUp = 132;
}  // namespace scan

inline constexpr uint8_t kEnterCode = 13, kEscCode = 27, kBackspaceCode = 8, kTabCode = 9;
inline constexpr uint8_t kCtrlCCode = 3;

// A typed character that the PC character set lacks, or bytes that form no
// character at all: one key with a code above 127, which every screen
// refuses as a wrong key.
inline constexpr Key kForeignKey{0xFF, 0};

// Not a key of the keyboard: the backend asks the program to end as Quit to
// DOS does (Esc or Ctrl-C while the window is too small to show the screen).
inline constexpr Key kLeaveKey{0, 0xFF};

// A progress message ("One moment please, ...") gets a write of its own
// when the terminal was last brought up to date at least this long ago;
// else it goes out with the next update (the next message after slower work,
// a wait for a key, a hand-over). Work that takes longer than this shows its
// message before it begins; a run of quick steps (31 portfolio files read
// from the page cache in a millisecond) costs no write each, and no one
// could have read those messages anyway.
inline constexpr std::chrono::milliseconds kProgressPause{20};

class Terminal {
 public:
  virtual ~Terminal() = default;

  // Blocks until a key arrives; the screen is brought up to date first.
  virtual Key read_key() = 0;
  // Takes a pending key without waiting; false when none is pending.
  virtual bool poll_key(Key& key) = 0;
  // Drops every key typed ahead.
  virtual void discard_typeahead() = 0;
  // Sends the video memory to the device now (before a hand-over or a long
  // operation), without waiting for a key.
  virtual void present() = 0;
  // Sends the video memory for a progress message, paced by kProgressPause.
  void present_progress() {
    if (since_update() >= kProgressPause) present();
  }
  virtual void beep() = 0;
  // The colour-signal switch of text mode; no visible effect on most devices.
  virtual void set_colour_signal(bool /*on*/) {}
  // Quit: restores the device for the shell and leaves it clean.
  virtual void shutdown() = 0;
  // Hand-over: leaves the device to the next program without clearing the
  // screen, with the shell's modes restored so the chain ends cleanly. When
  // the start then fails the program carries on: the next present() or
  // read_key() takes the device back into program mode.
  virtual void prepare_exec() = 0;

 protected:
  // How long ago the device was last brought up to date (a present, a wait
  // for a key, its start, when it showed what the program before left).
  virtual std::chrono::steady_clock::duration since_update() const = 0;
};

}  // namespace qx

#pragma once
// The screen as the user saw it at every wait for a key, so that a test can
// check each step of a dialogue after the run.
#include <functional>
#include <string>
#include <vector>

#include "platform/video.h"
#include "tests/support/screen_harness.h"

namespace qx::test {

class ScreenWaits {
 public:
  explicit ScreenWaits(ScreenHarness& h) {
    h.terminal.on_wait = [this](const VideoMemory& v) {
      shots_.push_back(v);
      if (then) then(shots_.size() - 1);
    };
  }
  // Runs at wait n (0-based) after the screen was taken: the place to change
  // the files the way a user changing diskettes would.
  std::function<void(size_t n)> then;
  size_t count() const { return shots_.size(); }
  // Wait n (0-based).
  const VideoMemory& at(size_t n) const { return shots_.at(n); }
  std::string row(size_t n, int r) const { return shots_.at(n).row_text(r); }
  std::string text(size_t n, int r, int c, int len) const { return shots_.at(n).text(r, c, len); }

 private:
  std::vector<VideoMemory> shots_;
};

// `text` padded with blanks to a full row of 80 columns.
inline std::string full_row(std::string_view text, int first_col = 1) {
  std::string r(static_cast<size_t>(first_col - 1), ' ');
  r += text;
  r.resize(80, ' ');
  return r;
}

}  // namespace qx::test

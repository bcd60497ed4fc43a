#pragma once
// The screen as the user saw it at every wait for a key, so that a test can
// check each step of a dialogue after the run.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
  // The first wait at which row r showed `t` from column `col`, if any.
  std::optional<size_t> find(int r, int col, std::string_view t) const {
    for (size_t n = 0; n < shots_.size(); ++n)
      if (text(n, r, col, static_cast<int>(t.size())) == t) return n;
    return std::nullopt;
  }
  // The same wait, which the test needs: a failure when there is none (and
  // then the last wait, so that the checks on it go on and say more).
  size_t wait_with(int r, int col, std::string_view t) const {
    if (const auto n = find(r, col, t)) return *n;
    ADD_FAILURE() << "no wait showed \"" << t << "\" on row " << r << " from column " << col;
    return shots_.empty() ? 0 : shots_.size() - 1;
  }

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

#pragma once
// Keeps the screen as the user saw it at every wait for a key, so that a
// test can check a message that the next key press clears.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/screen_harness.h"

namespace qx::test {

class WaitLog {
 public:
  explicit WaitLog(ScreenHarness& h) {
    h.terminal.on_wait = [this](const VideoMemory& v) {
      std::vector<std::string> rows(kRows + 1);
      for (int r = 1; r <= kRows; ++r) rows[static_cast<size_t>(r)] = v.row_text(r);
      waits_.push_back(std::move(rows));
      if (also) also();
    };
  }
  // Run at every wait after the screen was kept (to look at files then).
  std::function<void()> also;
  size_t waits() const { return waits_.size(); }
  // Row r as it stood at wait n (0-based).
  const std::string& row(size_t n, int r) const { return waits_.at(n)[static_cast<size_t>(r)]; }
  // Whether row r began, from column `col`, with `text` at any wait.
  bool saw(int r, int col, std::string_view text) const {
    for (const auto& w : waits_)
      if (w[static_cast<size_t>(r)].compare(static_cast<size_t>(col - 1), text.size(), text) == 0)
        return true;
    return false;
  }
  // The messages of row 25 (from column 2) at the waits, trailing blanks cut.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    for (const auto& w : waits_) {
      std::string m = w[25].substr(1, 40);
      while (!m.empty() && m.back() == ' ') m.pop_back();
      if (!m.empty()) out.push_back(m);
    }
    return out;
  }

 private:
  std::vector<std::vector<std::string>> waits_;
};

}  // namespace qx::test

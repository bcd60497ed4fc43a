#pragma once
// Records the message on row 25 at every wait for a key, that is each message
// as the user sees it before the next key clears it.
#include <functional>
#include <utility>
#include <string>
#include <vector>

#include "tests/support/screen_harness.h"

namespace qx::test {

class MessageWatch {
 public:
  // `also` is called at every wait too, after the message is taken.
  explicit MessageWatch(ScreenHarness& h, std::function<void(const VideoMemory&)> also = {})
      : also_(std::move(also)) {
    h.terminal.on_wait = [this](const VideoMemory& v) {
      std::string m = v.text(25, 1, 41);
      const size_t end = m.find_last_not_of(' ');
      if (end != std::string::npos) messages_.push_back(m.substr(1, end));
      if (also_) also_(v);
    };
  }
  MessageWatch(const MessageWatch&) = delete;
  MessageWatch& operator=(const MessageWatch&) = delete;
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  std::function<void(const VideoMemory&)> also_;
  std::vector<std::string> messages_;
};

}  // namespace qx::test

#pragma once
// The printer of the screen harness: passes everything to the real file
// printer, and fails when a test tells it to, the way a printer that is
// switched off or runs out of paper does, or keeps the program waiting the
// way a slow or hung printer does.
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/printer.h"

namespace qx::test {

class TestPrinter : public PrinterDevice {
 public:
  explicit TestPrinter(std::unique_ptr<PrinterDevice> inner) : inner_(std::move(inner)) {}

  // The next open fails with `e` (the device is not opened).
  void fail_open(DosError e) { open_error_ = e; }
  // After `n` more successful writes, every write fails with `e`.
  void fail_after_writes(int n, DosError e) {
    writes_left_ = n;
    write_error_ = e;
  }
  // The write after `after` more writes (or the next close) keeps the
  // program waiting: the wait check is asked `asks` times, `during(i)`
  // running before the i-th ask (0-based); then the call goes through
  // (`then` kNone) or fails with `then`, as a printer that stalled too long
  // does. A check that gives up ends the wait at once: the device is let go
  // and the call returns kNone.
  struct Stall {
    int asks = 0;
    DosError then = DosError::kNone;
    std::function<void(int)> during;
  };
  void stall_write(int after, Stall s) {
    stall_after_ = after;
    write_stall_ = std::move(s);
  }
  void stall_close(Stall s) { close_stall_ = std::move(s); }

  DosError open() override {
    ++opens_;
    if (!ok(open_error_)) {
      const DosError e = open_error_;
      open_error_ = DosError::kNone;
      return e;
    }
    return inner_->open();
  }
  DosError write(std::string_view bytes) override {
    ++writes_;
    if (!ok(write_error_)) {
      if (writes_left_ == 0) return write_error_;
      --writes_left_;
    }
    if (stall_after_-- == 0)
      if (const auto stalled = stall(write_stall_)) return *stalled;
    return inner_->write(bytes);
  }
  // The next close fails with `e` (the device is let go all the same).
  void fail_close(DosError e) { close_error_ = e; }
  DosError close() override {
    ++closes_;
    if (const auto stalled = stall(close_stall_)) return *stalled;
    const DosError e = inner_->close();
    if (!ok(close_error_)) {
      const DosError f = close_error_;
      close_error_ = DosError::kNone;
      return f;
    }
    return e;
  }
  void abandon() override {
    ++abandons_;
    inner_->abandon();
  }
  void set_job_name(std::string_view name) override { inner_->set_job_name(name); }
  void set_wait_check(PrinterWaitCheck check) override {
    wait_check_ = check;
    inner_->set_wait_check(std::move(check));
  }

  int opens() const { return opens_; }
  int writes() const { return writes_; }
  int closes() const { return closes_; }
  // Times the device was let go unfinished, by the caller or by itself.
  int abandons() const { return abandons_; }
  // Asks of the wait check during the stalls so far.
  int asks() const { return asks_; }

 private:
  // The outcome of a stalled call; none when it goes on to the real device.
  std::optional<DosError> stall(Stall& s) {
    Stall now = std::move(s);
    s = Stall{};
    for (int i = 0; i < now.asks; ++i) {
      if (now.during) now.during(i);
      ++asks_;
      if (wait_check_ && !wait_check_()) {
        abandon();
        return DosError::kNone;
      }
    }
    if (!ok(now.then)) {
      abandon();
      return now.then;
    }
    return std::nullopt;
  }

  std::unique_ptr<PrinterDevice> inner_;
  DosError open_error_ = DosError::kNone;
  DosError write_error_ = DosError::kNone;
  DosError close_error_ = DosError::kNone;
  Stall write_stall_, close_stall_;
  int stall_after_ = -1;
  int writes_left_ = 0;
  int opens_ = 0, writes_ = 0, closes_ = 0, abandons_ = 0, asks_ = 0;
};

}  // namespace qx::test

#pragma once
// The printer of the screen harness: passes everything to the real file
// printer, and fails when a test tells it to, the way a printer that is
// switched off or runs out of paper does.
#include <memory>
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
    return inner_->write(bytes);
  }
  // The next close fails with `e` (the device is let go all the same).
  void fail_close(DosError e) { close_error_ = e; }
  DosError close() override {
    ++closes_;
    const DosError e = inner_->close();
    if (!ok(close_error_)) {
      const DosError f = close_error_;
      close_error_ = DosError::kNone;
      return f;
    }
    return e;
  }

  int opens() const { return opens_; }
  int writes() const { return writes_; }
  int closes() const { return closes_; }

 private:
  std::unique_ptr<PrinterDevice> inner_;
  DosError open_error_ = DosError::kNone;
  DosError write_error_ = DosError::kNone;
  DosError close_error_ = DosError::kNone;
  int writes_left_ = 0;
  int opens_ = 0, writes_ = 0, closes_ = 0;
};

}  // namespace qx::test

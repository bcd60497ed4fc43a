#pragma once
// The printer device "LPT1:". By default lines go to the print spooler (`lp`,
// which honours LPDEST and PRINTER); the platform settings can name a file
// instead, or a directory that gets each printout as a PDF file of its own.
// A spooler that cannot be started or that fails, and a PDF file that cannot
// be written, are printer faults.
//
// No device ever blocks the program: the spooler's pipe and a printer file
// are written without blocking, and while the printer keeps the program
// waiting the device asks its wait check, which may give the printout up. A
// printer that takes nothing for `stall_limit` is a printer timeout (24).
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_error.h"

namespace qx {

inline constexpr std::chrono::milliseconds kDefaultPrinterStallLimit{10'000};

struct PrinterSetting {
  enum class Kind { kSpooler, kFile, kPdf } kind = Kind::kSpooler;
  // Spooler command, host file path (appended to), or host directory of the
  // PDF files.
  std::string target;
  // How long the printer may take nothing before it counts as faulted.
  std::chrono::milliseconds stall_limit = kDefaultPrinterStallLimit;
};

// Asked again and again while a device waits for the printer; false gives
// the printout up at once.
using PrinterWaitCheck = std::function<bool()>;

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  virtual DosError open() = 0;
  // When the wait check gives the printout up, write() and close() let the
  // device go as abandon() does and return kNone.
  virtual DosError write(std::string_view bytes) = 0;
  // Ends the printout; a spooler is waited for (with the wait check) until
  // it has taken every byte and ended, since only its exit status tells
  // whether the job was accepted.
  virtual DosError close() = 0;
  // Lets the printout go at once, unfinished, without waiting for anything:
  // a spooler is stopped, so its part of the job is never printed; what a
  // file or a PDF printout got so far is kept.
  virtual void abandon() { (void)close(); }
  // Names the printout being written, for a device that keeps each printout
  // as a file of its own (the others ignore it); it takes effect at close().
  // The report output gives the program and the report's title, e.g.
  // "QXWORTH3 MARKET VALUATION BY SECURITY".
  virtual void set_job_name(std::string_view name) { (void)name; }
  // The check asked while waiting; none means wait until the stall limit.
  virtual void set_wait_check(PrinterWaitCheck check) { wait_check_ = std::move(check); }

 protected:
  PrinterWaitCheck wait_check_;
};

std::unique_ptr<PrinterDevice> make_printer(const PrinterSetting& setting);

}  // namespace qx

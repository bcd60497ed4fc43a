#pragma once
// The printer device "LPT1:". By default lines go to the print spooler (`lp`,
// which honours LPDEST and PRINTER); the platform settings can name a file
// instead, or a directory that gets each printout as a PDF file of its own.
// A spooler that cannot be started or that fails, and a PDF file that cannot
// be written, are printer faults.
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_error.h"

namespace qx {

struct PrinterSetting {
  enum class Kind { kSpooler, kFile, kPdf } kind = Kind::kSpooler;
  // Spooler command, host file path (appended to), or host directory of the
  // PDF files.
  std::string target;
};

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  virtual DosError open() = 0;
  virtual DosError write(std::string_view bytes) = 0;
  virtual DosError close() = 0;
  // Names the printout being written, for a device that keeps each printout
  // as a file of its own (the others ignore it); it takes effect at close().
  // The report output gives the program and the report's title, e.g.
  // "QXWORTH3 MARKET VALUATION BY SECURITY".
  virtual void set_job_name(std::string_view name) { (void)name; }
};

std::unique_ptr<PrinterDevice> make_printer(const PrinterSetting& setting);

}  // namespace qx

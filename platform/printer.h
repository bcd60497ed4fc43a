#pragma once
// The printer device "LPT1:". By default lines go to the print spooler (`lp`,
// which honours LPDEST and PRINTER); the platform settings can name a file
// instead. A spooler that cannot be started or that fails is a printer fault.
#include <memory>
#include <string>
#include <string_view>

#include "platform/dos_error.h"

namespace qx {

struct PrinterSetting {
  enum class Kind { kSpooler, kFile } kind = Kind::kSpooler;
  std::string target;  // spooler command, or host file path (appended to)
};

class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;
  virtual DosError open() = 0;
  virtual DosError write(std::string_view bytes) = 0;
  virtual DosError close() = 0;
};

std::unique_ptr<PrinterDevice> make_printer(const PrinterSetting& setting);

}  // namespace qx

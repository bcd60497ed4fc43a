#pragma once
// The platform services a program runs on, bundled. The real programs build
// them over ncurses, the host files, execv and the spooler; tests build them
// over the headless terminal, a temporary directory and a fixed clock.
#include <memory>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/program_start.h"
#include "platform/terminal.h"
#include "platform/video.h"

namespace qx {

struct Platform {
  VideoMemory& video;
  Terminal& terminal;
  FileSystem& files;
  ProgramStarter& starter;
  PrinterDevice& printer;
  const Clock& clock;
};

}  // namespace qx

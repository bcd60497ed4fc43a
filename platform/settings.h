#pragma once
// The platform settings file "QX3.CFG" in the program directory: where the
// DOS drive letters live on this machine and where printouts go. One setting
// a line, "NAME=value"; lines starting with "#" are comments.
//   A=/media/floppy        drive letter A: is this host directory
//   PRINTER=spool          print through `lp` (the default)
//   PRINTER=spool:lpr -P x another spooler command
//   PRINTER=file:/tmp/out  append printouts to this file
//   PRINTER=pdf:/tmp/pdf   each printout a PDF file in this directory
//   PRINTER_TIMEOUT=30     seconds a printer may take nothing before it is
//                          a printer fault (1 to 3600; default 10)
#include <string>

#include "platform/files.h"
#include "platform/printer.h"

namespace qx {

inline constexpr const char* kSettingsFileName = "QX3.CFG";

struct PlatformSettings {
  DriveMap drives;
  PrinterSetting printer;
};

// Reads the settings from `program_dir`; a missing file gives the defaults.
// Unknown lines are ignored so an older program reads a newer file.
PlatformSettings load_settings(const std::string& program_dir);
PlatformSettings parse_settings(std::string_view text, const std::string& program_dir);

// The process's current directory: the program directory.
std::string current_directory();

}  // namespace qx

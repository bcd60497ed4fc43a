/*
 * Words a disk message for the running program, shows it, and asks for a diskette. Message and
 * prompt are separate calls: a caller that wants both shows the message first and reads the
 * console's Esc flag after the prompt.
 */
#include "common/disk_errors.h"

namespace qx {

std::string_view disk_message_text(ProgramId program, DiskMessage m) {
  // The catalog and transaction programs word the last three their own way.
  const bool terse = program == ProgramId::kCatalog || program == ProgramId::kTrade;
  switch (m) {
    case DiskMessage::kNotReady: return "Disk drive not ready.";
    case DiskMessage::kWrongDisk: return "Wrong disk in drive, or missing file.";
    case DiskMessage::kWriteProtected:
      return terse ? "Disk write protected-don't use original!" : "Disk write-protected-don't use original!";
    case DiskMessage::kDirectoryFull:
      return terse ? "Directory is full on data diskette!" : "DOS directory is full on data diskette!";
    case DiskMessage::kDiskFull: return terse ? "Data disk is full!" : "Data diskette is full!";
  }
  // Reached only by a value outside the enumeration, which gives an empty text.
  return {};
}

void show_disk_message(Runtime& rt, DiskMessage m) {
  rt.console().show_message(disk_message_text(rt.id(), m));
}

void data_diskette_prompt(Runtime& rt) {
  Console& con = rt.console();
  con.clear_row(22);
  const int p = rt.setup().data_dir_start();
  // The range test comes first, so at() is not asked here for a position outside 33 to 55.
  if (p < 33 || p > 55 || rt.setup().at(p) == '\\')
    con.prompt(23, 2, "Insert the correct diskette in the system drive");
  else
    con.prompt(23, 2, std::string("Insert the correct DATA diskette in drive ") + rt.setup().at(p));
  con.print(" and close the door or latch.");
  con.continue_or_cancel();
}

}  // namespace qx

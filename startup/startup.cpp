#include "startup/startup.h"

#include <string>

#include "common/abend.h"
#include "common/dates.h"
#include "common/disk_errors.h"
#include "common/disk_retry.h"
#include "common/loader.h"
#include "datafiles/setup_record.h"
#include "platform/files.h"

namespace qx::startup {

void repair_unusable_fields(SetupRecord& record) {
  const SetupRecord initial = make_initial_setup();
  if (!record.data_dir_usable()) {
    // The start and the directory text: the default directory.
    record.set(16, initial.at(16));
    for (int pos = 33; pos <= 56; ++pos) record.set(pos, initial.at(pos));
  }
  const char scheme = record.scheme_digit();
  if (scheme < '0' || scheme > '9') record.set_scheme_digit(initial.scheme_digit());
  if (!valid_date_order(record.date_order())) record.set(21, initial.date_order());
  if (!valid_date_separator(record.date_separator())) record.set(22, initial.date_separator());
}

DosError prepare_setup_file(Runtime& rt) {
  RecordFile f(rt.files());
  DosError e = f.open(kSetupFileName, kSetupLengthCommon);
  // A file that may not be read, or is no file at all, is as unusable as a
  // damaged one.
  if (!ok(e) && e != DosError::kAccessDenied) return e;
  SetupRecord record(kSetupLengthCommon);
  bool usable = false;
  if (ok(e) && f.length() > 0) {
    std::string bytes;
    e = f.read(1, bytes);
    if (!ok(e)) return e;
    record.assign(bytes);
    usable = record.valid();
  }
  if (usable) {
    repair_unusable_fields(record);
    record.set_handover('I');
    e = f.write(1, record.bytes());
    return ok(e) ? f.close(Durability::kTransient) : e;
  }
  f.abandon();
  if (rt.files().exists(kSetupFileName)) {
    // Keep what the user had before replacing it.
    e = rt.files().remove(kBackupName);
    if (!ok(e) && e != DosError::kFileNotFound) return e;
    e = rt.files().rename(kSetupFileName, kBackupName);
    if (!ok(e)) return e;
  }
  RecordFile fresh(rt.files());
  e = fresh.open(kSetupFileName, kSetupLengthCommon);
  if (ok(e)) e = fresh.write(1, make_initial_setup().bytes());
  if (ok(e)) e = fresh.close();
  return e;
}

void run(Runtime& rt) {
  Console& con = rt.console();
  con.use_fallback_colors();
  // This program makes the setup file, so it clears away what killed
  // writes of it left behind.
  rt.files().remove_leftovers(kSetupFileName);
  for (;;) {
    con.clear_screen();
    // Made under the hand-over lock, which the start passes on: the master
    // menu reads the "I" written for it, whatever another session writes.
    lock_setup_file(rt);
    const DosError e = prepare_setup_file(rt);
    if (ok(e)) {
      con.progress(kLoadingProgram);
      const DosError s = rt.platform().starter.start("QXMAIN3");
      if (is_not_ready(s))
        show_disk_message(rt, DiskMessage::kNotReady);
      else
        con.show_message("File QXMAIN3.EXE not found.");
      con.clear_row(22);
    } else if (is_not_ready(e)) {
      show_disk_message(rt, DiskMessage::kNotReady);
    } else if (is_full(e) || e == DosError::kAccessDenied) {
      con.show_message("Cannot write QXSETUP3.CTL here.");
    } else {
      abnormal_end(e);
    }
    unlock_setup_file(rt);
    con.continue_or_dos(true);
  }
}

}  // namespace qx::startup

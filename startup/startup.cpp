#include "startup/startup.h"

#include <string>

#include "common/abend.h"
#include "datafiles/setup_record.h"
#include "platform/files.h"

namespace qx::startup {

DosError prepare_setup_file(Runtime& rt) {
  RecordFile f(rt.files());
  DosError e = f.open(kSetupFileName, kSetupLengthCommon);
  if (!ok(e)) return e;
  SetupRecord record(kSetupLengthCommon);
  bool usable = false;
  if (f.length() > 0) {
    std::string bytes;
    e = f.read(1, bytes);
    if (!ok(e)) return e;
    record.assign(bytes);
    usable = record.valid();
  }
  if (usable) {
    record.set_handover('I');
    e = f.write(1, record.bytes());
    return ok(e) ? f.close(Durability::kTransient) : e;
  }
  f.abandon();
  if (rt.files().exists(kSetupFileName)) {
    // Keep what the user had before replacing it.
    rt.files().remove(kBackupName);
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
  for (;;) {
    con.clear_screen();
    const DosError e = prepare_setup_file(rt);
    if (ok(e)) {
      con.progress("One moment please, loading program ...");
      const DosError s = rt.platform().starter.start("QXMAIN3");
      con.show_message(s == DosError::kDiskNotReady ? "Disk drive not ready."
                                                    : "File QXMAIN3.EXE not found.");
      con.clear_row(22);
    } else if (e == DosError::kDiskNotReady) {
      con.show_message("Disk drive not ready.");
    } else if (e == DosError::kAccessDenied || e == DosError::kDiskFull ||
               e == DosError::kTooManyFiles) {
      con.show_message("Cannot write QXSETUP3.CTL here.");
    } else {
      abnormal_end(e);
    }
    con.continue_or_dos(true);
  }
}

}  // namespace qx::startup

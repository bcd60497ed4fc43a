#include "common/loader.h"

#include <string>

#include "common/abend.h"
#include "platform/files.h"

namespace qx {

namespace {

constexpr std::string_view kLoading = "One moment please, loading program ...";

std::string without_extension(std::string_view name) {
  const size_t dot = name.find('.');
  return std::string(name.substr(0, dot));
}

}  // namespace

char setup_check(Runtime& rt) {
  SetupRecord& setup = rt.setup();
  for (;;) {
    RecordFile f(rt.files());
    DosError e = f.open(kSetupFileName, setup.length());
    if (e == DosError::kDiskFull || e == DosError::kTooManyFiles || e == DosError::kAccessDenied)
      start_startup_program(rt);
    if (e == DosError::kDiskNotReady) {
      rt.console().use_fallback_colors();
      rt.console().clear_screen();
      rt.console().show_message("Disk drive not ready.");
      rt.console().continue_or_dos();
      continue;
    }
    if (!ok(e)) abnormal_end(e);
    if (f.length() == 0) {
      f.abandon();
      rt.files().remove(kSetupFileName);
      start_startup_program(rt);
    }
    std::string rec;
    e = f.read(1, rec);
    if (e == DosError::kDiskNotReady) {
      f.abandon();
      rt.console().use_fallback_colors();
      rt.console().clear_screen();
      rt.console().show_message("Disk drive not ready.");
      rt.console().continue_or_dos();
      continue;
    }
    if (!ok(e)) abnormal_end(e);
    setup.assign(rec);
    const char letter = setup.handover();
    if (!setup.valid()) {
      f.abandon();
      start_startup_program(rt);
    }
    if (letter != '@') setup.set_handover('@');
    e = f.write(1, setup.bytes());
    if (ok(e)) e = f.close();
    if (!ok(e)) {
      f.abandon();
      abnormal_end(e);
    }
    setup.set_handover(letter);
    rt.received_letter = letter;
    return letter;
  }
}

void setup_write(Runtime& rt) {
  Console& con = rt.console();
  for (;;) {
    RecordFile f(rt.files());
    DosError e = f.open(kSetupFileName, rt.setup().length());
    if (ok(e) && f.length() == 0) {
      f.abandon();
      rt.files().remove(kSetupFileName);
      e = DosError::kFileNotFound;
    }
    if (ok(e)) e = f.write(1, rt.setup().bytes());
    if (ok(e)) e = f.close();
    if (ok(e)) return;
    f.abandon();
    if (e == DosError::kDiskNotReady) {
      con.show_message("Disk drive not ready.");
      con.continue_or_dos();
    } else if (e == DosError::kFileNotFound || e == DosError::kDiskFull ||
               e == DosError::kTooManyFiles || e == DosError::kAccessDenied) {
      con.show_message("Wrong disk in drive, or missing file.");
      con.continue_or_dos(true);
    } else {
      abnormal_end(e);
    }
  }
}

void start_program(Runtime& rt, std::string_view exe_name, int diskette) {
  Console& con = rt.console();
  const std::string program = without_extension(exe_name);
  for (;;) {
    RecordFile f(rt.files());
    const DosError e = f.open(program, 32);
    if (ok(e) && f.length() > 0) {
      f.abandon();
      setup_write(rt);
      con.put(22, 2, kLoading);
      con.terminal().present();
      const DosError s = rt.platform().starter.start(program);
      if (s == DosError::kDiskNotReady)
        con.show_message("Disk drive not ready.");
      else
        con.show_message("File " + std::string(exe_name) + " not found on prog.disk");
    } else if (ok(e) || e == DosError::kDiskFull || e == DosError::kTooManyFiles ||
               e == DosError::kAccessDenied) {
      f.abandon();
      con.show_message("File " + std::string(exe_name) + " not found on prog.disk");
    } else if (e == DosError::kDiskNotReady) {
      con.show_message("Disk drive not ready.");
    } else {
      abnormal_end(e);
    }
    con.put(23, 2, "Insert PROGRAM #" + std::string(" ") + std::to_string(diskette) + " " +
                       " diskette and close the door or latch.");
    con.continue_or_cancel();
    if (con.esc()) return;
  }
}

void hand_over(Runtime& rt, std::string_view name) {
  Console& con = rt.console();
  setup_write(rt);
  for (;;) {
    con.put(22, 2, kLoading);
    con.terminal().present();
    const DosError e = rt.platform().starter.start(std::string(name));
    if (e == DosError::kDiskNotReady)
      con.show_message("Disk drive not ready.");
    else if (e == DosError::kFileNotFound)
      con.show_message("File " + std::string(name) + ".EXE missing from prog.disk");
    else
      abnormal_end(e);
    con.clear_row(22);
    con.continue_or_dos(true);
  }
}

void start_startup_program(Runtime& rt) {
  Console& con = rt.console();
  for (;;) {
    con.use_fallback_colors();
    con.clear_screen();
    con.put(22, 2, kLoading);
    con.terminal().present();
    const DosError e = rt.platform().starter.start("QX3");
    if (e == DosError::kFileNotFound)
      con.show_message("File QX3.EXE not found.");
    else if (e == DosError::kDiskNotReady)
      con.show_message("Disk drive not ready.");
    else
      abnormal_end(e);
    con.clear_row(22);
    con.put(23, 2, "Insert the STARTUP diskette and close the door or latch.");
    con.continue_or_dos();
  }
}

}  // namespace qx

#include "common/loader.h"

#include <string>

#include "common/abend.h"
#include "common/disk_errors.h"
#include "common/disk_retry.h"
#include "common/session_locks.h"
#include "platform/files.h"

namespace qx {

namespace {

// Another session's hand-over holds the setup file from its write to the
// setup check of the program it starts, a few milliseconds; one stopped in
// between (a suspended terminal, a debugger) is reported after this long,
// never waited for without end.
constexpr int kHandoverWaitMs = 2000;

// Program files are named with ".EXE"; on this system the executable carries
// the bare name.
std::string without_extension(std::string_view name) {
  return std::string(name.substr(0, name.find('.')));
}

bool is_write_trouble(DosError e) { return is_full(e) || e == DosError::kAccessDenied; }

// A program file or the setup file that is not there, also because the
// program directory itself has gone (renamed, or a share that dropped): a
// diskette taken out, which the user can put back.
bool is_missing(DosError e) {
  return e == DosError::kFileNotFound || e == DosError::kPathNotFound;
}

// Opening for record access reports an absent file as length 0 without
// creating it; a real file of length 0 is deleted, as an empty file left by
// the presence test would be. Returns the class of a failed delete.
DosError remove_empty_file(Runtime& rt, std::string_view name) {
  if (!rt.files().exists(name)) return DosError::kNone;
  const DosError e = rt.files().remove(name);
  return e == DosError::kFileNotFound ? DosError::kNone : e;
}

// Writes the setup record as record 1 of the open file and closes it. The
// record reaches the disk when the file is closed, so that is where a full or
// write-protected disk shows. The record is replaced whole; it travels from
// one program to the next, and every start writes it again, so its new name
// need not be flushed before the hand-over.
DosError write_record(Runtime& rt, RecordFile& f) {
  DosError e = f.write(1, rt.setup().bytes());
  if (ok(e)) e = f.close(Durability::kTransient);
  if (!ok(e)) f.abandon();
  return e;
}

// The prompts of a failed setup write; returns for another try.
void explain_write_failure(Runtime& rt, DosError e) {
  unlock_setup_file(rt);
  if (is_not_ready(e)) {
    show_disk_message(rt, DiskMessage::kNotReady);
    rt.console().continue_or_dos();
  } else if (is_missing(e) || is_write_trouble(e)) {
    show_disk_message(rt, DiskMessage::kWrongDisk);
    rt.console().continue_or_dos(/*insert_diskette_hint=*/true);
  } else {
    abnormal_end(e);
  }
}

// The setup check's answer to a failed open, read or delete: a disk that
// cannot be written means the startup program must set things up; an open
// drive door is explained before a valid record (and so the scheme) is known.
void explain_check_failure(Runtime& rt, DosError e) {
  unlock_setup_file(rt);
  if (is_write_trouble(e)) start_startup_program(rt);
  if (!is_not_ready(e)) abnormal_end(e);
  Console& con = rt.console();
  con.use_fallback_colors();
  con.clear_screen();
  show_disk_message(rt, DiskMessage::kNotReady);
  con.continue_or_dos();
}

}  // namespace

DosError presence_test(Runtime& rt, std::string_view program) {
  RecordFile f(rt.files());
  const DosError e = f.open(program, 32);
  if (!ok(e)) return e;
  const bool present = f.length() > 0;
  f.abandon();  // opened for a look only: nothing to write
  if (present) return DosError::kNone;
  const DosError d = remove_empty_file(rt, program);
  return ok(d) ? DosError::kFileNotFound : d;
}

void lock_setup_file(Runtime& rt) {
  HandoverLock& lock = rt.platform().starter.handover_lock();
  while (lock.take(kSetupFileName, kHandoverWaitMs) == LockState::kBusy) {
    rt.console().show_message(in_use_message(kSetupFileName));
    rt.console().continue_or_dos();
  }
}

void unlock_setup_file(Runtime& rt) { rt.platform().starter.handover_lock().release(); }

char setup_check(Runtime& rt) {
  SetupRecord& setup = rt.setup();
  for (;;) {
    // The lock the program before passed on, or our own: the record read is
    // the one written for this program, and "@" goes back before another
    // session writes.
    lock_setup_file(rt);
    RecordFile f(rt.files());
    DosError e = f.open(kSetupFileName, setup.length());
    if (!ok(e)) {
      explain_check_failure(rt, e);
      continue;
    }
    if (f.length() == 0) {
      f.abandon();
      e = remove_empty_file(rt, kSetupFileName);
      if (!ok(e)) {
        explain_check_failure(rt, e);
        continue;
      }
      start_startup_program(rt);
    }
    std::string record;
    e = f.read(1, record);
    if (!ok(e)) {
      f.abandon();
      // Reading, only an open drive door is put right; the classes of a
      // disk that cannot be written mean nothing here.
      if (!is_not_ready(e)) abnormal_end(e);
      explain_check_failure(rt, e);
      continue;
    }
    setup.assign(record);
    const char letter = setup.handover();
    if (!setup.valid()) {
      f.abandon();
      start_startup_program(rt);
    }
    // The file gets "@" at once, so that no later start sees the letter
    // again; this program still acts on it.
    setup.set_handover('@');
    e = write_record(rt, f);
    if (!ok(e)) {
      explain_write_failure(rt, e);
      setup_write(rt);
    }
    unlock_setup_file(rt);
    setup.set_handover(letter);
    rt.received_letter = letter;
    return letter;
  }
}

void setup_write(Runtime& rt) {
  for (;;) {
    lock_setup_file(rt);
    RecordFile f(rt.files());
    DosError e = f.open(kSetupFileName, rt.setup().length());
    if (ok(e) && f.length() == 0) {
      // Vanished: another diskette is in the drive.
      f.abandon();
      e = remove_empty_file(rt, kSetupFileName);
      if (ok(e)) e = DosError::kFileNotFound;
    }
    if (ok(e)) e = write_record(rt, f);
    if (ok(e)) return;
    explain_write_failure(rt, e);
  }
}

void start_program(Runtime& rt, std::string_view exe_name, int diskette) {
  Console& con = rt.console();
  const std::string program = without_extension(exe_name);
  for (;;) {
    DosError e = presence_test(rt, program);
    if (ok(e)) {
      setup_write(rt);
      con.progress(kLoadingProgram);
      e = rt.platform().starter.start(program);
      // Still here: the start failed and the prompt below says why.
      unlock_setup_file(rt);
      con.clear_row(22);
    }
    if (is_not_ready(e))
      show_disk_message(rt, DiskMessage::kNotReady);
    else if (is_missing(e) || is_write_trouble(e))
      con.show_message("File " + std::string(exe_name) + " not found on prog.disk");
    else
      abnormal_end(e);
    con.prompt(23, 2, "Insert PROGRAM # " + std::to_string(diskette) +
                          "  diskette and close the door or latch.");
    con.continue_or_cancel();
    if (con.esc()) return;
  }
}

void hand_over(Runtime& rt, std::string_view name) {
  Console& con = rt.console();
  for (;;) {
    // Written again at every try: while the prompt waited, another session
    // may have handed over through the file.
    setup_write(rt);
    con.progress(kLoadingProgram);
    const DosError e = rt.platform().starter.start(std::string(name));
    unlock_setup_file(rt);
    if (is_missing(e))
      con.show_message("File " + std::string(name) + ".EXE missing from prog.disk");
    else if (is_not_ready(e))
      show_disk_message(rt, DiskMessage::kNotReady);
    else
      abnormal_end(e);
    con.clear_row(22);
    con.continue_or_dos(/*insert_diskette_hint=*/true);
  }
}

void start_startup_program(Runtime& rt) {
  Console& con = rt.console();
  // QX3 takes the lock itself for the file it makes.
  unlock_setup_file(rt);
  for (;;) {
    con.use_fallback_colors();
    con.clear_screen();
    con.progress(kLoadingProgram);
    const DosError e = rt.platform().starter.start("QX3");
    if (is_missing(e))
      con.show_message("File QX3.EXE not found.");
    else if (is_not_ready(e))
      show_disk_message(rt, DiskMessage::kNotReady);
    else
      abnormal_end(e);
    con.clear_row(22);
    con.prompt(23, 2, "Insert the STARTUP diskette and close the door or latch.");
    con.continue_or_dos();
  }
}

}  // namespace qx

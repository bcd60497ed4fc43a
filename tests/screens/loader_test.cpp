/*
 * Checks how one program passes control to the next through the setup file, including the disk
 * errors and prompts on the way. setup_check takes the hand-over letter from the file and puts "@"
 * in its place; setup_write stores the record from memory; start_program and hand_over write the
 * record and then start the next program. The Run structs queue keys, call one of these inside the
 * harness and note whether it returned, because quitting, a started program and a trapped error
 * all leave without returning. Files and faults must be set up before run. A hand-over lock keeps
 * two sessions from overwriting each other's record.
 */
#include "common/loader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/screens/screen_waits.h"
#include "tests/screens/small_data.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::full_row;
using test::ScreenHarness;
using test::ScreenWaits;
using test::setup_bytes;
using test::with_active_portfolio;

constexpr std::string_view kSetupFile = "QXSETUP3.CTL";
const std::string kBlank(80, ' ');
const std::string kNotReady = full_row("Disk drive not ready.", 2);
const std::string kWrongDisk = full_row("Wrong disk in drive, or missing file.", 2);
const std::string kMakeSure = full_row("Make sure you have inserted the correct diskette.", 2);
// Two endings for the same question: with this one Esc ends the program, with the next one Esc
// goes back to the caller, as in start_program.
const std::string kToDos = full_row("Press Enter to continue, or Esc to return to DOS.", 2);
const std::string kToCancel = full_row("Press Enter to continue, or Esc to cancel.", 2);
const std::string kLoading = full_row("One moment please, loading program ...", 2);

// Makes the file operations with the given numbers fail, counted from 1 in the order the program
// performs them. A number fails once; the retry has higher numbers and goes through. An extra file
// operation in the loader shifts these numbers in the tests below.
void fail_at(ScreenHarness& h, std::vector<std::pair<int, DosError>> faults) {
  FaultPlan plan;
  for (const auto& [n, e] : faults) plan.fail_at[n] = e;
  h.files.set_fault_plan(plan);
}

std::string with_letter(std::string record, char letter) {
  // Byte 14 of the record holds the hand-over letter. The record is passed by value, so the
  // caller's copy keeps its own letter.
  record[14] = letter;
  return record;
}

// Whether another session could take the hand-over lock now: every prompt
// and the trap's screen wait without it.
bool lock_free(const ScreenHarness& h) {
  // A second lock object on the same directory plays the other session. It is local, so the probe
  // ends with this function.
  HandoverLock other(h.dir());
  return other.take(kSetupFile, 0) == LockState::kHeld;
}

// ---------------------------------------------------------------------------
// Setup check

struct CheckRun {
  explicit CheckRun(ProgramId id = ProgramId::kMenu) : h(id), waits(h) {
    h.rt.console().apply_scheme(2);
    // The callback keeps a pointer to this object, so a CheckRun has to stay where it was built.
    // It asks about the lock during each wait, while the program under test is stopped at its
    // prompt.
    waits.then = [this](size_t) { lock_free_at_wait.push_back(lock_free(h)); };
  }
  RunEnd run(std::string_view keys = "") {
    h.keys(keys);
    return h.run([this](Runtime& rt) {
      letter = setup_check(rt);
      // Read inside the run, directly after the check. If setup_check does not return, letter
      // stays 0 and on_disk stays empty.
      on_disk = h.read_file(kSetupFile);  // before anything else happens
    });
  }
  ScreenHarness h;
  ScreenWaits waits;
  char letter = 0;
  std::string on_disk;
  std::vector<bool> lock_free_at_wait;
};

TEST(SetupCheck, KeepsTheReceivedLetterWhileTheFileGetsAtAtOnce) {
  CheckRun t(ProgramId::kTrade);
  const std::string record = setup_bytes('B', '3', "B:\\DATA\\");
  t.h.write_setup(record);
  // The hand-over lock as the program before passed it on: the check reads
  // under it and lets go once "@" is written.
  ASSERT_EQ(t.h.starter.handover_lock().take(kSetupFile, 0), LockState::kHeld);
  EXPECT_EQ(t.run(), RunEnd::kQuit);
  EXPECT_FALSE(t.h.starter.handover_lock().held());
  EXPECT_TRUE(lock_free(t.h));
  EXPECT_EQ(t.letter, 'B');
  EXPECT_EQ(t.h.rt.received_letter, 'B');
  EXPECT_EQ(t.h.rt.setup().handover(), 'B') << "the memory copy keeps the letter";
  // Byte 14 alone may differ from the file as it was received.
  EXPECT_EQ(t.on_disk, with_letter(record, '@'));
  EXPECT_EQ(t.waits.count(), 0u);
  EXPECT_TRUE(t.h.started().empty());
}

TEST(SetupCheck, AShorterRecordLeavesTheRestOfTheFileAlone) {
  CheckRun t(ProgramId::kCatalog);
  std::string record = setup_bytes('A', '0', "", 232);
  // Fills the bytes from 64 on with a running alphabet, so that a write past the end of the
  // program's shorter record would show in the comparison of the whole file.
  for (size_t i = 64; i < record.size(); ++i) record[i] = static_cast<char>('a' + i % 26);
  t.h.write_setup(record);
  EXPECT_EQ(t.run(), RunEnd::kQuit);
  EXPECT_EQ(t.letter, 'A');
  EXPECT_EQ(t.on_disk, with_letter(record, '@'));
}

// An empty file holds no record and is removed, unlike a damaged one, which stays as it is for the
// startup program.
TEST(SetupCheck, EmptyFileIsDeletedAndTheStartupProgramStarts) {
  CheckRun t;
  t.h.write_setup("");
  EXPECT_EQ(t.run(), RunEnd::kStarted);
  EXPECT_EQ(t.h.started(), "QX3");
  EXPECT_FALSE(t.h.exists(kSetupFile));
  EXPECT_EQ(t.waits.count(), 0u) << "no prompt";
  EXPECT_EQ(t.h.row(22), kLoading);
  // The constructor had set scheme 2, so gray on black proves that the loader switched to the
  // fallback colors itself.
  EXPECT_EQ(t.h.fg(22, 2), 7) << "fallback colors";
  EXPECT_EQ(t.h.bg(22, 2), 0);
  EXPECT_EQ(t.h.bg(1, 1), 0);
}

TEST(SetupCheck, MissingOrUnusableFileStartsTheStartupProgram) {
  const std::string good = setup_bytes('@');
  std::string bad_signature = good;
  bad_signature[3] = '2';
  // In ASCII, ? comes just before @ and [ just after Z, so these two cases test both ends of the
  // accepted range. The lower-case a shows that letters are not converted.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"lower-case letter", with_letter(good, 'a')},
      {"letter above Z", with_letter(good, '[')},
      {"letter below @", with_letter(good, '?')},
      {"signature", bad_signature},
      {"short file", "QXS3"},
  };
  for (const auto& [what, bytes] : cases) {
    CheckRun t;
    t.h.write_setup(bytes);
    EXPECT_EQ(t.run(), RunEnd::kStarted) << what;
    EXPECT_EQ(t.h.started(), "QX3") << what;
    EXPECT_EQ(t.h.read_file(kSetupFile), bytes) << what << ": left for the startup program";
  }
  CheckRun none;
  EXPECT_EQ(none.run(), RunEnd::kStarted);
  EXPECT_EQ(none.h.started(), "QX3");
  EXPECT_FALSE(none.h.exists(kSetupFile)) << "nothing created";
}

TEST(SetupCheck, DiskNotReadyWhileOpeningOrReadingAsksInFallbackColors) {
  for (int op : {1, 2}) {  // open, read
    CheckRun t;
    const std::string record = setup_bytes('M', '2');
    t.h.write_setup(record);
    // Leaves something in row 5, so that the blank rows checked below prove that the prompt
    // cleared the screen.
    t.h.rt.console().put(5, 5, "OLD SCREEN");
    fail_at(t.h, {{op, DosError::kDiskNotReady}});
    EXPECT_EQ(t.run("{Enter}"), RunEnd::kQuit) << op;
    ASSERT_EQ(t.waits.count(), 1u) << op;
    const VideoMemory& v = t.waits.at(0);
    for (int r = 1; r <= 23; ++r) EXPECT_EQ(t.waits.row(0, r), kBlank) << op << " row " << r;
    EXPECT_EQ(t.waits.row(0, 25), kNotReady) << op;
    EXPECT_EQ(t.waits.row(0, 24), kToDos) << op;
    // 31 is color 15 plus 16 for blinking, which is why foreground and blink are checked
    // separately.
    EXPECT_EQ(attr_fg(v.at(25, 2).attr), 15) << "error 31: bright white";
    EXPECT_TRUE(attr_blink(v.at(25, 2).attr));
    EXPECT_EQ(attr_bg(v.at(1, 1).attr), 0);
    // The prompt starts in column 2 and "Press " takes six columns, so Enter begins in column 8.
    EXPECT_EQ(attr_fg(v.at(24, 8).attr), 15) << "Enter in highlight 15";
    EXPECT_EQ(attr_fg(v.at(24, 2).attr), 7);
    EXPECT_EQ(t.letter, 'M') << op << ": Enter tried again";
    EXPECT_EQ(t.on_disk, with_letter(record, '@')) << op;
  }
}

TEST(SetupCheck, EscAtTheDiskPromptQuitsToDos) {
  CheckRun t;
  t.h.write_setup(setup_bytes('M'));
  fail_at(t.h, {{2, DosError::kDiskNotReady}});
  EXPECT_EQ(t.run("{Esc}"), RunEnd::kQuit);
  EXPECT_EQ(t.letter, 0) << "the check never returned";
  // The letter is still in the file: quitting before the read succeeded must not use up the
  // hand-over.
  EXPECT_EQ(t.h.read_file(kSetupFile), setup_bytes('M'));
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(t.h.row(r), kBlank) << r;
}

// The check opens the file for writing as well, since it has to store "@". If the open fails with
// one of these errors, it goes to the startup program without asking.
TEST(SetupCheck, ADiskThatCannotBeWrittenStartsTheStartupProgram) {
  for (DosError e : {DosError::kDiskFull, DosError::kTooManyFiles, DosError::kAccessDenied}) {
    CheckRun t;
    t.h.write_setup(setup_bytes('M'));
    fail_at(t.h, {{1, e}});
    EXPECT_EQ(t.run(), RunEnd::kStarted) << code(e);
    EXPECT_EQ(t.h.started(), "QX3") << code(e);
  }
}

TEST(SetupCheck, OtherErrorsEndAbnormally) {
  const std::vector<std::pair<int, DosError>> cases = {{1, DosError::kUnexpected},
                                                       {2, DosError::kPathNotFound}};
  for (const auto& [op, e] : cases) {
    CheckRun t;
    t.h.write_setup(setup_bytes('M'));
    fail_at(t.h, {{op, e}});
    // The Esc is for the error screen, which waits for a key before the program ends.
    EXPECT_EQ(t.run("{Esc}"), RunEnd::kQuit);
    ASSERT_TRUE(t.h.rt.abnormal_end.has_value()) << op;
    EXPECT_EQ(t.h.rt.abnormal_end->code, code(e));
    // Exactly one wait, and the lock was free during it: an error screen left standing must not
    // block other sessions.
    EXPECT_EQ(t.lock_free_at_wait, std::vector<bool>{true}) << op;
  }
}

TEST(SetupCheck, AFailedWriteBackAsksForTheRightDisketteAndWritesAgain) {
  CheckRun t;
  const std::string record = setup_bytes('R');
  t.h.write_setup(record);
  // The error comes at the close, after the letter has been read. The program therefore has to
  // remember the letter across the prompt and write again at Enter.
  fail_at(t.h, {{4, DosError::kAccessDenied}});  // open, read, write, close
  EXPECT_EQ(t.run("{Enter}"), RunEnd::kQuit);
  ASSERT_EQ(t.waits.count(), 1u);
  // The lock is given back while the prompt waits, however long the user takes to find the
  // diskette.
  EXPECT_EQ(t.lock_free_at_wait, std::vector<bool>{true});
  EXPECT_EQ(t.waits.row(0, 25), kWrongDisk);
  EXPECT_EQ(t.waits.row(0, 23), kMakeSure);
  EXPECT_EQ(t.waits.row(0, 24), kToDos);
  EXPECT_EQ(t.letter, 'R');
  EXPECT_EQ(t.on_disk, with_letter(record, '@'));
}

// ---------------------------------------------------------------------------
// Setup write

struct WriteRun {
  explicit WriteRun(ProgramId id = ProgramId::kMenu) : h(id), waits(h) {
    // Puts the record in memory only. The file is left to each test, because a missing or empty
    // one is among the cases.
    h.rt.setup().assign(record);
  }
  RunEnd run(std::string_view keys = "") {
    h.keys(keys);
    return h.run([this](Runtime& rt) {
      setup_write(rt);
      // Reached only if setup_write returns, so written stays false when the user quits or an
      // error is trapped.
      written = true;
    });
  }
  std::string record = setup_bytes('A', '4', "B:\\DATA\\");
  ScreenHarness h;
  ScreenWaits waits;
  bool written = false;
};

TEST(SetupWrite, WritesTheRecordAsRecordOne) {
  WriteRun t;
  t.h.write_setup(setup_bytes('@', '0', "", 232));
  EXPECT_EQ(t.run(), RunEnd::kQuit);
  EXPECT_TRUE(t.written);
  // The record replaces the first 128 bytes, and bytes 128 to 231 of the longer file stay as they
  // were.
  EXPECT_EQ(t.h.read_file(kSetupFile), t.record + setup_bytes('@', '0', "", 232).substr(128));
  EXPECT_EQ(t.waits.count(), 0u);
}

// The file has vanished, or the whole program directory has (renamed away
// while the program runs, or a share that dropped): the diskette prompt, and
// Enter once the right one is back.
TEST(SetupWrite, AVanishedFileAsksForTheRightDiskette) {
  for (const bool directory_gone : {false, true}) {
    WriteRun t;
    const std::string away = t.h.dir() + ".away";
    if (directory_gone) {
      t.h.write_setup(setup_bytes('@'));
      std::filesystem::rename(t.h.dir(), away);
    }
    // Runs at each wait, before the queued key is taken. The directory or the file comes back at
    // the first wait, so the Enter that follows finds it.
    t.waits.then = [&](size_t n) {
      if (directory_gone) {
        if (n == 0) std::filesystem::rename(away, t.h.dir());
        return;
      }
      // The write must not create a missing file: on the wrong diskette that would leave a stray
      // setup file behind.
      EXPECT_FALSE(t.h.exists(kSetupFile)) << "the failed attempt created nothing";
      EXPECT_TRUE(lock_free(t.h));
      if (n == 0) t.h.write_setup(setup_bytes('@'));  // the user puts the right diskette in
    };
    EXPECT_EQ(t.run("{Enter}"), RunEnd::kQuit);
    EXPECT_FALSE(t.h.rt.abnormal_end.has_value()) << directory_gone;
    ASSERT_EQ(t.waits.count(), 1u) << directory_gone;
    EXPECT_EQ(t.waits.row(0, 25), kWrongDisk) << directory_gone;
    EXPECT_EQ(t.waits.row(0, 23), kMakeSure);
    EXPECT_EQ(t.waits.row(0, 24), kToDos);
    EXPECT_TRUE(t.written);
    EXPECT_EQ(t.h.read_file(kSetupFile), t.record);
  }
}

// Opening for writing is not enough: a file of length 0 is treated like a missing one. With Esc
// the write is given up and the empty file is gone.
TEST(SetupWrite, AnEmptyFileCountsAsVanishedAndIsDeleted) {
  WriteRun t;
  t.h.write_setup("");
  EXPECT_EQ(t.run("{Esc}"), RunEnd::kQuit);
  EXPECT_FALSE(t.written);
  EXPECT_EQ(t.waits.row(0, 25), kWrongDisk);
  EXPECT_FALSE(t.h.exists(kSetupFile));
}

TEST(SetupWrite, WriteProtectedOrFullDiskAsksForTheRightDiskette) {
  // Operation 1 is the open and 3 the close, so the same prompt has to appear whether the disk
  // refuses at once or only when the data is flushed.
  const std::vector<std::pair<int, DosError>> cases = {
      {1, DosError::kAccessDenied}, {1, DosError::kDiskFull}, {1, DosError::kTooManyFiles},
      {3, DosError::kAccessDenied}, {3, DosError::kDiskFull},  // where the record reaches the disk
  };
  for (const auto& [op, e] : cases) {
    WriteRun t;
    t.h.write_setup(setup_bytes('@'));
    fail_at(t.h, {{op, e}});
    EXPECT_EQ(t.run("{Enter}"), RunEnd::kQuit);
    ASSERT_EQ(t.waits.count(), 1u) << op << " " << code(e);
    EXPECT_EQ(t.waits.row(0, 25), kWrongDisk) << op << " " << code(e);
    EXPECT_EQ(t.waits.row(0, 23), kMakeSure);
    EXPECT_EQ(t.waits.row(0, 24), kToDos);
    EXPECT_EQ(t.waits.text(0, 23, 1, 1), " ");
    EXPECT_TRUE(t.written);
    // The retry writes the whole record again, so nothing of the failed attempt is left.
    EXPECT_EQ(t.h.read_file(kSetupFile), t.record);
  }
}

TEST(SetupWrite, DiskNotReadyAsksToTryAgainOrQuit) {
  for (int op : {1, 2}) {  // open, write
    WriteRun t;
    t.h.write_setup(setup_bytes('@'));
    fail_at(t.h, {{op, DosError::kDiskNotReady}});
    EXPECT_EQ(t.run("{Enter}"), RunEnd::kQuit);
    ASSERT_EQ(t.waits.count(), 1u);
    EXPECT_EQ(t.waits.row(0, 25), kNotReady) << op;
    // A drive that is not ready gets no advice about the correct diskette, so row 23 stays empty
    // here.
    EXPECT_EQ(t.waits.row(0, 23), kBlank) << op;
    EXPECT_EQ(t.waits.row(0, 24), kToDos) << op;
    EXPECT_EQ(t.h.read_file(kSetupFile), t.record) << op;
  }
  WriteRun quit;
  quit.h.write_setup(setup_bytes('@'));
  fail_at(quit.h, {{1, DosError::kDiskNotReady}});
  EXPECT_EQ(quit.run("{Esc}"), RunEnd::kQuit);
  EXPECT_FALSE(quit.written);
  EXPECT_EQ(quit.h.read_file(kSetupFile), setup_bytes('@'));
}

TEST(SetupWrite, OtherErrorsEndAbnormally) {
  WriteRun t;
  t.h.write_setup(setup_bytes('@'));
  fail_at(t.h, {{1, DosError::kUnexpected}});
  EXPECT_EQ(t.run("{Esc}"), RunEnd::kQuit);
  ASSERT_TRUE(t.h.rt.abnormal_end.has_value());
  EXPECT_EQ(t.h.rt.abnormal_end->code, 75);
}

// ---------------------------------------------------------------------------
// Start program (master menu)

struct StartRun {
  StartRun() : h(ProgramId::kMenu), waits(h) {
    h.write_setup(setup_bytes('@'));
    // The file has "@" and the memory copy has A, so the letter found in the file afterwards tells
    // whether the setup write took place.
    h.rt.setup().assign(setup_bytes('A'));
  }
  RunEnd run(std::string_view exe, int diskette, std::string_view keys) {
    h.keys(keys);
    return h.run([=, this](Runtime& rt) {
      // Comes back only when the user gives up at a prompt. A successful start leaves through the
      // harness, so returned stays false then.
      start_program(rt, exe, diskette);
      returned = true;
      esc = rt.console().esc();
    });
  }
  ScreenHarness h;
  ScreenWaits waits;
  bool returned = false, esc = false;
};

TEST(StartProgram, MissingProgramAsksForItsDisketteAndEscReturns) {
  struct Case {
    std::string_view exe, bare;
    int diskette;
  };
  for (const Case& c : {Case{"QXSECUR3.EXE", "QXSECUR3", 1}, Case{"QXWORTH3.EXE", "QXWORTH3", 2}}) {
    StartRun t;
    EXPECT_EQ(t.run(c.exe, c.diskette, "{Esc}"), RunEnd::kQuit);
    ASSERT_EQ(t.waits.count(), 1u);
    const std::string message = "File " + std::string(c.exe) + " not found on prog.disk";
    // Both names have the same length: 5 + 12 + 23 = 40 characters.
    EXPECT_EQ(message.size(), 40u);
    EXPECT_EQ(t.waits.row(0, 25), full_row(message, 2));
    EXPECT_EQ(t.waits.row(0, 23),
              full_row("Insert PROGRAM # " + std::to_string(c.diskette) +
                           "  diskette and close the door or latch.", 2));
    EXPECT_EQ(t.waits.row(0, 24), kToCancel);
    EXPECT_EQ(t.waits.row(0, 22), kBlank) << "nothing is being loaded";
    EXPECT_TRUE(t.returned);
    EXPECT_TRUE(t.esc);
    EXPECT_FALSE(t.h.exists(c.exe));
    // The name without its extension is checked too, because that is the name under which the
    // harness keeps a program.
    EXPECT_FALSE(t.h.exists(c.bare)) << "the presence test leaves no empty file";
    EXPECT_EQ(t.h.read_file(kSetupFile), setup_bytes('@')) << "no setup write";
  }
}

// With the program present the order is presence test, setup write, start. The letter A in the
// file shows that the record was stored for the next program.
TEST(StartProgram, PresentProgramIsStartedAfterTheSetupWrite) {
  StartRun t;
  t.h.add_program("QXSECUR3");
  EXPECT_EQ(t.run("QXSECUR3.EXE", 1, ""), RunEnd::kStarted);
  EXPECT_EQ(t.h.started(), "QXSECUR3");
  EXPECT_EQ(t.h.read_file(kSetupFile), setup_bytes('A'));
  EXPECT_EQ(t.h.row(22), kLoading);
  EXPECT_EQ(t.waits.count(), 0u);
}

TEST(StartProgram, TheLoadingMessageWaitsUntilTheSetupIsWritten) {
  StartRun t;
  t.h.add_program("QXPRICE3");
  fail_at(t.h, {{2, DosError::kAccessDenied}});  // presence test, then the setup write
  EXPECT_EQ(t.run("QXPRICE3.EXE", 1, "{Enter}"), RunEnd::kStarted);
  ASSERT_EQ(t.waits.count(), 1u);
  EXPECT_EQ(t.waits.row(0, 25), kWrongDisk);
  // The write had failed at this wait, so the program must not yet claim to be loading. The
  // message appears after the retry.
  EXPECT_EQ(t.waits.row(0, 22), kBlank);
  EXPECT_EQ(t.h.row(22), kLoading);
  EXPECT_EQ(t.h.started(), "QXPRICE3");
  EXPECT_EQ(t.h.read_file(kSetupFile), setup_bytes('A'));
}

TEST(StartProgram, AnEmptyProgramFileCountsAsMissingAndIsDeleted) {
  StartRun t;
  // The file carries the right name but has length 0. It counts as missing, and the test for its
  // presence removes it.
  t.h.write_file("QXSECUR3", "");
  EXPECT_EQ(t.run("QXSECUR3.EXE", 1, "{Esc}"), RunEnd::kQuit);
  EXPECT_EQ(t.waits.row(0, 25), full_row("File QXSECUR3.EXE not found on prog.disk", 2));
  EXPECT_FALSE(t.h.exists("QXSECUR3"));
}

TEST(StartProgram, EnterTriesAgainWithTheRightDiskette) {
  StartRun t;
  t.waits.then = [&t](size_t n) {
    // Adds the program at the first wait, so that the Enter queued behind it finds the file.
    if (n == 0) t.h.add_program("QXSECUR3");
  };
  EXPECT_EQ(t.run("QXSECUR3.EXE", 1, "{Enter}"), RunEnd::kStarted);
  EXPECT_EQ(t.h.started(), "QXSECUR3");
}

TEST(StartProgram, AProgramDirectoryThatHasGoneAsksForTheProgramDiskette) {
  StartRun t;
  t.h.add_program("QXSECUR3");
  const std::string away = t.h.dir() + ".away";
  std::filesystem::rename(t.h.dir(), away);
  t.waits.then = [&](size_t n) {
    if (n == 0) std::filesystem::rename(away, t.h.dir());
  };
  EXPECT_EQ(t.run("QXSECUR3.EXE", 1, "{Enter}"), RunEnd::kStarted);
  // A vanished directory must lead to the same prompt as a missing program, not to the error
  // screen.
  EXPECT_FALSE(t.h.rt.abnormal_end.has_value());
  ASSERT_EQ(t.waits.count(), 1u);
  EXPECT_EQ(t.waits.row(0, 25), full_row("File QXSECUR3.EXE not found on prog.disk", 2));
  EXPECT_EQ(t.waits.row(0, 23),
            full_row("Insert PROGRAM # 1  diskette and close the door or latch.", 2));
  EXPECT_EQ(t.waits.row(0, 24), kToCancel);
  EXPECT_EQ(t.h.started(), "QXSECUR3");
  EXPECT_EQ(t.h.read_file(kSetupFile), setup_bytes('A'));
}

TEST(StartProgram, DiskNotReadyAtThePresenceTest) {
  StartRun t;
  t.h.add_program("QXGAINS3");
  fail_at(t.h, {{1, DosError::kDiskNotReady}});
  EXPECT_EQ(t.run("QXGAINS3.EXE", 2, "{Enter}"), RunEnd::kStarted);
  ASSERT_EQ(t.waits.count(), 1u);
  EXPECT_EQ(t.waits.row(0, 25), kNotReady);
  // Unlike the setup write, the presence test names the diskette to insert even when the drive is
  // merely not ready.
  EXPECT_EQ(t.waits.row(0, 23),
            full_row("Insert PROGRAM # 2  diskette and close the door or latch.", 2));
  EXPECT_EQ(t.waits.row(0, 24), kToCancel);
  EXPECT_EQ(t.h.started(), "QXGAINS3");
}

TEST(StartProgram, AFailedStartAsksForTheDisketteAgain) {
  const std::vector<std::pair<DosError, std::string>> cases = {
      {DosError::kFileNotFound, full_row("File QXTRADE3.EXE not found on prog.disk", 2)},
      {DosError::kDiskNotReady, kNotReady},
      {DosError::kDeviceIo, kNotReady},
  };
  for (const auto& [e, message] : cases) {
    StartRun t;
    t.h.add_program("QXTRADE3");
    // The file is there and passes the presence test; it is the start itself that fails. By then
    // the loading message is on the screen and has to be erased before the prompt.
    t.h.starter.fail_with = e;
    EXPECT_EQ(t.run("QXTRADE3.EXE", 1, "{Esc}"), RunEnd::kQuit);
    ASSERT_EQ(t.waits.count(), 1u);
    EXPECT_EQ(t.waits.row(0, 25), message);
    EXPECT_EQ(t.waits.row(0, 22), kBlank) << "the loading message is taken back";
    EXPECT_EQ(t.waits.row(0, 23),
              full_row("Insert PROGRAM # 1  diskette and close the door or latch.", 2));
    EXPECT_TRUE(t.returned);
  }
}

TEST(StartProgram, OtherErrorsEndAbnormally) {
  StartRun t;
  fail_at(t.h, {{1, DosError::kUnexpected}});
  EXPECT_EQ(t.run("QXSECUR3.EXE", 1, "{Esc}"), RunEnd::kQuit);
  ASSERT_TRUE(t.h.rt.abnormal_end.has_value());
  EXPECT_EQ(t.h.rt.abnormal_end->code, 75);
  // A trapped error does not come back to the menu as a cancelled start would.
  EXPECT_FALSE(t.returned);
}

// ---------------------------------------------------------------------------
// Fixed hand-overs and the startup program

struct HandOverRun {
  HandOverRun() : h(ProgramId::kCatalog), waits(h) {
    h.write_setup(setup_bytes('@', '0', "", 128));
    // The memory record is 64 bytes and the file 128, so a hand-over replaces the first half and
    // leaves the rest alone.
    h.rt.setup().assign(setup_bytes('M', '0', "", 64));
    waits.then = [this](size_t) { ops_at_wait.push_back(h.files.operations()); };
  }
  ScreenHarness h;
  ScreenWaits waits;
  std::vector<int> ops_at_wait;
};

TEST(HandOver, WritesTheSetupRecordAndStarts) {
  HandOverRun t;
  EXPECT_EQ(t.h.run([](Runtime& rt) { hand_over(rt, "QXMAIN3"); }), RunEnd::kStarted);
  EXPECT_EQ(t.h.started(), "QXMAIN3");
  EXPECT_EQ(t.h.read_file(kSetupFile), with_letter(setup_bytes('@', '0', "", 128), 'M'));
  EXPECT_EQ(t.h.row(22), kLoading);
}

// While the prompt waits, another session may hand over through the setup
// file (here: its record written at the first wait), so Enter writes this
// program's record again before it starts again.
TEST(HandOver, AMissingTargetAsksForTheProgramDisketteAndWritesTheRecordAgainAtEnter) {
  const std::vector<std::pair<DosError, std::string>> cases = {
      {DosError::kFileNotFound, full_row("File QXMAIN3.EXE missing from prog.disk", 2)},
      {DosError::kDiskNotReady, kNotReady},
      {DosError::kDeviceIo, kNotReady},
  };
  const std::string mine = with_letter(setup_bytes('@', '0', "", 128), 'M');
  for (const auto& [e, message] : cases) {
    HandOverRun t;
    std::vector<std::string> at_wait;
    t.waits.then = [&](size_t n) {
      // Reads the file before the next line replaces it. At the second wait it must hold this
      // program's record again, which proves that Enter repeated the write and not just the start.
      at_wait.push_back(t.h.read_file(kSetupFile));
      if (n == 0) t.h.write_setup(setup_bytes('B', '7', "B:\\DATA\\", 128));
    };
    // The failure stays set for later starts, so the attempt after Enter fails too and Esc ends
    // the run at the second prompt.
    t.h.starter.fail_with = e;
    t.h.keys("{Enter}{Esc}");
    EXPECT_EQ(t.h.run([](Runtime& rt) { hand_over(rt, "QXMAIN3"); }), RunEnd::kQuit);
    ASSERT_EQ(t.waits.count(), 2u);
    for (size_t n : {0u, 1u}) {
      EXPECT_EQ(t.waits.row(n, 25), message) << n;
      EXPECT_EQ(t.waits.row(n, 22), kBlank) << n;
      EXPECT_EQ(t.waits.row(n, 23), kMakeSure) << n;
      EXPECT_EQ(t.waits.row(n, 24), kToDos) << n;
      EXPECT_EQ(at_wait[n], mine) << n;
    }
  }
}

// Another session's hand-over under way (its record written, the program
// it starts not yet at its setup check): a hand-over here waits for it and
// then tells which file is in use, having written nothing. At that prompt
// the other session's program reads its own record and lets go; Enter then
// writes this one's record and starts.
TEST(HandOver, WhileAnotherSessionHandsOverItWaitsAndThenSaysTheSetupFileIsInUse) {
  ScreenHarness other(ProgramId::kMenu);
  // The two records carry different portfolio names, so the checks can tell whose record is in the
  // file even though both have the letter M.
  const std::string theirs =
      with_active_portfolio(with_letter(setup_bytes('@', '0', "", 128), 'M'), "GROWTH");
  other.write_setup(setup_bytes('@', '0', "", 128));
  other.rt.setup().assign(theirs);
  // The setup write of a hand-over, the start not yet made: the lock stays.
  ASSERT_EQ(other.run([](Runtime& rt) { setup_write(rt); }), RunEnd::kQuit);
  ASSERT_EQ(other.read_file(kSetupFile), theirs);

  // Built on the other harness, so both sessions work in the same directory and compete for the
  // same lock.
  ScreenHarness h(ProgramId::kTrade, other);
  ScreenWaits waits(h);
  const std::string mine =
      with_active_portfolio(with_letter(setup_bytes('@', '0', "", 128), 'M'), "INCOME");
  h.rt.setup().assign(mine);
  char their_letter = 0;
  std::string their_portfolio;
  std::string file_at_prompt;
  waits.then = [&](size_t n) {
    // Once is enough: the other session's check takes its letter and releases the lock, which lets
    // the Enter here succeed.
    if (n != 0) return;
    file_at_prompt = h.read_file(kSetupFile);
    // Runs the other session's next step inside this session's wait, which puts the two in a fixed
    // order without threads.
    other.run([&](Runtime& rt) {
      their_letter = setup_check(rt);
      their_portfolio = rt.setup().active_portfolio();
    });
  };
  h.keys("{Enter}");
  EXPECT_EQ(h.run([](Runtime& rt) { hand_over(rt, "QXMAIN3"); }), RunEnd::kStarted);
  ASSERT_EQ(waits.count(), 1u);
  EXPECT_EQ(waits.row(0, 25), full_row("QXSETUP3.CTL in use by another session.", 2));
  EXPECT_EQ(waits.row(0, 24), kToDos);
  // Taken at the prompt, before the other session read its record: the waiting program has not
  // touched the file.
  EXPECT_EQ(file_at_prompt, theirs) << "nothing written over the other's hand-over";
  EXPECT_EQ(their_letter, 'M');
  EXPECT_EQ(their_portfolio, "GROWTH");
  EXPECT_EQ(h.started(), "QXMAIN3");
  // Written after the other record was consumed, so neither hand-over is lost.
  EXPECT_EQ(h.read_file(kSetupFile), mine);
}

// A program started by hand (no lock passed on) waits as well before it
// reads; Esc at the prompt returns to DOS with the file as the other left it.
TEST(SetupCheck, WhileAnotherSessionHandsOverItWaitsAndMayReturnToDos) {
  ScreenHarness other(ProgramId::kMenu);
  const std::string theirs = with_letter(setup_bytes('@', '0', "", 128), 'B');
  other.write_setup(setup_bytes('@', '0', "", 128));
  other.rt.setup().assign(theirs);
  ASSERT_EQ(other.run([](Runtime& rt) { setup_write(rt); }), RunEnd::kQuit);

  ScreenHarness h(ProgramId::kWorth, other);
  ScreenWaits waits(h);
  h.keys("{Esc}");
  // The check does not return after Esc; the run ends as kQuit from within it.
  EXPECT_EQ(h.run([](Runtime& rt) { setup_check(rt); }), RunEnd::kQuit);
  ASSERT_EQ(waits.count(), 1u);
  EXPECT_EQ(waits.row(0, 25), full_row("QXSETUP3.CTL in use by another session.", 2));
  EXPECT_EQ(waits.row(0, 24), kToDos);
  EXPECT_EQ(h.read_file(kSetupFile), theirs) << "the other's letter is still there for its program";
}

// Access denied while starting is not among the errors that ask for a diskette. It ends on the
// error screen with code 70.
TEST(HandOver, OtherStartErrorsEndAbnormally) {
  HandOverRun t;
  t.h.starter.fail_with = DosError::kAccessDenied;
  t.h.keys("{Esc}");
  EXPECT_EQ(t.h.run([](Runtime& rt) { hand_over(rt, "QXTRADE3"); }), RunEnd::kQuit);
  ASSERT_TRUE(t.h.rt.abnormal_end.has_value());
  EXPECT_EQ(t.h.rt.abnormal_end->code, 70);
}

TEST(StartStartupProgram, AMissingStartupProgramAsksForItsDiskette) {
  const std::vector<std::pair<DosError, std::string>> cases = {
      {DosError::kFileNotFound, full_row("File QX3.EXE not found.", 2)},
      {DosError::kDiskNotReady, kNotReady},
      {DosError::kDeviceIo, kNotReady},
  };
  for (const auto& [e, message] : cases) {
    ScreenHarness h(ProgramId::kQuotes);
    ScreenWaits waits(h);
    // Starts from a colored scheme, so that the black background checked below can come only from
    // the fallback colors.
    h.rt.console().apply_scheme(4);
    h.starter.fail_with = e;
    h.keys("{Enter}{Esc}");
    EXPECT_EQ(h.run([](Runtime& rt) { start_startup_program(rt); }), RunEnd::kQuit);
    ASSERT_EQ(waits.count(), 2u);
    // Looks at the second wait, after Enter has tried the start again: the prompt must be complete
    // once more and the loading message gone.
    EXPECT_EQ(waits.row(1, 25), message);
    EXPECT_EQ(waits.row(1, 22), kBlank);
    EXPECT_EQ(waits.row(1, 23),
              full_row("Insert the STARTUP diskette and close the door or latch.", 2));
    EXPECT_EQ(waits.row(1, 24), kToDos);
    EXPECT_EQ(attr_bg(waits.at(1).at(1, 1).attr), 0) << "fallback colors";
    EXPECT_EQ(attr_fg(waits.at(1).at(24, 8).attr), 15);
  }
}

}  // namespace
}  // namespace qx

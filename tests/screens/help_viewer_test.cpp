/*
 * Runs the help viewer on a small generated file and checks the screen as it stood when the viewer
 * waited for a key. A test writes TEST.HLP, may plan a disk fault, and then calls HelpRun::run,
 * which queues the keys, paints a caller's screen and starts the viewer. Recorded waits count from
 * 0, so waits.row(0, 24) is row 24 at the first wait, while h.row reads the screen left at the
 * end. File and fault plan must be in place before run, because the viewer runs to its end inside
 * that call.
 */
#include "common/help_viewer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/screens/screen_waits.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::full_row;
using test::ScreenHarness;
using test::ScreenWaits;

const std::string kNextPage =
    full_row("Press Enter to see next Help screen, or Esc to cancel Help screen display.");
const std::string kFinished =
    full_row("Finished - press Enter to see Help screens again, or Esc to return to menu.");
const std::string kBlank(80, ' ');

// The number makes each line different, so a skipped, repeated or misplaced line shows up in the
// row comparison.
std::string help_line(int n) { return "Help line " + std::to_string(n) + " of the test file"; }

// A help file of n lines, CR LF after each.
std::string help_file(int n) {
  std::string s;
  for (int i = 1; i <= n; ++i) s += help_line(i) + "\r\n";
  return s;
}

// The caller's screen in scheme 2, then the viewer on TEST.HLP.
struct HelpRun {
  HelpRun() : waits(h) { h.rt.console().apply_scheme(2); }
  RunEnd run(std::string_view keys) {
    h.keys(keys);
    return h.run([this](Runtime& rt) {
      rt.console().put(1, 1, "CALLER SCREEN");
      rt.console().put(24, 7, "Press appropriate key for required function:");
      // The result tells the caller whether its screen was overwritten and needs a repaint, not
      // whether the help was read to the end.
      shown = show_help(rt, "TEST.HLP");
    });
  }
  // Declared before waits, which is built on it; members are constructed in this order.
  ScreenHarness h{ProgramId::kMenu};
  ScreenWaits waits;
  bool shown = false;
};

// A page is rows 1 to 23, since row 24 holds the question and row 25 the messages. A file that
// fills the page exactly must go straight to the closing question.
TEST(HelpViewer, TwentyThreeLinesAreOnePageFollowedByFinished) {
  HelpRun t;
  t.h.write_file("TEST.HLP", help_file(23));
  EXPECT_EQ(t.run("{Esc}"), RunEnd::kQuit);
  ASSERT_EQ(t.waits.count(), 1u) << "no question for a next page";
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(t.waits.row(0, r), full_row(help_line(r))) << r;
  EXPECT_EQ(t.waits.row(0, 24), kFinished);
  const VideoMemory& v = t.waits.at(0);
  EXPECT_EQ(attr_fg(v.at(24, 18).attr), 14) << "Enter in the highlight color";
  EXPECT_EQ(attr_fg(v.at(24, 54).attr), 14) << "Esc in the highlight color";
  EXPECT_EQ(attr_fg(v.at(24, 1).attr), 15);
  EXPECT_EQ(v.row(), 24);
  // The question is 75 characters long, so the cursor stands in column 76.
  EXPECT_EQ(v.col(), 76) << "the wait is right after the question";
  EXPECT_TRUE(t.shown);
}

TEST(HelpViewer, TwentyFourLinesAreTwoPages) {
  HelpRun t;
  t.h.write_file("TEST.HLP", help_file(24));
  EXPECT_EQ(t.run("{Enter}{Esc}"), RunEnd::kQuit);
  ASSERT_EQ(t.waits.count(), 2u);
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(t.waits.row(0, r), full_row(help_line(r))) << r;
  EXPECT_EQ(t.waits.row(0, 24), kNextPage);
  // "Press " takes six columns, so Enter starts in column 7.
  EXPECT_EQ(attr_fg(t.waits.at(0).at(24, 7).attr), 14);
  EXPECT_EQ(t.waits.row(1, 1), full_row(help_line(24)));
  for (int r = 2; r <= 23; ++r) EXPECT_EQ(t.waits.row(1, r), kBlank) << r;
  EXPECT_EQ(t.waits.row(1, 24), kFinished);
  EXPECT_TRUE(t.shown);
}

TEST(HelpViewer, EmptyFileClearsTheScreenAndAsksOnlyFinished) {
  HelpRun t;
  t.h.write_file("TEST.HLP", "");
  EXPECT_EQ(t.run("{Esc}"), RunEnd::kQuit);
  ASSERT_EQ(t.waits.count(), 1u);
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(t.waits.row(0, r), kBlank) << r;
  EXPECT_EQ(t.waits.row(0, 24), kFinished);
  EXPECT_TRUE(t.shown);
}

TEST(HelpViewer, EnterAtFinishedStartsAgainAndEscAtNextPageCancels) {
  HelpRun t;
  t.h.write_file("TEST.HLP", help_file(30));
  EXPECT_EQ(t.run("{Enter}{Enter}{Esc}"), RunEnd::kQuit);
  ASSERT_EQ(t.waits.count(), 3u);
  EXPECT_EQ(t.waits.row(1, 7), full_row(help_line(30)));
  EXPECT_EQ(t.waits.row(1, 24), kFinished);
  // Again from the first line, then Esc at the question for the next page.
  EXPECT_EQ(t.waits.row(2, 1), full_row(help_line(1)));
  EXPECT_EQ(t.waits.row(2, 24), kNextPage);
  // Esc in the middle of the file still reports true, because the caller's screen is already gone.
  EXPECT_TRUE(t.shown);
}

TEST(HelpViewer, WrongKeyAtAQuestionIsRefused) {
  HelpRun t;
  t.h.write_file("TEST.HLP", help_file(2));
  EXPECT_EQ(t.run("x{Esc}"), RunEnd::kQuit);
  // The refused x leads to a second wait at the same question, with the message in row 25.
  ASSERT_EQ(t.waits.count(), 2u);
  EXPECT_EQ(t.waits.text(1, 25, 2, 29), "Wrong key pressed, try again.");
  EXPECT_EQ(t.waits.row(1, 24), kFinished);
}

TEST(HelpViewer, ALineLongerThanTheScreenKeepsToItsRow) {
  HelpRun t;
  // The long line is the 23rd, in the last text row, where a wrap would run into the question. Its
  // last 20 characters are dropped.
  t.h.write_file("TEST.HLP", help_file(22) + std::string(100, 'W') + "\r\n");
  EXPECT_EQ(t.run("{Esc}"), RunEnd::kQuit);
  EXPECT_EQ(t.waits.row(0, 23), std::string(80, 'W'));
  EXPECT_EQ(t.waits.row(0, 24), kFinished);
  EXPECT_EQ(t.waits.text(0, 25, 1, 41), std::string(41, ' '));
}

// The file is not there, or the program directory that holds it has gone
// (renamed while the program runs).
TEST(HelpViewer, MissingFileLeavesTheCallersScreenWithAMessage) {
  for (const bool directory_gone : {false, true}) {
    HelpRun t;
    const std::string away = t.h.dir() + ".away";
    if (directory_gone) {
      t.h.write_file("TEST.HLP", help_file(3));
      // The file exists in this case, so the missing directory is the one cause of the failure.
      std::filesystem::rename(t.h.dir(), away);
    }
    // No keys are queued: the viewer has to return at once, without asking anything.
    EXPECT_EQ(t.run(""), RunEnd::kQuit);
    if (directory_gone) std::filesystem::rename(away, t.h.dir());
    EXPECT_FALSE(t.h.rt.abnormal_end.has_value()) << directory_gone;
    EXPECT_EQ(t.waits.count(), 0u);
    EXPECT_FALSE(t.shown);
    EXPECT_EQ(t.h.text(1, 1, 13), "CALLER SCREEN");
    EXPECT_EQ(t.h.text(24, 7, 44), "Press appropriate key for required function:");
    EXPECT_EQ(t.h.row(25), full_row("Help screen not available.", 2)) << directory_gone;
    EXPECT_EQ(t.h.fg(25, 2), 28) << "error color of scheme 2";
    EXPECT_EQ(t.h.terminal.beeps(), 1);
  }
}

TEST(HelpViewer, DiskNotReadyWhenOpeningAsksToTryAgain) {
  HelpRun t;
  t.h.write_file("TEST.HLP", help_file(3));
  FaultPlan plan;
  // Operation 1 is the open. The fault belongs to that number alone, so the attempt after Enter
  // succeeds.
  plan.fail_at[1] = DosError::kDiskNotReady;
  t.h.files.set_fault_plan(plan);
  EXPECT_EQ(t.run("{Enter}{Esc}"), RunEnd::kQuit);
  ASSERT_EQ(t.waits.count(), 2u);
  // Nothing was shown yet: the caller's screen stays under the prompt.
  EXPECT_EQ(t.waits.text(0, 1, 1, 13), "CALLER SCREEN");
  EXPECT_EQ(t.waits.row(0, 25), full_row("Disk drive not ready.", 2));
  // Compares just the 43 columns that the prompt covers; the caller's own text in this row reached
  // to column 50.
  EXPECT_EQ(t.waits.text(0, 24, 1, 43), " Press Enter to continue, or Esc to cancel.");
  EXPECT_EQ(t.waits.row(1, 1), full_row(help_line(1)));
  EXPECT_EQ(t.waits.row(1, 24), kFinished);
  EXPECT_TRUE(t.shown);
}

TEST(HelpViewer, DiskNotReadyWhenOpeningAndGivingUpShowedNothing) {
  HelpRun t;
  t.h.write_file("TEST.HLP", help_file(3));
  FaultPlan plan;
  plan.fail_at[1] = DosError::kDiskNotReady;
  t.h.files.set_fault_plan(plan);
  EXPECT_EQ(t.run("{Esc}"), RunEnd::kQuit);
  EXPECT_FALSE(t.shown);
  EXPECT_EQ(t.h.text(1, 1, 13), "CALLER SCREEN");
  // The viewer blanks the prompt's row but does not put the caller's text back there.
  EXPECT_EQ(t.h.text(24, 1, 79), std::string(79, ' ')) << "the prompt is gone for the caller's";
}

TEST(HelpViewer, DiskNotReadyWhileReadingClearsAndStartsAgainAtPageOne) {
  HelpRun t;
  t.h.write_file("TEST.HLP", help_file(5));
  FaultPlan plan;
  plan.fail_at[4] = DosError::kDiskNotReady;  // open, line 1, line 2, line 3
  t.h.files.set_fault_plan(plan);
  EXPECT_EQ(t.run("{Enter}{Esc}"), RunEnd::kQuit);
  ASSERT_EQ(t.waits.count(), 2u);
  for (int r = 1; r <= 23; ++r) EXPECT_EQ(t.waits.row(0, r), kBlank) << "cleared: " << r;
  EXPECT_EQ(t.waits.row(0, 25), full_row("Disk drive not ready.", 2));
  EXPECT_EQ(t.waits.row(0, 24), full_row("Press Enter to continue, or Esc to cancel.", 2));
  for (int r = 1; r <= 5; ++r) EXPECT_EQ(t.waits.row(1, r), full_row(help_line(r))) << r;
  EXPECT_EQ(t.waits.row(1, 24), kFinished);
}

TEST(HelpViewer, GivingUpAfterAFailedReadStillAsksForARepaint) {
  HelpRun t;
  t.h.write_file("TEST.HLP", help_file(5));
  FaultPlan plan;
  plan.fail_at[3] = DosError::kDiskNotReady;
  t.h.files.set_fault_plan(plan);
  EXPECT_EQ(t.run("{Esc}"), RunEnd::kQuit);
  EXPECT_TRUE(t.shown) << "the screen was cleared";
}

TEST(HelpViewer, OtherErrorsEndAbnormally) {
  HelpRun t;
  t.h.write_file("TEST.HLP", help_file(5));
  FaultPlan plan;
  plan.fail_at[2] = DosError::kUnexpected;
  t.h.files.set_fault_plan(plan);
  // Esc answers the wait of the error screen. The run ends as kQuit here too, so abnormal_end is
  // what tells a trapped error from a normal return.
  EXPECT_EQ(t.run("{Esc}"), RunEnd::kQuit);
  ASSERT_TRUE(t.h.rt.abnormal_end.has_value());
  EXPECT_EQ(t.h.rt.abnormal_end->code, 75);
  EXPECT_EQ(t.waits.text(0, 20, 1, 61), "PROGRAM QXMAIN3.00 ENDED ABNORMALLY DUE TO RUN TIME ERROR  75");
}

}  // namespace
}  // namespace qx

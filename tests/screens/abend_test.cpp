/*
 * Makes a small program body fail inside the screen harness and checks what the trap leaves: the
 * screen at each wait for a key, the screen after the run, and the line added to QXERROR.LOG. Most
 * tests go through AbendRun, which queues the keys, fills the screen with x and then calls the
 * failing function, while its ScreenWaits keeps a copy of the screen per wait. Keys and hooks have
 * to be set before the run starts; the screens and the log are examined afterwards, except where a
 * hook reads them during the run.
 */
#include "common/abend.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/screens/screen_waits.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::full_row;
using test::ScreenHarness;
using test::ScreenWaits;

// Both texts carry their trailing blanks because they are compared with whole 80-column rows.
const std::string kRow21 =
    "IF YOU HAVE A PRINTER, TAKE A SCREEN DUMP BY PRESSING THE SHIFT AND PRTSC KEYS  ";
const std::string kRow22 =
    "SIMULTANEOUSLY.  THEN PRESS THE ESC KEY TO GO BACK TO DOS.  NOTIFY THE AUTHOR.  ";

// With an eight-letter program name the fixed text takes 8 + 8 + 42 = 58 columns, so a tail of 22
// characters fills the row exactly; a seven-letter name gives 79.
std::string row20(std::string_view program, std::string_view code_and_line) {
  return ("PROGRAM " + std::string(program) +
                  ".00 ENDED ABNORMALLY DUE TO RUN TIME ERROR" + std::string(code_and_line));
}

// A program that fills its screen and then fails through `fail`.
struct AbendRun {
  explicit AbendRun(ProgramId id = ProgramId::kMenu) : h(id), waits(h) {}
  // The x fill lets a test tell the rows the trap rewrites from those it leaves alone. Row 25 is
  // not filled.
  RunEnd run(std::string_view keys, const std::function<void()>& fail) {
    h.keys(keys);
    return h.run([&](Runtime& rt) {
      for (int r = 1; r <= 24; ++r) rt.console().put(r, 1, std::string(80, 'x'));
      fail();
    });
  }
  // Must stay declared before `waits`, which is constructed from it: members are initialized in
  // declaration order.
  ScreenHarness h;
  ScreenWaits waits;
};

TEST(AbnormalEnd, ScreenShowsProgramCodeAndLineUnderTheProgramsRows) {
  AbendRun t;
  int line = 0;
  // The assignment and the failing call share one source line, so `line` equals the location that
  // is reported. Splitting them would make the comparison fail.
  EXPECT_EQ(t.run("{Esc}", [&] { line = __LINE__; abnormal_end(DosError::kDiskFull); }),
            RunEnd::kQuit);
  ASSERT_EQ(t.waits.count(), 1u);
  char tail[32];
  // The line number is padded to six places, which keeps the length of the row the same for
  // numbers of up to six digits.
  std::snprintf(tail, sizeof tail, "  61  AT LINE%6d.  ", line);
  // Seven letters of name leave column 80 as the program had it.
  EXPECT_EQ(t.waits.text(0, 20, 1, 79), row20("QXMAIN3", tail).substr(0, 79));
  EXPECT_EQ(t.waits.row(0, 21), kRow21);
  EXPECT_EQ(t.waits.row(0, 22), kRow22);
  EXPECT_EQ(kRow21.size(), 80u);
  EXPECT_EQ(kRow22.size(), 80u);
  EXPECT_EQ(t.waits.row(0, 19), std::string(80, ' '));
  EXPECT_EQ(t.waits.row(0, 23), std::string(80, ' '));
  EXPECT_EQ(t.waits.text(0, 24, 1, 79), std::string(79, ' '));
  for (int r = 1; r <= 18; ++r) EXPECT_EQ(t.waits.row(0, r), std::string(80, 'x')) << r;
  const VideoMemory& v = t.waits.at(0);
  // The cursor rests just behind the text: row 22 ends in two blanks, so its last period is in
  // column 78.
  EXPECT_EQ(v.row(), 22);
  EXPECT_EQ(v.col(), 79);
  EXPECT_TRUE(v.cursor_visible());
  EXPECT_GE(t.h.terminal.beeps(), 1);
  ASSERT_TRUE(t.h.rt.abnormal_end.has_value());
  EXPECT_EQ(t.h.rt.abnormal_end->location, line);
  // Esc quits to DOS: a cleared white-on-black screen.
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(t.h.row(r), std::string(80, ' ')) << r;
}

TEST(AbnormalEnd, OnlyEscLeaves) {
  AbendRun t;
  // Wait 0 comes before any key, and the three wrong keys bring one more wait apiece; Esc then
  // ends the fourth.
  EXPECT_EQ(t.run("{Enter}a{F1}{Esc}", [] { abnormal_end(57); }), RunEnd::kQuit);
  ASSERT_EQ(t.waits.count(), 4u);
  for (size_t n : {1u, 2u, 3u}) {
    EXPECT_EQ(t.waits.row(n, 25), full_row("Wrong key pressed, try again.", 2)) << n;
    EXPECT_EQ(t.waits.row(n, 22), kRow22) << n;
  }
  AbendRun script_ends;
  EXPECT_EQ(script_ends.run("{Enter}", [] { abnormal_end(57); }), RunEnd::kScriptEnded)
      << "still waiting for Esc";
}

TEST(AbnormalEnd, NamesTheRunningProgram) {
  AbendRun t(ProgramId::kTrade);
  // A six-digit line number fills its field without a blank. Throwing the struct directly shows
  // that the trap uses the values it carries.
  EXPECT_EQ(t.run("{Esc}", [] { throw AbnormalEnd{71, 123456, "x.cpp"}; }), RunEnd::kQuit);
  EXPECT_EQ(t.waits.row(0, 20), row20("QXTRADE3", "  71  AT LINE123456.  "));
}

TEST(AbnormalEnd, UnexpectedExceptionsEndInTheScreenToo) {
  struct Case {
    std::function<void()> fail;
    int code;
    std::string_view logged;
  };
  // Standard exceptions are logged with their what() text. Running out of memory has its own code,
  // 7, and the other two share 51; without a known location the line is 0.
  const Case cases[] = {
      {[] { throw std::runtime_error("index out of range"); }, 51, ": index out of range"},
      {[] { throw std::bad_alloc(); }, 7, ": std::bad_alloc"},
      {[] { throw 42; }, 51, ": exception of unknown type"},
  };
  for (const Case& c : cases) {
    AbendRun t(ProgramId::kWorth);
    EXPECT_EQ(t.run("{Esc}", c.fail), RunEnd::kQuit);
    ASSERT_EQ(t.waits.count(), 1u);
    char tail[32];
    std::snprintf(tail, sizeof tail, "%4d  AT LINE     0.  ", c.code);
    EXPECT_EQ(t.waits.row(0, 20), row20("QXWORTH3", tail));
    EXPECT_EQ(row20("QXWORTH3", tail).size(), 80u);
    const std::string log = t.h.read_file("QXERROR.LOG");
    EXPECT_NE(log.find("QXWORTH3 error " + std::to_string(c.code)), std::string::npos) << log;
    EXPECT_NE(log.find(c.logged), std::string::npos) << log;
  }
}

TEST(AbnormalEnd, EachEndAppendsALineToTheErrorLog) {
  int line = 0;
  ScreenHarness h(ProgramId::kMenu);
  h.write_file("QXERROR.LOG", "earlier entry\n");
  h.keys("{Esc}");
  h.run([&](Runtime&) { line = __LINE__; abnormal_end(DosError::kPathNotFound); });
  // The fixed time can only match because the run does not use the real clock. Of the source path
  // just the last directory and the file name are logged.
  EXPECT_EQ(h.read_file("QXERROR.LOG"),
            "earlier entry\n1993-03-29 10:00:00 QXMAIN3 error 76 at screens/abend_test.cpp:" +
                std::to_string(line) + "\n");
}

TEST(AbnormalEnd, TheScreenIsOutBeforeTheLogIsTouched) {
  AbendRun t;
  std::vector<std::string> at_present;
  // Joins the row and the log as they are at the same moment; nothing after the bar in the first
  // element means that the log was still empty when the screen came out.
  t.h.terminal.on_present = [&](const VideoMemory& v) {
    at_present.push_back(v.text(20, 1, 61) + "|" + t.h.read_file("QXERROR.LOG"));
  };
  EXPECT_EQ(t.run("{Esc}", [] { abnormal_end(61); }), RunEnd::kQuit);
  ASSERT_FALSE(at_present.empty());
  EXPECT_EQ(at_present[0], "PROGRAM QXMAIN3.00 ENDED ABNORMALLY DUE TO RUN TIME ERROR  61|");
  EXPECT_NE(t.h.read_file("QXERROR.LOG").find("QXMAIN3 error 61"), std::string::npos);
}

TEST(AbnormalEnd, AFifoAsTheLogNeverHoldsTheTrapUp) {
  for (const bool read : {false, true}) {
    AbendRun t;
    const std::string log = t.h.path("QXERROR.LOG");
    // An ordinary open of a FIFO for writing blocks until a reader appears, which would keep the
    // trap from finishing when there is none.
    ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0);
    // A reader that takes the line, or nobody at all.
    const int reader = read ? ::open(log.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    EXPECT_EQ(t.run("{Esc}", [] { abnormal_end(57); }), RunEnd::kQuit);
    ASSERT_EQ(t.waits.count(), 1u);
    EXPECT_EQ(t.waits.text(0, 20, 1, 61),
              "PROGRAM QXMAIN3.00 ENDED ABNORMALLY DUE TO RUN TIME ERROR  57");
    if (read) {
      char buf[512];
      // The reader was open before the run, so the line stays in the pipe after the writer has
      // closed it.
      const ssize_t n = ::read(reader, buf, sizeof buf);
      ASSERT_GT(n, 0);
      EXPECT_NE(std::string(buf, static_cast<size_t>(n)).find("QXMAIN3 error 57"),
                std::string::npos);
      ::close(reader);
    }
  }
}

TEST(AbnormalEnd, ALogThatCannotBeWrittenIsIgnored) {
  AbendRun t;
  // A directory under the log's name makes opening it for writing fail, whatever the user's
  // permissions are.
  test::make_host_dir(t.h.path("QXERROR.LOG"));
  EXPECT_EQ(t.run("{Esc}", [] { abnormal_end(61); }), RunEnd::kQuit);
  ASSERT_EQ(t.waits.count(), 1u);
  EXPECT_EQ(t.waits.text(0, 20, 1, 61),
            "PROGRAM QXMAIN3.00 ENDED ABNORMALLY DUE TO RUN TIME ERROR  61");
}

TEST(AbnormalEnd, AnErrorInsideTheTrapEndsTheRunCleanly) {
  AbendRun t;
  // Throws from the first wait, while the trap is already handling error 61. The recorded code
  // must stay 61 and not become that of the second failure.
  t.waits.then = [](size_t) { throw std::runtime_error("terminal lost"); };
  EXPECT_EQ(t.run("{Esc}", [] { abnormal_end(61); }), RunEnd::kQuit);
  ASSERT_TRUE(t.h.rt.abnormal_end.has_value());
  EXPECT_EQ(t.h.rt.abnormal_end->code, 61);
}

}  // namespace
}  // namespace qx

// The printer device: bytes reach the file or the spooler unchanged, a
// spooler that cannot start, dies or fails is a printer fault, and no spooler
// or file keeps the program waiting longer than its wait check and the stall
// limit allow.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/printer.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::TempDir;
using test::read_host_file_or_empty;
using test::write_host_file;
using Kind = PrinterSetting::Kind;
using std::chrono::milliseconds;

// Long enough that only the wait check can end a wait in the tests that use it.
constexpr milliseconds kForever = std::chrono::hours(1);

// A page as the report channel sends it: CR LF line ends, form feeds, and
// code page 437 bytes.
const std::string kPage = std::string("  MARKET VALUE\r\n\xC4\xC4\xC4 12.50\r\n\f", 25);

std::string script(const TempDir& tmp, const std::string& name, const std::string& body) {
  const std::string path = tmp / name;
  write_host_file(path, "#!/bin/sh\n" + body + "\n");
  EXPECT_EQ(::chmod(path.c_str(), 0755), 0);
  return path;
}

TEST(FilePrinter, AppendsTheBytesExactly) {
  TempDir tmp;
  write_host_file(tmp / "printer.out", "earlier\r\n");
  auto p = make_printer({PrinterSetting::Kind::kFile, tmp / "printer.out"});
  ASSERT_EQ(p->open(), DosError::kNone);
  ASSERT_EQ(p->write(kPage), DosError::kNone);
  ASSERT_EQ(p->write("\f"), DosError::kNone);
  ASSERT_EQ(p->close(), DosError::kNone);
  ASSERT_EQ(p->open(), DosError::kNone);
  ASSERT_EQ(p->write("again"), DosError::kNone);
  ASSERT_EQ(p->close(), DosError::kNone);
  EXPECT_EQ(read_host_file_or_empty(tmp / "printer.out"), "earlier\r\n" + kPage + "\fagain");
}

TEST(FilePrinter, AnUnwritablePlaceIsAPrinterFault) {
  TempDir tmp;
  auto p = make_printer({PrinterSetting::Kind::kFile, tmp / "nodir/printer.out"});
  EXPECT_EQ(p->open(), DosError::kPrinterFault);
  EXPECT_EQ(p->write("x"), DosError::kPrinterFault);
}

TEST(SpoolerPrinter, TheSpoolerReceivesTheBytesOnItsInput) {
  TempDir tmp;
  const std::string spool = script(tmp, "spool", "cat > \"$1\"");
  // The words of the command are its arguments; nothing goes through a shell.
  auto p = make_printer({PrinterSetting::Kind::kSpooler, spool + "  " + (tmp / "job;x")});
  ASSERT_EQ(p->open(), DosError::kNone);
  ASSERT_EQ(p->write(kPage), DosError::kNone);
  ASSERT_EQ(p->write(kPage), DosError::kNone);
  ASSERT_EQ(p->close(), DosError::kNone);
  EXPECT_EQ(read_host_file_or_empty(tmp / "job;x"), kPage + kPage);
}

TEST(SpoolerPrinter, AMissingSpoolerFailsAtOpen) {
  TempDir tmp;
  auto p = make_printer({PrinterSetting::Kind::kSpooler, tmp / "no-such-spooler"});
  EXPECT_EQ(p->open(), DosError::kPrinterFault);
  EXPECT_EQ(p->write(kPage), DosError::kPrinterFault);
  EXPECT_EQ(p->close(), DosError::kNone);  // nothing was open
}

TEST(SpoolerPrinter, ASpoolerThatFailsIsAFaultAtClose) {
  TempDir tmp;
  auto p = make_printer(
      {PrinterSetting::Kind::kSpooler, script(tmp, "refuse", "cat > /dev/null; exit 1")});
  ASSERT_EQ(p->open(), DosError::kNone);
  ASSERT_EQ(p->write(kPage), DosError::kNone);
  EXPECT_EQ(p->close(), DosError::kPrinterFault);
}

TEST(SpoolerPrinter, ASpoolerThatDiesIsAFaultNotTheEndOfTheProgram) {
  TempDir tmp;
  auto p = make_printer({PrinterSetting::Kind::kSpooler, script(tmp, "die", "exit 0")});
  ASSERT_EQ(p->open(), DosError::kNone);
  // More than a pipe holds: the write must meet the closed pipe.
  const std::string big(1 << 20, 'x');
  EXPECT_EQ(p->write(big), DosError::kPrinterFault);
  EXPECT_EQ(p->close(), DosError::kPrinterFault);
  // The device can be opened again for the next printout.
  ASSERT_EQ(p->open(), DosError::kNone);
  EXPECT_EQ(p->close(), DosError::kNone);
}

// --- printers that keep the program waiting ---------------------------------------

// Waits (at most 10 s) until `done` holds: for what another process does in
// its own time, never for what the code under test promises at once.
template <typename F>
bool eventually(F done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(milliseconds(10));
  }
  return done();
}

// Not running: gone, or dead and waiting to be collected.
bool ended(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  const size_t paren = line.rfind(')');
  return paren == std::string::npos || line.size() < paren + 3 || line[paren + 2] == 'Z' ||
         line[paren + 2] == 'X';
}

// The process ids a spooler script wrote to `path`, one a line, once it has
// written `n` of them.
std::vector<pid_t> pids_in(const std::string& path, size_t n) {
  std::vector<pid_t> pids;
  eventually([&] {
    pids.clear();
    std::istringstream in(read_host_file_or_empty(path));
    for (long pid; in >> pid;) pids.push_back(static_cast<pid_t>(pid));
    return pids.size() >= n;
  });
  return pids;
}

// A spooler that never reads its input, with a process of its own besides:
// the ids of both go to "pids".
std::string hung_spooler(const TempDir& tmp) {
  return script(tmp, "hang", "sleep 3600 & echo $! > \"$1\"; echo $$ >> \"$1\"; wait") + " " +
         (tmp / "pids");
}

TEST(SpoolerPrinter, OneThatTakesNothingIsATimeoutAndIsStoppedWithWhatItStarted) {
  TempDir tmp;
  auto p = make_printer({Kind::kSpooler, hung_spooler(tmp), milliseconds(200)});
  int asks = 0;
  p->set_wait_check([&] { return ++asks > 0; });
  ASSERT_EQ(p->open(), DosError::kNone);
  // A page fits the pipe: the spooler's silence shows when the printout ends.
  ASSERT_EQ(p->write(kPage), DosError::kNone);
  const std::vector<pid_t> pids = pids_in(tmp / "pids", 2);
  ASSERT_EQ(pids.size(), 2u);
  EXPECT_EQ(p->close(), DosError::kPrinterTimeout);
  EXPECT_GT(asks, 0) << "the wait check is asked while the device waits";
  for (pid_t pid : pids) EXPECT_TRUE(eventually([&] { return ended(pid); })) << pid;
  // The next printout starts afresh.
  EXPECT_EQ(p->write(kPage), DosError::kPrinterFault);
  ASSERT_EQ(p->open(), DosError::kNone);
  p->abandon();
}

TEST(SpoolerPrinter, AWaitCheckThatGivesUpEndsTheWaitAtOnceAndStopsTheSpooler) {
  // A write that fills the pipe waits in write(), a short one in close().
  for (const bool in_write : {true, false}) {
    TempDir tmp;
    auto p = make_printer({Kind::kSpooler, hung_spooler(tmp), kForever});
    int asks = 0;
    p->set_wait_check([&] { return ++asks < 3; });
    ASSERT_EQ(p->open(), DosError::kNone);
    const std::vector<pid_t> pids = pids_in(tmp / "pids", 2);
    ASSERT_EQ(pids.size(), 2u);
    if (in_write) {
      EXPECT_EQ(p->write(std::string(1 << 20, 'x')), DosError::kNone);
    } else {
      ASSERT_EQ(p->write(kPage), DosError::kNone);
      EXPECT_EQ(p->close(), DosError::kNone);
    }
    EXPECT_EQ(asks, 3) << in_write;
    for (pid_t pid : pids) EXPECT_TRUE(eventually([&] { return ended(pid); })) << pid;
    // Let go: nothing more is sent, and there is nothing left to close.
    EXPECT_EQ(p->write(kPage), DosError::kPrinterFault);
    EXPECT_EQ(p->close(), DosError::kNone);
  }
}

TEST(SpoolerPrinter, ASlowSpoolerGetsEverythingWhileTheProgramWaits) {
  TempDir tmp;
  auto p = make_printer(
      {Kind::kSpooler, script(tmp, "slow", "sleep 0.5; cat > \"$1\"") + " " + (tmp / "job")});
  int asks = 0;
  p->set_wait_check([&] { return ++asks > 0; });
  ASSERT_EQ(p->open(), DosError::kNone);
  std::string big;
  for (int i = 0; i < 4096; ++i) big += kPage;  // 100 kB: more than the pipe holds
  ASSERT_EQ(p->write(big), DosError::kNone);
  ASSERT_EQ(p->close(), DosError::kNone);
  EXPECT_GT(asks, 0);
  EXPECT_EQ(read_host_file_or_empty(tmp / "job"), big);
}

TEST(SpoolerPrinter, RunsInASessionOfItsOwnWithItsOutputGoingNowhere) {
  TempDir tmp;
  // The fields after the command name in /proc/PID/stat: state, parent,
  // process group, session.
  const std::string body =
      "session=$(cut -d' ' -f6 /proc/$$/stat)\n"
      "out=$(readlink /proc/$$/fd/1) err=$(readlink /proc/$$/fd/2)\n"
      "if (: > /dev/tty) 2>/dev/null; then tty=tty; else tty=none; fi\n"
      "echo \"$$ $session $out $err $tty\" > \"$1\"\n"
      "echo to the screen; echo to the screen >&2\n"
      "cat > /dev/null";
  auto p = make_printer({Kind::kSpooler, script(tmp, "probe", body) + " " + (tmp / "probe.out")});
  ASSERT_EQ(p->open(), DosError::kNone);
  ASSERT_EQ(p->write(kPage), DosError::kNone);
  ASSERT_EQ(p->close(), DosError::kNone);
  std::istringstream in(read_host_file_or_empty(tmp / "probe.out"));
  long pid = 0, session = -1;
  std::string out, err, tty;
  in >> pid >> session >> out >> err >> tty;
  EXPECT_EQ(session, pid) << "the spooler leads a session without a terminal";
  EXPECT_EQ(out, "/dev/null");
  EXPECT_EQ(err, "/dev/null");
  EXPECT_EQ(tty, "none");
}

TEST(SpoolerPrinter, DiesWithTheProgram) {
  TempDir tmp;
  const std::string spool =
      script(tmp, "hang", "echo $$ > \"$1\"; exec sleep 3600") + " " + (tmp / "pid");
  // A program that ends in the middle of a printout, as on a hang-up.
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    auto p = make_printer({Kind::kSpooler, spool, kForever});
    const bool started = p->open() == DosError::kNone && pids_in(tmp / "pid", 1).size() == 1;
    ::_exit(started ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::vector<pid_t> pids = pids_in(tmp / "pid", 1);
  ASSERT_EQ(pids.size(), 1u);
  EXPECT_TRUE(eventually([&] { return ended(pids[0]); }));
}

TEST(FilePrinter, AFifoNobodyReadsIsAPrinterThatIsOff) {
  TempDir tmp;
  ASSERT_EQ(::mkfifo((tmp / "fifo").c_str(), 0644), 0);
  auto p = make_printer({Kind::kFile, tmp / "fifo", kForever});
  EXPECT_EQ(p->open(), DosError::kPrinterFault);
}

TEST(FilePrinter, AFifoIsWrittenAsItsReaderTakesItAndOneThatStopsReadingTimesOut) {
  TempDir tmp;
  const std::string fifo = tmp / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  auto p = make_printer({Kind::kFile, fifo, milliseconds(200)});
  ASSERT_EQ(p->open(), DosError::kNone);
  std::string got;
  std::thread drain([&] {
    ::fcntl(reader, F_SETFL, 0);
    char buf[4096];
    for (ssize_t n; got.size() < (1u << 20) && (n = ::read(reader, buf, sizeof buf)) > 0;)
      got.append(buf, static_cast<size_t>(n));
  });
  const std::string big(1 << 20, 'x');
  EXPECT_EQ(p->write(big), DosError::kNone);
  drain.join();
  EXPECT_EQ(got.size(), big.size());
  // Nobody reads any more: the pipe fills, and the printer takes nothing.
  EXPECT_EQ(p->write(big), DosError::kPrinterTimeout);
  EXPECT_EQ(p->write("x"), DosError::kPrinterFault);
  ::close(reader);
}

TEST(FilePrinter, AReaderThatGoesAwayIsAPrinterFaultNotTheEndOfTheProgram) {
  TempDir tmp;
  const std::string fifo = tmp / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // A program of its own, with the broken-pipe signal as every program
  // starts with it (no spooler opened before).
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    auto p = make_printer({Kind::kFile, fifo, kForever});
    const bool opened = reader >= 0 && p->open() == DosError::kNone;
    ::close(reader);
    const bool fault = p->write(kPage) == DosError::kPrinterFault;
    ::_exit(opened && fault ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace qx

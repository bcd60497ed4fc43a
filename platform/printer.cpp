// The printer device: a pipe into the print spooler, or a file appended to.
// Both are written without blocking, so that a printer that is slow or hung
// keeps the program waiting only as long as its wait check agrees.
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/append_file.h"
#include "platform/pdf_printer.h"

namespace qx {

namespace {

using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// The waiting of one device call: the wait check is asked before every
// pause, and the time spent in pauses since the printer last took something
// counts against the stall limit (the time the check spends asking the user
// does not). Pauses grow from 1 ms to 50 ms, so that a spooler that answers
// at once costs no more than a millisecond or two and one that hangs wakes
// the program 20 times a second.
class Patience {
 public:
  enum class Verdict { kGoOn, kStalled, kGivenUp };

  Patience(const PrinterWaitCheck& check, milliseconds limit) : check_(check), limit_(limit) {}

  void progressed() {
    stalled_ = SteadyClock::duration::zero();
    step_ = milliseconds(1);
  }

  // Waits one pause for `events` on `fd`, or just pauses when fd is -1.
  Verdict wait(int fd, short events) {
    if (check_ && !check_()) return Verdict::kGivenUp;
    const auto left = std::chrono::duration_cast<milliseconds>(limit_ - stalled_);
    pollfd p{fd, events, 0};
    const auto before = SteadyClock::now();
    ::poll(&p, fd >= 0 ? 1 : 0, static_cast<int>(std::max<int64_t>(1, std::min(step_, left).count())));
    stalled_ += SteadyClock::now() - before;
    step_ = std::min(step_ * 2, milliseconds(50));
    return stalled_ >= limit_ ? Verdict::kStalled : Verdict::kGoOn;
  }

 private:
  const PrinterWaitCheck& check_;
  const milliseconds limit_;
  SteadyClock::duration stalled_{};
  milliseconds step_{1};
};

enum class Sent { kDone, kFailed, kStalled, kGivenUp };

Sent as_sent(Patience::Verdict v) {
  return v == Patience::Verdict::kStalled ? Sent::kStalled : Sent::kGivenUp;
}

// Writes all of `bytes` to the non-blocking `fd`, waiting while it is full.
Sent send_all(int fd, std::string_view bytes, Patience& patience) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      patience.progressed();
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (const auto v = patience.wait(fd, POLLOUT); v != Patience::Verdict::kGoOn)
        return as_sent(v);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return Sent::kFailed;
    }
  }
  return Sent::kDone;
}

// The command split at blanks; no shell is involved, so nothing in the
// setting is interpreted beyond the words themselves.
std::vector<std::string> split_words(std::string_view command) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < command.size()) {
    while (i < command.size() && (command[i] == ' ' || command[i] == '\t')) ++i;
    const size_t start = i;
    while (i < command.size() && command[i] != ' ' && command[i] != '\t') ++i;
    if (i > start) words.emplace_back(command.substr(start, i - start));
  }
  return words;
}

// Starts the spooler reading `input`; -1 when it cannot be started. It runs
// in a session of its own with its output and errors going nowhere: it has
// no way to the terminal (no descriptor, no /dev/tty, none of its signals),
// so it can never draw on the program's screen, and it can be stopped with
// everything it started. It dies with the program, as it did in the
// program's process group when the terminal hung up.
pid_t start_spooler(std::vector<std::string> words, int input) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  int status[2];
  if (::pipe2(status, O_CLOEXEC) != 0) return -1;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Child: only async-signal-safe calls from here on.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    ::setsid();
    // Nothing of the program's signal setup (the ignored SIGPIPE, the
    // terminal signals it holds) reaches the spooler.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    for (int sig = 1; sig < NSIG; ++sig) ::sigaction(sig, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::dup2(input, STDIN_FILENO);
    ::fcntl(STDIN_FILENO, F_SETFD, 0);  // in case the pipe already was descriptor 0
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::close_range(STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
    ::execvp(argv[0], argv.data());
    const int err = errno;
    const ssize_t w = ::write(status[1], &err, sizeof err);
    (void)w;
    ::_exit(127);
  }
  ::close(status[1]);
  if (pid < 0) {
    ::close(status[0]);
    return -1;
  }
  // The status pipe closes at the exec; an errno on it means there was none.
  int err = 0;
  ssize_t n;
  do {
    n = ::read(status[0], &err, sizeof err);
  } while (n < 0 && errno == EINTR);
  ::close(status[0]);
  if (n > 0) {
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    return -1;
  }
  return pid;
}

// A printer reached through a non-blocking descriptor: the spooler's pipe
// or a printer file.
class DescriptorPrinter : public PrinterDevice {
 public:
  explicit DescriptorPrinter(milliseconds stall_limit) : stall_limit_(stall_limit) {}

  DosError write(std::string_view bytes) final {
    if (fd_ < 0 || failed_) return DosError::kPrinterFault;
    Patience waiting = patience();
    return outcome(send_all(fd_, bytes, waiting));
  }

 protected:
  Patience patience() const { return Patience(wait_check_, stall_limit_); }

  DosError outcome(Sent sent) {
    switch (sent) {
      case Sent::kDone:
        return DosError::kNone;
      case Sent::kFailed:
        failed_ = true;
        return DosError::kPrinterFault;
      case Sent::kStalled:
        abandon();
        return DosError::kPrinterTimeout;
      case Sent::kGivenUp:
        abandon();
        return DosError::kNone;
    }
    return DosError::kPrinterFault;
  }

  int fd_ = -1;
  bool failed_ = false;

 private:
  milliseconds stall_limit_;
};

class SpoolerPrinter final : public DescriptorPrinter {
 public:
  SpoolerPrinter(std::string command, milliseconds stall_limit)
      : DescriptorPrinter(stall_limit), command_(std::move(command)) {}
  ~SpoolerPrinter() override { abandon(); }

  DosError open() override {
    if (pid_ > 0) abandon();
    reap_stopped();
    std::vector<std::string> words = split_words(command_);
    if (words.empty()) words.emplace_back("lp");

    // A spooler that dies must show as a failed write, not kill the program.
    let_broken_pipes_fail_writes();

    int data[2];
    if (::pipe2(data, O_CLOEXEC) != 0) return DosError::kPrinterFault;
    // Only the program's end is non-blocking; the spooler reads as usual.
    const int flags = ::fcntl(data[1], F_GETFL);
    const pid_t pid = flags < 0 || ::fcntl(data[1], F_SETFL, flags | O_NONBLOCK) != 0
                          ? -1
                          : start_spooler(std::move(words), data[0]);
    ::close(data[0]);
    if (pid < 0) {
      // The spooler could not be started.
      ::close(data[1]);
      return DosError::kPrinterFault;
    }
    pid_ = pid;
    fd_ = data[1];
    failed_ = false;
    return DosError::kNone;
  }

  // Waits until the spooler has read everything and then until it ends; a
  // spooler that does neither within the stall limit is stopped.
  DosError close() override {
    if (pid_ <= 0) return DosError::kNone;
    Patience waiting = patience();
    int status = -1;
    bool ended = false;
    for (int unread = -1;;) {
      int now = 0;
      if (::ioctl(fd_, FIONREAD, &now) != 0 || now == 0) break;
      if (unread < 0 || now < unread) waiting.progressed();
      unread = now;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        ended = true;
        break;
      }
      if (const auto v = waiting.wait(-1, 0); v != Patience::Verdict::kGoOn)
        return outcome(as_sent(v));
    }
    ::close(fd_);
    fd_ = -1;
    waiting.progressed();
    while (!ended) {
      const pid_t r = ::waitpid(pid_, &status, WNOHANG);
      if (r == pid_ || (r < 0 && errno != EINTR)) break;
      if (const auto v = waiting.wait(-1, 0); v != Patience::Verdict::kGoOn)
        return outcome(as_sent(v));
    }
    pid_ = -1;
    const bool good = !failed_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return good ? DosError::kNone : DosError::kPrinterFault;
  }

  void abandon() override {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (pid_ > 0) {
      ::kill(-pid_, SIGKILL);
      stopped_.push_back(pid_);
      pid_ = -1;
      // A killed process is collectable a moment later; one stuck in the
      // kernel is not waited for.
      for (int i = 0; i < 50 && !stopped_.empty(); ++i) {
        reap_stopped();
        if (!stopped_.empty()) ::poll(nullptr, 0, 1);
      }
    }
    reap_stopped();
  }

 private:
  // A stopped spooler not collected yet is tried again at the next open.
  void reap_stopped() {
    std::erase_if(stopped_, [](pid_t pid) {
      const pid_t r = ::waitpid(pid, nullptr, WNOHANG);
      return r == pid || (r < 0 && errno == ECHILD);
    });
  }

  std::string command_;
  pid_t pid_ = -1;
  std::vector<pid_t> stopped_;
};

class FilePrinter final : public DescriptorPrinter {
 public:
  FilePrinter(std::string path, milliseconds stall_limit)
      : DescriptorPrinter(stall_limit), path_(std::move(path)) {}
  ~FilePrinter() override { abandon(); }

  // A FIFO that nobody reads is a printer that is switched off.
  DosError open() override {
    if (fd_ >= 0) abandon();
    fd_ = open_for_append(path_);
    failed_ = false;
    return fd_ >= 0 ? DosError::kNone : DosError::kPrinterFault;
  }

  DosError close() override {
    if (fd_ < 0) return DosError::kNone;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 && !failed_ ? DosError::kNone : DosError::kPrinterFault;
  }

  void abandon() override { (void)close(); }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<PrinterDevice> make_printer(const PrinterSetting& setting) {
  switch (setting.kind) {
    case PrinterSetting::Kind::kFile:
      return std::make_unique<FilePrinter>(setting.target, setting.stall_limit);
    case PrinterSetting::Kind::kPdf:
      return make_pdf_printer(setting.target);
    case PrinterSetting::Kind::kSpooler:
      break;
  }
  return std::make_unique<SpoolerPrinter>(setting.target, setting.stall_limit);
}

}  // namespace qx

// The printer device: a pipe into the print spooler, or a file appended to.
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/pdf_printer.h"

namespace qx {

namespace {

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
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

class SpoolerPrinter final : public PrinterDevice {
 public:
  explicit SpoolerPrinter(std::string command) : command_(std::move(command)) {}
  ~SpoolerPrinter() override { close(); }

  DosError open() override {
    if (pid_ > 0) close();
    std::vector<std::string> words = split_words(command_);
    if (words.empty()) words.emplace_back("lp");
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    // A spooler that dies must show as a failed write, not kill the program.
    ::signal(SIGPIPE, SIG_IGN);

    int data[2], status[2];
    if (::pipe2(data, O_CLOEXEC) != 0) return DosError::kPrinterFault;
    if (::pipe2(status, O_CLOEXEC) != 0) {
      ::close(data[0]);
      ::close(data[1]);
      return DosError::kPrinterFault;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
      for (int fd : {data[0], data[1], status[0], status[1]}) ::close(fd);
      return DosError::kPrinterFault;
    }
    if (pid == 0) {
      // Child: only async-signal-safe calls from here on. Its output would
      // land on the program's screen, so it goes nowhere.
      struct sigaction dfl {};
      dfl.sa_handler = SIG_DFL;
      ::sigaction(SIGPIPE, &dfl, nullptr);
      ::dup2(data[0], 0);
      ::fcntl(0, F_SETFD, 0);  // in case the pipe already was descriptor 0
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
      }
      ::execvp(argv[0], argv.data());
      const int err = errno;
      const ssize_t w = ::write(status[1], &err, sizeof err);
      (void)w;
      ::_exit(127);
    }
    ::close(data[0]);
    ::close(status[1]);
    int err = 0;
    ssize_t n;
    do {
      n = ::read(status[0], &err, sizeof err);
    } while (n < 0 && errno == EINTR);
    ::close(status[0]);
    if (n > 0) {
      // The spooler could not be started.
      ::close(data[1]);
      reap(pid);
      return DosError::kPrinterFault;
    }
    pid_ = pid;
    fd_ = data[1];
    failed_ = false;
    return DosError::kNone;
  }

  DosError write(std::string_view bytes) override {
    if (fd_ < 0 || failed_) return DosError::kPrinterFault;
    if (!write_all(fd_, bytes)) {
      failed_ = true;
      return DosError::kPrinterFault;
    }
    return DosError::kNone;
  }

  // Ends the input and waits for the spooler: only its exit status tells
  // whether the job was accepted.
  DosError close() override {
    if (pid_ <= 0) return DosError::kNone;
    ::close(fd_);
    fd_ = -1;
    const int status = reap(pid_);
    pid_ = -1;
    const bool good = !failed_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return good ? DosError::kNone : DosError::kPrinterFault;
  }

 private:
  static int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return -1;
    }
    return status;
  }

  std::string command_;
  pid_t pid_ = -1;
  int fd_ = -1;
  bool failed_ = false;
};

class FilePrinter final : public PrinterDevice {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override { close(); }

  DosError open() override {
    if (fd_ >= 0) close();
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    failed_ = false;
    return fd_ >= 0 ? DosError::kNone : DosError::kPrinterFault;
  }

  DosError write(std::string_view bytes) override {
    if (fd_ < 0 || failed_) return DosError::kPrinterFault;
    if (!write_all(fd_, bytes)) {
      failed_ = true;
      return DosError::kPrinterFault;
    }
    return DosError::kNone;
  }

  DosError close() override {
    if (fd_ < 0) return DosError::kNone;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 && !failed_ ? DosError::kNone : DosError::kPrinterFault;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace

std::unique_ptr<PrinterDevice> make_printer(const PrinterSetting& setting) {
  switch (setting.kind) {
    case PrinterSetting::Kind::kFile:
      return std::make_unique<FilePrinter>(setting.target);
    case PrinterSetting::Kind::kPdf:
      return make_pdf_printer(setting.target);
    case PrinterSetting::Kind::kSpooler:
      break;
  }
  return std::make_unique<SpoolerPrinter>(setting.target);
}

}  // namespace qx

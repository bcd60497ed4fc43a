#include "platform/append_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qx {

void let_broken_pipes_fail_writes() { ::signal(SIGPIPE, SIG_IGN); }

int open_for_append(const std::string& path) {
  let_broken_pipes_fail_writes();
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                0644);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

bool append_without_waiting(const std::string& path, std::string_view text) {
  struct stat st {};
  // A device is left alone before the open: opening one can act on it.
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISFIFO(st.st_mode))
    return false;
  const int fd = open_for_append(path);
  if (fd < 0) return false;
  // It may have been replaced since the look above.
  bool written = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode));
  if (written) {
    ssize_t n;
    do {
      n = ::write(fd, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
    written = n == static_cast<ssize_t>(text.size());
  }
  ::close(fd);
  return written;
}

}  // namespace qx

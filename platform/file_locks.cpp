// The sessions' advisory locks: byte ranges of one lock file per data
// directory, taken with open-file-description locks (F_OFD_SETLK).
#include "platform/file_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

#include "platform/ascii_case.h"

namespace qx {

namespace {

// Digits of a portfolio name: 1 to 37 for "A"-"Z", "0"-"9", "-"; 0 for none.
int name_digit(char c) {
  c = ascii_upper(c);
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= '0' && c <= '9') return c - '0' + 27;
  if (c == '-') return 37;
  return -1;
}

constexpr uint64_t kNameSpace = 38ULL * 38 * 38 * 38 * 38 * 38 * 38 * 38;

// The number of a data file: 0 the catalog, 1 the list, 2 on the portfolios,
// one number per name of up to eight characters (base 38, so exact), and for
// a name no portfolio can have a hash above those.
uint64_t file_number(std::string_view name) {
  const std::string n = ascii_upper(name);
  if (n == "CATALOG.POR") return 0;
  if (n == "DIRECTRY.POR") return 1;
  const std::string_view stem = std::string_view(n).substr(0, n.size() >= 4 ? n.size() - 4 : 0);
  bool portfolio = n.size() > 4 && n.ends_with(".POR") && stem.size() <= 8;
  uint64_t value = 0;
  for (size_t i = 0; portfolio && i < 8; ++i) {
    const int d = i < stem.size() ? name_digit(stem[i]) : 0;
    portfolio = d >= 0;
    value = value * 38 + static_cast<uint64_t>(d < 0 ? 0 : d);
  }
  if (portfolio) return 2 + value;
  uint64_t h = 1469598103934665603ULL;  // FNV-1a
  for (char c : n) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  return 2 + kNameSpace + (h >> 24);
}

// A lock of `type` on the one byte at `offset`.
struct flock one_byte(uint64_t offset, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = 1;
  fl.l_pid = 0;
  return fl;
}

int set_lock(int fd, uint64_t offset, short type) {
  struct flock fl = one_byte(offset, type);
  int r;
  do {
    r = ::fcntl(fd, F_OFD_SETLK, &fl);
  } while (r != 0 && errno == EINTR);
  return r;
}

// Whether another open file description holds a lock that conflicts with an
// exclusive one (for a lock file we may only read).
bool someone_holds(int fd, uint64_t offset) {
  struct flock fl = one_byte(offset, F_WRLCK);
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

std::string lock_file_path(const std::string& dir) { return dir + "/" + std::string(kLockFileName); }

// A new open file description of the directory's lock file, -1 when there is
// none to be had; `writable` tells whether it was opened for writing.
int open_lock_file(const std::string& dir, bool& writable) {
  const std::string path = lock_file_path(dir);
  // Non-blocking and only a regular file: whatever else stands under the
  // name must not hang the program.
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  writable = fd >= 0;
  // Someone else's lock file that we may only read still shows their locks.
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | kFlags);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int64_t monotonic_ms() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<int64_t>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Takes the lock on `fd`, trying again every millisecond for up to `wait_ms`
// while another description holds it.
LockState lock_within(int fd, bool writable, uint64_t offset, LockMode mode, int wait_ms) {
  const short type = mode == LockMode::kExclusive ? F_WRLCK : F_RDLCK;
  const int64_t until = wait_ms > 0 ? monotonic_ms() + wait_ms : 0;
  for (;;) {
    if (mode == LockMode::kExclusive && !writable) {
      if (!someone_holds(fd, offset)) return LockState::kUnavailable;
    } else if (set_lock(fd, offset, type) == 0) {
      return LockState::kHeld;
    } else if (errno != EAGAIN && errno != EACCES) {
      return LockState::kUnavailable;
    }
    if (wait_ms <= 0 || monotonic_ms() >= until) return LockState::kBusy;
    const timespec ms{0, 1000000};
    ::nanosleep(&ms, nullptr);
  }
}

}  // namespace

uint64_t lock_offset(std::string_view file_name, LockUse use) {
  return file_number(file_name) * 2 + (use == LockUse::kWriting ? 1 : 0);
}

const FileLocks::Dir* FileLocks::dir_for(const std::string& dir) {
  if (const auto it = dirs_.find(dir); it != dirs_.end()) return &it->second;
  Dir d;
  d.fd = open_lock_file(dir, d.writable);
  if (d.fd < 0) return nullptr;
  return &dirs_.emplace(dir, d).first->second;
}

LockState FileLocks::lock(const LockKey& key, LockMode mode, int wait_ms) {
  const Dir* d = dir_for(key.dir);
  if (d == nullptr) return LockState::kUnavailable;
  return lock_within(d->fd, d->writable, key.offset, mode, wait_ms);
}

void FileLocks::unlock(const LockKey& key) {
  const auto it = dirs_.find(key.dir);
  if (it != dirs_.end()) set_lock(it->second.fd, key.offset, F_UNLCK);
}

void FileLocks::release_all() {
  for (auto& [dir, d] : dirs_) ::close(d.fd);
  dirs_.clear();
}

LockState HandoverLock::take(std::string_view file_name, int wait_ms) {
  if (fd_ >= 0) return LockState::kHeld;
  bool writable = false;
  const int fd = open_lock_file(dir_, writable);
  if (fd < 0) return LockState::kUnavailable;
  const LockState s = lock_within(fd, writable, lock_offset(file_name, LockUse::kWriting),
                                  LockMode::kExclusive, wait_ms);
  if (s == LockState::kHeld)
    fd_ = fd;
  else
    ::close(fd);
  return s;
}

void HandoverLock::release() {
  if (fd_ < 0) return;
  ::close(fd_);  // the last descriptor of the description: the lock goes
  fd_ = -1;
}

void HandoverLock::inherit(std::string_view file_name) {
  const char* named = std::getenv(kHandoverLockVariable);
  if (named == nullptr) return;
  const std::string text = named;
  ::unsetenv(kHandoverLockVariable);
  int fd = -1;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), fd);
  if (ec != std::errc() || end != text.data() + text.size() || fd < 0) return;
  // Only a descriptor of this directory's lock file, open for writing, is
  // taken over.
  struct stat got {}, want {};
  if (::fstat(fd, &got) != 0 || ::lstat(lock_file_path(dir_).c_str(), &want) != 0 ||
      !S_ISREG(got.st_mode) || got.st_dev != want.st_dev || got.st_ino != want.st_ino)
    return;
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return;
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  release();
  fd_ = fd;
  // Taking the lock again on the description changes nothing when it has
  // it; one that another description shuts out is of no use.
  if (set_lock(fd_, lock_offset(file_name, LockUse::kWriting), F_WRLCK) != 0) release();
}

void HandoverLock::pass_on() {
  if (fd_ < 0) {
    ::unsetenv(kHandoverLockVariable);
    return;
  }
  ::fcntl(fd_, F_SETFD, 0);
  ::setenv(kHandoverLockVariable, std::to_string(fd_).c_str(), 1);
}

void HandoverLock::keep() {
  if (fd_ >= 0) ::fcntl(fd_, F_SETFD, FD_CLOEXEC);
  ::unsetenv(kHandoverLockVariable);
}

}  // namespace qx

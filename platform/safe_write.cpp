// Host file I/O of the platform: opening files to read, whole-file reads, the
// safe replacement of a file (temporary file, fsync, rename, and fsync of the
// directory where the new name must be durable at once), the in-place write
// of a change that lies within one disk sector, and the removal of the
// temporaries that killed writes left behind.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/host_error.h"

namespace qx {

std::string host_parent(const std::string& host_path) {
  const size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host_path.substr(0, slash);
}

DosError host_error(int err, const std::string& host_path) {
  if (err != ENOENT) return from_errno(err);
  struct stat st {};
  const bool parent_there =
      ::stat(host_parent(host_path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return from_errno(err, !parent_there);
}

namespace {

// Closes a descriptor on every path out of a function.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Gives up the descriptor without closing it.
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes now and reports the result (a delayed write error shows here).
  int close_now() {
    const int r = ::close(fd_);
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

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

}  // namespace

bool write_protected(const std::string& path) {
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0 &&
         (errno == EACCES || errno == EPERM || errno == EROFS);
}

DosError open_regular_file(const std::string& host_path, int& fd, int64_t& size) {
  // Non-blocking so that a FIFO cannot hang the open; only a regular file is
  // data (a device or a directory would never end or cannot be read).
  fd = ::open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    struct stat st {};
    // A name that is there but leads nowhere: a link to nothing, a loop of
    // links, a socket.
    if (err == ENOENT && ::lstat(host_path.c_str(), &st) == 0) return not_a_regular_file();
    if (err == ELOOP || err == ENXIO || err == EOPNOTSUPP || err == EISDIR)
      return not_a_regular_file();
    return host_error(err, host_path);
  }
  struct stat st {};
  const bool looked = ::fstat(fd, &st) == 0;
  const int err = errno;
  if (looked && S_ISREG(st.st_mode)) {
    size = static_cast<int64_t>(st.st_size);
    return DosError::kNone;
  }
  ::close(fd);
  fd = -1;
  return looked ? not_a_regular_file() : from_errno(err);
}

DosError read_from_start(int fd, std::string& buffer) {
  size_t have = 0;
  while (have < buffer.size()) {
    const ssize_t n =
        ::pread(fd, buffer.data() + have, buffer.size() - have, static_cast<off_t>(have));
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      buffer.clear();
      return from_errno(err);
    }
    if (n == 0) break;
    have += static_cast<size_t>(n);
  }
  buffer.resize(have);
  return DosError::kNone;
}

DosError read_host_file(const std::string& host_path, std::string& content, size_t max_bytes) {
  content.clear();
  int raw = -1;
  int64_t size = 0;
  if (const DosError e = open_regular_file(host_path, raw, size); !ok(e)) return e;
  Fd fd(raw);
  // Straight into the string up to the length the file had (or the limit).
  content.resize(std::min(static_cast<size_t>(size), max_bytes));
  return read_from_start(fd.get(), content);
}

namespace {

// Flushes a directory's entries; file systems without directory fsync report
// EINVAL, and only a device error is worth telling.
DosError sync_directory(const std::string& dir) {
  Fd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dfd.get() >= 0 && ::fsync(dfd.get()) != 0 && errno == EIO) return DosError::kDeviceIo;
  return DosError::kNone;
}

// The name of a temporary of `base`: "." + base + "." and six characters.
bool is_temporary_of(std::string_view name, std::string_view base) {
  return name.size() == base.size() + 8 && name[0] == '.' && name.substr(1, base.size()) == base &&
         name[base.size() + 1] == '.';
}

// A write holds a lock on its temporary from its creation to the rename, and
// a lock goes with the process that held it. So a temporary that can be
// locked is what a killed write left behind, and one that cannot belongs to
// a write that is running now (in another session on the same data).
void remove_stale_temporaries(const std::string& dir, std::string_view base) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  const int dfd = ::dirfd(d);
  while (const dirent* e = ::readdir(d)) {
    if (!is_temporary_of(e->d_name, base)) continue;
    Fd fd(::openat(dfd, e->d_name, O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0 || ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) continue;
    // Still the file that was locked under that name (not since renamed).
    struct stat held {}, named {};
    if (::fstat(fd.get(), &held) == 0 && S_ISREG(held.st_mode) &&
        ::fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_ino == held.st_ino && named.st_dev == held.st_dev)
      ::unlinkat(dfd, e->d_name, 0);
  }
  ::closedir(d);
}

// The file a write replaces: the target of a symbolic link (a link stays a
// link), else the path itself.
std::string write_target(const std::string& host_path) {
  struct stat st {};
  if (::lstat(host_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (::realpath(host_path.c_str(), real) != nullptr) return real;
  }
  return host_path;
}

std::string base_name(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new temporary for `target`, locked for this write. A removal of stale
// temporaries that came between the creation and the lock took it away; then
// another one is made. On a file system without locks the temporary goes
// unlocked: no removal can take it there either, as it needs the lock.
int locked_temporary(const std::string& target, std::string& temp) {
  const std::string dir = host_parent(target);
  for (;;) {
    // A leading dot keeps the temporary out of DOS name lookups.
    temp = dir + "/." + base_name(target) + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno != EWOULDBLOCK) return fd;
    struct stat st {};
    if (locked && ::fstat(fd, &st) == 0 && st.st_nlink > 0) return fd;
    ::close(fd);
    ::unlink(temp.c_str());
  }
}

std::shared_ptr<const int> hold(int fd) {
  return std::shared_ptr<const int>(new int(fd), [](const int* p) {
    ::close(*p);
    delete p;
  });
}

}  // namespace

void remove_leftover_temporaries(const std::string& host_path) {
  const std::string target = write_target(host_path);
  remove_stale_temporaries(host_parent(target), base_name(target));
}

DosError stage_file(const std::string& host_path, std::string_view content, StagedFile& staged) {
  staged = StagedFile{};
  const std::string target = write_target(host_path);
  mode_t mode = 0644;
  bool had_old = false;
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0) {
    // A directory, FIFO or device in the file's place is not replaced, nor a
    // file that the user may not write.
    if (!S_ISREG(st.st_mode)) return not_a_regular_file();
    if (write_protected(target)) return from_errno(errno);
    mode = st.st_mode & 07777;
    had_old = true;
  } else if (errno == ELOOP) {
    return not_a_regular_file();
  }

  std::string temp;
  const int raw = locked_temporary(target, temp);
  if (raw < 0) {
    const int err = errno;
    return from_errno(err, err == ENOENT);
  }
  Fd fd(raw);
  auto fail = [&](int err) {
    ::unlink(temp.c_str());
    return from_errno(err, err == ENOENT);
  };
  if (had_old) {
    // Keep the owner where we may (only needed when it is not us).
    if ((st.st_uid != ::geteuid() || st.st_gid != ::getegid()) &&
        ::fchown(fd.get(), st.st_uid, st.st_gid) != 0) {
      // Not ours to give away: the new file keeps our ownership.
    }
    if (::fchmod(fd.get(), mode) != 0) return fail(errno);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(fd.get(), mode & ~mask) != 0) return fail(errno);
  }
  if (!write_all(fd.get(), content)) return fail(errno);
  if (::fsync(fd.get()) != 0) return fail(errno);
  staged.target = target;
  staged.temp = temp;
  // Still open, and so still locked, until the rename has given it its name.
  staged.lock = hold(fd.release());
  return DosError::kNone;
}

void discard_staged_file(const StagedFile& staged) {
  if (!staged.temp.empty()) ::unlink(staged.temp.c_str());
}

DosError commit_staged_file(const StagedFile& staged, Durability durability) {
  if (::rename(staged.temp.c_str(), staged.target.c_str()) != 0) {
    const int err = errno;
    discard_staged_file(staged);
    return from_errno(err, err == ENOENT);
  }
  const std::string dir = host_parent(staged.target);
  remove_stale_temporaries(dir, base_name(staged.target));
  if (durability == Durability::kTransient) return DosError::kNone;

  // The new name must survive a crash too.
  return sync_directory(dir);
}

DosError safe_write_file(const std::string& host_path, std::string_view content,
                         Durability durability) {
  StagedFile staged;
  if (const DosError e = stage_file(host_path, content, staged); !ok(e)) return e;
  return commit_staged_file(staged, durability);
}

namespace {

// The copy where a hard link cannot be made.
DosError copy_host_file(const std::string& from, const std::string& to) {
  struct stat st {};
  if (::stat(from.c_str(), &st) != 0) return host_error(errno, from);
  if (!S_ISREG(st.st_mode)) return not_a_regular_file();
  std::string content;
  if (DosError e = read_host_file(from, content); !ok(e)) return e;
  Fd fd(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777));
  if (fd.get() < 0) return errno == EEXIST ? DosError::kFileExists : host_error(errno, to);
  const auto fail = [&](int err) {
    ::unlink(to.c_str());
    return from_errno(err);
  };
  if (::fchmod(fd.get(), st.st_mode & 07777) != 0) return fail(errno);
  if (!write_all(fd.get(), content)) return fail(errno);
  if (::fsync(fd.get()) != 0) return fail(errno);
  if (fd.close_now() != 0) return fail(errno);
  return DosError::kNone;
}

}  // namespace

DosError link_host_file(const std::string& from, const std::string& to) {
  if (::link(from.c_str(), to.c_str()) != 0) {
    const int err = errno;
    if (err == EEXIST) return DosError::kFileExists;
    // FAT and the like have no hard links (EPERM), nor some network shares.
    if (err != EPERM && err != EOPNOTSUPP && err != EMLINK) return host_error(err, to);
    if (DosError e = copy_host_file(from, to); !ok(e)) return e;
  }
  return sync_directory(host_parent(to));
}

bool write_sector_in_place(const std::string& host_path, std::string_view previous,
                           std::string_view content, int64_t file_size) {
  constexpr size_t kSector = 512;
  if (previous.size() != content.size()) return false;
  size_t first = 0;
  while (first < content.size() && previous[first] == content[first]) ++first;
  if (first == content.size()) return true;  // nothing to write
  size_t last = content.size() - 1;
  while (previous[last] == content[last]) --last;
  if (first / kSector != last / kSector) return false;

  // Non-blocking so that a FIFO put in the file's place cannot hang us.
  Fd fd(::open(host_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0) return false;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<int64_t>(st.st_size) != file_size)
    return false;
  const size_t n = last - first + 1;
  const auto put = [&](std::string_view from) {
    ssize_t w;
    do {
      w = ::pwrite(fd.get(), from.data() + first, n, static_cast<off_t>(first));
    } while (w < 0 && errno == EINTR);
    return w == static_cast<ssize_t>(n);
  };
  if (!put(content)) {
    // A part that did get written is taken back, so the replacement that
    // follows starts from the old file.
    put(previous);
    return false;
  }
  return fd.close_now() == 0;
}

}  // namespace qx

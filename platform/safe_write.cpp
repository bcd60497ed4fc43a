// Host file I/O of the platform: whole-file reads, the safe replacement of a
// file (temporary file, fsync, rename, and fsync of the directory where the
// new name must be durable at once) and the in-place write of a change that
// lies within one disk sector.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

DosError host_file_size(const std::string& host_path, int64_t& size) {
  struct stat st {};
  if (::stat(host_path.c_str(), &st) != 0) return host_error(errno, host_path);
  if (!S_ISREG(st.st_mode)) return DosError::kUnexpected;
  size = static_cast<int64_t>(st.st_size);
  return DosError::kNone;
}

DosError read_host_file(const std::string& host_path, std::string& content) {
  content.clear();
  // Non-blocking so that a FIFO cannot hang the program; only regular files
  // are data (a device or a directory would never end or cannot be read).
  Fd fd(::open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return host_error(errno, host_path);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return from_errno(errno);
  if (!S_ISREG(st.st_mode)) return DosError::kUnexpected;
  // Straight into the string up to the length the file had; what it has
  // grown by since comes through a buffer.
  content.resize(static_cast<size_t>(st.st_size));
  size_t have = 0;
  char more[4096];
  for (;;) {
    const bool room = have < content.size();
    const ssize_t n = room ? ::read(fd.get(), content.data() + have, content.size() - have)
                           : ::read(fd.get(), more, sizeof more);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      content.clear();
      return from_errno(err);
    }
    if (n == 0) break;
    if (room) {
      have += static_cast<size_t>(n);
    } else {
      content.append(more, static_cast<size_t>(n));
      have = content.size();
    }
  }
  content.resize(have);
  return DosError::kNone;
}

namespace {

// Flushes a directory's entries; file systems without directory fsync report
// EINVAL, and only a device error is worth telling.
DosError sync_directory(const std::string& dir) {
  Fd dfd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dfd.get() >= 0 && ::fsync(dfd.get()) != 0 && errno == EIO) return DosError::kDeviceIo;
  return DosError::kNone;
}

// A write that was killed between creating its temporary and the rename
// leaves the temporary behind. One program runs at a time, so every other
// temporary of this file is such a leftover: removed after the next write.
void remove_leftover_temporaries(const std::string& dir, const std::string& base) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return;
  const std::string prefix = "." + base + ".";
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name = e->d_name;
    if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix)
      ::unlinkat(::dirfd(d), e->d_name, 0);
  }
  ::closedir(d);
}

}  // namespace

DosError stage_file(const std::string& host_path, std::string_view content, StagedFile& staged) {
  staged = StagedFile{};
  // A symbolic link stays a link: the file it points to is the one replaced.
  std::string target = host_path;
  struct stat st {};
  if (::lstat(host_path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (::realpath(host_path.c_str(), real) != nullptr) target = real;
  }
  mode_t mode = 0644;
  bool had_old = false;
  if (::stat(target.c_str(), &st) == 0) {
    if (!S_ISREG(st.st_mode)) return DosError::kUnexpected;
    mode = st.st_mode & 07777;
    had_old = true;
  }

  const std::string dir = host_parent(target);
  const size_t slash = target.rfind('/');
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // A leading dot keeps the temporary out of DOS name lookups.
  std::string temp = dir + "/." + base + ".XXXXXX";
  Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) {
    const int err = errno;
    return from_errno(err, err == ENOENT);
  }

  auto fail = [&](int err) {
    ::unlink(temp.c_str());
    return from_errno(err);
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
  if (fd.close_now() != 0) return fail(errno);
  staged.target = target;
  staged.temp = temp;
  return DosError::kNone;
}

void discard_staged_file(const StagedFile& staged) {
  if (!staged.temp.empty()) ::unlink(staged.temp.c_str());
}

DosError commit_staged_file(const StagedFile& staged, Durability durability) {
  if (::rename(staged.temp.c_str(), staged.target.c_str()) != 0) {
    const int err = errno;
    discard_staged_file(staged);
    return from_errno(err);
  }
  const std::string dir = host_parent(staged.target);
  const size_t slash = staged.target.rfind('/');
  remove_leftover_temporaries(
      dir, slash == std::string::npos ? staged.target : staged.target.substr(slash + 1));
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
  if (!S_ISREG(st.st_mode)) return DosError::kUnexpected;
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
                           std::string_view content) {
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
      st.st_size != static_cast<off_t>(previous.size()))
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

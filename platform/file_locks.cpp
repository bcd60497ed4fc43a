// The sessions' advisory locks: byte ranges of one lock file per data
// directory, taken with open-file-description locks (F_OFD_SETLK).
#include "platform/file_locks.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace qx {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Digits of a portfolio name: 1 to 37 for "A"-"Z", "0"-"9", "-"; 0 for none.
int name_digit(char c) {
  c = upper(c);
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
  std::string n;
  for (char c : name) n += upper(c);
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

int set_lock(int fd, uint64_t offset, short type, int cmd = F_OFD_SETLK) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = 1;
  fl.l_pid = 0;
  int r;
  do {
    r = ::fcntl(fd, cmd, &fl);
  } while (r != 0 && errno == EINTR);
  return r;
}

// Whether another open file description holds a lock that conflicts with an
// exclusive one (for a lock file we may only read).
bool someone_holds(int fd, uint64_t offset) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = static_cast<off_t>(offset);
  fl.l_len = 1;
  if (::fcntl(fd, F_OFD_GETLK, &fl) != 0) return false;
  return fl.l_type != F_UNLCK;
}

}  // namespace

uint64_t lock_offset(std::string_view file_name, LockUse use) {
  return file_number(file_name) * 2 + (use == LockUse::kWriting ? 1 : 0);
}

const FileLocks::Dir* FileLocks::dir_for(const std::string& dir) {
  if (const auto it = dirs_.find(dir); it != dirs_.end()) return &it->second;
  const std::string path = dir + "/" + std::string(kLockFileName);
  // Non-blocking and only a regular file: whatever else stands under the
  // name must not hang the program.
  constexpr int kFlags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW;
  Dir d;
  d.fd = ::open(path.c_str(), O_RDWR | O_CREAT | kFlags, 0666);
  d.writable = d.fd >= 0;
  // Someone else's lock file that we may only read still shows their locks.
  if (d.fd < 0) d.fd = ::open(path.c_str(), O_RDONLY | kFlags);
  if (d.fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(d.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(d.fd);
    return nullptr;
  }
  return &dirs_.emplace(dir, d).first->second;
}

LockState FileLocks::lock(const LockKey& key, LockMode mode, int wait_ms) {
  const Dir* d = dir_for(key.dir);
  if (d == nullptr) return LockState::kUnavailable;
  if (mode == LockMode::kExclusive && !d->writable)
    return someone_holds(d->fd, key.offset) ? LockState::kBusy : LockState::kUnavailable;
  const short type = mode == LockMode::kExclusive ? F_WRLCK : F_RDLCK;
  for (int waited = 0;; ++waited) {
    if (set_lock(d->fd, key.offset, type) == 0) return LockState::kHeld;
    if (errno != EAGAIN && errno != EACCES) return LockState::kUnavailable;
    if (waited >= wait_ms) return LockState::kBusy;
    const timespec ms{0, 1000000};
    ::nanosleep(&ms, nullptr);
  }
}

void FileLocks::unlock(const LockKey& key) {
  const auto it = dirs_.find(key.dir);
  if (it != dirs_.end()) set_lock(it->second.fd, key.offset, F_UNLCK);
}

void FileLocks::release_all() {
  for (auto& [dir, d] : dirs_) ::close(d.fd);
  dirs_.clear();
}

}  // namespace qx

// DOS paths on the host file system, record files, text files, delete and
// rename, with the fault plan that lets a test fail any single operation.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/host_error.h"

namespace qx {

const char* file_op_name(FileOp op) {
  switch (op) {
    case FileOp::kOpen: return "open";
    case FileOp::kRead: return "read";
    case FileOp::kWrite: return "write";
    case FileOp::kClose: return "close";
    case FileOp::kDelete: return "delete";
    case FileOp::kRename: return "rename";
    case FileOp::kReadLine: return "read line";
    case FileOp::kLink: return "link";
  }
  return "?";
}

// ---------------------------------------------------------------------------
// Path resolution

namespace {

std::string join(const std::string& dir, std::string_view name) {
  if (!dir.empty() && dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// Follows symbolic links. Any stat failure counts as "not a directory", so an absent and an
// unreachable path look the same to the caller.
bool is_dir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of `dir` that a DOS name means: the exact spelling, else the one
// entry equal but for case, else (several such) the upper-case spelling.
// Returns the error class of an unreadable directory; `found` stays empty
// when there is no such entry. A name that leads nowhere (a link to nothing,
// a loop of links) is an entry all the same: opening it tells what it is.
DosError lookup(const std::string& dir, std::string_view name, std::string& found) {
  found.clear();
  struct stat st {};
  const std::string exact = join(dir, name);
  if (::stat(exact.c_str(), &st) == 0 ||
      ((errno == ENOENT || errno == ELOOP) && ::lstat(exact.c_str(), &st) == 0)) {
    found = std::string(name);
    return DosError::kNone;
  }
  if (errno != ENOENT) return from_errno(errno, true);

  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return from_errno(errno, true);
  std::vector<std::string> matches;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (equals_ignoring_case(entry, name)) matches.emplace_back(entry);
  }
  ::closedir(d);
  if (matches.size() == 1) {
    found = matches.front();
  } else if (matches.size() > 1) {
    const std::string upper = ascii_upper(name);
    for (const std::string& m : matches)
      if (m == upper) found = m;
  }
  return DosError::kNone;
}

}  // namespace

Resolved resolve_dos_path(const DriveMap& map, std::string_view dos_path) {
  Resolved r;
  auto fail = [&r](DosError e) {
    r.error = e;
    r.host_path.clear();
    r.exists = false;
    return r;
  };

  std::string_view rest = dos_path;
  std::string base;
  bool on_current_drive = true;
  if (rest.size() >= 2 && rest[1] == ':') {
    const char letter = ascii_upper(rest[0]);
    if (letter < 'A' || letter > 'Z') return fail(DosError::kPathNotFound);
    rest.remove_prefix(2);
    if (letter != 'C') {
      on_current_drive = false;
      const auto it = map.drives.find(letter);
      if (it == map.drives.end()) return fail(DosError::kPathNotFound);
      // A mapped drive whose directory is absent is a drive without a disk.
      if (!is_dir(it->second)) return fail(DosError::kDiskNotReady);
      base = it->second;  // the current directory of another drive is its root
    }
  }
  if (on_current_drive) {
    if (!rest.empty() && rest.front() == '\\')
      base = map.current_root;
    else
      base = map.program_dir;
  }

  // Components. Empty ones (a doubled or trailing "\") are skipped. The
  // names "." and ".." and a "/" or NUL inside a name are refused, so that a
  // DOS path stays within its drive and means one host path only.
  std::vector<std::string_view> parts;
  while (!rest.empty()) {
    const size_t cut = rest.find('\\');
    const std::string_view part = rest.substr(0, cut);
    if (!part.empty()) {
      if (part == "." || part == ".." || part.find('/') != std::string_view::npos ||
          part.find('\0') != std::string_view::npos)
        return fail(DosError::kPathNotFound);
      parts.push_back(part);
    }
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }

  std::string path = base;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string found;
    const DosError e = lookup(path, parts[i], found);
    if (!ok(e)) return fail(e);
    if (found.empty()) {
      if (!last) return fail(DosError::kPathNotFound);
      r.host_path = join(path, ascii_upper(parts[i]));
      r.exists = false;
      return r;
    }
    path = join(path, found);
    if (!last && !is_dir(path)) return fail(DosError::kPathNotFound);
  }
  r.host_path = path;
  r.exists = true;
  return r;
}

// ---------------------------------------------------------------------------
// File system and fault plan

FileSystem::FileSystem(DriveMap map) : map_(std::move(map)) {}

void FileSystem::set_fault_plan(FaultPlan plan) {
  plan_ = std::move(plan);
  // Restarting the count makes entry 1 of the plan hit the very next operation. clear_fault_plan()
  // leaves the count running.
  op_count_ = 0;
}

void FileSystem::clear_fault_plan() { plan_ = FaultPlan{}; }

// The public operations call this before doing anything else, so an injected failure has no side
// effects. The observer runs first and therefore also sees the operations that are made to fail.
DosError FileSystem::count(FileOp op, std::string_view dos_path) {
  ++op_count_;
  if (plan_.observer) plan_.observer(op_count_, op, std::string(dos_path));
  const auto it = plan_.fail_at.find(op_count_);
  return it == plan_.fail_at.end() ? DosError::kNone : it->second;
}

bool FileSystem::exists(std::string_view dos_path) const {
  const Resolved r = resolve(dos_path);
  return ok(r.error) && r.exists;
}

bool FileSystem::same_file(std::string_view a, std::string_view b) const {
  const Resolved ra = resolve(a), rb = resolve(b);
  if (!ok(ra.error) || !ok(rb.error) || !ra.exists || !rb.exists) return false;
  struct stat sa {}, sb {};
  if (::stat(ra.host_path.c_str(), &sa) != 0 || ::stat(rb.host_path.c_str(), &sb) != 0 ||
      !S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode))
    return false;
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
  if (sa.st_size != sb.st_size) return false;
  std::string ca, cb;
  return ok(read_host_file(ra.host_path, ca)) && ok(read_host_file(rb.host_path, cb)) && ca == cb;
}

std::optional<LockKey> FileSystem::lock_key(std::string_view dos_path, LockUse use) const {
  const Resolved r = resolve(dos_path);
  if (!ok(r.error)) return std::nullopt;
  // The DOS name, not the host spelling, names the file for every session.
  const size_t cut = dos_path.find_last_of("\\:");
  const std::string_view name = cut == std::string_view::npos ? dos_path : dos_path.substr(cut + 1);
  return LockKey{host_parent(r.host_path), lock_offset(name, use)};
}

LockState FileSystem::lock(std::string_view dos_path, LockUse use, LockMode mode, int wait_ms) {
  const std::optional<LockKey> key = lock_key(dos_path, use);
  return key ? locks_.lock(*key, mode, wait_ms) : LockState::kUnavailable;
}

void FileSystem::unlock(std::string_view dos_path, LockUse use) {
  if (const std::optional<LockKey> key = lock_key(dos_path, use)) locks_.unlock(*key);
}

DosError FileSystem::remove(std::string_view dos_path) { return remove_entry(dos_path, false); }

DosError FileSystem::remove_name(std::string_view dos_path) {
  return remove_entry(dos_path, true);
}

DosError FileSystem::remove_entry(std::string_view dos_path, bool read_only_too) {
  if (DosError e = count(FileOp::kDelete, dos_path); !ok(e)) return e;
  const Resolved r = resolve(dos_path);
  if (!ok(r.error)) return r.error;
  if (!r.exists) return DosError::kFileNotFound;
  struct stat st {};
  if (::lstat(r.host_path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) {
    if (!S_ISREG(st.st_mode)) return not_a_regular_file();
    if (!read_only_too && write_protected(r.host_path)) return from_errno(errno);
  }
  if (::unlink(r.host_path.c_str()) != 0) return host_error(errno, r.host_path);
  return DosError::kNone;
}

void FileSystem::remove_leftovers(std::string_view dos_path) const {
  const Resolved r = resolve(dos_path);
  if (ok(r.error)) remove_leftover_temporaries(r.host_path);
}

DosError FileSystem::two_names(FileOp op, std::string_view from, std::string_view to,
                               Resolved& src, Resolved& dst) {
  if (DosError e = count(op, from); !ok(e)) return e;
  src = resolve(from);
  if (!ok(src.error)) return src.error;
  if (!src.exists) return DosError::kFileNotFound;
  dst = resolve(to);
  if (!ok(dst.error)) return dst.error;
  return dst.exists ? DosError::kFileExists : DosError::kNone;
}

DosError FileSystem::rename(std::string_view from, std::string_view to) {
  Resolved src, dst;
  if (DosError e = two_names(FileOp::kRename, from, to, src, dst); !ok(e)) return e;
  // No-replace, so a file that appeared since the check is not lost.
  int rc = ::renameat2(AT_FDCWD, src.host_path.c_str(), AT_FDCWD, dst.host_path.c_str(),
                       RENAME_NOREPLACE);
  if (rc != 0 && (errno == EINVAL || errno == ENOSYS))
    rc = ::rename(src.host_path.c_str(), dst.host_path.c_str());
  if (rc != 0) {
    if (errno == EEXIST) return DosError::kFileExists;
    return host_error(errno, dst.host_path);
  }
  return DosError::kNone;
}

DosError FileSystem::link(std::string_view from, std::string_view to) {
  Resolved src, dst;
  if (DosError e = two_names(FileOp::kLink, from, to, src, dst); !ok(e)) return e;
  return link_host_file(src.host_path, dst.host_path);
}

// ---------------------------------------------------------------------------
// Record files

RecordFile::~RecordFile() { abandon(); }

DosError RecordFile::open(std::string_view dos_path, int record_length) {
  if (DosError e = fs_.count(FileOp::kOpen, dos_path); !ok(e)) return e;
  abandon();
  if (record_length <= 0) return DosError::kUnexpected;
  const Resolved r = fs_.resolve(dos_path);
  if (!ok(r.error)) return r.error;
  int fd = -1;
  int64_t size = 0;
  bool exists = r.exists;
  if (exists) {
    const DosError e = open_regular_file(r.host_path, fd, size);
    // Gone since the lookup: as absent as a file that was never there.
    if (e == DosError::kFileNotFound) {
      exists = false;
      size = 0;
    } else if (!ok(e)) {
      return e;
    }
  }
  dos_path_ = std::string(dos_path);
  host_path_ = r.host_path;
  fd_ = fd;
  image_.clear();
  size_ = size;
  loaded_ = !exists;
  reclen_ = record_length;
  existed_ = exists;
  dirty_ = false;
  open_ = true;
  return DosError::kNone;
}

DosError RecordFile::view(int record_no, std::string_view& bytes) {
  if (DosError e = fs_.count(FileOp::kRead, dos_path_); !ok(e)) return e;
  if (!open_ || record_no < 1) return DosError::kUnexpected;
  if (DosError e = load(); !ok(e)) return e;
  const size_t len = static_cast<size_t>(reclen_);
  // Widened before multiplying, so large record numbers do not overflow int. With 128-byte records
  // and a 300-byte image, record 3 starts at 256 and gives 44 bytes; record 4 starts at 384 and
  // gives an empty view.
  const size_t off = static_cast<size_t>(record_no - 1) * len;
  bytes = off < image_.size() ? std::string_view(image_).substr(off, len) : std::string_view();
  return DosError::kNone;
}

DosError RecordFile::read(int record_no, std::string& record) {
  std::string_view bytes;
  if (DosError e = view(record_no, bytes); !ok(e)) return e;
  record.assign(bytes);
  record.resize(static_cast<size_t>(reclen_), '\0');
  return DosError::kNone;
}

DosError RecordFile::write(int record_no, std::string_view record) {
  if (DosError e = fs_.count(FileOp::kWrite, dos_path_); !ok(e)) return e;
  const size_t len = static_cast<size_t>(reclen_);
  if (!open_ || record_no < 1 || record_no > kMaxRecords || record.size() > len)
    return DosError::kUnexpected;
  if (DosError e = load(); !ok(e)) return e;
  // The contents as read are kept from the first change on.
  if (!dirty_ && existed_) original_ = image_;
  const size_t off = static_cast<size_t>(record_no - 1) * len;
  if (image_.size() < off + len) image_.resize(off + len, '\0');
  image_.replace(off, record.size(), record);
  // A short record leaves NULs in the rest, as a fresh record buffer has.
  std::fill(image_.begin() + static_cast<std::ptrdiff_t>(off + record.size()),
            image_.begin() + static_cast<std::ptrdiff_t>(off + len), '\0');
  dirty_ = true;
  return DosError::kNone;
}

DosError RecordFile::close(Durability durability) {
  if (DosError e = fs_.count(FileOp::kClose, dos_path_); !ok(e)) return e;
  if (!open_) return DosError::kNone;
  if (dirty_ && !(existed_ && image_ == original_)) {
    // On failure the file stays open with its changes; abandon() drops them.
    const bool patched = durability == Durability::kTransient && existed_ &&
                         write_sector_in_place(host_path_, original_, image_, size_);
    if (!patched) {
      const DosError e = safe_write_file(host_path_, image_, durability);
      if (!ok(e)) return e;
    }
  }
  abandon();
  return DosError::kNone;
}

DosError RecordFile::load() {
  if (loaded_) return DosError::kNone;
  // As far as a format reaches: a longer file costs no more memory.
  const int64_t reach = static_cast<int64_t>(kMaxRecords) * reclen_;
  const size_t want = static_cast<size_t>(std::min(size_, reach));
  image_.resize(want);
  if (DosError e = read_from_start(fd_, image_); !ok(e)) return e;
  // Shorter than when it was opened: the file is what could be read.
  if (image_.size() < want) size_ = static_cast<int64_t>(image_.size());
  loaded_ = true;
  return DosError::kNone;
}

void RecordFile::abandon() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  open_ = false;
  loaded_ = false;
  size_ = 0;
  dirty_ = false;
  existed_ = false;
  image_.clear();
  image_.shrink_to_fit();
  original_.clear();
  original_.shrink_to_fit();
}

// ---------------------------------------------------------------------------
// Text files

namespace {

constexpr size_t kTextBuffer = 16 * 1024;
constexpr char kCtrlZ = '\x1A';

}  // namespace

DosError TextFile::open(std::string_view dos_path) {
  if (DosError e = fs_.count(FileOp::kOpen, dos_path); !ok(e)) return e;
  close();
  const Resolved r = fs_.resolve(dos_path);
  if (!ok(r.error)) return r.error;
  if (!r.exists) return DosError::kFileNotFound;
  int fd = -1;
  int64_t size = 0;
  if (DosError e = open_regular_file(r.host_path, fd, size); !ok(e)) return e;
  dos_path_ = std::string(dos_path);
  fd_ = fd;
  buffer_.resize(kTextBuffer);
  return DosError::kNone;
}

bool TextFile::fill() {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      error_ = from_errno(errno);
      return false;
    }
    if (n == 0) {
      ended_ = true;
      return false;
    }
    begin_ = 0;
    end_ = static_cast<size_t>(n);
    offset_ += n;
    return true;
  }
}

// Passing over the rest of a long line: a hole of a sparse file holds only
// NULs, which end no line, so it is stepped over instead of read.
void TextFile::skip_hole() {
  const off_t data = ::lseek(fd_, static_cast<off_t>(offset_), SEEK_DATA);
  if (data >= 0) {
    offset_ = data;
  } else if (errno == ENXIO) {
    ended_ = true;  // nothing but the hole up to the end of the file
  }
}

bool TextFile::eof() {
  while (fd_ >= 0 && !ended_ && ok(error_)) {
    if (begin_ == end_ && !fill()) continue;
    if (after_cr_) {
      after_cr_ = false;
      if (buffer_[begin_] == '\n') {
        ++begin_;
        continue;
      }
    }
    // Ctrl-Z ends a DOS text file; what follows it is not text.
    if (buffer_[begin_] == kCtrlZ && line_.empty()) ended_ = true;
    return ended_;
  }
  return fd_ < 0 || (ended_ && line_.empty());
}

DosError TextFile::read_line(std::string& line, size_t keep) {
  if (DosError e = fs_.count(FileOp::kReadLine, dos_path_); !ok(e)) return e;
  line.clear();
  if (eof()) return DosError::kUnexpected;
  for (;;) {
    if (!ok(error_)) {
      // The part of the line read so far waits for the next try.
      const DosError e = error_;
      error_ = DosError::kNone;
      return e;
    }
    if (begin_ == end_) {
      if (ended_) break;
      if (line_.size() >= keep) skip_hole();
      if (!ended_) fill();
      continue;
    }
    const std::string_view rest(buffer_.data() + begin_, end_ - begin_);
    const size_t stop = rest.find_first_of("\r\n\x1A");
    const std::string_view part = rest.substr(0, stop);
    if (line_.size() < keep) line_.append(part.substr(0, keep - line_.size()));
    if (stop == std::string_view::npos) {
      begin_ = end_;
      continue;
    }
    begin_ += stop;
    if (rest[stop] == kCtrlZ) {
      ended_ = true;
    } else {
      after_cr_ = rest[stop] == '\r';
      ++begin_;
    }
    break;
  }
  line.swap(line_);
  line_.clear();
  return DosError::kNone;
}

void TextFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
  buffer_.shrink_to_fit();
  begin_ = end_ = 0;
  offset_ = 0;
  line_.clear();
  ended_ = after_cr_ = false;
  error_ = DosError::kNone;
}

}  // namespace qx

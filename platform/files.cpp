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

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string ascii_upper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = ascii_upper(c);
  return r;
}

// DOS names ignore case; only the ASCII letters have a case there.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
  return true;
}

std::string join(const std::string& dir, std::string_view name) {
  if (!dir.empty() && dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

bool is_dir(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The entry of `dir` that a DOS name means: the exact spelling, else the one
// entry equal but for case, else (several such) the upper-case spelling.
// Returns the error class of an unreadable directory; `found` stays empty
// when there is no such entry.
DosError lookup(const std::string& dir, std::string_view name, std::string& found,
               int64_t& size) {
  found.clear();
  size = -1;
  struct stat st {};
  const std::string exact = join(dir, name);
  if (::stat(exact.c_str(), &st) == 0) {
    found = std::string(name);
    if (S_ISREG(st.st_mode)) size = static_cast<int64_t>(st.st_size);
    return DosError::kNone;
  }
  if (errno != ENOENT) return from_errno(errno, true);

  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return from_errno(errno, true);
  std::vector<std::string> matches;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view entry = e->d_name;
    if (entry == "." || entry == "..") continue;
    if (same_name(entry, name)) matches.emplace_back(entry);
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
    r.size = -1;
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
    const DosError e = lookup(path, parts[i], found, r.size);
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
  op_count_ = 0;
}

void FileSystem::clear_fault_plan() { plan_ = FaultPlan{}; }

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

DosError FileSystem::remove(std::string_view dos_path) {
  if (DosError e = count(FileOp::kDelete, dos_path); !ok(e)) return e;
  const Resolved r = resolve(dos_path);
  if (!ok(r.error)) return r.error;
  if (!r.exists) return DosError::kFileNotFound;
  if (::unlink(r.host_path.c_str()) != 0) return host_error(errno, r.host_path);
  return DosError::kNone;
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
  int64_t size = 0;
  if (r.exists) {
    if (r.size >= 0) {
      size = r.size;
    } else if (const DosError e = host_file_size(r.host_path, size); !ok(e)) {
      return e;
    }
  }
  dos_path_ = std::string(dos_path);
  host_path_ = r.host_path;
  image_.clear();
  size_ = size;
  loaded_ = !r.exists;
  reclen_ = record_length;
  existed_ = r.exists;
  dirty_ = false;
  open_ = true;
  return DosError::kNone;
}

DosError RecordFile::view(int record_no, std::string_view& bytes) {
  if (DosError e = fs_.count(FileOp::kRead, dos_path_); !ok(e)) return e;
  if (!open_ || record_no < 1) return DosError::kUnexpected;
  if (DosError e = load(); !ok(e)) return e;
  const size_t len = static_cast<size_t>(reclen_);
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
  if (!open_ || record_no < 1 || record.size() > len) return DosError::kUnexpected;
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
                         write_sector_in_place(host_path_, original_, image_);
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
  if (DosError e = read_host_file(host_path_, image_); !ok(e)) return e;
  loaded_ = true;
  return DosError::kNone;
}

void RecordFile::abandon() {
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

DosError TextFile::open(std::string_view dos_path) {
  if (DosError e = fs_.count(FileOp::kOpen, dos_path); !ok(e)) return e;
  close();
  const Resolved r = fs_.resolve(dos_path);
  if (!ok(r.error)) return r.error;
  if (!r.exists) return DosError::kFileNotFound;
  std::string data;
  if (DosError e = read_host_file(r.host_path, data); !ok(e)) return e;
  // Ctrl-Z ends a DOS text file; what follows it is not text.
  if (const size_t eof_mark = data.find('\x1A'); eof_mark != std::string::npos)
    data.resize(eof_mark);
  dos_path_ = std::string(dos_path);
  data_ = std::move(data);
  pos_ = 0;
  open_ = true;
  return DosError::kNone;
}

DosError TextFile::read_line(std::string& line) {
  if (DosError e = fs_.count(FileOp::kReadLine, dos_path_); !ok(e)) return e;
  line.clear();
  if (!open_ || eof()) return DosError::kUnexpected;
  const size_t end = data_.find_first_of("\r\n", pos_);
  if (end == std::string::npos) {
    line = data_.substr(pos_);
    pos_ = data_.size();
    return DosError::kNone;
  }
  line = data_.substr(pos_, end - pos_);
  pos_ = end + 1;
  if (data_[end] == '\r' && pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
  return DosError::kNone;
}

void TextFile::close() {
  open_ = false;
  data_.clear();
  pos_ = 0;
}

}  // namespace qx

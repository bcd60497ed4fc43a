#pragma once
// Files as the programs see them: DOS paths ("B:\DATA\CATALOG.POR",
// "\MUTFUNDS\X.POR", "CATALOG.POR"), random-access files of fixed-length
// records, sequential text files, delete and rename. Every operation returns
// an error class; every operation is counted so a test can make the n-th one
// fail with any class (abandon(), TextFile::close() and the removal of
// leftover temporaries, which cannot fail, are not counted). Misuse (a closed
// file, record number 0, a record longer than the record length, reading past
// the end of a text file) is kUnexpected. A file that may not be read, or is
// no data file at all (a directory, FIFO, device or socket, a link to
// nothing), is access denied (70), and none of them is ever opened blocking.
//
// A record file is read at its first record access, as far as a file format
// reaches (kMaxRecords), and written back, when it was changed, by close():
// the complete new file goes to a temporary file in the same directory, which
// then replaces the old one, or, for a transient change within one disk
// sector, the changed bytes are written in place (see Durability). A failure
// at any point leaves the old file whole.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/file_locks.h"

namespace qx {

enum class FileOp { kOpen, kRead, kWrite, kClose, kDelete, kRename, kReadLine, kLink };
const char* file_op_name(FileOp op);

// Where DOS drives live on the host. "C:" (and a path without a drive) is the
// current drive; other letters are mapped by the platform settings.
struct DriveMap {
  std::string current_root = "/";          // host directory that "\" means
  std::string program_dir = ".";           // host directory of bare names
  std::map<char, std::string> drives;      // 'A'..'Z' (not C) -> host dir
};

// Resolves a DOS path to a host path. Each component matches exactly, else
// case-insensitively when that match is unique; a missing last component
// yields the path a new file gets (in upper case).
struct Resolved {
  DosError error = DosError::kNone;
  std::string host_path;
  bool exists = false;
};
Resolved resolve_dos_path(const DriveMap& map, std::string_view dos_path);

class FileSystem;

// Fault injection for tests: the n-th operation (1-based, counted from the
// moment the plan is set) fails with the given class instead of running.
struct FaultPlan {
  std::map<int, DosError> fail_at;
  // Every operation: its number, kind and DOS path, for coverage listings.
  std::function<void(int, FileOp, const std::string&)> observer;
};

// How far a written file is on the disk when the write returns. Either way a
// crash or a failure leaves the old file whole or the new one complete.
enum class Durability {
  // Replaced whole: the new contents go to a temporary that is flushed and
  // renamed over the old file, and the new name is flushed too, so the new
  // file survives a crash from the moment the write returns.
  kDurable,
  // For what the next program start writes again anyway (hand-over letter,
  // stamps): a change within one 512-byte disk sector of a file of unchanged
  // length is written in place without a flush (a disk writes a sector whole
  // or not at all, so the file holds the old bytes or the new ones); any other
  // change replaces the file as for kDurable but without flushing the new
  // name. Either way the new contents reach the disk with the kernel's
  // writeback or the next durable write.
  kTransient,
};

// No file format has more than 256 records (a header and 255 entries): a
// record file is read no further. What lies beyond reads as NULs, as past the
// end of a file, and is not kept when the file is replaced whole.
inline constexpr int kMaxRecords = 256;

class RecordFile {
 public:
  explicit RecordFile(FileSystem& fs) : fs_(fs) {}
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens for record access. An absent file creates nothing: it opens with
  // length 0 and only comes into being if records are written and closed.
  DosError open(std::string_view dos_path, int record_length);
  bool is_open() const { return open_; }
  // Length of the file in bytes as it now stands (including unsaved writes).
  int64_t length() const {
    return loaded_ ? std::max(size_, static_cast<int64_t>(image_.size())) : size_;
  }
  int record_length() const { return reclen_; }
  // Records the file holds, a short last one counting as a record (what it
  // lacks reads as NULs).
  int64_t records() const { return reclen_ > 0 ? (length() + reclen_ - 1) / reclen_ : 0; }
  // Reads record n (1-based). Beyond the end of the file the record is NULs.
  DosError read(int record_no, std::string& record);
  // Record n as it stands in the file, without a copy: up to a record's
  // length of bytes, fewer or none at the end of the file. Valid until the
  // next write, close or abandon.
  DosError view(int record_no, std::string_view& bytes);
  // Writes record n (at most kMaxRecords); the file grows when n lies beyond
  // its end. A shorter record is filled up with NULs.
  DosError write(int record_no, std::string_view record);
  // Writes the changed file safely and closes it. Unchanged files just close.
  // On failure the file stays open with its changes; abandon() drops them.
  DosError close(Durability durability = Durability::kDurable);
  // Closes without writing anything (after a failure).
  void abandon();
  const std::string& host_path() const { return host_path_; }

 private:
  FileSystem& fs_;
  std::string dos_path_;
  std::string host_path_;
  // Open from open() to close() or abandon() when the file exists.
  int fd_ = -1;
  std::string image_;
  // The contents are read at the first record access, so a presence test
  // (open and look at the length) reads nothing. The length of the file on
  // disk when it was opened, which may lie beyond the image.
  int64_t size_ = 0;
  bool loaded_ = false;
  // The contents as read, kept from the first write on, so that a "change"
  // that leaves every byte as it was costs no rewrite (and no fsync) at close.
  std::string original_;
  int reclen_ = 0;
  bool open_ = false;
  bool existed_ = false;
  bool dirty_ = false;

  DosError load();
};

// A sequential text file, read line by line through a small buffer: no file,
// however long it is or its lines are, takes more memory than that.
class TextFile {
 public:
  explicit TextFile(FileSystem& fs) : fs_(fs) {}
  ~TextFile() { close(); }
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // Opens for reading; 53 when absent.
  DosError open(std::string_view dos_path);
  // Whether the text has ended (a Ctrl-Z ends it too). Reads ahead when it
  // must; a read that failed is reported by the next read_line.
  bool eof();
  // The first `keep` characters of the next line, without its CR LF (a lone
  // LF or CR also ends a line); the rest of a longer line is passed over.
  // After a failure the same line is read on from where it stopped.
  DosError read_line(std::string& line, size_t keep);
  void close();

 private:
  bool fill();
  void skip_hole();

  FileSystem& fs_;
  std::string dos_path_;
  int fd_ = -1;
  std::string buffer_;
  size_t begin_ = 0, end_ = 0;  // the unread part of the buffer
  int64_t offset_ = 0;          // the file position after the buffer
  std::string line_;            // the line being read, kept part
  bool ended_ = false;          // end of file or Ctrl-Z
  bool after_cr_ = false;       // an LF next belongs to the CR before
  DosError error_ = DosError::kNone;
};

class FileSystem {
 public:
  explicit FileSystem(DriveMap map);

  const DriveMap& drive_map() const { return map_; }
  void set_drive_map(DriveMap map) { map_ = std::move(map); }

  // Deletes a file; 53 when it does not exist. As DOS, it deletes neither a
  // directory nor a file the user may not write (70); a symbolic link goes,
  // not what it points to.
  DosError remove(std::string_view dos_path);
  // Takes one of a file's names away, its second one during a rename: as
  // remove(), but the name of a read-only file goes too (the file itself
  // stays under its other name).
  DosError remove_name(std::string_view dos_path);
  // Renames a file; 53 when the old one is absent, 58 when the new name exists.
  DosError rename(std::string_view from, std::string_view to);
  // Gives a file a second name in its directory, so that it can be found
  // under either while a rename is under way: a hard link, durable when this
  // returns, or on a file system without them a durable copy. 53 when the
  // file is absent, 58 when the new name exists.
  DosError link(std::string_view from, std::string_view to);
  // Whether a file exists (not a counted operation: used for diagnostics).
  bool exists(std::string_view dos_path) const;
  // Whether two paths name one regular file, or two of the same contents (a
  // second name made by link() where there are no hard links). Not counted.
  bool same_file(std::string_view a, std::string_view b) const;

  // The sessions' advisory locks on the data file at a DOS path (it need not
  // exist); not counted operations. A path that does not resolve has no lock
  // (kUnavailable): the file routine meets its error class itself.
  LockState lock(std::string_view dos_path, LockUse use, LockMode mode, int wait_ms = 0);
  void unlock(std::string_view dos_path, LockUse use);
  // Every lock let go, as at the end of the process.
  void release_locks() { locks_.release_all(); }

  // Removes the temporaries that writes of this file left when they were
  // killed (those of a write running in another session stay). Programs
  // call it at their start for the files they write.
  void remove_leftovers(std::string_view dos_path) const;

  // Test hook.
  void set_fault_plan(FaultPlan plan);
  void clear_fault_plan();
  int operations() const { return op_count_; }

  // Internal: counts one operation and returns an injected failure, if any.
  DosError count(FileOp op, std::string_view dos_path);
  Resolved resolve(std::string_view dos_path) const { return resolve_dos_path(map_, dos_path); }

 private:
  std::optional<LockKey> lock_key(std::string_view dos_path, LockUse use) const;
  // A rename's or a link's operation counted and both names resolved: 53
  // when the file is absent, 58 when the new name is taken.
  DosError two_names(FileOp op, std::string_view from, std::string_view to, Resolved& src,
                     Resolved& dst);

  DosError remove_entry(std::string_view dos_path, bool read_only_too);

  DriveMap map_;
  FaultPlan plan_;
  int op_count_ = 0;
  FileLocks locks_;
};

// Replaces `host_path` with `content`: temporary file in the same directory,
// fsync, rename over the old file, and for kDurable fsync of the directory.
// A file that is not a regular file, or that the user may not write, is not
// replaced (70).
DosError safe_write_file(const std::string& host_path, std::string_view content,
                         Durability durability = Durability::kDurable);
// The two halves of safe_write_file, for a set of files that must all be
// ready before any of them replaces its old version: the new contents in a
// flushed hidden temporary beside the file (a link's target), then the
// rename over it (which removes the temporary when it fails). A staged file
// that is not committed must be discarded.
struct StagedFile {
  std::string target;  // the file that the temporary replaces
  std::string temp;
  // The temporary's lock, held until the last copy of this goes: no removal
  // of leftover temporaries takes it before it has its name.
  std::shared_ptr<const int> lock;
};
DosError stage_file(const std::string& host_path, std::string_view content, StagedFile& staged);
DosError commit_staged_file(const StagedFile& staged,
                            Durability durability = Durability::kDurable);
void discard_staged_file(const StagedFile& staged);
// Writes `content` over the file at `host_path`, whose first bytes are
// `previous`, in place: only when both have the same length, every
// difference lies within one 512-byte sector and the file is a regular file
// of `file_size` bytes. Returns false, with the file as it was, when that
// does not hold or the write fails; the caller then replaces the file.
bool write_sector_in_place(const std::string& host_path, std::string_view previous,
                           std::string_view content, int64_t file_size);
// Reads a host file, at most `max_bytes` of it.
DosError read_host_file(const std::string& host_path, std::string& content,
                        size_t max_bytes = 1 << 20);
// Removes the temporaries that killed replacements of the file left behind.
void remove_leftover_temporaries(const std::string& host_path);
// A second name `to` (which must not exist) for the file `from` in the same
// directory, flushed to the disk with the directory: a hard link, or a copy
// with the same permissions where the file system has no hard links.
DosError link_host_file(const std::string& from, const std::string& to);

}  // namespace qx

// DOS paths on the host, record and text files, delete, rename and the fault
// plan, against a temporary directory tree.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::TempDir;
using test::make_host_dir;
using test::read_host_file_or_empty;
using test::write_host_file;
namespace fs = std::filesystem;

// Every file under `dir` with its bytes, so a test can compare whole trees.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  // Keys are paths relative to `dir`, so trees in different temporary directories compare equal.
  // Directories are kept under the marker "<dir>", so a stray directory shows up as a difference
  // too, and the sorted map makes the order of iteration irrelevant.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    const std::string rel = fs::relative(e.path(), dir).string();
    files[rel] = e.is_regular_file() ? read_host_file_or_empty(e.path().string()) : "<dir>";
  }
  return files;
}

// The lines of a text file from where it stands to its end, each cut to
// `keep` characters; a line that cannot be read fails the test and ends them.
std::vector<std::string> read_lines(TextFile& t, size_t keep) {
  std::vector<std::string> lines;
  while (!t.eof()) {
    std::string line;
    const DosError e = t.read_line(line, keep);
    if (e != DosError::kNone) {
      ADD_FAILURE() << "line " << lines.size() + 1 << ": error " << code(e);
      break;
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(FromErrno, MapsHostFailuresToErrorClasses) {
  struct Case {
    int err;
    // Passed as the second argument of from_errno. The two ENOENT rows differ in this flag alone:
    // false gives kFileNotFound, true gives kPathNotFound. ENOTDIR gives kPathNotFound even with
    // false.
    bool directory;
    DosError expected;
  } cases[] = {
      {0, false, DosError::kNone},           {ENOENT, false, DosError::kFileNotFound},
      {ENOENT, true, DosError::kPathNotFound}, {ENOTDIR, false, DosError::kPathNotFound},
      {EIO, false, DosError::kDeviceIo},     {ENOSPC, false, DosError::kDiskFull},
      {EDQUOT, false, DosError::kDiskFull},  {EFBIG, false, DosError::kDiskFull},
      {EMFILE, false, DosError::kTooManyFiles}, {ENFILE, false, DosError::kTooManyFiles},
      {EACCES, false, DosError::kAccessDenied}, {EPERM, false, DosError::kAccessDenied},
      {EROFS, false, DosError::kAccessDenied}, {ENOMEDIUM, false, DosError::kDiskNotReady},
      {EBADF, false, DosError::kUnexpected},  {EINVAL, true, DosError::kUnexpected},
  };
  for (const Case& c : cases)
    EXPECT_EQ(from_errno(c.err, c.directory), c.expected) << "errno " << c.err;
  // Pins the number behind the class as well as its name, so renumbering the enumerator fails
  // here.
  EXPECT_EQ(code(DosError::kUnexpected), 75);
}

// The tree: program directory prog/, "\" is cur/, drive B: is b/, drive D:
// is mapped to a directory that does not exist, E: to a plain file.
class ResolveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"prog/data", "cur/MUTFUNDS", "b/DATA"}) make_host_dir(tmp / d);
    // The amb.por/Amb.por and two.por/TWO.POR pairs differ only in case, so the host file system
    // must be case-sensitive. Otherwise each pair would collapse into one file and the ambiguous
    // cases would test nothing.
    for (const char* f : {"prog/CATALOG.POR", "prog/lower.por", "prog/amb.por", "prog/Amb.por",
                          "prog/two.por", "prog/TWO.POR", "prog/data/X.POR",
                          "cur/MUTFUNDS/fund.por", "b/DATA/CATALOG.POR", "efile"})
      write_host_file(tmp / f, f);
    // Paths without a leading backslash start at program_dir, those with one at current_root. C:
    // has no entry in `drives` and goes through these two as well. A: is left unmapped for the
    // refusal test.
    map.program_dir = tmp / "prog";
    map.current_root = tmp / "cur";
    map.drives['B'] = tmp / "b";
    map.drives['D'] = tmp / "absent";
    map.drives['E'] = tmp / "efile";
  }
  TempDir tmp;
  DriveMap map;
};

TEST_F(ResolveTest, MapsDosPathsToHostPaths) {
  struct Case {
    std::string dos;
    std::string host;  // relative to the temporary directory
    // False means that the last component was not found. That is still a successful resolution,
    // with host_path giving the name under which the file would be created.
    bool exists;
  } cases[] = {
      {"CATALOG.POR", "prog/CATALOG.POR", true},
      {"catalog.por", "prog/CATALOG.POR", true},     // unique match in another case
      {"LOWER.POR", "prog/lower.por", true},         // data copied in lower case
      {"amb.por", "prog/amb.por", true},             // exact wins over the others
      {"AMB.POR", "prog/AMB.POR", false},            // ambiguous: only an exact match counts
      {"Two.por", "prog/TWO.POR", true},             // ambiguous, but the upper-case one exists
      {"new.por", "prog/NEW.POR", false},            // created in upper case
      {"DATA\\x.por", "prog/data/X.POR", true},
      {"data\\new.por", "prog/data/NEW.POR", false},
      {"\\MUTFUNDS\\FUND.POR", "cur/MUTFUNDS/fund.por", true},
      {"\\mutfunds\\", "cur/MUTFUNDS", true},
      {"\\\\MUTFUNDS\\\\FUND.POR", "cur/MUTFUNDS/fund.por", true},
      {"\\", "cur", true},
      {"C:CATALOG.POR", "prog/CATALOG.POR", true},   // C: is the current drive
      {"c:\\MUTFUNDS\\NEW.POR", "cur/MUTFUNDS/NEW.POR", false},
      {"B:\\DATA\\CATALOG.POR", "b/DATA/CATALOG.POR", true},
      {"b:data\\catalog.por", "b/DATA/CATALOG.POR", true},  // other drives start at their root
      {"B:CATALOG.POR", "b/CATALOG.POR", false},
      {"B:", "b", true},
  };
  for (const Case& c : cases) {
    const Resolved r = resolve_dos_path(map, c.dos);
    EXPECT_EQ(r.error, DosError::kNone) << c.dos;
    EXPECT_EQ(r.host_path, tmp / c.host) << c.dos;
    EXPECT_EQ(r.exists, c.exists) << c.dos;
  }
}

TEST_F(ResolveTest, RefusesPathsThatCannotBeFound) {
  struct Case {
    // A std::string rather than a const char*, so that the last row can hold an embedded NUL: 11
    // characters, the NUL and "X" make the explicit length 13. Without the length the literal
    // would stop at the NUL and name CATALOG.POR, which exists.
    std::string dos;
    DosError expected;
  } cases[] = {
      {"B:\\NODIR\\X.POR", DosError::kPathNotFound},  // missing directory on the way
      {"NODIR\\X.POR", DosError::kPathNotFound},
      {"CATALOG.POR\\X.POR", DosError::kPathNotFound},  // a file used as a directory
      {"A:\\X.POR", DosError::kPathNotFound},         // unmapped drive
      {"1:\\X.POR", DosError::kPathNotFound},
      {"D:\\X.POR", DosError::kDiskNotReady},         // drive directory absent
      {"d:X.POR", DosError::kDiskNotReady},
      {"E:\\X.POR", DosError::kDiskNotReady},         // drive "directory" is a file
      // A DOS path never leaves its drive, nor names a host path with "/".
      {"..\\efile", DosError::kPathNotFound},
      {"\\..\\efile", DosError::kPathNotFound},
      {"\\MUTFUNDS\\..\\..\\efile", DosError::kPathNotFound},
      {"B:\\DATA\\..\\..\\efile", DosError::kPathNotFound},
      {".\\CATALOG.POR", DosError::kPathNotFound},
      {"DATA/X.POR", DosError::kPathNotFound},
      {"\\/etc/passwd", DosError::kPathNotFound},
      {std::string("CATALOG.POR\0X", 13), DosError::kPathNotFound},
  };
  for (const Case& c : cases) {
    const Resolved r = resolve_dos_path(map, c.dos);
    EXPECT_EQ(r.error, c.expected) << c.dos;
    EXPECT_FALSE(r.exists) << c.dos;
    // A refused path leaves host_path empty, so a caller that overlooks the error has no
    // half-resolved path to use.
    EXPECT_TRUE(r.host_path.empty()) << c.dos;
  }
}

class FilesTest : public ::testing::Test {
 protected:
  FilesTest() : files(map_for(tmp.path())) {}
  // Static because it runs in the constructor's initializer list, before `files` exists. Both
  // roots are the same directory, so a name means the same file with or without a leading
  // backslash.
  static DriveMap map_for(const std::string& dir) {
    DriveMap m;
    m.program_dir = dir;
    m.current_root = dir;
    return m;
  }
  // Takes the exact host name, with no DOS case matching, so a test also checks which spelling is
  // on disk.
  std::string bytes(const std::string& name) const { return read_host_file_or_empty(tmp / name); }
  // Must stay declared before `files`: members are initialized in declaration order, and the
  // initializer of `files` reads tmp.path().
  TempDir tmp;
  FileSystem files;
};

TEST_F(FilesTest, OpeningAnAbsentFileCreatesNothing) {
  RecordFile f(files);
  // For a record file an absent file is not an error: it opens with length 0. TextFile::open
  // reports kFileNotFound in the same situation.
  ASSERT_EQ(f.open("QXWORTH3", 32), DosError::kNone);
  EXPECT_EQ(f.length(), 0);
  std::string rec;
  // Reading past the end succeeds and fills the whole record with NULs, here 32 of them.
  ASSERT_EQ(f.read(1, rec), DosError::kNone);
  EXPECT_EQ(rec, std::string(32, '\0'));
  EXPECT_EQ(f.close(), DosError::kNone);
  EXPECT_TRUE(snapshot(tmp.path()).empty());
}

TEST_F(FilesTest, WritingAndClosingCreatesTheFileInUpperCase) {
  {
    RecordFile f(files);
    ASSERT_EQ(f.open("new.por", 4), DosError::kNone);
    // Record 2 of length 4 covers bytes 4 to 7, so the length becomes 8 although record 1 was not
    // written. The gap reaches the disk as four NULs.
    ASSERT_EQ(f.write(2, "WXYZ"), DosError::kNone);
    EXPECT_EQ(f.length(), 8);
    EXPECT_FALSE(test::host_file_exists(tmp / "NEW.POR"));  // nothing before close
    ASSERT_EQ(f.close(), DosError::kNone);
  }
  EXPECT_EQ(snapshot(tmp.path()),
            (std::map<std::string, std::string>{{"NEW.POR", std::string(4, '\0') + "WXYZ"}}));
}

TEST_F(FilesTest, RecordsReadAndWriteInPlaceAndKeepTheRestOfTheFile) {
  // 10 bytes with record length 4: the third record is partly beyond the end.
  write_host_file(tmp / "catalog.por", "AAAABBBBCC");
  RecordFile f(files);
  ASSERT_EQ(f.open("CATALOG.POR", 4), DosError::kNone);
  // The length counts bytes, not whole records: 10, although 4-byte records would give 8 or 12.
  EXPECT_EQ(f.length(), 10);
  std::string rec;
  ASSERT_EQ(f.read(2, rec), DosError::kNone);
  EXPECT_EQ(rec, "BBBB");
  // Record 3 covers offsets 8 to 11, of which 8 and 9 exist, so "CC" is padded with two NULs.
  // These reads must not lengthen the file: it still has 10 bytes after the close.
  ASSERT_EQ(f.read(3, rec), DosError::kNone);
  EXPECT_EQ(rec, std::string("CC\0\0", 4));
  ASSERT_EQ(f.read(9, rec), DosError::kNone);
  EXPECT_EQ(rec, std::string(4, '\0'));
  ASSERT_EQ(f.write(1, "xy"), DosError::kNone);  // a short record is NUL-filled
  // A record longer than the record length is refused whole, not cut. The final comparison finds
  // "xy" and two NULs in record 1, so the refused write left no trace.
  EXPECT_EQ(f.write(1, "12345"), DosError::kUnexpected);
  // Record numbers start at 1, so 0 is an error, whereas a number past the end is not.
  EXPECT_EQ(f.read(0, rec), DosError::kUnexpected);
  ASSERT_EQ(f.close(), DosError::kNone);
  // The lower-case file was rewritten, not joined by an upper-case twin.
  EXPECT_EQ(snapshot(tmp.path()),
            (std::map<std::string, std::string>{{"catalog.por", std::string("xy\0\0BBBBCC", 10)}}));
}

TEST_F(FilesTest, WritingTheBytesAlreadyThereRewritesNothing) {
  write_host_file(tmp / "QXSETUP3.CTL", "QXS3@");
  // The inode number serves as the mark of replacement: it stays the same as long as the name
  // refers to the same file, and differs once a new file has been put in its place.
  struct stat before {};
  ASSERT_EQ(::stat((tmp / "QXSETUP3.CTL").c_str(), &before), 0);
  RecordFile f(files);
  ASSERT_EQ(f.open("QXSETUP3.CTL", 5), DosError::kNone);
  ASSERT_EQ(f.write(1, "QXS3@"), DosError::kNone);
  ASSERT_EQ(f.close(), DosError::kNone);
  struct stat after {};
  ASSERT_EQ(::stat((tmp / "QXSETUP3.CTL").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the file was not replaced";
  // A real change still replaces it.
  ASSERT_EQ(f.open("QXSETUP3.CTL", 5), DosError::kNone);
  ASSERT_EQ(f.write(1, "QXS3M"), DosError::kNone);
  ASSERT_EQ(f.close(), DosError::kNone);
  EXPECT_EQ(bytes("QXSETUP3.CTL"), "QXS3M");
}

TEST_F(FilesTest, ATransientChangeWithinOneSectorIsWrittenInPlace) {
  // Records of 256 bytes: record 2 ends at the first sector boundary (512).
  struct Case {
    const char* what;
    Durability durability;
    // Offsets into the 1024-byte file, which spans two 512-byte sectors. 512 and 1023 both lie in
    // the second sector, while 511 and 512 are neighbours in different ones.
    std::vector<int> changed;  // byte offsets
    // With 256-byte records, record 5 starts at offset 1024, just past the old end, and brings the
    // file to 1280 bytes.
    int grow_to_record;        // 0: no record beyond the file
    // Whether the inode must survive the close.
    bool in_place;
  };
  // The first row meets all the conditions for writing in place. The last three each break one of
  // them: a single sector, an unchanged length, a transient close.
  const std::vector<Case> cases = {
      {"one byte", Durability::kTransient, {14}, 0, true},
      {"first and last byte of a sector", Durability::kTransient, {512, 1023}, 0, true},
      {"both sides of a sector boundary", Durability::kTransient, {511, 512}, 0, false},
      {"the file grows", Durability::kTransient, {14}, 5, false},
      {"a durable write", Durability::kDurable, {14}, 0, false},
  };
  for (const Case& c : cases) {
    std::string old(1024, 'o');
    // Restores the starting bytes, since the previous case changed them. The stat has to follow,
    // because it must describe the file that this case opens.
    write_host_file(tmp / "CATALOG.POR", old);
    struct stat before {};
    ASSERT_EQ(::stat((tmp / "CATALOG.POR").c_str(), &before), 0);
    std::string expected = old;
    for (int at : c.changed) expected[static_cast<size_t>(at)] = 'n';
    RecordFile f(files);
    ASSERT_EQ(f.open("CATALOG.POR", 256), DosError::kNone);
    // All four records are written, including those whose bytes stay the same. The choice must
    // therefore rest on the bytes that differ, not on the records written: in the first case 1024
    // bytes are written but only offset 14 changes.
    for (int r = 1; r <= 4; ++r)
      ASSERT_EQ(f.write(r, expected.substr(static_cast<size_t>(r - 1) * 256, 256)), DosError::kNone);
    if (c.grow_to_record > 0) {
      ASSERT_EQ(f.write(c.grow_to_record, "g"), DosError::kNone);
      expected += std::string("g") + std::string(255, '\0');
    }
    ASSERT_EQ(f.close(c.durability), DosError::kNone) << c.what;
    struct stat after {};
    ASSERT_EQ(::stat((tmp / "CATALOG.POR").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino == before.st_ino, c.in_place) << c.what;
    // Comparing the whole tree also shows that no temporary file is left beside the data,
    // whichever way it was written.
    EXPECT_EQ(snapshot(tmp.path()), (std::map<std::string, std::string>{{"CATALOG.POR", expected}}))
        << c.what;
  }
}

TEST_F(FilesTest, AbandonDropsTheChanges) {
  write_host_file(tmp / "X.POR", "1234");
  RecordFile f(files);
  ASSERT_EQ(f.open("X.POR", 4), DosError::kNone);
  ASSERT_EQ(f.write(1, "abcd"), DosError::kNone);
  // Closes the object without saving, so the write above stays in memory and the disk keeps
  // "1234".
  f.abandon();
  EXPECT_FALSE(f.is_open());
  EXPECT_EQ(bytes("X.POR"), "1234");
}

TEST_F(FilesTest, WhatIsNoDataFileIsAccessDeniedAndNeverBlocks) {
  make_host_dir(tmp / "DIR.POR");
  ASSERT_EQ(::mkfifo((tmp / "FIFO.POR").c_str(), 0600), 0);
  fs::create_symlink(tmp / "nowhere", tmp / "DANGLING.POR");
  fs::create_symlink(tmp / "LOOP.POR", tmp / "LOOP.POR");
  fs::create_symlink("/dev/null", tmp / "DEVICE.POR");
  for (const char* name : {"DIR.POR", "FIFO.POR", "DANGLING.POR", "LOOP.POR", "DEVICE.POR"}) {
    RecordFile f(files);
    EXPECT_EQ(f.open(name, 4), DosError::kAccessDenied) << name;
    EXPECT_FALSE(f.is_open()) << name;
    TextFile t(files);
    EXPECT_EQ(t.open(name), DosError::kAccessDenied) << name;
    EXPECT_TRUE(files.exists(name)) << name;
  }
  TextFile t(files);
  EXPECT_EQ(t.open("NOFILE.TXT"), DosError::kFileNotFound);
  EXPECT_EQ(t.open("NODIR\\X.TXT"), DosError::kPathNotFound);
  // DOS deletes no directory; a link goes, not what it points to.
  EXPECT_EQ(files.remove("DIR.POR"), DosError::kAccessDenied);
  EXPECT_TRUE(fs::is_directory(tmp / "DIR.POR"));
  EXPECT_EQ(files.remove("DEVICE.POR"), DosError::kNone);
  EXPECT_FALSE(fs::is_symlink(tmp / "DEVICE.POR"));
  EXPECT_TRUE(fs::exists("/dev/null"));
}

TEST_F(FilesTest, ARecordFileIsReadOnlyAsFarAsAFormatReaches) {
  // Two records, then a hole of 1 GiB: the file's length counts it, the
  // image does not, and an in-place change keeps it.
  const std::string head = "HEAD" + std::string(60, 'h') + "LOT1" + std::string(60, 'l');
  write_host_file(tmp / "BIG.POR", head);
  constexpr int64_t kTail = int64_t{1} << 30;
  ASSERT_EQ(::truncate((tmp / "BIG.POR").c_str(), static_cast<off_t>(head.size() + kTail)), 0);
  RecordFile f(files);
  ASSERT_EQ(f.open("BIG.POR", 64), DosError::kNone);
  std::string rec;
  ASSERT_EQ(f.read(2, rec), DosError::kNone);
  EXPECT_EQ(rec, head.substr(64));
  EXPECT_EQ(f.length(), static_cast<int64_t>(head.size()) + kTail);
  ASSERT_EQ(f.read(kMaxRecords + 1, rec), DosError::kNone);  // beyond the reach: NULs
  EXPECT_EQ(rec, std::string(64, '\0'));
  EXPECT_EQ(f.write(kMaxRecords + 1, "x"), DosError::kUnexpected);
  ASSERT_EQ(f.write(1, "HEAD" + std::string(60, 'H')), DosError::kNone);
  ASSERT_EQ(f.close(Durability::kTransient), DosError::kNone);
  EXPECT_EQ(fs::file_size(tmp / "BIG.POR"), head.size() + kTail) << "changed in place";
  // Replaced whole, the file keeps what a format can hold, no more.
  ASSERT_EQ(f.open("BIG.POR", 64), DosError::kNone);
  ASSERT_EQ(f.write(2, "LOT2"), DosError::kNone);
  ASSERT_EQ(f.close(), DosError::kNone);
  const std::string now = bytes("BIG.POR");
  EXPECT_EQ(now.size(), static_cast<size_t>(kMaxRecords) * 64);
  EXPECT_EQ(now.substr(0, 128), "HEAD" + std::string(60, 'H') + "LOT2" + std::string(60, '\0'));
}

TEST_F(FilesTest, TextLinesEndAtCrLfLfOrCrAndTheFileAtCtrlZ) {
  write_host_file(tmp / "QUOTES.TXT", "A\r\nB\nC\rD\r\n\r\nlast\r\n\x1AJUNK\r\n");
  TextFile t(files);
  ASSERT_EQ(t.open("quotes.txt"), DosError::kNone);
  EXPECT_EQ(read_lines(t, 80), (std::vector<std::string>{"A", "B", "C", "D", "", "last"}));
  std::string line;
  EXPECT_EQ(t.read_line(line, 80), DosError::kUnexpected);  // input past end

  write_host_file(tmp / "NOEOL.TXT", "one\r\ntwo");
  ASSERT_EQ(t.open("NOEOL.TXT"), DosError::kNone);
  ASSERT_EQ(t.read_line(line, 80), DosError::kNone);
  ASSERT_EQ(t.read_line(line, 80), DosError::kNone);
  EXPECT_EQ(line, "two");
  EXPECT_TRUE(t.eof());
}

// Lines are read through a buffer of 16 KiB; whatever a line holds beyond
// the characters kept is passed over, however long it is.
TEST_F(FilesTest, TextLinesKeepTheirFirstCharactersWhateverTheirLength) {
  std::vector<std::string> want;
  std::string text;
  auto add = [&](const std::string& line, const char* end) {
    text += line + end;
    want.push_back(line.substr(0, 8));
  };
  add(std::string(20000, 'a'), "\r\n");                       // across the buffer's end
  add("short", "\n");
  add(std::string(16384 - 1 - text.size() % 16384, 'b'), "\r");  // CR last in a buffer...
  add("LF after it", "\r\n");                                 // ...its LF first in the next
  add(std::string(100000, 'c') + "\x1A", "");                   // Ctrl-Z ends a long line
  write_host_file(tmp / "LONG.TXT", text + "after the end\r\n");
  TextFile t(files);
  ASSERT_EQ(t.open("LONG.TXT"), DosError::kNone);
  EXPECT_EQ(read_lines(t, 8), want);

  // A line through a hole of 1 GiB, and lines after it.
  write_host_file(tmp / "SPARSE.TXT", "IBM 101 ");
  constexpr off_t kHole = off_t{1} << 30;
  ASSERT_EQ(::truncate((tmp / "SPARSE.TXT").c_str(), kHole), 0);
  {
    std::FILE* f = std::fopen((tmp / "SPARSE.TXT").c_str(), "ab");
    ASSERT_NE(f, nullptr);
    std::fputs("tail of it\r\nXON 61\r\n", f);
    std::fclose(f);
  }
  ASSERT_EQ(t.open("SPARSE.TXT"), DosError::kNone);
  EXPECT_EQ(read_lines(t, 80),
            (std::vector<std::string>{"IBM 101 " + std::string(72, '\0'), "XON 61"}));
}

TEST_F(FilesTest, RemoveAndRename) {
  write_host_file(tmp / "a.por", "A");
  write_host_file(tmp / "B.POR", "B");
  // The failing calls come first, so that the one snapshot after them shows that none of them
  // changed the tree.
  EXPECT_EQ(files.remove("NONE.POR"), DosError::kFileNotFound);
  EXPECT_EQ(files.remove("NODIR\\A.POR"), DosError::kPathNotFound);
  EXPECT_EQ(files.rename("NONE.POR", "C.POR"), DosError::kFileNotFound);
  // Both names match regardless of case: the source is a.por on disk and the target is the
  // existing B.POR, so the rename is refused rather than overwriting it.
  EXPECT_EQ(files.rename("A.POR", "b.por"), DosError::kFileExists);
  EXPECT_EQ(files.rename("A.POR", "NODIR\\C.POR"), DosError::kPathNotFound);
  EXPECT_EQ(snapshot(tmp.path()),
            (std::map<std::string, std::string>{{"a.por", "A"}, {"B.POR", "B"}}));

  // The new name reaches the disk in upper case, as a newly written file does: c.por becomes
  // C.POR.
  EXPECT_EQ(files.rename("A.POR", "c.por"), DosError::kNone);
  EXPECT_EQ(files.remove("b.por"), DosError::kNone);
  EXPECT_EQ(snapshot(tmp.path()), (std::map<std::string, std::string>{{"C.POR", "A"}}));
  EXPECT_TRUE(files.exists("c.POR"));
  EXPECT_FALSE(files.exists("A.POR"));
}

// One operation per step, so that step n is operation n of the fault plan.
struct Step {
  FileOp op;
  // The path the observer should report: the DOS name as passed in, and for a rename the old name.
  std::string path;
  // The three objects are shared by all steps of a run, so a step relies on what earlier ones left
  // open.
  std::function<DosError(FileSystem&, RecordFile&, TextFile&)> run;
};

std::vector<Step> steps() {
  return {
      {FileOp::kOpen, "CATALOG.POR",
       [](FileSystem&, RecordFile& f, TextFile&) { return f.open("CATALOG.POR", 4); }},
      {FileOp::kRead, "CATALOG.POR",
       [](FileSystem&, RecordFile& f, TextFile&) {
         std::string r;
         return f.read(2, r);
       }},
      {FileOp::kWrite, "CATALOG.POR",
       [](FileSystem&, RecordFile& f, TextFile&) { return f.write(1, "CCCC"); }},
      {FileOp::kClose, "CATALOG.POR",
       [](FileSystem&, RecordFile& f, TextFile&) { return f.close(); }},
      {FileOp::kRename, "CATALOG.POR",
       [](FileSystem& s, RecordFile&, TextFile&) { return s.rename("CATALOG.POR", "OLD.POR"); }},
      {FileOp::kOpen, "NOTES.TXT",
       [](FileSystem&, RecordFile&, TextFile& t) { return t.open("NOTES.TXT"); }},
      {FileOp::kReadLine, "NOTES.TXT",
       [](FileSystem&, RecordFile&, TextFile& t) {
         std::string l;
         return t.read_line(l, 80);
       }},
      {FileOp::kDelete, "OLD.POR",
       [](FileSystem& s, RecordFile&, TextFile&) { return s.remove("OLD.POR"); }},
  };
}

// Runs the steps in a fresh tree until one fails or `limit` have run;
// returns the tree and how many steps succeeded.
std::pair<std::map<std::string, std::string>, size_t> run_steps(size_t limit, FaultPlan plan) {
  TempDir tmp;
  write_host_file(tmp / "CATALOG.POR", "AAAABBBB");
  write_host_file(tmp / "NOTES.TXT", "note\r\n");
  DriveMap m;
  // current_root stays unset, which is enough because no step uses a path with a leading
  // backslash.
  m.program_dir = tmp.path();
  FileSystem files(m);
  // Set before the first step, so that operation numbers and step numbers agree. An empty plan
  // makes nothing fail.
  files.set_fault_plan(std::move(plan));
  RecordFile f(files);
  TextFile t(files);
  const std::vector<Step> all = steps();
  // Counts successes: the loop stops at the first failing step without counting it.
  size_t done = 0;
  while (done < limit && done < all.size() && ok(all[done].run(files, f, t))) ++done;
  // The snapshot is taken before the locals are destroyed, while the temporary tree still exists.
  return {snapshot(tmp.path()), done};
}

TEST(FaultPlan, TheNthOperationFailsAndChangesNothingOnDisk) {
  const std::vector<Step> all = steps();
  for (size_t n = 1; n <= all.size(); ++n) {
    // The reference is a faultless run that stops just before step n. For n = 4 it ends after the
    // write, with the record file still open and the disk unchanged, so a failing close must leave
    // the old "AAAABBBB" too.
    const auto before = run_steps(n - 1, {}).first;
    std::vector<std::pair<int, FileOp>> seen;
    FaultPlan plan;
    plan.fail_at[static_cast<int>(n)] = DosError::kDiskNotReady;
    // Captures `seen` and `all` by reference. The plan is copied into run_steps, but the copy
    // still refers to these locals, which outlive the call. Operation numbers start at 1, hence
    // the no - 1.
    plan.observer = [&](int no, FileOp op, const std::string& path) {
      seen.emplace_back(no, op);
      EXPECT_EQ(path, all[static_cast<size_t>(no - 1)].path) << "operation " << no;
    };
    const auto [after, done] = run_steps(all.size(), plan);
    EXPECT_EQ(done, n - 1) << "failing operation " << n;
    EXPECT_EQ(after, before) << "failing operation " << n << " (" << file_op_name(all[n - 1].op)
                             << ")";
    // The observer also sees the operation that fails, and nothing runs after it, so there are n
    // entries rather than n - 1. This has to be an ASSERT because the loop below indexes `seen` up
    // to n - 1.
    ASSERT_EQ(seen.size(), n);
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ(seen[i].first, static_cast<int>(i + 1));
      EXPECT_EQ(seen[i].second, all[i].op);
    }
  }
  // And without a plan every step runs: the last tree differs from the first.
  const auto [end, done] = run_steps(all.size(), {});
  EXPECT_EQ(done, all.size());
  // CATALOG.POR became OLD.POR and was then deleted, which leaves the text file alone.
  EXPECT_EQ(end, (std::map<std::string, std::string>{{"NOTES.TXT", "note\r\n"}}));
}

TEST_F(FilesTest, CountingStartsWhenThePlanIsSetAndAFailedCloseCanBeAbandoned) {
  write_host_file(tmp / "X.POR", "1234");
  RecordFile f(files);
  ASSERT_EQ(f.open("X.POR", 4), DosError::kNone);
  ASSERT_EQ(f.write(1, "abcd"), DosError::kNone);
  FaultPlan plan;
  plan.fail_at[1] = DosError::kDiskFull;
  // Set after the open and the write, which are therefore not counted: the close becomes operation
  // 1 and meets the fault.
  files.set_fault_plan(plan);
  EXPECT_EQ(f.close(), DosError::kDiskFull);
  // A failed close keeps the file open with its changes, so the caller decides what to do next;
  // here abandon() gives them up.
  EXPECT_TRUE(f.is_open());
  EXPECT_EQ(bytes("X.POR"), "1234");
  // The failed operation is counted as well.
  EXPECT_EQ(files.operations(), 1);
  f.abandon();
  EXPECT_EQ(bytes("X.POR"), "1234");
}

}  // namespace
}  // namespace qx

/*
 * Sets up the directory-backed half of a test session and the helpers that look at its result. One
 * temporary directory serves as drive root, program directory and printer target, so whatever a
 * program leaves there can be read back as host files. A test builds the harness, maps drives and
 * queues keys, calls run(), then inspects screen and files.
 */
#include "tests/support/screen_harness.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>


namespace qx::test {

namespace fs = std::filesystem;

namespace {
// mkdtemp() overwrites the X's in place, so it needs the string's own writable buffer.
std::string make_temp_dir() {
  std::string templ = (fs::temp_directory_path() / "qx3-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  return templ;
}
}  // namespace

TempDir::TempDir() : path_(make_temp_dir()) {}

// Only an empty path makes this object the owner; a borrowed directory has to be kept alive by the
// object that made it.
TempDir::TempDir(Shared shared)
    : path_(shared.path.empty() ? make_temp_dir() : shared.path),
      owned_(shared.path.empty()) {}

TempDir::~TempDir() {
  if (!owned_) return;
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  fs::remove_all(path_, ec);
}

void write_host_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

// A missing file reads as empty too; host_file_exists() tells the two apart.
std::string read_host_file_or_empty(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool host_file_exists(const std::string& path) { return fs::exists(path); }
void make_host_dir(const std::string& path) { fs::create_directories(path); }

namespace {
DriveMap drive_map_for(const std::string& dir) {
  DriveMap m;
  m.current_root = dir;
  m.program_dir = dir;
  return m;
}
PrinterSetting printer_for(const std::string& dir) {
  PrinterSetting p;
  p.kind = PrinterSetting::Kind::kFile;
  p.target = dir + "/printer.out";
  return p;
}
}  // namespace

ScreenHarness::ScreenHarness(ProgramId id, CivilDate today)
    : ScreenHarness(id, TempDir::Shared{}, today) {}

ScreenHarness::ScreenHarness(ProgramId id, const ScreenHarness& same_directory_as,
                             CivilDate today)
    : ScreenHarness(id, TempDir::Shared{same_directory_as.dir()}, today) {}

// Members are built in declaration order, so tmp_ has its path before files, starter and printer
// use it, and platform comes before rt.
ScreenHarness::ScreenHarness(ProgramId id, TempDir::Shared dir, CivilDate today)
    : tmp_(std::move(dir)),
      files(drive_map_for(tmp_.path())),
      starter(tmp_.path()),
      printer(std::make_unique<TestPrinter>(make_printer(printer_for(tmp_.path())))),
      clock(today),
      platform{video, terminal, files, starter, *printer, clock},
      rt(platform, id) {}

void ScreenHarness::map_drive(char letter, const std::string& host_dir) {
  DriveMap m = files.drive_map();
  m.drives[letter] = host_dir;
  files.set_drive_map(m);
}

RunEnd ScreenHarness::run(const std::function<void(Runtime&)>& body) {
  const RunEnd end = run_program(rt, body);
  // The process would end here, or become the next program: its locks go.
  files.release_locks();
  return end;
}

int ScreenHarness::fg(int r, int c) const {
  const uint8_t a = attr(r, c);
  return attr_fg(a) + (attr_blink(a) ? 16 : 0);
}

std::string ScreenHarness::dump() const {
  std::string s;
  for (int r = 1; r <= kRows; ++r) {
    std::string line = row(r);
    for (char& ch : line) {
      const auto u = static_cast<unsigned char>(ch);
      // The unsigned value matters: where char is signed, bytes from 128 up would be negative.
      if (u < 32 || u > 126) ch = '#';
    }
    s += (r < 10 ? " " : "") + std::to_string(r) + "|" + line + "|\n";
  }
  return s;
}

std::string setup_bytes(char letter, char scheme, std::string_view dir, int length) {
  // Built byte by byte from the record layout, not with the production code.
  std::string r(static_cast<size_t>(length), ' ');
  r.replace(0, 4, "QXS3");
  r[14] = letter;
  // Byte 15 holds the directory's 1-based start, and the text always ends at offset 55: eight
  // characters give 49 and fill offsets 48 to 55. More than 24 would run into the bytes written
  // below.
  r[15] = static_cast<char>(57 - dir.size());
  r.replace(56 - dir.size(), dir.size(), dir);
  r[18] = scheme;
  r[20] = 'M';
  r[21] = '-';
  r[28] = '\xFF';  // type selection mask 8191, little-endian
  r[29] = '\x1F';
  r[30] = '\0';  // catalog stamp copy 0
  r[31] = '\0';
  return r;
}

}  // namespace qx::test

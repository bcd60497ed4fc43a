#pragma once
// Runs a program in-process on the headless terminal, against files in a
// temporary directory, with a fixed clock and a key script; the test then
// reads rows and attributes of the video memory, the files and the recorded
// program start.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "common/program.h"
#include "common/runtime.h"
#include "platform/headless_terminal.h"
#include "platform/platform.h"
#include "tests/support/test_printer.h"

namespace qx::test {

// A fresh temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  // Another object's directory, left to that one to remove (a fresh one
  // when the path is empty).
  struct Shared {
    std::string path;
  };
  explicit TempDir(Shared shared);
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
  bool owned_ = true;
};

// Host file helpers.
void write_host_file(const std::string& path, std::string_view bytes);
std::string read_host_file_or_empty(const std::string& path);
bool host_file_exists(const std::string& path);
void make_host_dir(const std::string& path);

class ScreenHarness {
 public:
  explicit ScreenHarness(ProgramId id, CivilDate today = {1993, 3, 29});
  // A second session on the same program and data directory: its own
  // terminal, file system (and so its own locks) and runtime.
  ScreenHarness(ProgramId id, const ScreenHarness& same_directory_as,
                CivilDate today = {1993, 3, 29});

  // The program directory (also the root of "\" paths); drive B: is the
  // subdirectory "B" (created by map_drive_b()).
  const std::string& dir() const { return tmp_.path(); }
  std::string path(std::string_view name) const { return tmp_ / name; }
  void map_drive(char letter, const std::string& host_dir);

  void write_file(std::string_view name, std::string_view bytes) { write_host_file(path(name), bytes); }
  std::string read_file(std::string_view name) const { return read_host_file_or_empty(path(name)); }
  bool exists(std::string_view name) const { return host_file_exists(path(name)); }
  // Writes QXSETUP3.CTL.
  void write_setup(std::string_view bytes) { write_file("QXSETUP3.CTL", bytes); }
  // Puts an (empty) executable of this name in the program directory, so the
  // presence test finds it.
  void add_program(std::string_view name) { write_file(name, "#!/bin/true\n"); }

  // Keys, one per wait; a burst arrives at once (the rest is type-ahead).
  void keys(std::string_view script) { terminal.type(script); }
  void burst(std::string_view script) { terminal.burst(script); }

  // Runs the program body; returns how the run ended.
  RunEnd run(const std::function<void(Runtime&)>& body);
  const std::string& started() const { return rt.started_program; }

  // Screen.
  std::string row(int r) const { return video.row_text(r); }
  std::string text(int r, int c, int len) const { return video.text(r, c, len); }
  uint8_t attr(int r, int c) const { return video.at(r, c).attr; }
  int fg(int r, int c) const;  // with 16 added for blink
  int bg(int r, int c) const { return attr_bg(attr(r, c)); }
  // The whole screen as 25 lines, for failure messages.
  std::string dump() const;

  // Printer output (the printer writes into a file of the temp directory);
  // `printer` can be told to fail.
  std::string printed() const { return read_file("printer.out"); }

  TempDir tmp_;
  VideoMemory video;
  HeadlessTerminal terminal{video};
  FileSystem files;
  RecordingStarter starter;
  std::unique_ptr<TestPrinter> printer;
  FixedClock clock;
  Platform platform;
  Runtime rt;

 private:
  ScreenHarness(ProgramId id, TempDir::Shared dir, CivilDate today);
};

// A valid setup record of `length` with the given scheme and directory.
std::string setup_bytes(char letter = '@', char scheme = '0', std::string_view dir = "",
                        int length = 128);

}  // namespace qx::test

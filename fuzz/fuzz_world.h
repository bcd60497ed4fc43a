#pragma once
// A program's world for one fuzz input: the headless terminal with a script
// of Esc keys (so every prompt gives up at once), the files in a scratch
// directory on tmpfs where possible, a fixed clock. The reader under test
// runs exactly as in a program; whatever it does must end in one of the
// program's own ways, never in a crash or an out-of-bounds access.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "common/abend.h"
#include "common/console.h"
#include "common/runtime.h"
#include "platform/headless_terminal.h"
#include "platform/platform.h"
#include "platform/program_start.h"

namespace qx::fuzz {

// One scratch directory per fuzzing process, removed at exit (the exit
// handler keeps its own copy of the name: it runs after static destructors).
inline char scratch_name[128];

inline const std::string& scratch_dir() {
  static const std::string dir = [] {
    const char* base = std::filesystem::exists("/dev/shm") ? "/dev/shm" : "/tmp";
    std::snprintf(scratch_name, sizeof scratch_name, "%s/qx3-fuzz-XXXXXX", base);
    if (::mkdtemp(scratch_name) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(scratch_name, ec);
    });
    return std::string(scratch_name);
  }();
  return dir;
}

inline void write_file(const std::string& name, std::string_view bytes) {
  std::ofstream out(scratch_dir() + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::string& name) {
  std::ifstream in(scratch_dir() + "/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct World {
  explicit World(ProgramId id)
      : files(drive_map()),
        starter(scratch_dir()),
        printer(make_printer(PrinterSetting{PrinterSetting::Kind::kFile, scratch_dir() + "/lpt"})),
        platform{video, terminal, files, starter, *printer, clock},
        rt(platform, id) {
    for (int i = 0; i < 8; ++i) terminal.type("{Esc}");
  }

  static DriveMap drive_map() {
    DriveMap m;
    m.current_root = scratch_dir();
    m.program_dir = scratch_dir();
    return m;
  }

  // Runs the body; the program's own ways of ending are all fine here.
  template <typename F>
  void run(F&& body) {
    try {
      body();
    } catch (const ScriptEnded&) {
    } catch (const QuitToDos&) {
    } catch (const ProgramStarted&) {
    } catch (const AbnormalEnd&) {
    }
  }

  VideoMemory video;
  HeadlessTerminal terminal{video};
  FileSystem files;
  RecordingStarter starter;
  std::unique_ptr<PrinterDevice> printer;
  FixedClock clock{{1993, 3, 29}};
  Platform platform;
  Runtime rt;
};

// A setup record with the default data directory, as the startup program
// writes it.
inline std::string valid_setup(int length) {
  std::string r(static_cast<size_t>(length), ' ');
  r.replace(0, 4, "QXS3");
  r[14] = '@';
  r[15] = '9';
  r[18] = '0';
  r[20] = 'M';
  r[21] = '-';
  return r;
}

// Fails the run in a way the fuzzer reports.
inline void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace qx::fuzz

/*
 * Fills a temporary directory with links to the built programs and the help files, and makes
 * options that run a program through its link, with that directory as the working directory.
 */
#include "tests/e2e/program_dir.h"

#include <filesystem>

namespace qx::test {

namespace fs = std::filesystem;

ProgramDir::ProgramDir() {
  for (const auto& entry : fs::directory_iterator(QX_BIN_DIR)) {
    const std::string name = entry.path().filename().string();
    // Opening a link for writing reaches the built program itself, so a test removes the link
    // before putting its own file there.
    if (name.rfind("QX", 0) == 0) fs::create_symlink(entry.path(), dir_ / name);
  }
  for (const auto& entry : fs::directory_iterator(std::string(QX_SOURCE_DIR) + "/help")) {
    if (entry.path().extension() == ".HLP")
      fs::create_symlink(entry.path(), dir_ / entry.path().filename().string());
  }
}

VtermOptions ProgramDir::options(std::string_view program, std::string_view fixed_time) const {
  VtermOptions o;
  o.path = dir_ / program;
  o.cwd = dir_.path();
  if (!fixed_time.empty()) {
    // libfaketime follows the programs across their hand-overs (execv keeps
    // the environment).
    o.env.emplace_back("LD_PRELOAD", "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1");
    o.env.emplace_back("FAKETIME", "@" + std::string(fixed_time));
    // Without this, each program started by a hand-over would begin again at the fixed time.
    o.env.emplace_back("FAKETIME_DONT_RESET", "1");
  }
  return o;
}

}  // namespace qx::test

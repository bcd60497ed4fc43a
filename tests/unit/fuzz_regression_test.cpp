// Every input kept for the fuzz targets, the seed corpus and the inputs that
// once made a target fail, runs through the target's own entry point on each
// test run. Each input runs in a child process, so that a trap or a sanitizer
// report names the input and the others still run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fuzz/fuzz_world.h"
#include "tests/support/screen_harness.h"

extern "C" int qx_fuzz_catalog(const uint8_t* data, size_t size);
extern "C" int qx_fuzz_portfolio(const uint8_t* data, size_t size);
extern "C" int qx_fuzz_portfolio_list(const uint8_t* data, size_t size);
extern "C" int qx_fuzz_quote_import(const uint8_t* data, size_t size);
extern "C" int qx_fuzz_setup_record(const uint8_t* data, size_t size);

namespace qx::test {
namespace {

namespace fs = std::filesystem;

struct Target {
  const char* name;  // fuzz/<name>_fuzz.cpp, inputs in fuzz/corpus/<name>/
  int (*run)(const uint8_t*, size_t);
};

constexpr Target kTargets[] = {
    {"catalog", qx_fuzz_catalog},
    {"portfolio", qx_fuzz_portfolio},
    {"portfolio_list", qx_fuzz_portfolio_list},
    {"quote_import", qx_fuzz_quote_import},
    {"setup_record", qx_fuzz_setup_record},
};

const fs::path kFuzzDir = fs::path(QX_SOURCE_DIR) / "fuzz";

std::vector<fs::path> inputs_of(const std::string& target) {
  std::vector<fs::path> files;
  for (const char* kept : {"corpus", "regressions"}) {
    const fs::path dir = kFuzzDir / kept / target;
    if (!fs::is_directory(dir)) continue;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) files.push_back(e.path());
  }
  return files;
}

// The wait status of the target run on `bytes` in a child process.
int run_in_child(const Target& t, const std::string& bytes) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    t.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(FuzzRegression, EveryTargetHasItsInputsHereAndEveryKeptInputHasItsTarget) {
  std::set<std::string> listed;
  for (const Target& t : kTargets) listed.insert(t.name);
  for (const auto& e : fs::directory_iterator(kFuzzDir)) {
    const std::string file = e.path().filename().string();
    const std::string suffix = "_fuzz.cpp";
    if (file.size() > suffix.size() && file.ends_with(suffix)) {
      EXPECT_TRUE(listed.count(file.substr(0, file.size() - suffix.size())))
          << file << " has no entry in this test";
    }
  }
  for (const char* kept : {"corpus", "regressions"}) {
    if (!fs::is_directory(kFuzzDir / kept)) continue;
    for (const auto& e : fs::directory_iterator(kFuzzDir / kept))
      EXPECT_TRUE(listed.count(e.path().filename().string()))
          << e.path() << " belongs to no fuzz target";
  }
  for (const Target& t : kTargets) EXPECT_FALSE(inputs_of(t.name).empty()) << t.name;
}

TEST(FuzzRegression, EveryKeptInputRunsCleanly) {
  // Made once here, so that every child writes its files into the same
  // scratch directory and it is removed when this process ends.
  (void)fuzz::scratch_dir();
  int runs = 0;
  for (const Target& t : kTargets) {
    for (const fs::path& input : inputs_of(t.name)) {
      const int status = run_in_child(t, read_host_file_or_empty(input.string()));
      ++runs;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
          << t.name << " on " << input
          << (WIFSIGNALED(status) ? " ended by signal " + std::to_string(WTERMSIG(status))
                                  : " exited with " + std::to_string(WEXITSTATUS(status)));
    }
  }
  ::testing::Test::RecordProperty("fuzz_inputs", runs);
}

}  // namespace
}  // namespace qx::test

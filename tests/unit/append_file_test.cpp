// Appending to whatever stands at a path, without ever waiting.
#include "platform/append_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::TempDir;

// Each case puts something at the path, appends one line and checks the answer. Only an absent or
// a regular file may be written; a regular one keeps its old contents in front.
TEST(AppendWithoutWaiting, WritesRegularFilesAndLeavesDevicesAndOddFilesAlone) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    bool written;
    const char* after;  // the file's contents afterwards; nullptr: not a file
  } cases[] = {
      {"absent", [](const std::string&) {}, true, "line\n"},
      {"regular", [](const std::string& p) { test::write_host_file(p, "old\n"); }, true,
       "old\nline\n"},
      {"directory", [](const std::string& p) { test::make_host_dir(p); }, false, nullptr},
      {"FIFO nobody reads", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       false, nullptr},
      {"device", [](const std::string& p) { ASSERT_EQ(::symlink("/dev/null", p.c_str()), 0); },
       false, nullptr},
  };
  for (const Case& c : cases) {
    // A new directory for each case keeps the path free for the next make().
    TempDir tmp;
    const std::string path = tmp / "LOG";
    c.make(path);
    // Opening a FIFO for writing normally blocks until a reader appears, so an append that waited
    // would hang the test here.
    EXPECT_EQ(append_without_waiting(path, "line\n"), c.written) << c.what;
    if (c.after) {
      EXPECT_EQ(test::read_host_file_or_empty(path), c.after) << c.what;
    }
  }
}

}  // namespace
}  // namespace qx

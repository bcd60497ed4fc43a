// The help files delivered with the programs: the viewer shows each line as
// it is, so they must be plain CR LF text in code page 437 that fits the
// screen.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/screen_harness.h"

namespace qx {
namespace {

const char* const kHelpFiles[] = {
    "QXMAIN3.HLP",  "QXSELEC3.HLP", "QXDDELP3.HLP", "QXSECUR3.HLP", "QXSTYPE3.HLP",
    "QXTRADE3.HLP", "QXSALES3.HLP", "QXDISTR3.HLP", "QXPRICE3.HLP", "QXSAVEQ3.HLP",
    "QXUPDAT3.HLP", "QXWORTH3.HLP", "QXGAINS3.HLP", "QXPRINT3.HLP",
};

// Printable in code page 437: no control codes, no DEL, no non-breaking
// space (it looks like a blank but is not one).
bool printable_cp437(unsigned char c) { return c >= 0x20 && c != 0x7F && c != 0xFF; }

TEST(HelpFiles, AreCrLfTextOfAtMost79PrintableColumns) {
  for (const char* name : kHelpFiles) {
    const std::string path = std::string(QX_SOURCE_DIR) + "/help/" + name;
    ASSERT_TRUE(test::host_file_exists(path)) << name;
    const std::string data = test::read_host_file_or_empty(path);
    ASSERT_FALSE(data.empty()) << name;
    EXPECT_EQ(data.substr(data.size() - 2), "\r\n") << name << ": the last line ends too";
    size_t line_start = 0;
    int line_no = 1;
    for (size_t i = 0; i < data.size(); ++i) {
      const auto c = static_cast<unsigned char>(data[i]);
      if (c == '\r') {
        ASSERT_TRUE(i + 1 < data.size() && data[i + 1] == '\n') << name << " line " << line_no;
        EXPECT_LE(i - line_start, 79u) << name << " line " << line_no;
        ++i;
        line_start = i + 1;
        ++line_no;
      } else {
        EXPECT_TRUE(printable_cp437(c)) << name << " line " << line_no << " byte " << int{c};
      }
    }
  }
}

}  // namespace
}  // namespace qx

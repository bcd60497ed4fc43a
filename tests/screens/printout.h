#pragma once
// Reading a printout captured from the printer device: pages at form feeds,
// lines at CR LF, and lines built from text at 1-based columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace qx::test {

// A printed line: text placed at columns, blanks between, nothing after.
class PrintLine {
 public:
  PrintLine& at(int column, std::string_view text) {
    const size_t from = static_cast<size_t>(column - 1);
    if (s_.size() < from + text.size()) s_.resize(from + text.size(), ' ');
    s_.replace(from, text.size(), text);
    return *this;
  }
  operator std::string() const { return s_; }  // NOLINT: reads as a line in the tables

 private:
  std::string s_;
};

// The printout split into pages at form feeds, each page into its lines; a
// page that ends in text without CR LF fails the test.
inline std::vector<std::vector<std::string>> printed_pages(const std::string& printed) {
  std::vector<std::vector<std::string>> pages(1);
  size_t p = 0;
  while (p < printed.size()) {
    if (printed[p] == '\f') {
      pages.emplace_back();
      ++p;
      continue;
    }
    const size_t e = printed.find("\r\n", p);
    EXPECT_NE(e, std::string::npos) << "text without a line end: " << printed.substr(p);
    if (e == std::string::npos) break;
    pages.back().push_back(printed.substr(p, e - p));
    p = e + 2;
  }
  return pages;
}

inline void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want,
                         const std::string& what) {
  EXPECT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < std::max(got.size(), want.size()); ++i)
    EXPECT_EQ(i < got.size() ? got[i] : "<missing>", i < want.size() ? want[i] : "<extra>")
        << what << ", line " << i + 1;
}

inline const std::string kPageRule = "  " + std::string(76, '-');

}  // namespace qx::test

#pragma once
// A program directory for the end-to-end tests: a temporary directory with
// the built executables and the help files linked in, as the launcher
// prepares the one in the user's data home.
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/vterm_session.h"
#include "tests/support/screen_harness.h"

namespace qx::test {

class ProgramDir {
 public:
  ProgramDir();
  const std::string& path() const { return dir_.path(); }
  std::string file(std::string_view name) const { return dir_ / name; }
  // Options to run one of the programs here, with the date fixed by
  // faketime when `fixed_time` is given ("1993-03-29 10:00:00").
  VtermOptions options(std::string_view program, std::string_view fixed_time = {}) const;

 private:
  TempDir dir_;
};

}  // namespace qx::test

#pragma once
// Starting another program in place of the running one. The real starter
// replaces the process with the executable of that name in the program
// directory; the test starter records the request and ends the run.
#include <string>

#include "platform/dos_error.h"

namespace qx {

class Terminal;

class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  // Does not return on success. Returns 53 when there is no such program,
  // 71 when the program directory cannot be read.
  virtual DosError start(const std::string& name) = 0;
};

// Thrown by the test starter; the harness catches it.
struct ProgramStarted {
  std::string name;
};

class ExecStarter : public ProgramStarter {
 public:
  ExecStarter(std::string program_dir, Terminal& terminal)
      : program_dir_(std::move(program_dir)), terminal_(terminal) {}
  DosError start(const std::string& name) override;

 private:
  std::string program_dir_;
  Terminal& terminal_;
};

class RecordingStarter : public ProgramStarter {
 public:
  // Every start succeeds (is recorded) unless fail_with is set.
  explicit RecordingStarter(std::string program_dir = ".") : program_dir_(std::move(program_dir)) {}
  DosError start(const std::string& name) override;  // throws ProgramStarted
  // When set, start() fails with this class instead (tests of the prompts).
  DosError fail_with = DosError::kNone;

 private:
  std::string program_dir_;
};

}  // namespace qx

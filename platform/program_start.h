#pragma once
// Starting another program in place of the running one. The real starter
// replaces the process with the executable of that name in the program
// directory; the test starter records the request and ends the run.
#include <string>

#include "platform/dos_error.h"
#include "platform/file_locks.h"

namespace qx {

class Terminal;

class ProgramStarter {
 public:
  explicit ProgramStarter(std::string program_dir) : handover_lock_(std::move(program_dir)) {}
  virtual ~ProgramStarter() = default;
  // Does not return on success. Returns 53 when there is no such program,
  // 71 when the program directory cannot be read.
  virtual DosError start(const std::string& name) = 0;
  // The hand-over lock in the program directory, which a start passes on to
  // the started program; after a start that failed it is still this one's.
  HandoverLock& handover_lock() { return handover_lock_; }

 private:
  HandoverLock handover_lock_;
};

// Thrown by the test starter; the harness catches it.
struct ProgramStarted {
  std::string name;
};

class ExecStarter : public ProgramStarter {
 public:
  ExecStarter(std::string program_dir, Terminal& terminal)
      : ProgramStarter(program_dir), program_dir_(std::move(program_dir)), terminal_(terminal) {}
  DosError start(const std::string& name) override;

 private:
  std::string program_dir_;
  Terminal& terminal_;
};

class RecordingStarter : public ProgramStarter {
 public:
  // Every start succeeds (is recorded) unless fail_with is set.
  explicit RecordingStarter(std::string program_dir = ".") : ProgramStarter(std::move(program_dir)) {}
  // Throws ProgramStarted. The hand-over lock goes with the recorded start,
  // as the started program would let go of it at once.
  DosError start(const std::string& name) override;
  // When set, start() fails with this class instead (tests of the prompts).
  DosError fail_with = DosError::kNone;
};

}  // namespace qx

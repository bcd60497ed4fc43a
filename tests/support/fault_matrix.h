#pragma once
// The fault matrix: a file routine is run once as it should go, with every
// file operation it performs recorded; then, for each of those operations in
// turn and each error class of its rules, it runs again with that class
// injected at that operation, the prompts answered Esc (give up) or Enter
// (try again). Each run must show the message and prompt its rule names (or
// the abnormal-end screen for a class no rule names) and leave every file
// either as it was or wholly as the undisturbed run left it.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "tests/support/screen_harness.h"

namespace qx::test {

// The operations a routine performs: those the file system counts, and the
// printer's own.
enum class Step {
  kOpen, kRead, kWrite, kClose, kDelete, kRename, kReadLine, kLink,
  kPrinterOpen, kPrinterWrite, kPrinterClose,
};
std::string_view step_name(Step s);

using Steps = unsigned;
constexpr Steps steps_of(Step s) { return 1u << static_cast<unsigned>(s); }
inline constexpr Steps kOpening = steps_of(Step::kOpen);
inline constexpr Steps kReading = steps_of(Step::kRead) | steps_of(Step::kReadLine);
// A record write changes the file's image; the disk sees it when the file is
// closed, so both count as writing.
inline constexpr Steps kWriting = steps_of(Step::kWrite) | steps_of(Step::kClose);
inline constexpr Steps kDeleting = steps_of(Step::kDelete);
inline constexpr Steps kRenaming = steps_of(Step::kRename);
inline constexpr Steps kLinking = steps_of(Step::kLink);
inline constexpr Steps kPrinting = steps_of(Step::kPrinterOpen) |
                                   steps_of(Step::kPrinterWrite) | steps_of(Step::kPrinterClose);

// The prompts of the disk dialogues, as row 24 shows them from column 2.
enum class Prompt {
  kNone,
  kContinueOrCancel,  // "Press Enter to continue, or Esc to cancel."
  kContinueOrDos,     // "Press Enter to continue, or Esc to return to DOS."
  kTryAgain,          // "Press Esc or Enter to try again."
  kToMenu,            // "Press Esc or Enter to return to the Master Menu."
  kReportsToMenu,     // "Press the Esc or Enter key to return to the Master Menu."
};
std::string_view prompt_text(Prompt p);

// What the routine does with one class at one step.
struct Handling {
  std::string_view code = {};     // short name in the coverage table
  std::string_view message = {};  // row 25 from column 2; empty: none
  std::string_view row23 = {};    // row 23 from column 2 with the prompt; empty: not checked
  Prompt prompt = Prompt::kNone;
  bool enter_retries = false;  // Enter (or a resumed entry's Enter) runs it again
  bool esc_retries = false;    // Esc too ("Press Esc or Enter to try again.")
  // The message stands at an entry that resumes; the entry's answer is
  // given as a prompt's would be.
  bool at_entry = false;
  // The routine goes on as if nothing had happened.
  bool completes = false;
  std::string_view starts = {};  // a program started in its place
  bool abend = false;
};

// Which handling an injected class gets: the first rule that names the step,
// the class and (when given) the file; any other class ends abnormally.
struct Rule {
  Steps steps = 0;
  std::vector<DosError> classes = {};
  Handling handling = {};
  std::string_view file = {};  // DOS file name without its directory; empty: any
};

struct Routine {
  std::string name = {};
  ProgramId program = ProgramId::kMenu;
  // Writes the files the routine works on (and sets up the harness).
  std::function<void(ScreenHarness&)> prepare = {};
  // Runs the routine. `arm` is called just before the routine proper, so
  // that only its own operations are counted and faulted.
  std::function<void(Runtime&, const std::function<void()>& arm)> body = {};
  // The answers to the routine's own questions, one key per wait.
  std::string keys = {};
  std::vector<Rule> rules = {};
  // A class no rule names: it must end in the abnormal-end screen anywhere.
  DosError unnamed = DosError::kUnexpected;
  // Fault only the operations on this file (the rest of a program run
  // around the routine is not part of it).
  std::string_view only_file = {};
  // The operations are the printer's, not the file system's.
  bool printer = false;
};

struct MatrixResult {
  std::vector<std::string> failures;
  // The routine's operations in order: step and DOS path.
  std::vector<std::pair<Step, std::string>> steps;
  int cases = 0;
  // Per class: the handling code at each kind of step ("open CATALOG.POR").
  std::map<int, std::map<std::string, std::string>> handling;
};

// Runs the undisturbed pass and every case of the routine.
MatrixResult run_fault_matrix(const Routine& routine);

// One line of the coverage table and its legend.
std::string coverage_line(const Routine& routine, const MatrixResult& result);

}  // namespace qx::test

#pragma once
// The whole-process measurements: real executables in a pseudo-terminal
// (the end-to-end harness), timed from the exec, from a key or from a text
// on the screen to the first complete screen, with the bytes the terminal received, the peak resident
// memory of the program on the screen and its CPU use while it waits.
//
// A "complete screen" is the screen the program shows once it has gone
// quiet: the first (untimed) run of a scenario records it, and every timed
// run stops its clock when the terminal shows exactly that text again.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/program_dir.h"
#include "tests/e2e/vterm_session.h"

namespace qx::bench {

struct Scenario {
  std::string label{};
  // The executable the session starts: a name in the program directory, or
  // an absolute path (the baseline program).
  std::string program{};
  // Executables of the program directory the scenario needs; without them
  // it is reported as not built.
  std::vector<std::string> needs{};
  // Before every run: data files, the setup control file.
  std::function<void(const test::ProgramDir&)> prepare{};
  // Untimed steps after the start up to the timed key, each waiting for its
  // screen; false when a step did not come. Empty: the start is timed.
  std::function<bool(test::VtermSession&)> reach{};
  std::string key{};  // the timed key, with `reach`
  // Without `reach`: the clock starts when the screen first shows this text
  // (the loading message of a hand-over that no key starts); empty: at the
  // exec.
  std::string clock_from{};
  // The executable that must be on the final screen (a hand-over's target);
  // empty: any.
  std::string ends_in{};
  // Timed runs (the median is reported); false: one run for the bytes,
  // the memory and the idle figures only.
  bool timed = true;
  // Measure the CPU the program on the final screen uses while it waits.
  bool idle = false;
};

struct ScenarioResult {
  bool built = true;
  std::string error;          // empty when every run reached its screen
  std::vector<double> ms;     // one per timed run
  uint64_t bytes = 0;         // from the start (or the key) until quiet
  std::string final_program;  // the executable on the final screen
  long peak_kb = -1;          // its VmHWM at the end of the run, the highest of all runs
  double idle_cpu_ms = -1;    // CPU used while idle, over the idle window
  long idle_wakeups = -1;     // context switches in that window
  double median_ms() const;
};

struct MeasureOptions {
  int runs = 31;
  int idle_ms = 2000;
  int timeout_ms = 15000;
  bool verbose = false;
};

// Measures every scenario: first one untimed run of each (the reference
// screen, bytes, idle figures), then the timed runs interleaved, round by
// round, so that a change in the machine's load touches every figure alike.
std::vector<ScenarioResult> measure(const std::vector<Scenario>& scenarios,
                                    const MeasureOptions& opt);

// Helpers for the `reach` steps.
// Waits until no output has come for a while.
bool settle(test::VtermSession& s, int quiet_ms = 200);
// Types `keys` and waits until the program has answered and gone quiet.
bool type_and_settle(test::VtermSession& s, std::string_view keys);

}  // namespace qx::bench

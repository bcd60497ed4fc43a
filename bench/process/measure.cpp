/*
 * Starts each scenario's program in a virtual terminal and measures how long it takes to show a
 * known screen. measure() builds one Runner per scenario and calls run(true), which stores the
 * reference screen and the untimed figures, then run(false) once per round, which compares the
 * terminal with that reference. The reference lives in the Runner, so a timed run makes sense only
 * after a successful first one. A failed run writes its reason to the result and drops the
 * scenario from later rounds.
 */
#include "bench/process/measure.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qx::bench {

namespace {

using Clock = std::chrono::steady_clock;
using Screen = std::vector<std::string>;
namespace fs = std::filesystem;

// A row as the user sees it: each cell's character, colors and attributes
// (a selector move changes colors only).
std::string row_cells(const test::VtermSession& s, int row) {
  std::string out;
  for (int c = 1; c <= s.cols(); ++c) {
    const test::ScreenCell cell = s.cell(row, c);
    out.push_back(static_cast<char>(cell.ch));
    out.push_back(static_cast<char>(cell.fg));
    out.push_back(static_cast<char>(cell.bg));
    // The attributes share one byte as bits 1, 2 and 4, so a bold, reversed cell stores 5. Each
    // cell adds four bytes to the row.
    out.push_back(static_cast<char>((cell.bold ? 1 : 0) | (cell.blink ? 2 : 0) |
                                    (cell.reverse ? 4 : 0)));
  }
  return out;
}

Screen snapshot(const test::VtermSession& s) {
  Screen out;
  for (int r = 1; r <= s.rows(); ++r) out.push_back(row_cells(s, r));
  return out;
}

// `want` needs an entry for each terminal row: rows count from 1, the vector from 0. The first
// differing row ends the comparison, which keeps repeated polling cheap.
bool shows(const test::VtermSession& s, const Screen& want) {
  for (int r = 1; r <= s.rows(); ++r)
    if (row_cells(s, r) != want[static_cast<size_t>(r - 1)]) return false;
  return true;
}

// A field of /proc/<pid>/status ("VmHWM:   2048 kB" -> 2048), -1 if none.
long status_field(int pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    // The name must start the line, so "voluntary_ctxt_switches" does not match inside
    // "nonvoluntary_ctxt_switches". stol skips the blanks before the number and stops at the unit.
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return -1;
}

std::string executable_of(int pid) {
  std::error_code ec;
  // The link follows an exec, so after a hand-over within the same process it names the new
  // program. An unreadable link gives "?" instead of an exception.
  const fs::path exe = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  return ec ? std::string("?") : exe.filename().string();
}

// CPU time the process has used, in nanoseconds: the scheduler's own
// account where the kernel keeps one, else the clock ticks.
double cpu_ns(const test::VtermSession& s) {
  std::ifstream in("/proc/" + std::to_string(s.pid()) + "/schedstat");
  double ns = 0;
  // The first number in schedstat is the time spent on the CPU, already in nanoseconds.
  if (in >> ns) return ns;
  // With 100 ticks per second, 3 ticks become 30,000,000 ns, so short use is only coarsely
  // resolved here.
  return static_cast<double>(s.cpu_ticks()) * 1e9 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Adds the switches where the process gave up the CPU to those where it was preempted; -1 when
// either count cannot be read.
long wakeups(int pid) {
  const long v = status_field(pid, "voluntary_ctxt_switches");
  const long n = status_field(pid, "nonvoluntary_ctxt_switches");
  return v < 0 || n < 0 ? -1 : v + n;
}

bool built(const Scenario& sc) {
  for (const std::string& exe : sc.needs)
    if (!fs::exists(fs::path(QX_BIN_DIR) / exe)) return false;
  return true;
}

test::VtermOptions options_for(const Scenario& sc, const test::ProgramDir& dir) {
  // A leading slash marks a program outside the program directory. It still gets that directory as
  // its working directory, so it finds the files that `prepare` put there.
  if (!sc.program.empty() && sc.program[0] == '/') {
    test::VtermOptions o;
    o.path = sc.program;
    o.cwd = dir.path();
    return o;
  }
  return dir.options(sc.program);
}

double ms_since(Clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

struct Runner {
  Runner(const Scenario& scenario, const MeasureOptions& options, ScenarioResult& r)
      : sc(scenario), opt(options), result(r) {}

  // These are references: the scenario, the options and the result must outlive the Runner.
  const Scenario& sc;
  const MeasureOptions& opt;
  ScenarioResult& result;
  // One directory object serves all runs of the scenario, which is why `prepare` is called again
  // before each start.
  test::ProgramDir dir;
  Screen reference;

  // One run; the first records the reference screen and the untimed figures.
  bool run(bool first) {
    if (sc.prepare) sc.prepare(dir);
    const test::VtermOptions o = options_for(sc, dir);
    // Taken before the session exists, so that starting the process counts; the branches below
    // move it when a key or a text starts the clock.
    Clock::time_point t0 = Clock::now();
    auto s = std::make_unique<test::VtermSession>(o);
    uint64_t bytes0 = 0;
    Screen before;
    if (sc.reach) {
      if (!sc.reach(*s) || !settle(*s))
        return fail("the screen before the key did not come", s.get());
      // Counted after the screen has settled, so that the bytes reported later belong to the
      // answer to the key alone.
      bytes0 = s->bytes_received();
      if (first) before = snapshot(*s);
      t0 = Clock::now();
      s->type(sc.key);
    } else if (!sc.clock_from.empty()) {
      // The text may be gone with the next chunk of output; a run in which
      // it came together with the next program's screen is run again.
      bool seen = false;
      // Each of up to five attempts needs a new session and fresh files, because a text that was
      // missed will not come back in the old one.
      for (int attempt = 0; attempt < 5 && !seen; ++attempt) {
        if (attempt > 0) {
          if (sc.prepare) sc.prepare(dir);
          s = std::make_unique<test::VtermSession>(o);
        }
        seen = s->wait_until_seen([&] { return s->find_row(sc.clock_from) > 0; },
                                  opt.timeout_ms);
      }
      if (!seen) return fail("\"" + sc.clock_from + "\" never showed", s.get());
      bytes0 = s->bytes_received();
      t0 = Clock::now();
    }
    if (first) {
      if (!s->wait_until_settled(300, opt.timeout_ms))
        return fail("the program never went quiet", s.get());
      reference = snapshot(*s);
      // Without `reach`, `before` is still empty and cannot equal a screen with rows, so this test
      // matters only for a timed key.
      if (reference == before) return fail("the key changed nothing on the screen", s.get());
      result.bytes = s->bytes_received() - bytes0;
      if (sc.idle) {
        // The counters are read on both sides of the idle window and subtracted, which removes the
        // cost of starting up. Dividing by 1e6 turns 4,000,000 ns into 4 ms.
        const double cpu0 = cpu_ns(*s);
        const long w0 = wakeups(s->pid());
        s->pump_for(opt.idle_ms);
        result.idle_cpu_ms = (cpu_ns(*s) - cpu0) / 1e6;
        result.idle_wakeups = wakeups(s->pid()) - w0;
      }
      if (opt.verbose) dump(*s, "reference screen");
    } else {
      if (!s->wait_until([&] { return shows(*s, reference); }, opt.timeout_ms))
        return fail("the screen of the first run did not come again", s.get());
      // The time is stored before the verbose output, so printing is not measured.
      result.ms.push_back(ms_since(t0));
      if (opt.verbose)
        std::fprintf(stderr, "%s: %.2f ms (the process has used %.2f ms of CPU)\n",
                     sc.label.c_str(), result.ms.back(), cpu_ns(*s) / 1e6);
    }
    // The process must still be alive here, since the lines below read its name and memory from
    // /proc.
    if (s->exited()) return fail("the program ended", s.get());
    result.final_program = executable_of(s->pid());
    if (!sc.ends_in.empty() && result.final_program != sc.ends_in)
      return fail("the screen is " + result.final_program + "'s, not " + sc.ends_in + "'s", s.get());
    // peak_kb starts at -1 and only grows, so a run whose field cannot be read does not lower an
    // earlier peak.
    result.peak_kb = std::max(result.peak_kb, status_field(s->pid(), "VmHWM"));
    return true;
  }

  // Returns false so that run() can record the reason and leave in one statement.
  bool fail(const std::string& why, const test::VtermSession* s) {
    result.error = why;
    if (opt.verbose && s != nullptr) dump(*s, ("failed: " + why).c_str());
    return false;
  }

  void dump(const test::VtermSession& s, const char* what) const {
    std::fprintf(stderr, "--- %s: %s\n", sc.label.c_str(), what);
    for (int r = 1; r <= s.rows(); ++r) {
      std::string shown = s.row_text(r);
      for (char& c : shown)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '#';
      // Bytes outside printable ASCII were replaced by '#' above, so control codes cannot disturb
      // the log and each character keeps its column.
      std::fprintf(stderr, "|%s|\n", shown.c_str());
    }
  }
};

}  // namespace

double ScenarioResult::median_ms() const {
  if (ms.empty()) return -1;
  // Sorts a copy, leaving `ms` in the order of the runs. Times 4, 1, 3 give 3; 4, 1, 3, 2 give the
  // mean of 2 and 3, 2.5.
  std::vector<double> v = ms;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool settle(test::VtermSession& s, int quiet_ms) {
  return s.wait_until_settled(quiet_ms, 15000);
}

bool type_and_settle(test::VtermSession& s, std::string_view keys) {
  // The count is taken before typing. Without the wait for more bytes, settle() could take the
  // quiet before the answer for its end.
  const uint64_t before = s.bytes_received();
  s.type(keys);
  return s.wait_until([&] { return s.bytes_received() > before; }, 15000) && settle(s);
}

std::vector<ScenarioResult> measure(const std::vector<Scenario>& scenarios,
                                    const MeasureOptions& opt) {
  // Sized once and never grown, because each Runner holds a reference to its element.
  std::vector<ScenarioResult> results(scenarios.size());
  std::vector<std::unique_ptr<Runner>> runners(scenarios.size());
  for (size_t i = 0; i < scenarios.size(); ++i) {
    if (!built(scenarios[i])) {
      results[i].built = false;
      continue;
    }
    runners[i] = std::make_unique<Runner>(scenarios[i], opt, results[i]);
    // An empty slot means not built or failed, and the rounds below skip it.
    if (!runners[i]->run(true)) runners[i].reset();
  }
  for (int round = 0; round < opt.runs; ++round) {
    for (size_t i = 0; i < scenarios.size(); ++i) {
      if (!runners[i] || !scenarios[i].timed) continue;
      if (!runners[i]->run(false)) runners[i].reset();
    }
    if (opt.verbose) std::fprintf(stderr, "round %d of %d done\n", round + 1, opt.runs);
  }
  return results;
}

}  // namespace qx::bench

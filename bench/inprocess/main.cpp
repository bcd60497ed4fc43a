// The in-process benchmarks: Google Benchmark runs them; this reporter prints
// each one with its budget and the exit status tells whether every budget
// was met. Google Benchmark's own flags (--benchmark_filter=...,
// --benchmark_out=...) work as usual.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/inprocess/budget.h"

namespace qx::bench {

// The map is a local static, so it is built on the first call. Budget registrars are static
// objects that fill it before main starts, in no fixed order across source files, and a plain
// global might not exist yet.
std::map<std::string, double>& budgets() {
  static std::map<std::string, double> all;
  return all;
}

namespace {

double to_ms(double value, benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond: return value / 1e6;
    case benchmark::kMicrosecond: return value / 1e3;
    case benchmark::kMillisecond: return value;
    case benchmark::kSecond: return value * 1e3;
  }
  return value;
}

// A time in the unit that reads best.
std::string show_ms(double ms) {
  char buf[32];
  // 0.004 ms prints as "4000 ns", 0.25 ms as "250.00 us" and 1 ms or more stays in ms.
  if (ms < 0.01) {
    std::snprintf(buf, sizeof buf, "%.0f ns", ms * 1e6);
  } else if (ms < 1) {
    std::snprintf(buf, sizeof buf, "%.2f us", ms * 1e3);
  } else {
    std::snprintf(buf, sizeof buf, "%.3f ms", ms);
  }
  return buf;
}

class BudgetReporter final : public benchmark::BenchmarkReporter {
 public:
  bool ReportContext(const Context& context) override {
    PrintBasicContext(&GetErrorStream(), context);
    std::printf("%-52s %12s %12s %10s  %s\n", "in-process figure", "time/run", "budget",
                "iterations", "result");
    return true;
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const std::string name = run.benchmark_name();
      if (run.error_occurred) {
        std::printf("%-52s %12s %12s %10s  FAILED: %s\n", name.c_str(), "-", "-", "-",
                    run.error_message.c_str());
        // A run that ended in SkipWithError counts as missed even when it has no budget, so it
        // also turns the exit status to 1.
        ++missed_;
        continue;
      }
      const double ms = to_ms(run.GetAdjustedRealTime(), run.time_unit);
      // Cuts the arguments off: "BM_x/8" looks up "BM_x". Without a slash, find gives npos and
      // substr keeps the whole name.
      const auto budget = budgets().find(name.substr(0, name.find('/')));
      std::string budget_text = "-", result = "(no budget)";
      if (budget != budgets().end()) {
        budget_text = "<= " + show_ms(budget->second);
        const bool ok = ms <= budget->second;
        result = ok ? "ok" : "OVER BUDGET";
        if (!ok) ++missed_;
      }
      std::printf("%-52s %12s %12s %10lld  %s\n", name.c_str(), show_ms(ms).c_str(),
                  budget_text.c_str(), static_cast<long long>(run.iterations), result.c_str());
      std::fflush(stdout);
    }
  }

  int missed() const { return missed_; }

 private:
  int missed_ = 0;
};

}  // namespace
}  // namespace qx::bench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already taken out the flags it knows; status 2 keeps a bad command line apart
  // from a missed budget.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  qx::bench::BudgetReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return reporter.missed() == 0 ? 0 : 1;
}

#pragma once
// Time budgets of the in-process benchmarks. A budget is the most real time
// one iteration may take; the runner prints it beside the measured time and
// fails when it is missed. A benchmark without a budget is reported for
// information only.
//
//   static void BM_worth_gathering(benchmark::State& state) { ... }
//   BENCHMARK(BM_worth_gathering)->Unit(benchmark::kMillisecond);
//   QX_BENCH_BUDGET(BM_worth_gathering, 5.0);
#include <map>
#include <string>

namespace qx::bench {

// Budgets by benchmark name (the part before any "/" of its arguments), in
// milliseconds per iteration.
std::map<std::string, double>& budgets();

struct BudgetRegistrar {
  BudgetRegistrar(const char* name, double milliseconds) { budgets()[name] = milliseconds; }
};

}  // namespace qx::bench

#define QX_BENCH_BUDGET(name, milliseconds) \
  static const ::qx::bench::BudgetRegistrar qx_bench_budget_##name(#name, milliseconds)

// The report programs' start-up work for the largest data each accepts:
// reading the tagged portfolio files and the catalog, the figures, and the
// ordering of the table, through the programs' own gathering on the headless
// runtime (files in a temporary directory, read from the page cache as they
// are right after the master menu wrote the list).
#include <benchmark/benchmark.h>

#include "bench/bench_data.h"
#include "bench/inprocess/budget.h"
#include "reports/gains_figures.h"
#include "reports/gathering.h"
#include "reports/worth_figures.h"
#include "tests/support/screen_harness.h"

namespace qx::bench {
namespace {

using reports::GatherResult;

struct ReportBench {
  test::ScreenHarness h;
  explicit ReportBench(ProgramId id, const std::vector<NamedFile>& files) : h(id) {
    h.rt.setup().assign(test::setup_bytes('R', '0'));
    write_files(h.dir(), files);
  }
};

// Market value program: 31 tagged portfolios of 255 lots over 129
// securities (its table's capacity), every type selected.
void BM_worth_gathering_and_figures(benchmark::State& state) {
  ReportBench b(ProgramId::kWorth, worth_data_set());
  for (auto _ : state) {
    reports::WorthData data;
    reports::WorthFigures figures;
    const GatherResult r = reports::gather_worth(b.h.rt, data, [&](reports::WorthData& d) {
      reports::compute_worth_figures(d.securities, figures);
    });
    if (r != GatherResult::kReady || data.securities.size() != kHeldSecurities)
      return state.SkipWithError("the gathering did not fill the security table");
    benchmark::DoNotOptimize(figures.by_type[0].market_value);
  }
}
BENCHMARK(BM_worth_gathering_and_figures)->Unit(benchmark::kMillisecond);
QX_BENCH_BUDGET(BM_worth_gathering_and_figures, 5.0);

// The figures and the ordering alone, on the table as gathered (before the
// gathering orders it).
void BM_worth_figures_and_ordering(benchmark::State& state) {
  ReportBench b(ProgramId::kWorth, worth_data_set());
  reports::WorthData gathered;
  std::vector<reports::Security> unordered;
  if (reports::gather_worth(b.h.rt, gathered, [&](reports::WorthData& d) {
        unordered = d.securities;
      }) != GatherResult::kReady)
    return state.SkipWithError("the gathering failed");
  for (auto _ : state) {
    std::vector<reports::Security> table = unordered;
    reports::WorthFigures figures;
    reports::compute_worth_figures(table, figures);
    reports::order_securities(table);
    benchmark::DoNotOptimize(table.front().market_value);
  }
}
BENCHMARK(BM_worth_figures_and_ordering)->Unit(benchmark::kMicrosecond);

// Gain/loss program: 340 tax lots (its table's capacity) over 11 tagged
// portfolios.
void BM_gains_gathering_and_figures(benchmark::State& state) {
  ReportBench b(ProgramId::kGains, gains_data_set());
  for (auto _ : state) {
    reports::GainsData data;
    reports::GainsTotals totals;
    const GatherResult r = reports::gather_gains(b.h.rt, data, [&](reports::GainsData& d) {
      reports::compute_gains_figures(d.lots, reports::gains_dates(d), totals);
    });
    if (r != GatherResult::kReady || data.lots.size() != kGainsLots)
      return state.SkipWithError("the gathering did not fill the tax-lot table");
    benchmark::DoNotOptimize(totals.overall.ending_value);
  }
}
BENCHMARK(BM_gains_gathering_and_figures)->Unit(benchmark::kMillisecond);
QX_BENCH_BUDGET(BM_gains_gathering_and_figures, 5.0);

void BM_gains_figures_and_ordering(benchmark::State& state) {
  ReportBench b(ProgramId::kGains, gains_data_set());
  reports::GainsData gathered;
  std::vector<reports::TaxLot> unordered;
  if (reports::gather_gains(b.h.rt, gathered, [&](reports::GainsData& d) {
        unordered = d.lots;
      }) != GatherResult::kReady)
    return state.SkipWithError("the gathering failed");
  const reports::GainsDates dates = reports::gains_dates(gathered);
  for (auto _ : state) {
    std::vector<reports::TaxLot> lots = unordered;
    reports::GainsTotals totals;
    reports::compute_gains_figures(lots, dates, totals);
    reports::order_tax_lots(lots);
    benchmark::DoNotOptimize(lots.front().appreciation);
  }
}
BENCHMARK(BM_gains_figures_and_ordering)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qx::bench

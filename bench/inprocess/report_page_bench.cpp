// qxexport's report page for the largest data: 31 tagged portfolios of 255
// lots over 129 securities. One run is what `qxexport --html-only` does:
// reading the data directory, the report programs' gathering and figures
// (for all the portfolios together and for each alone), the page, and the
// safe write of report.html.
#include <benchmark/benchmark.h>

#include <sstream>

#include "bench/bench_data.h"
#include "bench/inprocess/budget.h"
#include "export/data_directory.h"
#include "export/export_command.h"
#include "export/html_report.h"
#include "tests/support/screen_harness.h"

namespace qx::bench {
namespace {

void BM_report_page_largest(benchmark::State& state) {
  test::TempDir dir;
  write_files(dir.path(), worth_data_set());
  const std::string out = dir / "out";
  const FixedClock clock({1993, 3, 29});
  for (auto _ : state) {
    std::ostringstream o, e;
    if (exporter::run_export({"--html-only", dir.path(), out}, o, e, clock) != 0)
      return state.SkipWithError("qxexport failed");
  }
  if (test::read_host_file_or_empty(out + "/" + exporter::kReportPageFile).size() < 50000)
    state.SkipWithError("the page is not the largest data's");
}
BENCHMARK(BM_report_page_largest)->Unit(benchmark::kMillisecond);
QX_BENCH_BUDGET(BM_report_page_largest, 50.0);

// The gathering, figures and page alone, from the data directory as read.
void BM_report_page_build(benchmark::State& state) {
  test::TempDir dir;
  write_files(dir.path(), worth_data_set());
  exporter::DataDirectory data;
  if (!exporter::read_data_directory(dir.path(), data).ok)
    return state.SkipWithError("the data directory was refused");
  for (auto _ : state) {
    const std::string page = exporter::report_page(data, make_initial_setup(), kToday);
    benchmark::DoNotOptimize(page.data());
  }
}
BENCHMARK(BM_report_page_build)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qx::bench

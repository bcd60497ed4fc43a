// Loading and saving the largest catalog (255 entries) and a full portfolio
// (255 lots) through the programs' own routines, on the headless runtime
// against files in a temporary directory. Every save is a real safe write
// (temporary file, fsync, rename, fsync of the directory), so these figures
// depend on the disk the temporary directory is on (bench/run puts it under
// the build directory, not on a RAM disk).
#include <benchmark/benchmark.h>

#include "bench/bench_data.h"
#include "bench/inprocess/budget.h"
#include "common/catalog_io.h"
#include "common/portfolio_io.h"
#include "platform/files.h"
#include "tests/support/screen_harness.h"

namespace qx::bench {
namespace {

constexpr float kTodaySerial = static_cast<float>(kToday);

struct CatalogBench {
  test::ScreenHarness h{ProgramId::kCatalog};
  Catalog cat;
  bool ready = false;
  CatalogBench() {
    h.rt.setup().assign(test::setup_bytes('@', '0', "", kSetupLengthCatalog));
    h.write_file(kCatalogFileName, largest_catalog());
    ready = stamp_catalog(h.rt, cat) == CatalogResult::kOk &&
            load_catalog(h.rt, cat) == CatalogResult::kOk && cat.count() == kCatalogEntries;
  }
};

// The start-up pass every program makes: header check and a new stamp,
// written back safely.
void BM_catalog_stamp_pass(benchmark::State& state) {
  CatalogBench b;
  if (!b.ready) return state.SkipWithError("the catalog did not load");
  for (auto _ : state) {
    Catalog c;
    if (stamp_catalog(b.h.rt, c) != CatalogResult::kOk) return state.SkipWithError("stamp failed");
  }
}
BENCHMARK(BM_catalog_stamp_pass)->Unit(benchmark::kMillisecond);

void BM_catalog_load_255(benchmark::State& state) {
  CatalogBench b;
  if (!b.ready) return state.SkipWithError("the catalog did not load");
  for (auto _ : state) {
    Catalog c;
    c.stamp = b.cat.stamp;
    if (load_catalog(b.h.rt, c) != CatalogResult::kOk || c.count() != kCatalogEntries)
      return state.SkipWithError("load failed");
    benchmark::DoNotOptimize(c.entry(kCatalogEntries));
  }
}
BENCHMARK(BM_catalog_load_255)->Unit(benchmark::kMillisecond);

// A changed catalog: header and every entry rewritten.
void BM_catalog_save_255(benchmark::State& state) {
  CatalogBench b;
  if (!b.ready) return state.SkipWithError("the catalog did not load");
  // Saved on two days in turn, so that every save has bytes to write (the
  // date of the last change is in the header).
  float day = kTodaySerial;
  for (auto _ : state) {
    b.cat.changed = true;
    day = day == kTodaySerial ? kTodaySerial + 1 : kTodaySerial;
    if (save_catalog(b.h.rt, b.cat, day) != CatalogResult::kOk)
      return state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_catalog_save_255)->Unit(benchmark::kMillisecond);

// The safe-write primitive alone on a file of the catalog's size: what the
// save costs beyond the routine's own work.
void BM_safe_write_32k(benchmark::State& state) {
  test::TempDir dir;
  const std::string path = dir / "CATALOG.POR";
  const std::string bytes = largest_catalog();
  for (auto _ : state) {
    if (!ok(safe_write_file(path, bytes))) return state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_safe_write_32k)->Unit(benchmark::kMillisecond);

struct PortfolioBench {
  test::ScreenHarness h{ProgramId::kTrade};
  Catalog cat;
  Portfolio p;
  const std::string path = portfolio_name(1) + ".POR";
  bool ready = false;
  PortfolioBench() {
    h.rt.setup().assign(test::setup_bytes());
    h.write_file(kCatalogFileName, largest_catalog());
    h.write_file(path, full_portfolio(1));
    CatalogReadOptions opt;
    opt.defective = kCatalogUnusable;
    opt.convert = false;
    ready = stamp_catalog(h.rt, cat, opt) == CatalogResult::kOk &&
            load_catalog(h.rt, cat, opt) == CatalogResult::kOk &&
            read_portfolio(h.rt, path, cat, p) == PortfolioRead::kOk &&
            p.count() == kLotsPerPortfolio;
  }
};

// Reading joins every lot to its catalog entry.
void BM_portfolio_read_255(benchmark::State& state) {
  PortfolioBench b;
  if (!b.ready) return state.SkipWithError("the portfolio did not load");
  for (auto _ : state) {
    Portfolio p;
    if (read_portfolio(b.h.rt, b.path, b.cat, p) != PortfolioRead::kOk)
      return state.SkipWithError("read failed");
    benchmark::DoNotOptimize(p.lot(kLotsPerPortfolio).catalog_index);
  }
}
BENCHMARK(BM_portfolio_read_255)->Unit(benchmark::kMillisecond);

void BM_portfolio_write_255(benchmark::State& state) {
  PortfolioBench b;
  if (!b.ready) return state.SkipWithError("the portfolio did not load");
  float day = kTodaySerial;  // two days in turn, as for the catalog
  for (auto _ : state) {
    b.p.changed = true;
    day = day == kTodaySerial ? kTodaySerial + 1 : kTodaySerial;
    if (!write_portfolio(b.h.rt, b.path, b.p, day)) return state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_portfolio_write_255)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qx::bench

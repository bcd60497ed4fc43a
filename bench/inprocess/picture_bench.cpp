// The picture formatter, which every figure on a report or a list goes
// through: one iteration formats one report line's worth of fields.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "common/number_picture.h"

namespace qx::bench {
namespace {

struct Field {
  const char* picture;
  double value;
};

// The kinds of field a report line holds: shares, amounts with commas,
// percentages, a negative amount, a value too wide for its field, and a
// picture with literal text and two values.
const std::vector<Field>& report_line() {
  static const std::vector<Field> line = {
      {"######.###", 12345.678},     {"#########,.##", 1234567.891},
      {"#########,.##", -98765.4321}, {"###,.##", 12.345},
      {"######.##%", 245.5},          {"####.##%", -3.14159},
      {"##.##", 1.0e9},               {"####.###", 0.0625},
  };
  return line;
}

void BM_format_picture_line(benchmark::State& state) {
  const auto& line = report_line();
  for (auto _ : state) {
    for (const Field& f : line) benchmark::DoNotOptimize(format_picture(f.picture, f.value));
    benchmark::DoNotOptimize(format_picture(" is ###/### full", {137.0, 255.0}));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(line.size() + 1));
}
BENCHMARK(BM_format_picture_line)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qx::bench

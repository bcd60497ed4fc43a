// The quote import's parser over a 10,000-line file: one record a line, the
// ticker, the exchange, the high and the low (skipped), the closing price in
// decimals or as a whole number and a fraction, and the volume (ignored).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "platform/files.h"
#include "quotes/quote_parse.h"
#include "tests/support/screen_harness.h"

namespace qx::bench {
namespace {

constexpr int kLines = 10000;
constexpr std::string_view kSpec = "TSSSC";

std::vector<std::string> quote_lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) {
    const int whole = 5 + i % 200;
    std::string close = i % 3 == 0 ? std::to_string(whole) + " " + std::to_string(1 + i % 7) + "/8"
                                   : std::to_string(whole) + "." + std::to_string(i % 1000);
    lines.push_back("HS" + std::to_string(i % 1000) + " NY " + std::to_string(whole + 1) + ".25 " +
                    std::to_string(whole - 1) + ".75 " + close + " " +
                    std::to_string(1000 + i * 37));
  }
  return lines;
}

// The records of lines already in memory.
void BM_quote_parse_10000_lines(benchmark::State& state) {
  const std::vector<std::string> lines = quote_lines();
  for (auto _ : state) {
    const std::vector<quotes::ParsedQuote> quotes = quotes::parse_quote_lines(kSpec, lines);
    if (quotes.size() != kLines) return state.SkipWithError("records lost");
    benchmark::DoNotOptimize(quotes.back().price);
  }
}
BENCHMARK(BM_quote_parse_10000_lines)->Unit(benchmark::kMillisecond);

// The same read from the file, line by line, as the import reads it.
void BM_quote_file_10000_lines(benchmark::State& state) {
  test::ScreenHarness h(ProgramId::kQuotes);
  std::string text;
  for (const std::string& line : quote_lines()) text += line + "\r\n";
  h.write_file("QUOTES.TXT", text);
  for (auto _ : state) {
    TextFile file(h.files);
    if (!ok(file.open("QUOTES.TXT"))) return state.SkipWithError("the file did not open");
    const quotes::LineSource next = [&](std::string& line) {
      return !file.eof() && ok(file.read_line(line, quotes::kLineWidth));
    };
    int records = 0;
    while (const auto q = quotes::read_quote_record(kSpec, next)) {
      benchmark::DoNotOptimize(q->price);
      ++records;
    }
    file.close();
    if (records != kLines) return state.SkipWithError("records lost");
  }
}
BENCHMARK(BM_quote_file_10000_lines)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qx::bench

// The whole-process benchmarks: every figure beside the baseline measured in
// the same run and its budget; the exit status is 1 when a budget is missed
// or a scenario could not be measured.
//
//   qx_bench_process [--runs N] [--idle-ms MS] [--filter TEXT] [--verbose]
//
// A scenario is one row of the tables below. Rows of programs that are not
// built yet are listed as such and count as neither met nor missed.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_data.h"
#include "bench/process/measure.h"
#include "tests/support/screen_harness.h"

namespace qx::bench {
namespace {

namespace fs = std::filesystem;

// The budgets.
constexpr double kMaxHandoverRatio = 1.5;   // of the baseline's start
constexpr uint64_t kMaxMoveBytes = 200;     // a selector move, a window scroll
constexpr uint64_t kMaxRepaintBytes = 6144; // a full repaint of a screen
constexpr long kMaxPeakKb = 8 * 1024;
constexpr double kMaxIdleCpuMs = 0.1;       // over the idle window: a blocked wait uses none

// --- preparing the program directory ------------------------------------------------

// Writes a file and makes it durable before the clock starts, so that no
// write-back of ours lands in a timed run.
void write_synced(const std::string& path, const std::string& bytes) {
  test::write_host_file(path, bytes);
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

void data_files(const test::ProgramDir& dir, const std::vector<NamedFile>& files) {
  for (const NamedFile& f : files)
    if (!fs::exists(dir.file(f.name))) write_synced(dir.file(f.name), f.bytes);
}

// The worth data set (the largest catalog, 31 portfolios of 255 lots, all
// tagged) in the default data directory, and a setup record with hand-over
// letter "@", color scheme 0 and `active` as the active portfolio.
void data_with_active(const test::ProgramDir& dir, const std::string& active) {
  static const std::vector<NamedFile> files = worth_data_set();
  data_files(dir, files);
  std::string setup = test::setup_bytes('@', '0');
  setup.replace(56, 8, (active + std::string(8, ' ')).substr(0, 8));  // positions 57-64
  write_synced(dir.file("QXSETUP3.CTL"), setup);
}
void user_data(const test::ProgramDir& dir) { data_with_active(dir, ""); }
// The same with the first portfolio (255 lots) active, for the transaction
// program.
void trading_data(const test::ProgramDir& dir) { data_with_active(dir, portfolio_name(1)); }

// The gain/loss data set: 340 lots over 11 tagged portfolios.
void gains_data(const test::ProgramDir& dir) {
  static const std::vector<NamedFile> files = gains_data_set();
  data_files(dir, files);
  write_synced(dir.file("QXSETUP3.CTL"), test::setup_bytes('@', '0'));
}

// Files far longer than any format reaches, for the memory figures: a tail
// of 1 GiB after a file's own bytes, as a hole, so that it costs no disk.
constexpr off_t kTail = off_t{1} << 30;

// A file that these rows need and that cannot be made ends the run: the row
// would otherwise give the figure of a small file as that of a large one.
[[noreturn]] void cannot_make(const std::string& path) {
  throw std::runtime_error(path + ": " + std::strerror(errno));
}

void with_tail(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) cannot_make(path);
  if (st.st_size < kTail && ::truncate(path.c_str(), st.st_size + kTail) != 0) cannot_make(path);
}

// An import file of 1 GiB: two quotes, then a line that runs on through a
// hole of 1 GiB, then two more quotes.
void import_file(const test::ProgramDir& dir) {
  const std::string path = dir.file("BIG.TXT");
  if (fs::exists(path)) return;
  test::write_host_file(path, "HS100 12.5\r\nHS101 13\r\nHS102 ");
  with_tail(path);
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  if (fd < 0) cannot_make(path);
  const std::string tail = "14\r\nHS103 15\r\nHS104 16\r\n";
  if (::write(fd, tail.data(), tail.size()) != static_cast<ssize_t>(tail.size())) cannot_make(path);
  ::fsync(fd);
  ::close(fd);
}

// --- the scenarios ---------------------------------------------------------------------

struct Row {
  Scenario scenario{};
  // Another row whose figures stand beside this one's.
  std::string baseline{};
  std::optional<double> max_ratio{};
  std::optional<uint64_t> max_bytes{};
  bool show_bytes = false;
};

constexpr const char* kBaselineStart = "baseline: exec to its full screen";
constexpr const char* kBaselineMove = "baseline: key d, bar one line down";
constexpr const char* kBaselineRepaint = "baseline: key r, every cell repainted";

bool settled_start(test::VtermSession& s) { return settle(s); }

// Steps of the `reach` functions: each key waits for the program's answer.
std::function<bool(test::VtermSession&)> keys_then_settle(std::vector<std::string> steps) {
  return [steps](test::VtermSession& s) {
    if (!settle(s)) return false;
    for (const std::string& k : steps)
      if (!type_and_settle(s, k)) return false;
    return true;
  };
}

// Help, then Enter through the pages up to the last one ("Finished").
bool to_last_help_page(test::VtermSession& s) {
  if (!settle(s) || !type_and_settle(s, "h")) return false;
  for (int page = 0; page < 20; ++page) {
    if (s.find_row("Finished - press") > 0) return true;
    if (!type_and_settle(s, "{Enter}")) return false;
  }
  return false;
}

std::vector<Row> rows() {
  std::vector<Row> r;
  const std::string baseline = QX_BENCH_BASELINE;

  r.push_back({.scenario = {.label = kBaselineStart,
                            .program = baseline,
                            .prepare = user_data,
                            .idle = true},
               .show_bytes = true});
  r.push_back({.scenario = {.label = kBaselineMove,
                            .program = baseline,
                            .prepare = user_data,
                            .reach = settled_start,
                            .key = "d"},
               .show_bytes = true});
  r.push_back({.scenario = {.label = kBaselineRepaint,
                            .program = baseline,
                            .prepare = user_data,
                            .reach = settled_start,
                            .key = "r"},
               .show_bytes = true});

  // Hand-overs: from the key (or the hand-over message) to the started
  // program's first complete screen.
  // The startup program hands over without a key: from its loading message.
  r.push_back({.scenario = {.label = "QX3 -> QXMAIN3: QX3's loading message to the menu",
                            .program = "QX3",
                            .needs = {"QX3", "QXMAIN3"},
                            .prepare = user_data,
                            .clock_from = "One moment please, loading program ...",
                            .ends_in = "QXMAIN3",
                            .idle = true},
               .baseline = kBaselineStart,
               .max_ratio = kMaxHandoverRatio});
  r.push_back({.scenario = {.label = "Enter on the select screen -> QXTRADE3 (255 lots)",
                            .program = "QXMAIN3",
                            .needs = {"QXMAIN3", "QXTRADE3"},
                            .prepare = user_data,
                            .reach = keys_then_settle({"b"}),
                            .key = "{Enter}",
                            .ends_in = "QXTRADE3",
                            .idle = true},
               .baseline = kBaselineStart,
               .max_ratio = kMaxHandoverRatio});
  r.push_back({.scenario = {.label = "X in QXTRADE3 -> master menu",
                            .program = "QXTRADE3",
                            .needs = {"QXMAIN3", "QXTRADE3"},
                            .prepare = trading_data,
                            .reach = settled_start,
                            .key = "x",
                            .ends_in = "QXMAIN3"},
               .baseline = kBaselineStart,
               .max_ratio = kMaxHandoverRatio});
  r.push_back({.scenario = {.label = "M preparation -> QXWORTH3 menu (31 x 255 lots)",
                            .program = "QXMAIN3",
                            .needs = {"QXMAIN3", "QXWORTH3"},
                            .prepare = user_data,
                            .reach = keys_then_settle({"m", "{Enter}"}),
                            .key = "{Enter}",
                            .ends_in = "QXWORTH3",
                            .idle = true},
               .baseline = kBaselineStart,
               .max_ratio = kMaxHandoverRatio});
  r.push_back({.scenario = {.label = "G preparation -> QXGAINS3 menu (340 lots, 11 files)",
                            .program = "QXMAIN3",
                            .needs = {"QXMAIN3", "QXGAINS3"},
                            .prepare = gains_data,
                            .reach = keys_then_settle({"g", "{Enter}"}),
                            .key = "{Enter}",
                            .ends_in = "QXGAINS3",
                            .idle = true},
               .baseline = kBaselineStart,
               .max_ratio = kMaxHandoverRatio});
  r.push_back({.scenario = {.label = "A on the master menu -> QXSECUR3 (255 securities)",
                            .program = "QXMAIN3",
                            .needs = {"QXMAIN3", "QXSECUR3"},
                            .prepare = user_data,
                            .reach = settled_start,
                            .key = "a",
                            .ends_in = "QXSECUR3",
                            .idle = true},
               .baseline = kBaselineStart,
               .max_ratio = kMaxHandoverRatio});

  // A program start alone, for its bytes and beside the hand-overs.
  r.push_back({.scenario = {.label = "QXMAIN3 started: exec to the master menu",
                            .program = "QXMAIN3",
                            .needs = {"QXMAIN3"},
                            .prepare = user_data},
               .baseline = kBaselineStart,
               .max_bytes = kMaxRepaintBytes});
  // The system's start as the launcher makes it: two program starts, QX3's
  // own and its hand-over.
  r.push_back({.scenario = {.label = "QX3 started: exec of QX3 to the master menu",
                            .program = "QX3",
                            .needs = {"QX3", "QXMAIN3"},
                            .prepare = user_data,
                            .ends_in = "QXMAIN3"},
               .baseline = kBaselineStart});

  // Keys in the transaction register, which opens on the common stocks (110
  // lots of this portfolio) with the bar on the first line.
  r.push_back({.scenario = {.label = "QXTRADE3 register: Down, the bar one line down",
                            .program = "QXTRADE3",
                            .needs = {"QXTRADE3"},
                            .prepare = trading_data,
                            .reach = settled_start,
                            .key = "{Down}"},
               .baseline = kBaselineMove,
               .max_bytes = kMaxMoveBytes});
  r.push_back({.scenario = {.label = "QXTRADE3 register: Down on the last line, a scroll",
                            .program = "QXTRADE3",
                            .needs = {"QXTRADE3"},
                            .prepare = trading_data,
                            .reach = keys_then_settle(std::vector<std::string>(10, "{Down}")),
                            .key = "{Down}"},
               .baseline = kBaselineMove,
               .max_bytes = kMaxMoveBytes});
  // Enter on the help viewer's last page rather than Esc, whose figure would
  // hold the terminal's wait for the rest of an escape sequence.
  r.push_back({.scenario = {.label = "QXTRADE3 register: Enter after help, full repaint",
                            .program = "QXTRADE3",
                            .needs = {"QXTRADE3"},
                            .prepare = trading_data,
                            .reach = to_last_help_page,
                            .key = "{Enter}"},
               .baseline = kBaselineRepaint,
               .max_bytes = kMaxRepaintBytes});

  // Programs on their own, for memory and idle use: the startup program with
  // no master menu program to start stays on its message.
  r.push_back({.scenario = {.label = "QX3 waiting (no QXMAIN3 to start)",
                            .program = "QX3",
                            .needs = {"QX3"},
                            .prepare =
                                [](const test::ProgramDir& dir) {
                                  user_data(dir);
                                  std::error_code ec;
                                  fs::remove(dir.file("QXMAIN3"), ec);
                                },
                            .timed = false,
                            .idle = true}});
  r.push_back({.scenario = {.label = "QXTRADE3 on its register (255 lots)",
                            .program = "QXTRADE3",
                            .needs = {"QXTRADE3"},
                            .prepare = trading_data,
                            .timed = false,
                            .idle = true}});
  r.push_back({.scenario = {.label = "QXPRICE3 on its quote screen (255 securities)",
                            .program = "QXPRICE3",
                            .needs = {"QXPRICE3"},
                            .prepare = user_data,
                            .timed = false,
                            .idle = true}});

  // Memory with files of 1 GiB: data files with a tail that no format
  // reaches, and a quote import of that size.
  r.push_back({.scenario = {.label = "QXSECUR3 on its register, catalog with a 1 GiB tail",
                            .program = "QXSECUR3",
                            .needs = {"QXSECUR3"},
                            .prepare =
                                [](const test::ProgramDir& dir) {
                                  user_data(dir);
                                  with_tail(dir.file("CATALOG.POR"));
                                },
                            .timed = false}});
  r.push_back({.scenario = {.label = "QXTRADE3 on its register, catalog and portfolio, 1 GiB tails",
                            .program = "QXTRADE3",
                            .needs = {"QXTRADE3"},
                            .prepare =
                                [](const test::ProgramDir& dir) {
                                  trading_data(dir);
                                  with_tail(dir.file("CATALOG.POR"));
                                  with_tail(dir.file(portfolio_name(1) + ".POR"));
                                },
                            .timed = false}});
  r.push_back({.scenario = {.label = "QXMAIN3 select screen, portfolio list with a 1 GiB tail",
                            .program = "QXMAIN3",
                            .needs = {"QXMAIN3"},
                            .prepare =
                                [](const test::ProgramDir& dir) {
                                  user_data(dir);
                                  with_tail(dir.file("DIRECTRY.POR"));
                                },
                            .reach = settled_start,
                            .key = "b",
                            .timed = false}});
  r.push_back({.scenario = {.label = "QXPRICE3 import of a 1 GiB file",
                            .program = "QXPRICE3",
                            .needs = {"QXPRICE3"},
                            .prepare =
                                [](const test::ProgramDir& dir) {
                                  user_data(dir);
                                  import_file(dir);
                                },
                            .reach = keys_then_settle({"i", "T", "C", "{Enter}", "BIG.TXT"}),
                            .key = "{Enter}",
                            .timed = false}});
  return r;
}

// --- the table -------------------------------------------------------------------------

std::string fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

struct Table {
  int missed = 0;
  void section(const std::string& title) { std::printf("\n-- %s\n", title.c_str()); }
  void line(const std::string& figure, const std::string& measured, const std::string& base,
            const std::string& budget, const std::string& result) {
    std::printf("%-56s %11s %11s %11s  %s\n", figure.c_str(), measured.c_str(), base.c_str(),
                budget.c_str(), result.c_str());
  }
  std::string verdict(bool ok, const std::string& detail = {}) {
    if (!ok) ++missed;
    std::string s = ok ? "ok" : "OVER BUDGET";
    return detail.empty() ? s : s + " (" + detail + ")";
  }
};

int run(int argc, char** argv) {
  MeasureOptions opt;
  std::string filter;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--runs" && i + 1 < argc) {
      opt.runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--idle-ms" && i + 1 < argc) {
      opt.idle_ms = std::max(100, std::atoi(argv[++i]));
    } else if (a == "--filter" && i + 1 < argc) {
      filter = argv[++i];
    } else if (a == "--verbose") {
      opt.verbose = true;
    } else {
      std::fprintf(stderr, "usage: %s [--runs N] [--idle-ms MS] [--filter TEXT] [--verbose]\n",
                   argv[0]);
      return 2;
    }
  }

  std::vector<Row> all = rows();
  if (!filter.empty()) {
    // The baseline rows always run: every figure stands beside them.
    std::erase_if(all, [&](const Row& row) {
      return row.scenario.label.find(filter) == std::string::npos &&
             row.scenario.label.rfind("baseline", 0) != 0;
    });
  }
  std::vector<Scenario> scenarios;
  for (const Row& row : all) scenarios.push_back(row.scenario);
  const std::vector<ScenarioResult> results = measure(scenarios, opt);
  std::map<std::string, const ScenarioResult*> by_label;
  for (size_t i = 0; i < all.size(); ++i) by_label[all[i].scenario.label] = &results[i];

  std::printf("QX3 whole-process benchmarks: %d timed runs per figure (medians), terminal 80 x 25\n"
              "(xterm-256color, UTF-8), files under %s\n",
              opt.runs, fs::temp_directory_path().c_str());
  Table t;
  t.line("figure", "measured", "baseline", "budget", "result");

  // Rows that could not be measured are listed once, first, and left out of
  // the tables.
  bool listed = false;
  for (size_t i = 0; i < all.size(); ++i) {
    if (results[i].built && results[i].error.empty()) continue;
    if (!listed) t.section("not measured");
    listed = true;
    if (!results[i].built) {
      t.line(all[i].scenario.label, "-", "-", "-", "not built yet");
    } else {
      ++t.missed;
      t.line(all[i].scenario.label, "-", "-", "-", "FAILED: " + results[i].error);
    }
  }
  auto unmeasured = [](const ScenarioResult& res) { return !res.built || !res.error.empty(); };
  auto base_of = [&](const Row& row) -> const ScenarioResult* {
    const auto it = by_label.find(row.baseline);
    return it != by_label.end() && it->second->error.empty() ? it->second : nullptr;
  };

  t.section("latency: from the exec, the key or the loading message to the first complete screen");
  for (const Row& row : all) {
    if (!row.scenario.timed) continue;
    const ScenarioResult& res = *by_label[row.scenario.label];
    if (unmeasured(res)) continue;
    const double ms = res.median_ms();
    const ScenarioResult* base = base_of(row);
    const double base_ms = base ? base->median_ms() : -1;
    std::string result = "-";
    if (row.max_ratio && base_ms > 0) {
      const double ratio = ms / base_ms;
      result = t.verdict(ratio <= *row.max_ratio, fmt("%.2fx", ratio));
    }
    t.line(row.scenario.label, fmt("%.2f ms", ms), base_ms > 0 ? fmt("%.2f ms", base_ms) : "-",
           row.max_ratio ? fmt("<= %.2fx", *row.max_ratio) : "-", result);
  }

  t.section("bytes written to the terminal (until the screen is quiet)");
  for (const Row& row : all) {
    if (!row.show_bytes && !row.max_bytes) continue;
    const ScenarioResult& res = *by_label[row.scenario.label];
    if (unmeasured(res)) continue;
    const ScenarioResult* base = base_of(row);
    t.line(row.scenario.label, fmt("%.0f B", static_cast<double>(res.bytes)),
           base ? fmt("%.0f B", static_cast<double>(base->bytes)) : "-",
           row.max_bytes ? fmt("<= %.0f B", static_cast<double>(*row.max_bytes)) : "-",
           row.max_bytes ? t.verdict(res.bytes <= *row.max_bytes) : "-");
  }

  // Memory and idle use belong to the program on the final screen of a row;
  // each program gets the highest figure over its rows.
  struct ProgramFigures {
    long peak_kb = -1;
    double idle_cpu_ms = -1;
    long idle_wakeups = -1;
  };
  std::map<std::string, ProgramFigures> programs;
  for (const ScenarioResult& res : results) {
    if (!res.built || !res.error.empty()) continue;
    ProgramFigures& p = programs[res.final_program];
    p.peak_kb = std::max(p.peak_kb, res.peak_kb);
    p.idle_cpu_ms = std::max(p.idle_cpu_ms, res.idle_cpu_ms);
    p.idle_wakeups = std::max(p.idle_wakeups, res.idle_wakeups);
  }
  const std::string base_exe = fs::path(QX_BENCH_BASELINE).filename().string();
  const ProgramFigures base = programs[base_exe];

  t.section("peak resident memory (VmHWM) of each program, the highest over its rows");
  for (const auto& [exe, p] : programs) {
    if (exe == base_exe || p.peak_kb < 0) continue;
    t.line(exe, fmt("%.0f kB", static_cast<double>(p.peak_kb)),
           base.peak_kb >= 0 ? fmt("%.0f kB", static_cast<double>(base.peak_kb)) : "-",
           fmt("<= %.0f kB", static_cast<double>(kMaxPeakKb)), t.verdict(p.peak_kb <= kMaxPeakKb));
  }

  t.section("CPU while waiting for a key, over " + std::to_string(opt.idle_ms) +
            " ms [wake-ups], the highest over its rows");
  for (const auto& [exe, p] : programs) {
    if (exe == base_exe || p.idle_cpu_ms < 0) continue;
    t.line(exe, fmt("%.3f ms", p.idle_cpu_ms) + " [" + std::to_string(p.idle_wakeups) + "]",
           base.idle_cpu_ms >= 0 ? fmt("%.3f ms", base.idle_cpu_ms) : "-",
           fmt("<= %.1f ms", kMaxIdleCpuMs), t.verdict(p.idle_cpu_ms <= kMaxIdleCpuMs));
  }

  if (t.missed == 0) {
    std::printf("\nevery whole-process budget met\n");
  } else {
    std::printf("\n%d figure(s) over budget or not measured\n", t.missed);
  }
  return t.missed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace qx::bench

int main(int argc, char** argv) { return qx::bench::run(argc, argv); }

// A program that dies while it saves: killed outright, hung up or told to
// end at moments spread over the save. Every data file must then be wholly
// the old or wholly the new version, what a later run looks up by name must
// be that file, and the terminal must be given back in its shell modes
// whenever the program could still do so.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <string>

#include "platform/files.h"
#include "tests/e2e/program_dir.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kFixedTime = "1993-03-29 10:00:00";

// Types keys and waits until the program has answered and gone quiet.
void type_and_settle(VtermSession& s, std::string_view keys) {
  const uint64_t before = s.bytes_received();
  s.type(keys);
  ASSERT_TRUE(s.wait_until([&] { return s.bytes_received() > before; }));
  ASSERT_TRUE(s.wait_until_settled());
}

// Keeps reading the program's output until `t`, to the microsecond.
void pause_until(VtermSession& s, Clock::time_point t) {
  s.wait_until([&] { return Clock::now() + std::chrono::milliseconds(1) >= t; }, 10000);
  while (Clock::now() < t) {
  }
}

// The catalog stamp and the list's disk identity are drawn anew on every
// run; the rest of the file is compared.
std::string masked(std::string bytes) {
  if (bytes.size() >= 24) bytes[22] = bytes[23] = '\0';
  return bytes;
}

// A save the tests interrupt: the files before it, the steps that lead up to
// the key that starts it, and the file it rewrites.
struct Save {
  std::string program;
  std::function<void(ProgramDir&)> prepare;
  std::function<void(VtermSession&)> lead_up;
  std::string key;
  std::string file;
  int ready_row = 0;  // the row that shows `ready_text` once the save is over
  std::string ready_text;
};

// The setup file after a hand-over differs from the one before only in the
// hand-over letter (position 15), whichever program wrote it last.
bool setup_is_whole(const std::string& before, const std::string& after) {
  if (after.size() != before.size()) return false;
  for (size_t i = 0; i < before.size(); ++i)
    if (i != 14 && before[i] != after[i]) return false;
  return after[14] >= '@' && after[14] <= 'Z';
}

struct Outcome {
  bool old_file = false, new_file = false;
  int temporaries = 0;
};

// Checks the program directory after the program died.
Outcome check_files(const ProgramDir& dir, const Save& save, const std::string& setup_before,
                    const std::string& old_image, const std::string& new_image,
                    const std::set<std::string>& names_before, const std::string& what) {
  Outcome o;
  const std::string now = masked(read_host_file_or_empty(dir.file(save.file)));
  o.old_file = now == old_image;
  o.new_file = now == new_image;
  EXPECT_TRUE(o.old_file || o.new_file)
      << what << ": " << save.file << " is neither version (" << now.size() << " bytes)";
  EXPECT_TRUE(setup_is_whole(setup_before, read_host_file_or_empty(dir.file("QXSETUP3.CTL"))))
      << what << ": QXSETUP3.CTL damaged";
  // What the programs find under the file's name is the file itself.
  DriveMap map;
  map.current_root = map.program_dir = dir.path();
  const Resolved r = resolve_dos_path(map, save.file);
  EXPECT_TRUE(ok(r.error) && r.exists && r.host_path == dir.file(save.file)) << what;
  // Anything else left behind can only be a hidden temporary of a write.
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string name = e.path().filename().string();
    if (names_before.count(name)) continue;
    const bool temporary = name.rfind("." + save.file + ".", 0) == 0 ||
                           name.rfind(".QXSETUP3.CTL.", 0) == 0;
    EXPECT_TRUE(temporary) << what << ": " << name << " left behind";
    if (temporary) ++o.temporaries;
  }
  return o;
}

struct Run {
  std::unique_ptr<ProgramDir> dir;
  std::unique_ptr<VtermSession> session;
  std::string setup_before, old_image;
  std::set<std::string> names;
};

// A fresh program directory and the program driven up to the saving key.
Run start(const Save& save) {
  Run r;
  r.dir = std::make_unique<ProgramDir>();
  save.prepare(*r.dir);
  r.session = std::make_unique<VtermSession>(r.dir->options(save.program, kFixedTime));
  save.lead_up(*r.session);
  // The start-up passes have stamped the file; that is the version a save
  // interrupted now must leave.
  r.old_image = masked(read_host_file_or_empty(r.dir->file(save.file)));
  r.setup_before = read_host_file_or_empty(r.dir->file("QXSETUP3.CTL"));
  for (const auto& e : fs::directory_iterator(r.dir->path()))
    r.names.insert(e.path().filename().string());
  return r;
}

// The undisturbed save: the new version of the file and how long, from the
// key, it takes until the file on disk is replaced.
struct Baseline {
  std::string new_image;
  std::chrono::microseconds save_time{};
};

Baseline baseline(const Save& save) {
  Run r = start(save);
  Baseline b;
  if (::testing::Test::HasFatalFailure()) return b;
  // A save replaces the file: the name then stands for another inode.
  const std::string path = r.dir->file(save.file);
  auto inode = [&path] {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto old_inode = inode();
  const auto t0 = Clock::now();
  r.session->type(save.key);
  while (inode() == old_inode && Clock::now() - t0 < std::chrono::seconds(5)) {
  }
  b.save_time = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - t0);
  EXPECT_NE(inode(), old_inode) << "the save did not happen";
  EXPECT_TRUE(r.session->wait_for_text(save.ready_row, save.ready_text))
      << r.session->row_text(save.ready_row);
  b.new_image = masked(read_host_file_or_empty(r.dir->file(save.file)));
  EXPECT_NE(b.new_image, r.old_image);
  return b;
}

// Kills the program with `sig` at moments from the key to well after the
// save, and checks what is left each time.
void interrupt_at_moments(const Save& save, int sig, int moments) {
  const Baseline b = baseline(save);
  ASSERT_FALSE(::testing::Test::HasFailure());
  const auto span = std::max(b.save_time * 3 / 2, std::chrono::microseconds(2000));
  std::mt19937 rng(12345);
  int old_left = 0, new_left = 0, temporaries = 0;
  for (int i = 0; i <= moments; ++i) {
    Run r = start(save);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    VtermSession& s = *r.session;
    // The first at once, the others evenly spread, each jittered within
    // its slot.
    const auto slot = span / moments;
    const auto delay =
        i == 0 ? std::chrono::microseconds(0)
               : slot * i + std::chrono::microseconds(std::uniform_int_distribution<long>(
                                0, std::max<long>(0, slot.count() - 1))(rng));
    const auto t0 = Clock::now();
    s.type(save.key);
    if (i < moments) {
      pause_until(s, t0 + delay);
    } else {
      // The last one when the save is surely over.
      ASSERT_TRUE(s.wait_for_text(save.ready_row, save.ready_text));
    }
    ::kill(s.pid(), sig);
    const std::string what = save.program + " signal " + std::to_string(sig) + " after " +
                             std::to_string(delay.count()) + " us";
    ASSERT_TRUE(s.wait_exit(5000)) << what;
    s.pump_for(30);
    if (sig != SIGKILL) {
      // Ended by the program's own handler, or (before a started program
      // has taken the terminal) by the signal itself; either way the
      // terminal is back in the shell's modes.
      EXPECT_TRUE(s.exit_code() == 128 + sig || s.exit_signal() == sig)
          << what << ": exit " << s.exit_code() << ", signal " << s.exit_signal();
      EXPECT_TRUE(s.tty_modes().cooked()) << what;
    }
    const Outcome o =
        check_files(*r.dir, save, r.setup_before, r.old_image, b.new_image, r.names, what);
    old_left += o.old_file;
    new_left += o.new_file;
    temporaries += o.temporaries;
  }
  std::cout << save.program << ", signal " << sig << ": " << moments << " runs over "
            << span.count() << " us (the save takes " << b.save_time.count()
            << " us) and one after it: " << old_left << " left the old " << save.file << ", "
            << new_left << " the new one, " << temporaries << " hidden temporaries left\n";
  // The moments spanned the save: some came before it, some after.
  EXPECT_GT(old_left, 0);
  EXPECT_GT(new_left, 0);
}

// The catalog program converts an old catalog when it loads it, so leaving
// it (X) rewrites every record.
Save catalog_conversion() {
  Save s;
  s.program = "QXSECUR3";
  s.file = "CATALOG.POR";
  s.key = "x";
  s.ready_row = 4;
  s.ready_text = "MASTER MENU SCREEN - QX3.00";
  s.prepare = [](ProgramDir& dir) {
    write_host_file(dir.file("QXSETUP3.CTL"), setup_bytes('@', '0'));
    fixture::CatalogFixture f;
    f.signature = "CAT2";
    f.stamp = 77;
    f.last_updated = 73001;
    for (int i = 0; i < 40; ++i)
      f.entries.push_back({.type = 'H',
                           .symbol = "S" + std::to_string(100 + i),
                           .exchange = "NY",
                           .name = "SECURITY " + std::to_string(i),
                           .income_x400 = 100 + i,
                           .price = static_cast<double>(10 + i)});
    f.blank_records = 20;
    write_host_file(dir.file("CATALOG.POR"), f.bytes());
  };
  s.lead_up = [](VtermSession& v) {
    ASSERT_TRUE(v.wait_for_text(2, "SECURITIES REGISTER - QX3.00")) << v.row_text(2);
    ASSERT_TRUE(v.wait_until_settled());
  };
  return s;
}

// The master menu rewrites the portfolio list when a description changes.
Save list_description() {
  Save s;
  s.program = "QXMAIN3";
  s.file = "DIRECTRY.POR";
  s.key = "{Enter}";
  s.ready_row = 5;
  s.ready_text = "LONG TERM HOLDINGS";
  s.prepare = [](ProgramDir& dir) {
    write_host_file(dir.file("QXSETUP3.CTL"), setup_bytes('@', '0'));
    fixture::PortfolioListFixture f;
    f.identity = 99;
    for (const char* n : {"GROWTH", "INCOME", "RETIRE"})
      f.entries.push_back({n, ' ', ' ', std::string(n) + " account"});
    write_host_file(dir.file("DIRECTRY.POR"), f.bytes());
  };
  s.lead_up = [](VtermSession& v) {
    ASSERT_TRUE(v.wait_for_text(4, "MASTER MENU SCREEN - QX3.00"));
    ASSERT_TRUE(v.wait_until_settled());
    type_and_settle(v, "b");
    ASSERT_TRUE(v.wait_for_text(5, "GROWTH")) << v.row_text(5);
    type_and_settle(v, "c");
    ASSERT_TRUE(v.wait_for_text(21, "Description / comments:")) << v.row_text(21);
    type_and_settle(v, "long term holdings");
  };
  return s;
}

// A signal while a program takes the terminal over: before it has, the
// terminal is still the shell's; after, the program's handler gives it back.
TEST(CrashSafety, SignalsDuringStartUpLeaveTheTerminalInTheShellModes) {
  ProgramDir dir;
  write_host_file(dir.file("QXSETUP3.CTL"), setup_bytes('@', '0'));
  // How long the start-up takes, to the first painted screen (the quickest
  // of a few: the first start is slowed by a cold cache).
  std::chrono::microseconds start_time = std::chrono::seconds(1);
  for (int i = 0; i < 3; ++i) {
    const auto t0 = Clock::now();
    VtermSession s(dir.options("QXMAIN3"));
    ASSERT_TRUE(s.wait_for_text(4, "MASTER MENU SCREEN - QX3.00"));
    start_time = std::min(start_time, std::chrono::duration_cast<std::chrono::microseconds>(
                                          Clock::now() - t0));
  }
  constexpr int kMoments = 120;
  int handled = 0;
  for (int i = 0; i < kMoments; ++i) {
    const int sig = i % 2 == 0 ? SIGTERM : SIGHUP;
    const auto t0 = Clock::now();
    VtermSession s(dir.options("QXMAIN3"));
    pause_until(s, t0 + start_time * i / kMoments);
    ::kill(s.pid(), sig);
    ASSERT_TRUE(s.wait_exit(5000));
    s.pump_for(10);
    EXPECT_TRUE(s.tty_modes().cooked())
        << "signal " << sig << " " << (start_time * i / kMoments).count()
        << " us after the start, exit " << s.exit_code() << ", signal " << s.exit_signal();
    handled += s.exit_code() == 128 + sig;
  }
  std::cout << kMoments << " signals over the " << start_time.count() << " us of the start-up, "
            << handled << " of them handled by the program\n";
}

TEST(CrashSafety, KilledWhileTheCatalogIsRewrittenLeavesTheOldOrTheNewCatalog) {
  interrupt_at_moments(catalog_conversion(), SIGKILL, 30);
}

TEST(CrashSafety, KilledWhileTheListIsRewrittenLeavesTheOldOrTheNewList) {
  interrupt_at_moments(list_description(), SIGKILL, 20);
}

TEST(CrashSafety, HangUpAndTerminateDuringASaveDamageNothingAndRestoreTheTerminal) {
  interrupt_at_moments(catalog_conversion(), SIGHUP, 15);
  interrupt_at_moments(catalog_conversion(), SIGTERM, 15);
}

}  // namespace
}  // namespace qx::test

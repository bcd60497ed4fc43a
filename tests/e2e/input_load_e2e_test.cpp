// The real master menu under a flood of keys and changes of the terminal's
// size: bursts of hundreds of keys in one write, escape sequences among
// them, the terminal resized while they are being read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/program_dir.h"
#include "tests/fixtures/file_bytes.h"
#include "tests/fixtures/portfolio_fixture.h"

namespace qx::test {
namespace {

std::string repeat(std::string_view s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

void type_and_settle(VtermSession& s, std::string_view keys) {
  const uint64_t before = s.bytes_received();
  s.type(keys);
  ASSERT_TRUE(s.wait_until([&] { return s.bytes_received() > before; }));
  ASSERT_TRUE(s.wait_until_settled());
}

// Every cell of the top-left 25 x 80 as the user sees it.
struct Screen {
  std::vector<std::string> rows;
  std::vector<ScreenCell> cells;
  bool operator==(const Screen& o) const {
    if (rows != o.rows || cells.size() != o.cells.size()) return false;
    for (size_t i = 0; i < cells.size(); ++i) {
      const ScreenCell &a = cells[i], &b = o.cells[i];
      if (a.ch != b.ch || a.fg != b.fg || a.bg != b.bg || a.blink != b.blink) return false;
    }
    return true;
  }
};

Screen screen_of(const VtermSession& s) {
  Screen sc;
  for (int r = 1; r <= 25; ++r) {
    sc.rows.push_back(s.row_text(r).substr(0, 80));
    for (int c = 1; c <= 80; ++c) sc.cells.push_back(s.cell(r, c));
  }
  return sc;
}

std::string dump(const VtermSession& s) {
  std::string out;
  for (int r = 1; r <= s.rows(); ++r) out += s.row_text(r) + "|\n";
  return out;
}

class InputLoadE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    write_host_file(dir_.file("QXSETUP3.CTL"), setup_bytes('@', '2'));
    fixture::PortfolioListFixture f;
    f.identity = 7;
    for (const char* n : {"GROWTH", "INCOME"})
      f.entries.push_back({n, ' ', ' ', std::string(n) + " account"});
    write_host_file(dir_.file("DIRECTRY.POR"), f.bytes());
    session_ = std::make_unique<VtermSession>(dir_.options("QXMAIN3"));
    ASSERT_TRUE(s().wait_for_text(4, "MASTER MENU SCREEN - QX3.00")) << dump(s());
    ASSERT_TRUE(s().wait_until_settled());
  }
  // The description entry of the buying and selling screen, on GROWTH.
  void open_description_entry() {
    type_and_settle(s(), "b");
    ASSERT_TRUE(s().wait_for_text(5, "GROWTH")) << dump(s());
    type_and_settle(s(), "c");
    ASSERT_TRUE(s().wait_for_text(21, "Description / comments:")) << dump(s());
  }
  std::string stored_description() const {
    return read_host_file_or_empty(dir_.file("DIRECTRY.POR")).substr(64 + 10, 54);
  }
  void quit() {
    type_and_settle(s(), "{Esc}");
    ASSERT_TRUE(s().wait_for_text(4, "MASTER MENU SCREEN - QX3.00")) << dump(s());
    type_and_settle(s(), "q");
    ASSERT_TRUE(s().wait_for_text(22, "Do you want to QUIT now"));
    s().type("y");
    ASSERT_TRUE(s().wait_exit());
    s().pump_for(30);
    EXPECT_EQ(s().exit_code(), 0);
    EXPECT_TRUE(s().tty_modes().cooked());
  }
  VtermSession& s() { return *session_; }

  ProgramDir dir_;
  std::unique_ptr<VtermSession> session_;
};

TEST_F(InputLoadE2e, HundredsOfKeysInOneWriteReachTheFieldEditorInOrder) {
  open_description_entry();
  // Each X is taken back by the Backspace after it; the cursor keys arrive
  // as escape sequences, are refused one by one and must not turn into Esc.
  const std::string burst = repeat("x{Bksp}", 200) + repeat("{Left}{Right}{Home}", 40) +
                            "long term holdings{Enter}";
  s().type(burst);
  ASSERT_TRUE(s().wait_for_text(5, "LONG TERM HOLDINGS")) << dump(s());
  ASSERT_TRUE(s().wait_until_settled());
  EXPECT_EQ(stored_description(), fixture::field("LONG TERM HOLDINGS", 54));
  quit();
}

TEST_F(InputLoadE2e, AResizedTerminalIsRepaintedAndKeysTypedMeanwhileAreKept) {
  const Screen menu = screen_of(s());
  // Too small: the notice; the right size again: the same screen.
  s().resize(20, 60);
  ASSERT_TRUE(s().wait_until([&] { return s().find_row("this one is 60 x 20.") != 0; }));
  s().resize(25, 80);
  ASSERT_TRUE(s().wait_until([&] { return screen_of(s()) == menu; })) << dump(s());
  // Larger: the screen at the top left, nothing else.
  s().resize(30, 100);
  ASSERT_TRUE(s().wait_until([&] {
    if (!(screen_of(s()) == menu)) return false;
    for (int r = 1; r <= 30; ++r) {
      const std::string row = s().row_text(r);
      if (row.find_first_not_of(' ', r <= 25 ? 80 : 0) != std::string::npos) return false;
    }
    return true;
  })) << dump(s());
  s().resize(25, 80);
  ASSERT_TRUE(s().wait_until([&] { return screen_of(s()) == menu; })) << dump(s());

  // Resized while a burst is being read: no key is lost or doubled.
  open_description_entry();
  s().type(repeat("x{Bksp}", 150) + "long");
  s().resize(30, 100);
  s().type(repeat("y{Bksp}", 150) + " term");
  s().resize(25, 80);
  s().type(repeat("{Right}z{Bksp}", 50) + " holdings{Enter}");
  ASSERT_TRUE(s().wait_for_text(5, "LONG TERM HOLDINGS")) << dump(s());
  ASSERT_TRUE(s().wait_until_settled());
  EXPECT_EQ(stored_description(), fixture::field("LONG TERM HOLDINGS", 54));
  EXPECT_NE(s().row_text(1).find("PORTFOLIO SELECT SCREEN FOR BUYING & SELLING"),
            std::string::npos)
      << dump(s());
  quit();
}

}  // namespace
}  // namespace qx::test

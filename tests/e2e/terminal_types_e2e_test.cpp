// The real programs on the terminal types users have, and the keypad as
// such terminals send it. Each screen is compared cell by cell with the one
// the same program draws in memory on the same files: every character
// exactly, the colors as far as the type has them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "catalog/register_screen.h"
#include "menu/master_menu.h"
#include "tests/e2e/journey_data.h"
#include "tests/e2e/journey_steps.h"
#include "tests/e2e/program_dir.h"
#include "tests/support/screen_harness.h"

namespace qx::test {
namespace {

enum class Colors { k16, k8, kNone };

struct TerminalType {
  const char* term;
  Colors colors;
};

constexpr TerminalType kTypes[] = {
    {"xterm-256color", Colors::k16}, {"xterm", Colors::k8},          {"vt100", Colors::kNone},
    {"vt102", Colors::kNone},        {"vt220", Colors::kNone},       {"linux", Colors::k8},
    {"screen", Colors::k8},          {"tmux-256color", Colors::k16}, {"ansi", Colors::k8},
    {"rxvt-unicode", Colors::k16},
};

// The files of the user: the setup in the white-on-blue scheme and a catalog.
void write_files(const std::string& dir) {
  write_host_file(dir + "/QXSETUP3.CTL", setup_bytes('@', '2'));
  write_host_file(dir + "/CATALOG.POR", journey::catalog_as_of_december().bytes());
}

// The master menu and, after A, the securities register, as the programs
// draw them in memory.
struct Reference {
  VideoMemory menu, register_screen;
};

Reference reference_screens() {
  Reference ref;
  ScreenHarness m(ProgramId::kMenu);
  write_files(m.dir());
  m.add_program("QXSECUR3");
  m.run(menu::run);
  ref.menu = m.video;
  m.keys("a");
  m.run(menu::run);
  EXPECT_EQ(m.started(), "QXSECUR3");
  ScreenHarness c(ProgramId::kCatalog);
  c.write_setup(m.read_file("QXSETUP3.CTL"));
  c.write_file("CATALOG.POR", m.read_file("CATALOG.POR"));
  c.run(catalog::run);
  ref.register_screen = c.video;
  return ref;
}

// How a cell of video memory looks on a terminal of these colors: bright
// foregrounds bold where there are only 8, backgrounds reversed where there
// are none.
ScreenCell expected_look(const Cell& cell, Colors colors) {
  const int fg = attr_fg(cell.attr), bg = attr_bg(cell.attr);
  ScreenCell look;
  look.ch = cell.ch == 0 ? ' ' : cell.ch;
  look.blink = attr_blink(cell.attr);
  switch (colors) {
    case Colors::k16:
      look.fg = fg;
      look.bg = bg;
      break;
    case Colors::k8:
      look.fg = fg & 7;
      look.bg = bg;
      look.bold = fg >= 8;
      break;
    case Colors::kNone:
      look.bold = fg >= 8;
      look.reverse = bg != 0;
      break;
  }
  return look;
}

// The cells that differ, each as "row,col: shown / expected".
std::string differences(const VtermSession& s, const VideoMemory& v, Colors colors) {
  std::string out;
  int count = 0;
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kCols; ++c) {
      const ScreenCell got = s.cell(r, c);
      const ScreenCell want = expected_look(v.at(r, c), colors);
      const auto describe = [](const ScreenCell& x) {
        return std::to_string(x.ch) + " fg" + std::to_string(x.fg) + " bg" + std::to_string(x.bg) +
               (x.bold ? " bold" : "") + (x.blink ? " blink" : "") + (x.reverse ? " rev" : "");
      };
      if (describe(got) != describe(want) && ++count <= 10)
        out += "\n" + std::to_string(r) + "," + std::to_string(c) + ": " + describe(got) + " / " +
               describe(want);
    }
  }
  if (count > 10) out += "\n... " + std::to_string(count) + " cells in all";
  return out;
}

TEST(TerminalTypes, TheMasterMenuAndTheRegisterAreExactOnEveryType) {
  const Reference ref = reference_screens();
  for (const TerminalType& type : kTypes) {
    SCOPED_TRACE(type.term);
    ProgramDir dir;
    write_files(dir.path());
    VtermOptions o = dir.options("QXMAIN3", kJourneyTime);
    o.env.emplace_back("TERM", type.term);
    VtermSession s(o);
    ASSERT_TRUE(shows(s, 4, kMasterMenu));
    EXPECT_EQ(differences(s, ref.menu, type.colors), "") << screen_dump(s);
    ASSERT_TRUE(answer(s, "a", 2, "SECURITIES REGISTER - QX3.00"));
    EXPECT_EQ(differences(s, ref.register_screen, type.colors), "") << screen_dump(s);
    EXPECT_FALSE(s.exited());
  }
}

// QXMAIN3 on the files of write_files() in xterm-256color, at its menu.
std::unique_ptr<VtermSession> start_master_menu(const ProgramDir& dir) {
  write_files(dir.path());
  auto s = std::make_unique<VtermSession>(dir.options("QXMAIN3", kJourneyTime));
  EXPECT_TRUE(shows(*s, 4, kMasterMenu));
  return s;
}

// The keypad in application mode, as xterm, rxvt and the Linux console send
// it with NumLock on: its digits and point are typed into an entry field, and
// 2 and 8 move the bar where the digits stand for the arrows.
TEST(TerminalTypes, KeypadDigitsTypeInAFieldAndMoveTheBar) {
  ProgramDir dir;
  const auto session = start_master_menu(dir);
  VtermSession& s = *session;
  ASSERT_TRUE(answer(s, "p", 21, "What disk drive and/or sub-directory for data files?"));
  s.send_bytes("\x1bOq\x1bOn\x1bOp\x1bOy");  // 1 . 0 9
  ASSERT_TRUE(s.wait_until([&] { return s.row_text(21).find("? 1.09") != std::string::npos; }))
      << screen_dump(s);
  ASSERT_TRUE(s.wait_until_settled());
  EXPECT_EQ(s.row_text(25).find("Wrong key"), std::string::npos) << screen_dump(s);
  ASSERT_TRUE(answer(s, "{Esc}", 24, "Press appropriate key for required function:"));

  ASSERT_TRUE(answer(s, "f", 1, "DATE FORMAT OPTION SCREEN"));
  const auto bar_row = [&] {
    for (int r = 5; r <= 20; ++r)
      if (s.cell(r, 36).bg == 2) return r;  // the input colors of the scheme: on green
    return 0;
  };
  EXPECT_EQ(bar_row(), 5);
  s.send_bytes("\x1bOr");  // keypad 2: down
  ASSERT_TRUE(s.wait_until([&] { return bar_row() == 6; })) << screen_dump(s);
  s.send_bytes("\x1bOx");  // keypad 8 twice: up, and round to the last
  ASSERT_TRUE(s.wait_until([&] { return bar_row() == 5; })) << screen_dump(s);
  s.send_bytes("\x1bOx");
  ASSERT_TRUE(s.wait_until([&] { return bar_row() == 20; })) << screen_dump(s);
  EXPECT_EQ(s.row_text(25).find("Wrong key"), std::string::npos) << screen_dump(s);
}

// Typed text that is not ASCII: bytes that form no character are one wrong
// key and the letter after them is kept; a letter outside ASCII is refused
// with the message, as the PC refused codes above 127.
TEST(TerminalTypes, TypedBytesOutsideAsciiAreOneWrongKeyEach) {
  ProgramDir dir;
  const auto session = start_master_menu(dir);
  VtermSession& s = *session;
  ASSERT_TRUE(answer(s, "p", 21, "What disk drive and/or sub-directory for data files?"));
  // In one piece: the message of the wrong key came and went with the C.
  s.send_bytes("AB\xED\xA0\x80" "C");
  ASSERT_TRUE(shows(s, 21, "? ABC ")) << screen_dump(s);
  EXPECT_EQ(s.bells(), 1);
  s.send_bytes("\xC3\xBC");  // u with diaeresis
  ASSERT_TRUE(shows(s, 25, "Wrong key pressed, try again.")) << screen_dump(s);
  EXPECT_EQ(s.bells(), 2);
  EXPECT_NE(s.row_text(21).find("? ABC "), std::string::npos) << screen_dump(s);
}

// The window most users start in: 80 x 24. The master menu waits behind the
// notice; Esc ends it as Quit to DOS does: a cleared screen, the shell's modes.
TEST(TerminalTypes, AnEightyByTwentyFourWindowIsLeftWithEsc) {
  ProgramDir dir;
  write_files(dir.path());
  VtermOptions o = dir.options("QXMAIN3", kJourneyTime);
  o.rows = 24;
  o.alt_screen = false;  // what the program leaves stays visible
  VtermSession s(o);
  ASSERT_TRUE(s.wait_until([&] { return s.find_row("or press Esc to quit.") != 0; }))
      << screen_dump(s);
  EXPECT_NE(s.find_row("this one is 80 x 24."), 0);
  s.type("qy{Enter}");  // a quit the user cannot see asked: not acted on
  s.wait_until_settled(100);
  ASSERT_FALSE(s.exited());
  s.type("{Esc}");
  ASSERT_TRUE(s.wait_exit()) << screen_dump(s);
  s.pump_for(50);
  EXPECT_EQ(s.exit_code(), 0);
  EXPECT_TRUE(s.tty_modes().cooked());
  EXPECT_TRUE(s.cursor_visible());
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(s.row_text(r), std::string(80, ' ')) << r;
}

}  // namespace
}  // namespace qx::test

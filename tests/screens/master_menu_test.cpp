/*
 * Runs the master menu with scripted keys against a simulated disk and screen. Each run starts
 * from a freshly written setup file, which supplies the color scheme and directory shown. When the
 * keys run out, the run ends as kScriptEnded and the screen stays as the user would see it, ready
 * to be read by row, column and color. Leaving through the quit question or starting a program
 * ends the run differently, and then the setup file shows what was saved.
 */
#include <gtest/gtest.h>

#include "menu/master_menu.h"
#include "tests/support/screen_harness.h"

namespace qx {
namespace {

using test::ScreenHarness;
using test::setup_bytes;

// The menu as the user sees it waiting for the first key.
struct MenuRun {
  // The scheme is passed as a character because the file stores it that way, which lets a test
  // supply something that is not a digit.
  explicit MenuRun(char scheme = '2', std::string_view dir = "", char letter = '@')
      : h(ProgramId::kMenu) {
    h.write_setup(setup_bytes(letter, scheme, dir));
  }
  RunEnd run(std::string_view keys) {
    h.keys(keys);
    return h.run(menu::run);
  }
  ScreenHarness h;
};

TEST(MasterMenu, PaintsFrameTextsAndStatusRows) {
  MenuRun m;
  EXPECT_EQ(m.run(""), RunEnd::kScriptEnded);
  ScreenHarness& h = m.h;
  // 1 + 68 + 1 characters from column 6 put the right corner in column 75, where the side bars are
  // checked too.
  const std::string top = "\xC9" + std::string(68, '\xCD') + "\xBB";
  EXPECT_EQ(h.text(3, 6, 70), top);
  EXPECT_EQ(h.text(20, 6, 70), "\xC8" + std::string(68, '\xCD') + "\xBC");
  for (int r : {5, 10, 14}) EXPECT_EQ(h.text(r, 6, 70), "\xC7" + std::string(68, '\xC4') + "\xB6");
  for (int r = 4; r <= 19; ++r) {
    // The divider rows have joining characters at their ends instead of plain side bars.
    if (r == 5 || r == 10 || r == 14) continue;
    EXPECT_EQ(h.text(r, 6, 1), "\xBA") << r;
    EXPECT_EQ(h.text(r, 75, 1), "\xBA") << r;
  }
  EXPECT_EQ(h.text(4, 27, 27), "MASTER MENU SCREEN - QX3.00");
  EXPECT_EQ(h.text(6, 27, 27), "FILE MAINTENANCE FUNCTIONS:");
  EXPECT_EQ(h.text(7, 18, 46), "A = ADD, delete or change security information");
  EXPECT_EQ(h.text(12, 8, 66),
            "M = MARKET value and total return  by security as of current date*");
  EXPECT_EQ(h.text(13, 8, 66),
            "G = GAINS/LOSSES on all securities by tax lot (between two dates)*");
  EXPECT_EQ(h.text(19, 18, 8), "H = HELP");
  EXPECT_EQ(h.text(19, 34, 29), "Esc or Q = QUIT/return to DOS");
  EXPECT_EQ(h.text(21, 7, 68), "These report dates are changed after entering current price quotes.*");
  EXPECT_EQ(h.text(22, 7, 67), "To see the list of portfolios - or to add a new portfolio - type B.");
  EXPECT_EQ(h.text(23, 7, 66),
            "The active directory for portfolio files is the default directory.");
  // The default text has 66 characters from column 7 and ends with its own period in column 72, so
  // the period added after a stored directory must not appear.
  EXPECT_EQ(h.text(23, 73, 1), " ") << "no second period";
  EXPECT_EQ(h.text(24, 7, 44), "Press appropriate key for required function:");
  EXPECT_EQ(h.video.row(), 24);
  // The 44 characters of the prompt fill columns 7 to 50, so the cursor waits right behind them.
  EXPECT_EQ(h.video.col(), 51);
  EXPECT_TRUE(h.video.cursor_visible());

  // Scheme 2: white on blue, frame light cyan, headings and keys yellow.
  EXPECT_EQ(h.fg(3, 6), 11);
  EXPECT_EQ(h.bg(3, 6), 1);
  EXPECT_EQ(h.fg(4, 27), 15);
  EXPECT_EQ(h.fg(6, 27), 14);
  EXPECT_EQ(h.fg(7, 18), 14);
  EXPECT_EQ(h.fg(7, 19), 15);
  EXPECT_EQ(h.fg(19, 34), 14);
  EXPECT_EQ(h.fg(19, 38), 15);
  EXPECT_EQ(h.fg(19, 41), 14);
  EXPECT_EQ(h.fg(23, 51), 14) << "the directory in the highlight color";
  EXPECT_EQ(h.bg(1, 1), 1);
}

TEST(MasterMenu, StoredDirectoryIsShownWithAPeriod) {
  MenuRun m('0', "B:\\DATA\\");
  m.run("");
  EXPECT_EQ(m.h.text(23, 7, 53), "The active directory for portfolio files is B:\\DATA\\.");
  EXPECT_EQ(m.h.fg(23, 51), 15);
  // "B:\DATA\" takes columns 51 to 58 in the highlight color; the period in column 59 is back in
  // the normal color.
  EXPECT_EQ(m.h.fg(23, 59), 7);
}

TEST(MasterMenu, SchemeDigitOtherThanADigitPaintsInScheme0AndScheme1FrameIsBlueOnWhite) {
  // A letter in the scheme position must not stop the menu; it paints with the colors of scheme 0.
  MenuRun a('A');
  a.run("");
  EXPECT_EQ(a.h.fg(3, 6), 15);
  EXPECT_EQ(a.h.bg(3, 6), 0);
  EXPECT_EQ(a.h.fg(4, 27), 7);
  MenuRun b('1');
  b.run("");
  EXPECT_EQ(b.h.fg(3, 6), 1);
  EXPECT_EQ(b.h.bg(3, 6), 7);
}

TEST(MasterMenu, WrongKeysShowTheMessageUntilTheNextKey) {
  for (std::string_view key : {"{Up}", "5", "z", "{F1}"}) {
    MenuRun m;
    std::vector<std::string> message_rows;
    // Called at each wait, so two keys give three entries: before the first key, after it, and
    // after the "z".
    m.h.terminal.on_wait = [&](const VideoMemory& v) { message_rows.push_back(v.row_text(25)); };
    m.run(std::string(key) + "z");
    ASSERT_EQ(message_rows.size(), 3u) << key;
    EXPECT_EQ(message_rows[1].substr(1, 29), "Wrong key pressed, try again.") << key;
    // 28 is color 12 plus 16 for blinking.
    EXPECT_EQ(m.h.fg(25, 2), 28) << "error color of scheme 2";
    EXPECT_EQ(message_rows[2].substr(1, 29), "Wrong key pressed, try again.") << "z is wrong too";
    EXPECT_EQ(m.h.terminal.beeps(), 2);
  }
}

TEST(MasterMenu, QuitAsksAndYesLeavesAClearedWhiteOnBlackScreen) {
  MenuRun m;
  EXPECT_EQ(m.run("{Esc}y"), RunEnd::kQuit);
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(m.h.row(r), std::string(80, ' '));
  EXPECT_EQ(m.h.attr(12, 40), make_attr(7, 0));
  // Quitting saves nothing: the file keeps the "@" the setup check wrote.
  EXPECT_EQ(m.h.read_file("QXSETUP3.CTL"), setup_bytes('@', '2'));
}

TEST(MasterMenu, QuitQuestionAndNoOrEscBackToTheMenu) {
  for (std::string_view answer : {"n", "{Esc}"}) {
    MenuRun m;
    std::string question;
    m.h.terminal.on_wait = [&](const VideoMemory& v) {
      // Keeps only the first sighting, so repainting the menu later cannot overwrite the captured
      // question.
      if (question.empty() && v.text(22, 18, 4) == "Do y") question = v.text(22, 18, 38);
    };
    EXPECT_EQ(m.run(std::string("q") + std::string(answer)), RunEnd::kScriptEnded);
    EXPECT_EQ(question, "Do you want to QUIT now (Y=Yes, N=No)?");
    EXPECT_EQ(m.h.text(22, 7, 67), "To see the list of portfolios - or to add a new portfolio - type B.");
    EXPECT_EQ(m.h.text(24, 7, 44), "Press appropriate key for required function:");
  }
}

TEST(MasterMenu, AddStartsTheCatalogProgramWithLetterA) {
  MenuRun m;
  m.h.add_program("QXSECUR3");
  EXPECT_EQ(m.run("a"), RunEnd::kStarted);
  EXPECT_EQ(m.h.started(), "QXSECUR3");
  // The file began with '@', so 'A' shows that the setup was written before the program started.
  EXPECT_EQ(m.h.read_file("QXSETUP3.CTL")[14], 'A');
  EXPECT_EQ(m.h.text(22, 2, 38), "One moment please, loading program ...");
}

}  // namespace
}  // namespace qx

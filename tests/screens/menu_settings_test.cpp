// The master menu's settings: the data directory entry (P) with the catalog
// presence check, the color scheme (V) and date format (F) screens and the
// security type screen of the report preparation.
#include <gtest/gtest.h>

#include "tests/fixtures/catalog_fixture.h"
#include "tests/screens/menu_test_support.h"

namespace qx::test {
namespace {

// A catalog header stating `count` securities.
std::string catalog_with(int count) {
  fixture::CatalogFixture c;
  // Just the count is set and no security is added, so the tests that use this exercise the
  // presence check through the stated number.
  c.count = count;
  return c.bytes();
}

// Drive B: is the subdirectory "B" of the program directory.
void map_b(MenuProgram& m) {
  make_host_dir(m.h.path("B"));
  m.h.map_drive('B', m.h.path("B"));
}

std::string row23_after(MenuProgram& m) { return m.h.text(23, 7, 60); }

TEST(MenuDirectory, TypedDirectoryIsStoredRightAlignedInMemoryOnly) {
  MenuProgram m;
  map_b(m);
  make_host_dir(m.h.path("B/DATA"));
  m.h.write_file("B/DATA/CATALOG.POR", catalog_with(3));
  // An active portfolio and a tag that a new directory must clear.
  std::string setup = setup_bytes('@', '0', "");
  // Bytes 56 to 63 name the active portfolio and the 40 bytes from 64 the tagged ones. They refer
  // to the old directory's list and would be wrong in the new one.
  setup.replace(56, 8, "GROWTH  ");
  setup.replace(64, 8, "GROWTH  ");
  m.h.write_setup(setup);
  // The directory is typed in lower case without a final backslash; it is stored in capitals with
  // one added.
  m.run("pb:\\data{Enter}");
  const std::string& rec = m.setup().bytes();
  EXPECT_EQ(rec[15], '1');
  EXPECT_EQ(rec.substr(32, 16), std::string(16, ' '));
  EXPECT_EQ(rec.substr(48, 8), "B:\\DATA\\");
  EXPECT_EQ(rec.substr(56, 48), std::string(48, ' ')) << "active and tagged portfolios cleared";
  EXPECT_EQ(m.h.started(), "") << "the catalog has securities: back to the menu";
  // The sentence takes columns 7 to 59. The entry's hint on the same row was longer, so the cells
  // behind it must be cleared.
  EXPECT_EQ(m.h.text(23, 7, 53), "The active directory for portfolio files is B:\\DATA\\.");
  EXPECT_EQ(m.h.text(23, 60, 21), std::string(21, ' ')) << "nothing of the entry's hint remains";
  EXPECT_EQ(m.h.text(21, 1, 80),
            full_row("These report dates are changed after entering current price "
                     "quotes.*",
                     7));
  // The file is only written at a hand-over.
  EXPECT_EQ(m.setup_file(), setup.replace(14, 1, "@"));
}

TEST(MenuDirectory, EntryPromptAndBlock) {
  MenuProgram m;
  m.run("p");
  EXPECT_EQ(m.h.text(21, 2, 52), "What disk drive and/or sub-directory for data files?");
  EXPECT_EQ(m.h.text(23, 2, 78),
            "Type letters, numbers, \\ and : only.  For example  B:  \\MUTFUNDS   F:\\FD3\\DATA");
  // The block covers columns 54 to 79, which is 26 cells: the 24 characters of the directory field
  // and a blank at each end. The cursor therefore starts in column 55.
  EXPECT_EQ(m.h.bg(21, 54), 7) << "the block starts at column 54";
  EXPECT_EQ(m.h.bg(21, 79), 7);
  EXPECT_EQ(m.h.bg(21, 53), 0);
  EXPECT_EQ(m.h.video.row(), 21);
  EXPECT_EQ(m.h.video.col(), 55);
}

TEST(MenuDirectory, RefusedTextStaysForCorrection) {
  MenuProgram m;
  // The refused text has 7 characters and needs as many backspaces before DEFAULT can be typed.
  // Had the refusal emptied the block, they would not be needed.
  m.run("pZ:\\DATA{Enter}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}DEFAULT{Enter}");
  ASSERT_TRUE(m.saw_message("Improper disk drive specifier"));
  // At the wait after the refusal the typed text is still in the block.
  bool kept = false;
  // Each wait showing the refusal overwrites the result, so the last of them decides.
  for (size_t i = 0; i < m.waits.count(); ++i)
    if (m.waits.text(i, 25, 2, 29) == "Improper disk drive specifier")
      kept = m.waits.text(i, 21, 55, 7) == "Z:\\DATA";
  EXPECT_TRUE(kept);
  // The default directory has no characters, so its code is 57, the character 9, one position past
  // the end of the field.
  EXPECT_EQ(m.setup().bytes()[15], '9') << "DEFAULT is the default directory";
  EXPECT_EQ(m.h.text(23, 7, 66),
            "The active directory for portfolio files is the default directory.");
}

TEST(MenuDirectory, NewDirectoryWithoutSecuritiesStartsTheCatalogProgram) {
  // A missing catalog and one stating no securities must lead to the same program. The hand-over
  // also writes the setup file, which is why the new directory can be read from it here.
  for (bool empty_catalog : {false, true}) {
    MenuProgram m;
    map_b(m);
    make_host_dir(m.h.path("B/NEW"));
    if (empty_catalog) m.h.write_file("B/NEW/CATALOG.POR", catalog_with(0));
    m.h.add_program("QXSECUR3");
    EXPECT_EQ(m.run("pB:\\NEW{Enter}"), RunEnd::kStarted);
    EXPECT_EQ(m.h.started(), "QXSECUR3");
    const std::string file = m.setup_file();
    EXPECT_EQ(file[14], 'A');
    EXPECT_EQ(file[15], static_cast<char>(57 - 7));
    EXPECT_EQ(file.substr(49, 7), "B:\\NEW\\");
    // The condition applies to the round without a catalog; in the other round the test itself has
    // put the file there.
    EXPECT_FALSE(m.h.exists("B/NEW/CATALOG.POR") && !empty_catalog) << "nothing created";
  }
}

TEST(MenuDirectory, DefaultDirectoryNeverStartsTheCatalogProgram) {
  MenuProgram m("B:\\");
  map_b(m);
  m.h.add_program("QXSECUR3");
  // The catalog is missing and the catalog program is available, the very conditions that start it
  // for a named directory. DEFAULT must return to the menu all the same.
  EXPECT_EQ(m.run("pDEFAULT{Enter}"), RunEnd::kScriptEnded);
  EXPECT_EQ(m.h.started(), "");
  EXPECT_FALSE(m.h.exists("CATALOG.POR"));
  EXPECT_EQ(m.setup().bytes()[15], '9');
}

TEST(MenuDirectory, UnreachableDirectoryIsRefusedAndEnterKeepsTheOldOne) {
  // B:\NODIR does not exist; F: is not mapped at all.
  for (std::string_view typed : {"B:\\NODIR", "F:\\DATA"}) {
    MenuProgram m("B:\\");
    map_b(m);
    m.run("p" + std::string(typed) + "{Enter}{Esc}");
    EXPECT_TRUE(m.saw_message("Invalid disk drive / can't find sub-dir.")) << typed;
    EXPECT_EQ(m.setup().data_directory(), "B:\\") << typed;
    EXPECT_EQ(row23_after(m).substr(0, 47), "The active directory for portfolio files is B:\\")
        << typed;
  }
}

TEST(MenuDirectory, DriveWithoutDiskAsksForTheDataDiskette) {
  MenuProgram m;
  // A drive mapped to a host directory that does not exist acts as a drive without a diskette. An
  // unmapped drive would give the invalid drive message of the previous test instead.
  m.h.map_drive('F', m.h.path("absent"));
  m.run("pF:\\DATA{Enter}{Esc}");
  ASSERT_TRUE(m.saw_message("Disk drive not ready."));
  bool prompted = false;
  // The checks inside run just for waits that show the message. The flag makes the test fail if
  // there was no such wait.
  for (size_t i = 0; i < m.waits.count(); ++i)
    if (m.waits.text(i, 25, 2, 21) == "Disk drive not ready.") {
      EXPECT_EQ(
          m.waits.row(i, 23),
          full_row(" Insert the correct DATA diskette in drive F and close the door or latch."));
      EXPECT_EQ(m.waits.text(i, 24, 2, 42), "Press Enter to continue, or Esc to cancel.");
      prompted = true;
    }
  EXPECT_TRUE(prompted);
  EXPECT_TRUE(m.setup().data_dir_default()) << "Esc changes nothing";
  // The diskette prompt wrote over rows 23 and 24, so the menu's own line has to return.
  EXPECT_EQ(m.h.text(24, 1, 80), full_row("Press appropriate key for required function:", 7))
      << "the status rows are whole again";
}

TEST(MenuDirectory, UnusableStoredDirectoryMustBeReplacedAtStartUp) {
  MenuProgram m;
  std::string setup = setup_bytes('@', '0', "");
  setup[15] = 'z';  // start code out of range
  m.h.write_setup(setup);
  // The first message comes before any key, because there is no usable directory to fall back on.
  // For the same reason neither Enter nor Esc can leave the entry, and a typed directory is the
  // way out.
  m.run("{Enter}{Esc}\\{Enter}");
  const std::vector<std::string> msgs = m.messages();
  ASSERT_GE(msgs.size(), 3u);
  EXPECT_EQ(msgs[0], "Drive or sub-directory not specified.");
  EXPECT_EQ(msgs[1], "Drive or sub-directory not specified.") << "Enter alone is refused";
  EXPECT_EQ(msgs[2], "Drive or sub-directory not specified.") << "so is Esc";
  // A lone backslash is a complete directory, so no second one is appended.
  EXPECT_EQ(m.setup().data_directory(), "\\");
  EXPECT_EQ(m.h.text(23, 7, 47), "The active directory for portfolio files is \\. ");
}

TEST(MenuDirectory, FirstRunChecksTheStoredDirectory) {
  // Letter "I": the stored directory must be reachable.
  MenuProgram m("B:\\GONE\\", 'I');
  map_b(m);
  m.run("DEFAULT{Enter}");
  ASSERT_FALSE(m.messages().empty());
  EXPECT_EQ(m.messages()[0], "Invalid disk drive / can't find sub-dir.");
  // Wait 0 already shows the directory entry: the check comes before the menu takes its first key.
  EXPECT_EQ(m.waits.text(0, 21, 2, 52), "What disk drive and/or sub-directory for data files?");
  EXPECT_TRUE(m.setup().data_dir_default());
  EXPECT_EQ(m.setup().handover(), 'I') << "the letter stays until a program starts";
  EXPECT_EQ(m.h.text(23, 7, 66),
            "The active directory for portfolio files is the default directory.");
  EXPECT_EQ(m.h.started(), "");

  // A reachable directory passes without a word.
  MenuProgram ok("B:\\", 'I');
  map_b(ok);
  // With no keys in the script, the final screen is the one at the first wait.
  ok.run("");
  EXPECT_TRUE(ok.messages().empty());
  EXPECT_EQ(ok.h.text(24, 7, 44), "Press appropriate key for required function:");
}

TEST(MenuColors, SchemeScreenShowsEverySchemeInItsColors) {
  MenuProgram m("", '@', '3');
  m.run("v");
  ScreenHarness& h = m.h;
  EXPECT_EQ(h.text(2, 15, 51), "T E X T   C O L O R   D I S P L A Y   O P T I O N S");
  EXPECT_EQ(h.attr(2, 15), make_attr(0, 7));
  EXPECT_EQ(h.attr(1, 2), make_attr(0, 7));
  // The scheme in force is 3, blue on white, yet the surrounding cells are white on black. The
  // screen has colors of its own, so the samples stand out in the same way whatever scheme is set.
  EXPECT_EQ(h.attr(1, 1), make_attr(7, 0));
  EXPECT_EQ(h.text(5, 2, 39), "        0 = white on black             ");
  EXPECT_EQ(h.text(8, 2, 39), "        2 = white on blue              ");
  EXPECT_EQ(h.text(14, 41, 39), "        7 = green on black             ");
  EXPECT_EQ(h.text(17, 41, 39), "        9 = pale blue on black         ");
  // Even schemes stand on the left and odd ones on the right, in boxes of three rows. Scheme 7 has
  // its text on row 14 and its box on rows 13 to 15. The samples take the row above the text on
  // the left and the row below it on the right, which proves that the whole box is colored.
  struct Sample {
    int row, col, fg, bg;
  } samples[] = {{4, 2, 7, 0},  {7, 2, 15, 1}, {10, 2, 15, 4}, {13, 2, 15, 2}, {16, 2, 0, 3},
                 {6, 41, 0, 7}, {9, 41, 1, 7}, {12, 41, 4, 7}, {15, 41, 2, 0}, {18, 79, 3, 0}};
  for (const Sample& s : samples) EXPECT_EQ(h.attr(s.row, s.col), make_attr(s.fg, s.bg)) << s.row;
  EXPECT_EQ(h.row(21), full_row(" Select a color scheme for text display (enter a number from 0 "
                                "to 9):"));
  EXPECT_EQ(h.row(22), full_row(" The currently selected color scheme is number 3.   For best "
                                "results,"));
  EXPECT_EQ(h.row(23), full_row(" use 0 or 1 on a monochrome monitor.  Odd nos. are for reverse "
                                "video."));
  EXPECT_EQ(h.row(24), full_row(" Press Enter alone to leave the color scheme as is, or Esc to "
                                "cancel."));
  EXPECT_EQ(h.fg(21, 62), 15) << "the digits in the highlight color";
  EXPECT_EQ(h.fg(22, 48), 15) << "the current scheme too";
  EXPECT_EQ(h.fg(22, 2), 7);
  // The question ends in column 69, so the block follows directly.
  EXPECT_EQ(h.bg(21, 70), 7) << "the number block at column 70";
  EXPECT_EQ(h.video.border(), 0);
}

TEST(MenuColors, TypedSchemeIsAppliedAndKeptInMemoryOnly) {
  MenuProgram m;
  EXPECT_EQ(m.run("v7{Enter}qy"), RunEnd::kQuit);
  EXPECT_EQ(m.setup().scheme_digit(), '7');
  // The menu was painted in scheme 7 (frame yellow on black) before quitting.
  bool painted = false;
  // The menu was also recorded before V was pressed, in the old colors. Later menus overwrite the
  // result, so the one painted after the choice counts.
  for (size_t i = 0; i < m.waits.count(); ++i)
    if (m.waits.text(i, 4, 27, 6) == "MASTER")
      painted = m.waits.at(i).at(3, 6).attr == make_attr(14, 0);
  EXPECT_TRUE(painted);
  EXPECT_EQ(m.setup_file()[18], '0') << "quitting does not save the scheme";
}

TEST(MenuColors, OutOfRangeRefusedAndEnterAloneKeepsTheScheme) {
  MenuProgram m("", '@', '4');
  // The 10 fits in the block but exceeds the highest scheme, 9. Esc leaves after the refusal, and
  // the second visit tests Enter with nothing typed.
  m.run("v10{Enter}{Esc}v{Enter}");
  EXPECT_TRUE(m.saw_message("Too big or too small"));
  EXPECT_EQ(m.setup().scheme_digit(), '4');
  EXPECT_EQ(m.h.text(4, 27, 27), "MASTER MENU SCREEN - QX3.00");
  // The scheme screen was painted in other colors, so keeping the scheme still requires applying
  // it again before the menu is drawn.
  EXPECT_EQ(m.h.attr(3, 6), make_attr(11, 4)) << "scheme 4 applied again";
}

TEST(MenuDates, ScreenLayoutAndTheBarOnTheCurrentFormat) {
  MenuProgram m;
  std::string setup = setup_bytes();
  // Byte 20 of the setup record is the order of the date parts and byte 21 the separator.
  setup[20] = 'D';
  setup[21] = '.';
  m.h.write_setup(setup);
  m.run("f");
  ScreenHarness& h = m.h;
  EXPECT_EQ(h.text(1, 28, 25), "DATE FORMAT OPTION SCREEN");
  EXPECT_EQ(h.text(4, 33, 15), "\xDA" + std::string(13, '\xC4') + "\xBF");
  EXPECT_EQ(h.text(21, 33, 15), "\xC0" + std::string(13, '\xC4') + "\xD9");
  // The entries run in groups of four, one group for each order, with the separators -, /, . and ,
  // in that sequence. D is the second group and the point the third separator, so the entry is 4 +
  // 3 = 7, on row 7 + 4 = 11.
  const char* samples[] = {"MAR-29-93", "MAR/29/93", "MAR.29.93", "MAR,29,93",
                           "29-MAR-93", "29/MAR/93", "29.MAR.93", "29,MAR,93",
                           "93-MAR-29", "93/MAR/29", "93.MAR.29", "93,MAR,29",
                           "93-29-MAR", "93/29/MAR", "93.29.MAR", "93,29,MAR"};
  for (int k = 1; k <= 16; ++k) {
    EXPECT_EQ(h.text(k + 4, 33, 15), "\xB3  " + std::string(samples[k - 1]) + "  \xB3") << k;
  }
  EXPECT_EQ(h.row(24), full_row(" Use the  \x18\x19  keys to choose a format, then press Enter. "
                                "(Press Esc to cancel)"));
  // D. is entry 7: the bar covers its 11 cells.
  EXPECT_EQ(h.attr(11, 35), make_attr(0, 7));
  EXPECT_EQ(h.attr(11, 45), make_attr(0, 7));
  EXPECT_EQ(h.attr(11, 46), make_attr(7, 0));
  EXPECT_EQ(h.attr(10, 36), make_attr(7, 0));
  EXPECT_EQ(h.video.row(), 24);
  EXPECT_EQ(h.video.col(), 79);
}

TEST(MenuDates, InvalidCodeStartsOnTheFirstAndIsRepairedEvenOnEsc) {
  MenuProgram m;
  std::string setup = setup_bytes();
  setup[20] = 'Q';
  m.h.write_setup(setup);
  m.run("f");
  EXPECT_EQ(m.h.attr(5, 36), make_attr(0, 7));
  MenuProgram esc;
  esc.h.write_setup(setup);
  // Esc normally keeps the stored code, but an order that matches no entry is replaced by the
  // first format, M with a hyphen, even so.
  esc.run("f{Esc}");
  EXPECT_EQ(esc.setup().date_order(), 'M');
  EXPECT_EQ(esc.setup().date_separator(), '-');
  EXPECT_EQ(esc.h.text(4, 27, 27), "MASTER MENU SCREEN - QX3.00");
}

TEST(MenuDates, ArrowsWrapAndEnterStoresTheCode) {
  // Each case starts on entry 1. Up wraps to 16, so Up, Down, Down passes 16 and 1 and ends on 2,
  // which is M with a slash. Five presses of 2 lead to entry 6, the second of the D group.
  struct Case {
    const char* keys;
    char order, separator;
  } cases[] = {
      {"f{Up}{Enter}", 'B', ','},       // from the first to the last
      {"f{Up}{Down}{Down}{Enter}", 'M', '/'},
      {"f8{Enter}", 'B', ','},          // keypad digits
      {"f22222{Enter}", 'D', '/'},
      {"f{Down}{Esc}", 'M', '-'},       // Esc keeps the stored code
  };
  for (const Case& c : cases) {
    MenuProgram m;
    m.run(c.keys);
    EXPECT_EQ(m.setup().date_order(), c.order) << c.keys;
    EXPECT_EQ(m.setup().date_separator(), c.separator) << c.keys;
  }
  MenuProgram wrong;
  wrong.run("f{Down}x");
  EXPECT_TRUE(wrong.saw_message("Wrong key pressed, try again."));
  // Entry 2 is on row 6, so the wrong key neither moved the bar nor closed the screen.
  EXPECT_EQ(wrong.h.attr(6, 36), make_attr(0, 7)) << "the bar stays on entry 2";
  EXPECT_EQ(wrong.h.attr(5, 36), make_attr(7, 0));
}

// The report preparation up to the security type screen: one portfolio,
// Enter on the select screen.
struct TypeScreen {
  // The mask goes into bytes 28 and 29, low byte first. The report program is added so that a
  // completed type screen ends in a start, which writes the setup file.
  explicit TypeScreen(uint16_t mask = 1) {
    std::string setup = setup_bytes();
    setup[28] = static_cast<char>(mask & 0xFF);
    setup[29] = static_cast<char>(mask >> 8);
    m.h.write_setup(setup);
    m.write_list(list_of({"GROWTH"}));
    m.h.add_program("QXWORTH3");
  }
  // The list has one untagged portfolio, and Enter tags the entry under the bar, so the keys given
  // here begin on the security type screen.
  RunEnd run(std::string_view keys) { return m.run("m{Enter}" + std::string(keys)); }
  // The result is meaningful after a start, because the setup file is written at the hand-over;
  // before that it holds the constructor's mask. Each byte passes through an unsigned type, since
  // a low byte such as 129 could otherwise count as negative and spoil the high half.
  uint16_t mask_written() const {
    const std::string f = m.setup_file();
    return static_cast<uint16_t>(static_cast<uint8_t>(f[28]) | (static_cast<uint8_t>(f[29]) << 8));
  }
  MenuProgram m;
};

TEST(MenuTypes, ScreenLayout) {
  TypeScreen t;
  t.run("");
  ScreenHarness& h = t.m.h;
  EXPECT_EQ(h.text(11, 12, 57), "CHOOSE THE SECURITY TYPES TO BE INCLUDED IN YOUR REPORTS:");
  EXPECT_EQ(h.row(13), "\xDA" + std::string(78, '\xC4') + "\xBF");
  EXPECT_EQ(h.row(18), "\xC0" + std::string(78, '\xC4') + "\xD9");
  EXPECT_EQ(h.row(14), "\xB3 A = CASH EQUIV.     B = MARGIN ACCT.    C = COMM. PAPER     D = "
                       "TREASURIES   \xB3");
  EXPECT_EQ(h.row(16), "\xB3 I = MUTUAL FUND     J = STOCK WARR.     K = CALL OPTIONS    L = "
                       "PUT OPTIONS  \xB3");
  // The 13 types fill three rows of four and leave M alone on the fourth. The blanks must still
  // reach column 79, so that the frame closes in column 80.
  EXPECT_EQ(h.row(17), full_row("\xB3 M = PREC. METALS").substr(0, 79) + "\xB3");
  EXPECT_EQ(h.fg(14, 3), 15) << "letters highlighted";
  EXPECT_EQ(h.fg(14, 1), 15) << "frame color of scheme 0";
  EXPECT_EQ(h.text(20, 1, 61), " Type letters that correspond to the security types you want:");
  EXPECT_EQ(h.row(21), full_row(" For example type AH <Enter> to select only cash accounts and "
                                "common stocks."));
  EXPECT_EQ(h.row(22), full_row(" Press Enter alone to select all types, or Esc to return to the "
                                "Master Menu."));
  // The block runs from column 62 to 76, one cell for each of the 13 types with a blank at both
  // ends.
  EXPECT_EQ(h.bg(20, 62), 7);
  EXPECT_EQ(h.bg(20, 76), 7) << "13 cells and the two blanks";
  EXPECT_EQ(h.bg(20, 77), 0);
}

TEST(MenuTypes, TypedLettersGiveTheMask) {
  struct Case {
    const char* keys;
    uint16_t mask;
  } cases[] = {{"AH{Enter}", 129}, {"H A{Enter}", 129}, {"{Enter}", 8191}, {"m{Enter}", 4096}};
  for (const Case& c : cases) {
    TypeScreen t;
    EXPECT_EQ(t.run(c.keys), RunEnd::kStarted) << c.keys;
    EXPECT_EQ(t.mask_written(), c.mask) << c.keys;
    EXPECT_EQ(t.m.setup_file()[14], 'R');
    EXPECT_EQ(t.m.h.started(), "QXWORTH3");
  }
}

TEST(MenuTypes, OtherLettersAreRefusedAndEscGoesBack) {
  TypeScreen t;
  // The refusal keeps the typed text, so one backspace removes the N and the remaining A is
  // accepted, giving mask 1.
  EXPECT_EQ(t.run("AN{Enter}{Bksp}{Enter}"), RunEnd::kStarted);
  EXPECT_TRUE(t.m.saw_message("Type the letters A through M only."));
  EXPECT_EQ(t.mask_written(), 1);

  // Mask 5 stands for A and C, while the typed AB would give 3, so a change made before the Esc
  // would be noticed.
  TypeScreen esc(5);
  EXPECT_EQ(esc.run("AB{Esc}"), RunEnd::kScriptEnded);
  EXPECT_EQ(esc.m.h.started(), "");
  EXPECT_EQ(esc.m.setup().type_mask(), 5) << "nothing changed";
  EXPECT_EQ(esc.m.h.text(4, 27, 27), "MASTER MENU SCREEN - QX3.00");
}

}  // namespace
}  // namespace qx::test

// The portfolio select screens of the master menu: the report mode (M, G)
// with tagging and the report preparation, and the buying and selling mode
// (B) with the new list and the hand-over to the transaction program.
#include <gtest/gtest.h>

#include "tests/screens/menu_test_support.h"

namespace qx::test {
namespace {

using fixture::ListEntryFixture;
using fixture::PortfolioListFixture;

// The bar covers the name and description cells of a row.
void expect_bar_on(const ScreenHarness& h, int row) {
  // The name occupies columns 8 to 17 with a blank on each side, the description 19 to 74. The
  // samples are the end cells of those two stretches, and column 18 between them is left
  // unchecked. The colors are fixed at black on white inside the bar and white on black beside it,
  // so a caller must run in a color scheme that paints the list that way.
  for (int col : {8, 17, 19, 74}) EXPECT_EQ(h.attr(row, col), make_attr(0, 7)) << row << "/" << col;
  EXPECT_EQ(h.attr(row, 4), make_attr(7, 0)) << "the tag cell is never part of the bar";
  EXPECT_EQ(h.attr(row, 75), make_attr(7, 0));
}

// The second field of an entry is the saved tag and the third the current one. GROWTH has just a
// current tag, INCOME just a saved tag and IRA neither, so a mix-up of the two columns shows up in
// every test that uses this list.
PortfolioListFixture tagged_list() {
  PortfolioListFixture f;
  // A recognizable identity lets a test tell whether the program wrote a new one into the file.
  f.identity = 99;
  f.entries = {{"GROWTH", ' ', 'X', "Long-term growth"},
               {"INCOME", 'X', ' ', "Bonds and utilities"},
               {"IRA", ' ', ' ', "Retirement account"}};
  return f;
}

// The third character of a row falls in column 3, so the tag sits in column 4, the name starts in
// column 9 and the description in column 20. Changing one of these columns means changing
// expect_bar_on as well.
TEST(MenuReportSelect, LayoutLegendAndBar) {
  MenuProgram m;
  m.write_list(tagged_list());
  m.run("m");
  ScreenHarness& h = m.h;
  EXPECT_EQ(h.row(1), full_row("PORTFOLIO SELECT SCREEN FOR REPORTS", 23));
  EXPECT_EQ(h.row(2), "\xC9" + std::string(78, '\xCD') + "\xBB");
  EXPECT_EQ(h.row(3),
            "\xBA TAG   NAME       DESCRIPTION AND COMMENTS" + std::string(36, ' ') + "\xBA");
  EXPECT_EQ(h.row(4), "\xC7" + std::string(78, '\xC4') + "\xB6");
  EXPECT_EQ(h.row(20), "\xC8" + std::string(78, '\xCD') + "\xBC");
  EXPECT_EQ(h.row(5), "\xBA  X    GROWTH     Long-term growth" + std::string(44, ' ') + "\xBA");
  // INCOME carries a saved tag, yet its tag cell is blank: the screen shows the current tags.
  EXPECT_EQ(h.text(6, 2, 20), "       INCOME     Bo");
  // Three entries fill rows 5 to 7, so row 8 is the first unused one and must still have its side
  // frame.
  EXPECT_EQ(h.row(8), "\xBA" + std::string(78, ' ') + "\xBA");
  EXPECT_EQ(h.row(21), " Use \x18 \x19 PgUp PgDn Home End keys to select portfolios to be tagged "
                       "for reports. ");
  EXPECT_EQ(h.row(22), " T=Toggle only the selected portfolio on or off   Enter = continue with "
                       "reports ");
  EXPECT_EQ(h.row(23), " A=tag ALL portfolios    U=Untag all portfolios   R=Restore previously "
                       "set tags ");
  EXPECT_EQ(h.row(24), " Press appropriate key for required function:     H=HELP        X or "
                       "Esc=Cancel ");
  EXPECT_EQ(h.fg(21, 6), 15) << "arrows highlighted";
  EXPECT_EQ(h.fg(21, 10), 15) << "key names highlighted";
  EXPECT_EQ(h.fg(21, 28), 7);
  EXPECT_EQ(h.fg(22, 2), 15);
  EXPECT_EQ(h.fg(22, 51), 15) << "Enter";
  EXPECT_EQ(h.fg(24, 51), 15) << "H";
  EXPECT_EQ(h.fg(24, 52), 7);
  expect_bar_on(h, 5);
  EXPECT_EQ(h.attr(6, 8), make_attr(7, 0));
  // The prompt's 44 characters fill columns 2 to 45, and the cursor waits in the cell right after
  // them.
  EXPECT_EQ(h.video.row(), 24);
  EXPECT_EQ(h.video.col(), 46);
  EXPECT_EQ(m.h.text(25, 1, 41), std::string(41, ' ')) << "no warning on the default directory";
}

// The window has 15 rows, 5 to 19. The active entry goes to the middle row where possible: entry
// 12 gives top 12 - 7 = 5 and the bar on row 12. Near the ends the window stops at the list's
// limits: entry 20 gives top 6, the last full page, with the bar on row 19, and entry 3 gives top
// 1 with the bar on row 7.
TEST(MenuReportSelect, WindowPlacedAroundTheActivePortfolio) {
  struct Case {
    int active, top;
  } cases[] = {{12, 5}, {20, 6}, {3, 1}};
  for (const Case& c : cases) {
    MenuProgram m;
    std::string setup = setup_bytes();
    // The active portfolio is bytes 56 to 63 of the setup record, padded with blanks to 8. Entries
    // count from 1 in the cases, hence the subtraction for the index.
    setup.replace(56, 8, fixture::field(numbered(20)[static_cast<size_t>(c.active - 1)], 8));
    m.h.write_setup(setup);
    m.write_list(list_of(numbered(20)));
    m.run("m");
    EXPECT_EQ(m.h.text(5, 9, 3), numbered(20)[static_cast<size_t>(c.top - 1)]) << c.active;
    // The bottom row shows entry top + 14, which has index top + 13.
    EXPECT_EQ(m.h.text(19, 9, 3), numbered(20)[static_cast<size_t>(c.top + 13)]) << c.active;
    expect_bar_on(m.h, 5 + c.active - c.top);
  }
}

TEST(MenuReportSelect, TaggingKeysRewriteTheTagCells) {
  // The two R cases end with the tag on GROWTH. Had R gone back to the saved tags of the list
  // file, the X would stand on INCOME instead, giving a blank, an X and a blank.
  struct Case {
    const char* keys;
    const char* tags;  // column 4 of rows 5 to 7
  } cases[] = {
      {"{Down}{Down}t", "X X"},  // T on an untagged entry (IRA)
      {"t", "   "},              // T on a tagged one
      {"a", "XXX"},
      {"u", "   "},
      {"ar", "X  "},  // R brings back the tags as opened
      {"u{Down}tr", "X  "},
  };
  for (const Case& c : cases) {
    MenuProgram m;
    m.write_list(tagged_list());
    m.run(std::string("m") + c.keys);
    EXPECT_EQ(m.h.text(5, 4, 1) + m.h.text(6, 4, 1) + m.h.text(7, 4, 1), c.tags) << c.keys;
    EXPECT_EQ(m.h.text(5, 3, 1) + m.h.text(5, 5, 1), "  ") << "blank, tag, blank";
  }
}

// The first Enter accepts the tags and the second accepts all security types on the screen that
// follows. G leads to QXGAINS3, whereas the M tests below expect QXWORTH3.
TEST(MenuReportSelect, EnterWritesTheTagsAndStartsTheReportProgram) {
  MenuProgram m;
  m.write_list(tagged_list());
  m.h.add_program("QXGAINS3");
  EXPECT_EQ(m.run("g{Down}{Down}t{Enter}{Enter}"), RunEnd::kStarted);
  EXPECT_EQ(m.h.started(), "QXGAINS3");
  PortfolioListFixture want = tagged_list();
  // The saved tags are the tags as the screen opened; the tags as left.
  want.entries[0].saved_tag = 'X';
  // INCOME loses its old saved tag because it was untagged when the screen opened. IRA gets a
  // current tag but no saved one, since it was tagged during this visit.
  want.entries[1].saved_tag = ' ';
  want.entries[2].tag = 'X';
  EXPECT_EQ(m.list_file(), expected_list(want, m.list_file()));
  // The identity is stored in bytes 22 and 23, low byte first. The list was written with 99, so
  // finding 99 again would mean that the save did not renew it.
  EXPECT_NE(m.list_file().substr(22, 2), fixture::le16(99)) << "a new disk identity";
  const std::string setup = m.setup_file();
  EXPECT_EQ(setup[14], 'R');
  // Bytes 64 to 103 hold the tagged names in fields of 8. GROWTH is padded by two blanks, so IRA
  // begins at the ninth character.
  EXPECT_EQ(setup.substr(64, 40), fixture::field("GROWTH  IRA", 40));
  EXPECT_EQ(setup.substr(56, 8), std::string(8, ' ')) << "no active portfolio: blanks";
}

TEST(MenuReportSelect, EnterWithNothingTaggedTagsTheEntryUnderTheBar) {
  MenuProgram m;
  PortfolioListFixture f = list_of({"A", "B", "C"});
  std::string setup = setup_bytes();
  // Making B active puts the bar on the second entry. Without this the test could not tell the
  // entry under the bar from the first entry.
  setup.replace(56, 8, "B       ");
  m.h.write_setup(setup);
  m.write_list(f);
  m.h.add_program("QXWORTH3");
  EXPECT_EQ(m.run("m{Enter}{Enter}"), RunEnd::kStarted);
  // The automatic tag is written to the list file like a typed one, and the saved tag stays blank
  // because nothing was tagged at the opening.
  f.entries[1].tag = 'X';
  EXPECT_EQ(m.list_file(), expected_list(f, m.list_file()));
  EXPECT_EQ(m.setup_file().substr(56, 48), fixture::field("B", 8) + fixture::field("B", 40));
}

// The setup record has 40 bytes for tagged names, room for five of 8 characters. A2 is untagged
// and skipped, and A7 and A8 no longer fit, although their tags stay in the list file.
TEST(MenuReportSelect, SevenTaggedGiveTheFirstFiveInListOrder) {
  MenuProgram m;
  PortfolioListFixture f = list_of({"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"});
  for (size_t i : {0u, 2u, 3u, 4u, 5u, 6u, 7u}) f.entries[i].tag = 'X';
  m.write_list(f);
  m.h.add_program("QXWORTH3");
  EXPECT_EQ(m.run("m{Enter}{Enter}"), RunEnd::kStarted);
  EXPECT_EQ(m.setup_file().substr(64, 40), "A1      A3      A4      A5      A6      ");
}

// The report program is deliberately not added, so the start stops at the diskette prompt, which
// the Esc answers. By then the report screens are over, so the way back leads to the master menu.
TEST(MenuReportSelect, CancelledStartReturnsToAFreshMenuWithTheLetterAt) {
  MenuProgram m;
  m.write_list(tagged_list());
  m.run("m{Enter}{Enter}{Esc}");
  ASSERT_TRUE(m.saw_message("File QXWORTH3.EXE not found on prog.disk"));
  bool prompt = false;
  // The prompt is gone from the final screen, so the test searches the screens recorded at each
  // wait for a key.
  for (size_t i = 0; i < m.waits.count(); ++i)
    prompt = prompt || m.waits.text(i, 23, 2, 57) ==
                           "Insert PROGRAM # 2  diskette and close the door or latch.";
  EXPECT_TRUE(prompt) << "report programs are on diskette 2";
  EXPECT_EQ(m.h.text(4, 27, 27), "MASTER MENU SCREEN - QX3.00");
  EXPECT_EQ(m.setup().handover(), '@');
  EXPECT_FALSE(m.h.exists("QXWORTH3"));
}

TEST(MenuReportSelect, LeavingAndUnreadableLists) {
  // X and Esc: the list file keeps its tags; the menu is painted anew.
  for (std::string_view key : {"x", "{Esc}"}) {
    MenuProgram m;
    m.write_list(tagged_list());
    // U clears the tags on the screen before leaving, so a leave that saved them would show up as
    // a list without tags.
    m.run("mu" + std::string(key));
    EXPECT_EQ(m.h.text(4, 27, 27), "MASTER MENU SCREEN - QX3.00") << key;
    PortfolioListFixture want = tagged_list();
    EXPECT_EQ(m.list_file(), expected_list(want, m.list_file())) << "only the identity changed";
  }
  // A missing or empty list never shows the screen: the message on the menu.
  MenuProgram missing;
  // Nothing is typed after the menu letter, so the final screen shows where the program waits: on
  // the master menu, whose prompt starts in column 7 instead of column 2.
  missing.run("m");
  EXPECT_EQ(missing.h.text(25, 2, 40), "File DIRECTRY.POR missing from data disk");
  EXPECT_EQ(missing.h.text(4, 27, 27), "MASTER MENU SCREEN - QX3.00");
  EXPECT_EQ(missing.h.text(24, 7, 44), "Press appropriate key for required function:");
  MenuProgram empty;
  // An empty list is refused here because reports need at least one portfolio. The buying and
  // selling screen does open on one, so that a first portfolio can be added.
  empty.write_list(list_of({}));
  empty.run("g");
  EXPECT_EQ(empty.h.text(25, 2, 28), "The portfolio list is empty!");
  EXPECT_EQ(empty.h.text(22, 7, 30), "To see the list of portfolios ");
}

TEST(MenuReportSelect, HelpRepaintsTheScreenWithoutTheWarning) {
  // The diskette warning depends on a data directory other than the default, so this program works
  // on drive B:, with the list stored there.
  MenuProgram m("B:\\");
  make_host_dir(m.h.path("B"));
  m.h.map_drive('B', m.h.path("B"));
  m.write_list(tagged_list(), "B/DIRECTRY.POR");
  m.h.write_file("QXSELEC3.HLP", "Tag help\r\n");
  // The Down key moves the bar to INCOME and removes the warning. Help and Esc follow, so the
  // final screen tells whether the repaint kept the bar and left the warning off.
  m.run("m{Down}h{Esc}");
  // Wait 0 is the master menu's.
  EXPECT_EQ(m.waits.text(1, 25, 2, 40), "WARNING: DON'T SWITCH DATA DISKETTES NOW");
  // Foreground 31 is bright white, 15, plus 16 for blinking.
  EXPECT_EQ(m.waits.at(1).at(25, 2).attr, make_attr(31, 0)) << "WARNING: blinks";
  EXPECT_EQ(m.waits.at(1).at(25, 10).attr, make_attr(15, 0)) << "the rest does not";
  EXPECT_EQ(m.waits.text(2, 25, 2, 40), std::string(40, ' ')) << "gone at the next key";
  EXPECT_EQ(m.h.terminal.beeps(), 0);
  EXPECT_EQ(m.h.row(1), full_row("PORTFOLIO SELECT SCREEN FOR REPORTS", 23));
  EXPECT_EQ(m.h.text(6, 9, 6), "INCOME");
  expect_bar_on(m.h, 6);
  EXPECT_EQ(m.h.text(25, 2, 40), std::string(40, ' '));
  EXPECT_EQ(m.h.text(24, 2, 44), "Press appropriate key for required function:");
}

TEST(MenuReportSelect, WrongKeysAndTheEnds) {
  MenuProgram m;
  m.write_list(tagged_list());
  // Six keys give four messages: M opens the screen and End moves silently to the last entry. Up
  // is refused because the bar starts on the first entry, and the final Down because it is already
  // on the last.
  m.run("m4z{Up}{End}{Down}");
  const std::vector<std::string> msgs = m.messages();
  ASSERT_EQ(msgs.size(), 4u);
  EXPECT_EQ(msgs[0], "Wrong key pressed, try again.") << "4 is no move in this list";
  EXPECT_EQ(msgs[1], "Wrong key pressed, try again.");
  EXPECT_EQ(msgs[2], "Selector block is at beginning of data.");
  EXPECT_EQ(msgs[3], "Selector block is at end of data.");
  expect_bar_on(m.h, 7);
}

// --- buying and selling ------------------------------------------------------

TEST(MenuTradingSelect, LayoutLegendAndCount) {
  MenuProgram m;
  // The second argument is the capacity shown behind the slash of the count. Lists made without it
  // show 31.
  m.write_list(list_of({"A", "C"}, 20));
  m.run("b");
  ScreenHarness& h = m.h;
  EXPECT_EQ(h.row(1), full_row("PORTFOLIO SELECT SCREEN FOR BUYING & SELLING", 18));
  EXPECT_EQ(h.row(3),
            "\xBA       NAME       DESCRIPTION AND COMMENTS" + std::string(36, ' ') + "\xBA");
  EXPECT_EQ(h.row(5), "\xBA       A          A account" + std::string(51, ' ') + "\xBA");
  EXPECT_EQ(h.row(21), " Use the  \x18 \x19 PgUp PgDn Home End  keys to select a portfolio; then "
                       "press Enter. ");
  EXPECT_EQ(h.row(22), " A=Add a new portfolio to the list  D=Delete selected portfolio   H=Help "
                       "screen ");
  EXPECT_EQ(h.row(23), " C=Change the selected description  R=Rename selected portfolio   X or "
                       "Esc=eXit ");
  // The count begins in column 70, after one blank, the 44 characters of the prompt and 24 blanks.
  // Other tests read it there as 10 cells.
  EXPECT_EQ(h.row(24), full_row(" Press appropriate key for required function:" +
                                std::string(24, ' ') + " 2/20 full"));
  EXPECT_EQ(h.fg(22, 2), 15);
  EXPECT_EQ(h.fg(22, 3), 7);
  EXPECT_EQ(h.fg(23, 72), 15) << "Esc";
  expect_bar_on(h, 5);
  EXPECT_EQ(h.video.row(), 24);
  EXPECT_EQ(h.video.col(), 46);
}

TEST(MenuTradingSelect, EnterHandsTheBarsPortfolioToTheTransactionProgram) {
  MenuProgram m;
  std::string setup = setup_bytes();
  // A is active at first, so finding C in the setup file afterwards proves that the bar's entry
  // replaced it.
  setup.replace(56, 8, "A       ");
  m.h.write_setup(setup);
  m.write_list(list_of({"A", "C"}));
  m.h.add_program("QXTRADE3");
  // One Enter is enough here, as no security type screen comes between the selection and the
  // start.
  EXPECT_EQ(m.run("b{Down}{Enter}"), RunEnd::kStarted);
  EXPECT_EQ(m.h.started(), "QXTRADE3");
  const std::string file = m.setup_file();
  EXPECT_EQ(file[14], 'M');
  EXPECT_EQ(file.substr(56, 8), "C       ");
  EXPECT_EQ(m.h.text(22, 2, 38), "One moment please, loading program ...");
}

// Unlike a cancelled report start, which ends on the master menu, this one restores the select
// screen. The loading text and the prompts had overwritten the legend, so its rows are checked
// again.
TEST(MenuTradingSelect, CancelledStartStaysOnTheScreen) {
  MenuProgram m;
  m.write_list(list_of({"A", "C"}));
  m.run("b{Enter}{Esc}");
  EXPECT_TRUE(m.saw_message("File QXTRADE3.EXE not found on prog.disk"));
  EXPECT_EQ(m.setup().handover(), '@');
  EXPECT_EQ(m.h.row(1), full_row("PORTFOLIO SELECT SCREEN FOR BUYING & SELLING", 18));
  EXPECT_EQ(m.h.text(22, 2, 33), "A=Add a new portfolio to the list");
  EXPECT_EQ(m.h.text(24, 2, 44), "Press appropriate key for required function:");
  expect_bar_on(m.h, 5);
}

TEST(MenuTradingSelect, NameFromTheListThatBreaksTheRulesNeverBecomesAFileName) {
  for (std::string_view bad : {"..\\SET", "ab", "XINDEX", "A/B"}) {
    MenuProgram m;
    m.write_list(list_of({std::string(bad)}));
    // The transaction program is present, so a start would succeed if the name were accepted. A
    // script that simply runs out of keys shows that the name stopped it.
    m.h.add_program("QXTRADE3");
    EXPECT_EQ(m.run("b{Enter}"), RunEnd::kScriptEnded) << bad;
    EXPECT_EQ(m.h.text(25, 2, 35), "Invalid portfolio name in the list.") << bad;
    EXPECT_EQ(m.h.started(), "");
    EXPECT_EQ(m.setup().active_portfolio(), "") << bad;
  }
}

// Three programs stop at successive points: at the question, after the Y, and after a complete
// entry. Each starts without a list file.
TEST(MenuTradingSelect, MissingListAnsweredYesCreatesItAndOpensAdd) {
  MenuProgram m;
  m.run("b");
  EXPECT_EQ(m.h.text(22, 2, 52), "Are you starting a new portfolio list (Y=Yes, N=No)?");
  EXPECT_EQ(m.h.text(25, 2, 40), "File DIRECTRY.POR missing from data disk");

  MenuProgram yes;
  yes.run("by");
  // The file is read before a name is typed, which shows that the Y alone creates it, at full size
  // and with no entries.
  const std::string file = yes.list_file();
  ASSERT_EQ(file.size(), 2048u);
  PortfolioListFixture empty;
  empty.identity = 0;
  EXPECT_EQ(file, empty.bytes());
  EXPECT_EQ(yes.h.text(24, 1, 59), " for you automatically later.  Enter a portfolio name here:");
  EXPECT_EQ(yes.h.bg(24, 60), 7) << "the name block";

  MenuProgram added;
  added.run("byGROWTH{Enter}Long term{Enter}");
  PortfolioListFixture want;
  // The description typed in mixed case is stored in capitals.
  want.entries = {{"GROWTH", ' ', ' ', "LONG TERM"}};
  EXPECT_EQ(added.list_file(), expected_list(want, added.list_file()));
  EXPECT_EQ(added.list_file().substr(22, 2), fixture::le16(0)) << "a new list keeps identity 0";
  EXPECT_EQ(added.h.text(5, 9, 6), "GROWTH");
  EXPECT_EQ(added.h.text(24, 70, 10), " 1/31 full");
}

TEST(MenuTradingSelect, MissingListAnsweredNoOrEsc) {
  MenuProgram no;
  no.run("bn{Esc}");
  EXPECT_TRUE(no.saw_message("Wrong disk in drive, or missing file."));
  EXPECT_FALSE(no.h.exists("DIRECTRY.POR"));
  EXPECT_EQ(no.h.text(24, 7, 44), "Press appropriate key for required function:");
  EXPECT_EQ(no.h.text(24, 1, 6), std::string(6, ' ')) << "the prompt is gone";

  // No, then the right diskette and Enter: the list is read.
  MenuProgram retry;
  // The list must appear during the run: had it been there from the start, the question would not
  // have been asked. The hook stands for the user changing the diskette.
  retry.waits.then = [&](size_t n) {
    if (n == 2) retry.write_list(list_of({"A"}));
  };
  retry.run("bn{Enter}");
  EXPECT_EQ(retry.h.text(5, 9, 1), "A");

  MenuProgram esc;
  esc.run("b{Esc}");
  EXPECT_FALSE(esc.h.exists("DIRECTRY.POR"));
  // The question used row 22, so the menu text has to be back there after Esc.
  EXPECT_EQ(esc.h.text(22, 1, 80),
            full_row("To see the list of portfolios - or to add a new portfolio - type B.", 7));
}

TEST(MenuTradingSelect, XGoesBackAndHelpRepaints) {
  MenuProgram m;
  m.write_list(list_of({"A", "C"}));
  m.run("b{Down}x");
  EXPECT_EQ(m.h.text(4, 27, 27), "MASTER MENU SCREEN - QX3.00");

  MenuProgram help;
  help.write_list(list_of({"A", "C"}));
  // There is no help file in this run, so the message takes the place of the help page and the
  // legend must still be repainted.
  help.run("b{Down}h");
  EXPECT_EQ(help.h.text(25, 2, 26), "Help screen not available.");
  EXPECT_EQ(help.h.row(21).substr(0, 10), " Use the  ") << "the legend again";

  MenuProgram shown;
  shown.write_list(list_of({"A", "C"}));
  shown.h.write_file("QXDDELP3.HLP", "List help\r\n");
  shown.run("b{Down}h{Esc}");
  EXPECT_EQ(shown.h.row(1), full_row("PORTFOLIO SELECT SCREEN FOR BUYING & SELLING", 18));
  expect_bar_on(shown.h, 6);
}

TEST(MenuTradingSelect, EnterOnAnEmptyList) {
  MenuProgram m;
  m.write_list(list_of({}));
  // The Esc does not lead back to the master menu, as the count is still on the screen at the end.
  // The Enter therefore meets the select screen with no entry to hand over.
  m.run("b{Esc}{Enter}");
  EXPECT_EQ(m.h.text(25, 2, 28), "The portfolio list is empty!");
  EXPECT_EQ(m.h.text(24, 70, 10), " 0/31 full");
}

}  // namespace
}  // namespace qx::test

// Portfolio list maintenance on the buying and selling select screen: add,
// delete, rename and change description, with the naming rules, the list
// kept in name order, the window and the list file after each change.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "tests/screens/menu_test_support.h"

namespace qx::test {
namespace {

using fixture::ListEntryFixture;
using fixture::PortfolioListFixture;

// Looks at both ends of the bar, columns 8 and 74, so a bar painted only partway does not count.
bool bar_on(const ScreenHarness& h, int row) {
  return h.attr(row, 8) == make_attr(0, 7) && h.attr(row, 74) == make_attr(0, 7);
}

// The name shown on each list row 5 to 19 (trailing blanks removed).
std::vector<std::string> shown_names(const ScreenHarness& h) {
  std::vector<std::string> names;
  for (int r = 5; r <= 19; ++r) {
    std::string n = h.text(r, 9, 8);
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // erased. Blank rows between names stay as empty strings; only those at the end are dropped.
    n.erase(n.find_last_not_of(' ') + 1);
    names.push_back(n);
  }
  while (!names.empty() && names.back().empty()) names.pop_back();
  return names;
}

// --- add ---------------------------------------------------------------------------

TEST(MenuListAdd, NewEntryGoesIntoNameOrderWithTheBarOnIt) {
  MenuProgram m;
  PortfolioListFixture f = list_of({"A", "C"});
  m.write_list(f);
  // "b" opens the list screen and "a" starts the add; the name and the description each end with
  // Enter. The description is stored in capitals.
  m.run("baB{Enter}Middle one{Enter}");
  f.entries.insert(f.entries.begin() + 1, ListEntryFixture{"B", ' ', ' ', "MIDDLE ONE"});
  EXPECT_EQ(m.list_file(), expected_list(f, m.list_file()));
  EXPECT_EQ(shown_names(m.h), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(bar_on(m.h, 6));
  EXPECT_FALSE(bar_on(m.h, 5));
  // Entries used and the capacity of the list, which is 31 unless the fixture sets another.
  EXPECT_EQ(m.h.text(24, 70, 10), " 3/31 full");
  EXPECT_FALSE(m.h.exists("B.POR")) << "the transaction program creates the file";
}

TEST(MenuListAdd, NameEntryTextAndDescriptionBlock) {
  MenuProgram m;
  m.write_list(list_of({"A"}));
  m.run("baNEW{Enter}");
  // Wait 0 is the master menu, wait 1 the list screen and wait 2 the name block, before any letter
  // of the name is typed.
  EXPECT_EQ(m.waits.row(2, 21),
            full_row(" A portfolio name can have 1 to 8 characters including A-Z, "
                     "0-9, and the minus"));
  EXPECT_EQ(m.waits.row(2, 22),
            full_row(" sign (-).  A name cannot contain any of the reserved words "
                     "CATALOG, DIRECTRY,"));
  EXPECT_EQ(m.waits.row(2, 23),
            full_row(" TRANSACT, OR INDEX.   If the portfolio does not yet exist, "
                     "it will be created"));
  EXPECT_EQ(m.waits.text(2, 24, 1, 59),
            " for you automatically later.  Enter a portfolio name here:");
  EXPECT_EQ(m.waits.at(2).at(24, 60).attr, make_attr(0, 7));
  EXPECT_EQ(m.waits.at(2).at(24, 69).attr, make_attr(0, 7)) << "8 cells and two blanks";
  EXPECT_FALSE(bar_on(m.h, 5)) << "no bar while adding";
  EXPECT_EQ(m.h.row(21).substr(0, 25), " Description / comments: ");
  EXPECT_EQ(m.h.attr(21, 25), make_attr(0, 7));
  EXPECT_EQ(m.h.attr(21, 80), make_attr(0, 7)) << "54 cells and two blanks";
  EXPECT_EQ(m.h.text(24, 61, 3), "NEW") << "the name stays in view";
}

TEST(MenuListAdd, NamingRulesRefuseAndLetTheUserCorrect) {
  // Reserved words are refused anywhere in a name, so XINDEX and CATALOG1 fail, while unfinished
  // ones such as IND or CATALO pass. "{{}" is the script's way to type a brace: '{' is 0x7B, and
  // taking off 0x20 gives 0x5B, '['.
  struct Case {
    const char* typed;
    const char* message;  // empty: accepted
  } cases[] = {
      {"XINDEX", "Reserved word not allowed."},
      {"CATALOG1", "Reserved word not allowed."},
      {"INDEX", "Reserved word not allowed."},
      {"DIRECTRY", "Reserved word not allowed."},
      {"TRANSACT", "Reserved word not allowed."},
      {"A_B", "Portfolio name is invalid."},
      {"A.B", "Portfolio name is invalid."},
      {"a{{}", "Portfolio name is invalid."},  // "{" is upper-cased to "["
      {"C", "Portfolio name already exists."},
      {"A B", "No embedded spaces are allowed."},
      {"IND", ""},
      {"CATALO", ""},
      {"TRANSAC", ""},
      {"X-1", ""},
  };
  for (const Case& c : cases) {
    MenuProgram m;
    m.write_list(list_of({"C"}));
    m.run(std::string("ba") + c.typed + "{Enter}");
    if (*c.message) {
      EXPECT_EQ(m.h.text(25, 2, 40), fixture::field(c.message, 40)) << c.typed;
      // The light background of the input field is still there, so the user can correct the name
      // without starting again.
      EXPECT_EQ(m.h.bg(24, 60), 7) << c.typed << ": still in the name block";
    } else {
      EXPECT_EQ(m.h.text(21, 2, 23), "Description / comments:") << c.typed;
      EXPECT_EQ(m.h.text(25, 2, 40), std::string(40, ' ')) << c.typed;
    }
  }
  // After a refusal the text is corrected and all rules run again.
  MenuProgram m;
  m.write_list(list_of({"C"}));
  // Five backspaces turn XINDEX into X. The old message must not block the second Enter.
  m.run("baXINDEX{Enter}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Enter}Ok{Enter}");
  PortfolioListFixture want = list_of({"C"});
  want.entries.push_back({"X", ' ', ' ', "OK"});
  EXPECT_EQ(m.list_file(), expected_list(want, m.list_file()));
}

TEST(MenuListAdd, ExistingPortfolioFileSkipsTheBlankRule) {
  MenuProgram m;
  m.write_list(list_of({"C"}));
  // With a file of that name present, the blank in "A B" is accepted, although the same name is
  // refused without one. The file must not be overwritten.
  m.h.write_file("A B.POR", std::string(64, 'x'));
  // The second Enter accepts an empty description.
  m.run("baA B{Enter}{Enter}");
  PortfolioListFixture want = list_of({"C"});
  want.entries.insert(want.entries.begin(), ListEntryFixture{"A B", ' ', ' ', ""});
  EXPECT_EQ(m.list_file(), expected_list(want, m.list_file()));
  EXPECT_EQ(m.h.read_file("A B.POR"), std::string(64, 'x')) << "it becomes the portfolio's file";
}

TEST(MenuListAdd, FullListEscAndEmptyEntryChangeNothing) {
  MenuProgram full;
  // A capacity of 2 makes two entries a full list, so "a" is refused before the name block opens.
  full.write_list(list_of({"A", "B"}, 2));
  full.run("ba");
  EXPECT_EQ(full.h.text(25, 2, 27), "The portfolio list is full!");
  EXPECT_EQ(full.h.text(24, 70, 10), " 2/ 2 full");

  // Leaves the add at each stage: Esc in the name, Enter on an empty name, and Esc in the
  // description after the name was accepted. The last one shows that nothing is stored until the
  // description is confirmed.
  for (std::string_view keys : {"ba{Esc}", "ba{Enter}", "baNEW{Enter}{Esc}"}) {
    MenuProgram m;
    const PortfolioListFixture f = list_of({"A"});
    m.write_list(f);
    m.run(keys);
    EXPECT_EQ(m.list_file(), expected_list(f, m.list_file())) << keys;
    EXPECT_EQ(shown_names(m.h), std::vector<std::string>{"A"}) << keys;
    EXPECT_EQ(m.h.text(22, 2, 33), "A=Add a new portfolio to the list") << keys;
    EXPECT_TRUE(bar_on(m.h, 5)) << keys;
  }
}

TEST(MenuListAdd, WindowIsPlacedAroundTheNewEntry) {
  MenuProgram m;
  m.write_list(list_of(numbered(20)));
  m.run("baP115{Enter}{Enter}");
  // P115 sorts after P11: index 12 of 21, so the window starts at 5.
  const std::vector<std::string> names = shown_names(m.h);
  ASSERT_EQ(names.size(), 15u);
  EXPECT_EQ(names[0], "P05");
  // Seven entries stand above the new one, 12 - 7 = 5, so the bar is on screen row 5 + 7 = 12.
  EXPECT_EQ(names[7], "P115");
  EXPECT_TRUE(bar_on(m.h, 12));
}

// --- delete --------------------------------------------------------------------------

TEST(MenuListDelete, WarningsAndTheirKeys) {
  MenuProgram m;
  m.write_list(list_of({"A", "B"}));
  // "z" is not a valid answer. It gives the error message and leaves the first warning waiting,
  // which is why the final screen can be checked for the cursor.
  m.run("bdz");
  const size_t w = 2;  // the first warning's wait
  EXPECT_EQ(m.waits.row(w, 21), full_row(" *** 1ST WARNING ***  you are just about to delete the "
                                         "selected portfolio file,"));
  EXPECT_EQ(m.waits.at(w).at(21, 2).attr, make_attr(15, 0)) << "error color without blink";
  EXPECT_EQ(m.waits.at(w).at(21, 22).attr, make_attr(7, 0));
  EXPECT_EQ(m.waits.row(w, 22),
            full_row(" including all of the transactions!  Type A to delete ALL "
                     "transactions plus the"));
  EXPECT_EQ(m.waits.row(w, 23), full_row(" list entry, or type L to delete the LIST entry only." +
                                         std::string(14, ' ') + "(Esc=cancel)"));
  EXPECT_EQ(m.waits.row(w, 24), std::string(80, ' '));
  EXPECT_EQ(m.waits.at(w).at(22, 43).attr, make_attr(15, 0)) << "A highlighted";
  // The text takes 53 columns, 14 blanks follow, the bracket is in column 68 and Esc starts in
  // column 69.
  EXPECT_EQ(m.waits.at(w).at(23, 69).attr, make_attr(15, 0)) << "Esc highlighted";
  EXPECT_EQ(m.h.text(25, 2, 29), "Wrong key pressed, try again.");
  EXPECT_EQ(m.h.video.row(), 23);
  // Right behind the 53 characters of text, not behind the Esc hint at the end of the row.
  EXPECT_EQ(m.h.video.col(), 54);

  MenuProgram second;
  second.write_list(list_of({"A", "B"}));
  second.run("bda");
  EXPECT_EQ(second.h.row(21), full_row(" *** 2ND WARNING ***  you are just about to delete the "
                                       "selected portfolio file,"));
  EXPECT_EQ(second.h.attr(21, 2), make_attr(31, 0)) << "blinking now";
  EXPECT_EQ(second.h.row(22), full_row(" including all of the transactions!  Is this OK (Y=Yes, "
                                       "N=No)?     (Esc=cancel)"));
  // The second question is one row shorter, so the last row of the first warning has to be
  // cleared.
  EXPECT_EQ(second.h.row(23), std::string(80, ' '));
  EXPECT_EQ(second.h.terminal.beeps(), 1);
}

// Only "A" confirmed by "Y" removes the portfolio file. "L" acts at once without a second
// question, and any other way out leaves both the entry and the file.
TEST(MenuListDelete, LKeepsTheFileAAndYesRemovesIt) {
  struct Case {
    const char* keys;
    bool entry_gone, file_gone;
  } cases[] = {
      {"l", true, false},     {"L", true, false},      {"ay", true, true},
      {"an", false, false},   {"a{Esc}", false, false}, {"x", false, false},
      {"{Esc}", false, false},
  };
  for (const Case& c : cases) {
    MenuProgram m;
    const PortfolioListFixture before = list_of({"A", "B", "C"});
    m.write_list(before);
    m.h.write_file("B.POR", "lots");
    m.run(std::string("b{Down}d") + c.keys);
    PortfolioListFixture want = before;
    if (c.entry_gone) {
      // The count drops; the old last record stays behind in the file.
      want.count = 2;
      // With B deleted from A, B, C, the records read A, C, C: C moves down one place and its old
      // copy is not cleared. The count of 2 is what hides it.
      want.entries = {before.entries[0], before.entries[2], before.entries[2]};
    }
    EXPECT_EQ(m.list_file(), expected_list(want, m.list_file())) << c.keys;
    EXPECT_EQ(m.h.exists("B.POR"), !c.file_gone) << c.keys;
    EXPECT_EQ(m.h.text(24, 70, 10), c.entry_gone ? " 2/31 full" : " 3/31 full") << c.keys;
  }
}

TEST(MenuListDelete, EntryWithoutAFileAndAnEmptyList) {
  MenuProgram m;
  m.write_list(list_of({"A"}));
  // There is no A.POR here. A missing file must not keep the entry from being removed.
  m.run("bday");
  PortfolioListFixture want;
  // The count alone makes the list empty; the record of A is still in the file.
  want.count = 0;
  want.entries = {{"A", ' ', ' ', "A account"}};
  EXPECT_EQ(m.list_file(), expected_list(want, m.list_file()));
  EXPECT_EQ(m.h.row(5), "\xBA" + std::string(78, ' ') + "\xBA");
  MenuProgram empty;
  empty.write_list(list_of({}));
  empty.run("b{Esc}d");
  EXPECT_EQ(empty.h.text(25, 2, 28), "The portfolio list is empty!");
}

TEST(MenuListDelete, NameThatBreaksTheRulesNeverReachesTheFileSystem) {
  MenuProgram m;
  // Joined to a directory, this name would lead out of it to another file, so it has to be refused
  // before any path is built from it.
  m.write_list(list_of({"..\\QX"}));
  m.h.write_file("QX.POR", "keep");
  m.run("bda");
  EXPECT_EQ(m.h.text(25, 2, 35), "Invalid portfolio name in the list.");
  // The first entry starts at offset 64 with its name.
  EXPECT_EQ(m.list_file().substr(64, 5), "..\\QX") << "nothing deleted";
  // L touches no file, so the entry can still be taken off the list.
  MenuProgram l;
  l.write_list(list_of({"..\\QX"}));
  l.run("bdl");
  // Bytes 8 and 9 hold the entry count, low byte first.
  EXPECT_EQ(l.list_file().substr(8, 2), fixture::le16(0));
}

TEST(MenuListDelete, DiskNotReadyWhileDeletingAsksAndEscKeepsTheFile) {
  MenuProgram m;
  m.write_list(list_of({"A", "B"}));
  m.h.write_file("A.POR", "lots");
  m.waits.then = [&](size_t n) {
    // At the Yes/No question: the list is written first (open, header read
    // and written, one entry, close), then the delete (operation 6) fails.
    if (n == 3) m.h.files.set_fault_plan({{{6, DosError::kDiskNotReady}}, {}});
  };
  m.run("bday{Esc}");
  EXPECT_TRUE(m.saw_message("Disk drive not ready."));
  EXPECT_TRUE(m.h.exists("A.POR"));
  EXPECT_EQ(m.list_file().substr(8, 2), fixture::le16(1)) << "the entry goes anyway";
}

// The window after a delete, in both of the ways it moves.
TEST(MenuListDelete, WindowMovesAsTheRowsDo) {
  // In the first case the bar is on P03 in row 7. After the delete P04 moves into that row and P16
  // fills row 19. In the third the bar is on P15 in row 14 with the list end in view, so P05
  // enters at the top and the bar rests on P14.
  struct Case {
    int n;
    const char* moves;
    const char *first, *at_bar, *last;  // names on the first row, the bar and the last row
    int bar_row;
  } cases[] = {
      // Window top 1: the rows below come up and the next entry fills the last row.
      {20, "{Down}{Down}", "P01", "P04", "P16", 7},
      // The list end in view (window 6 to 20): the rows above come down and
      // the bar goes to the previous entry.
      {20, "{PgDn}{PgDn}", "P05", "P19", "P19", 19},
      {20, "{PgDn}{PgDn}{Up}{Up}{Up}{Up}{Up}", "P05", "P14", "P20", 14},
      // Window 14 to 28 of 30: the upper half moves the window up, the lower
      // half brings the rows below up.
      {30, "{PgDn}{PgDn}{Home}", "P13", "P13", "P28", 5},
      {30, "{PgDn}{PgDn}", "P14", "P29", "P29", 19},
  };
  for (const Case& c : cases) {
    MenuProgram m;
    m.write_list(list_of(numbered(c.n)));
    // "l" removes the entry only, so the window can be tested without any portfolio files.
    m.run(std::string("b") + c.moves + "dl");
    const std::vector<std::string> names = shown_names(m.h);
    ASSERT_EQ(names.size(), 15u) << c.moves;
    EXPECT_EQ(names.front(), c.first) << c.moves;
    EXPECT_EQ(names.back(), c.last) << c.moves;
    EXPECT_EQ(m.h.text(c.bar_row, 9, 3), c.at_bar) << c.moves;
    EXPECT_TRUE(bar_on(m.h, c.bar_row)) << c.moves;
    // What the screen shows is what drawing the window afresh would show.
    for (const std::string& name : names) EXPECT_NE(name, "") << c.moves;
  }
}

// --- rename ---------------------------------------------------------------------------

TEST(MenuListRename, RenamesTheFileAndResortsTheList) {
  MenuProgram m;
  PortfolioListFixture f = list_of({"A", "B", "C"});
  m.write_list(f);
  m.h.write_file("A.POR", "lots of A");
  m.run("bRD{Enter}");
  EXPECT_FALSE(m.h.exists("A.POR"));
  EXPECT_EQ(m.h.read_file("D.POR"), "lots of A");
  EXPECT_FALSE(m.h.exists(".QX3RENAME")) << "the note of the rename is gone";
  PortfolioListFixture want = list_of({"B", "C"});
  want.entries.push_back({"D", ' ', ' ', "A account"});
  EXPECT_EQ(m.list_file(), expected_list(want, m.list_file()));
  EXPECT_EQ(shown_names(m.h), (std::vector<std::string>{"B", "C", "D"}));
  EXPECT_TRUE(bar_on(m.h, 7));

  MenuProgram down;  // moving the other way
  down.write_list(list_of({"B", "C", "D"}));
  down.run("b{End}rA{Enter}");
  EXPECT_EQ(shown_names(down.h), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_TRUE(bar_on(down.h, 5));
}

TEST(MenuListRename, RefusalsAndTheFilesLeftAlone) {
  MenuProgram own;
  own.write_list(list_of({"ONLY"}));
  // The entry's own name counts as taken, so retyping it is refused like any other duplicate.
  own.run("brONLY{Enter}");
  EXPECT_EQ(own.h.text(25, 2, 30), "Portfolio name already exists.");

  MenuProgram blank;
  blank.write_list(list_of({"A"}));
  blank.h.write_file("X Y.POR", "there");  // even with a file of that name
  // Unlike in the add, an existing file does not lift the rule against blanks here.
  blank.run("brX Y{Enter}");
  EXPECT_EQ(blank.h.text(25, 2, 31), "No embedded spaces are allowed.");
  EXPECT_EQ(blank.h.bg(24, 60), 7);

  // A file of the new name already there: both files stay, the entry is renamed.
  MenuProgram exists;
  exists.write_list(list_of({"A"}));
  exists.h.write_file("A.POR", "a");
  exists.h.write_file("B.POR", "b");
  // Renaming must not overwrite B.POR. From here on the entry refers to the file that was already
  // there, and A.POR is left without an entry.
  exists.run("brB{Enter}");
  EXPECT_EQ(exists.h.read_file("A.POR"), "a");
  EXPECT_EQ(exists.h.read_file("B.POR"), "b");
  // Names are padded with blanks to 8 characters in the record.
  EXPECT_EQ(exists.list_file().substr(64, 8), "B       ");

  // A name in the list that breaks the rules is not renamed.
  MenuProgram bad;
  bad.write_list(list_of({"CATALOG"}));
  bad.h.write_file("CATALOG.POR", "the catalog");
  // The old name is checked too, because renaming its file would move one that a portfolio must
  // not own.
  bad.run("brNEW{Enter}");
  EXPECT_EQ(bad.h.text(25, 2, 35), "Invalid portfolio name in the list.");
  EXPECT_EQ(bad.h.read_file("CATALOG.POR"), "the catalog");
  EXPECT_FALSE(bad.h.exists("NEW.POR"));

  MenuProgram esc;
  const PortfolioListFixture f = list_of({"A"});
  esc.write_list(f);
  // Esc after typing a new name must leave the list file unchanged.
  esc.run("brB{Esc}");
  EXPECT_EQ(esc.list_file(), expected_list(f, esc.list_file()));
}

// A rename that a kill interrupted leaves its note (".QX3RENAME": "REN3",
// the old and the new name) and both names of the file; the next opening of
// the list keeps the name the list holds and removes the other while it is
// the same file.
TEST(MenuListRename, TheNextOpeningFinishesAnInterruptedRename) {
  enum Other { kNone, kLink, kCopy, kUnrelated };
  struct Case {
    const char* listed;
    bool old_file;
    Other new_file;  // what NEWNAME.POR is
    bool old_left, new_left;
  } cases[] = {
      {"GROWTH", true, kLink, true, false},   // killed before the list was written
      {"NEWNAME", true, kLink, false, true},  // killed after it
      {"NEWNAME", false, kLink, false, true},  // only the note was left
      {"GROWTH", true, kNone, true, false},
      {"GROWTH", true, kCopy, true, false},       // a copy where there are no hard links
      {"GROWTH", true, kUnrelated, true, true},   // not that file: it stays
  };
  for (const Case& c : cases) {
    MenuProgram m;
    m.write_list(list_of({c.listed}));
    m.h.write_file(".QX3RENAME", "REN3GROWTH  NEWNAME ");
    m.h.write_file("GROWTH.POR", "the lots");
    if (c.new_file == kLink)
      std::filesystem::create_hard_link(m.h.path("GROWTH.POR"), m.h.path("NEWNAME.POR"));
    if (c.new_file == kCopy) m.h.write_file("NEWNAME.POR", "the lots");
    if (c.new_file == kUnrelated) m.h.write_file("NEWNAME.POR", "other lots");
    if (!c.old_file) std::filesystem::remove(m.h.path("GROWTH.POR"));
    const std::string what = std::string(c.listed) + " listed, " + std::to_string(c.new_file);
    m.run("b");
    EXPECT_EQ(shown_names(m.h), (std::vector<std::string>{c.listed})) << what;
    EXPECT_EQ(m.h.exists("GROWTH.POR"), c.old_left) << what;
    EXPECT_EQ(m.h.exists("NEWNAME.POR"), c.new_left) << what;
    EXPECT_EQ(m.h.read_file(std::string(c.listed) + ".POR"), "the lots") << what;
    EXPECT_FALSE(m.h.exists(".QX3RENAME")) << what;
  }

  // Not while another session holds the list: its rename may be under way.
  MenuProgram m;
  m.write_list(list_of({"GROWTH"}));
  m.h.write_file(".QX3RENAME", "REN3GROWTH  NEWNAME ");
  m.h.write_file("GROWTH.POR", "the lots");
  std::filesystem::create_hard_link(m.h.path("GROWTH.POR"), m.h.path("NEWNAME.POR"));
  FileSystem other(m.h.files.drive_map());
  ASSERT_EQ(other.lock("DIRECTRY.POR", LockUse::kWriting, LockMode::kExclusive), LockState::kHeld);
  m.run("b");
  EXPECT_TRUE(m.h.exists("NEWNAME.POR"));
  EXPECT_TRUE(m.h.exists(".QX3RENAME"));
}

// --- change description ------------------------------------------------------------------

TEST(MenuListChange, TypedDescriptionReplacesAndEnterAloneKeeps) {
  MenuProgram m;
  PortfolioListFixture f = list_of({"A", "B"});
  m.write_list(f);
  m.run("b{Down}cNew words{Enter}");
  f.entries[1].description = "NEW WORDS";
  EXPECT_EQ(m.list_file(), expected_list(f, m.list_file()));
  EXPECT_EQ(m.h.text(6, 19, 11), " NEW WORDS ");
  EXPECT_TRUE(bar_on(m.h, 6));
  EXPECT_EQ(m.h.text(21, 2, 8), "Use the ") << "the legend again";

  // Enter with nothing typed keeps the old text, and Esc drops what was typed. Both must restore
  // the description on screen as well as in the file.
  for (std::string_view keys : {"b{Down}c{Enter}", "b{Down}cX{Esc}"}) {
    MenuProgram keep;
    const PortfolioListFixture g = list_of({"A", "B"});
    keep.write_list(g);
    keep.run(keys);
    EXPECT_EQ(keep.list_file(), expected_list(g, keep.list_file())) << keys;
    EXPECT_EQ(keep.h.text(6, 20, 9), "B account") << keys;
  }
}

// --- what a failed write leaves --------------------------------------------------------

// A list write that fails (a full disk at the close, when the new file is to
// take the old one's place) leaves the file as it was, and the screen shows
// what the file holds: no entry added, renamed, changed or removed, the
// count as before, and no portfolio file touched.
TEST(MenuListFailedWrite, TheScreenShowsWhatTheListFileHolds) {
  struct Case {
    const char* keys;
    int arm_row, arm_col;  // the wait at which this row shows `arm_text` arms the fault
    const char* arm_text;
    int close;  // operations from there to the list's close
  } cases[] = {
      // Open, header read, header and 3 entries written, close.
      {"baNEW{Enter}{Enter}", 21, 2, "Description / comments:", 7},
      {"bcX{Enter}", 21, 26, "X", 6},
      // The list goes before the file: open, read, header, 1 entry, close.
      {"bday", 22, 38, "Is this OK", 5},
      // The note (open, write, close), the second name, then the list.
      {"brNEW{Enter}", 24, 61, "NEW", 10},
  };
  for (const Case& c : cases) {
    MenuProgram m;
    const PortfolioListFixture f = list_of({"A", "B"});
    m.write_list(f);
    m.h.write_file("A.POR", "lots of A");
    m.waits.then = [&](size_t n) {
      if (m.waits.text(n, c.arm_row, c.arm_col, static_cast<int>(std::strlen(c.arm_text))) ==
          c.arm_text)
        m.h.files.set_fault_plan({{{c.close, DosError::kDiskFull}}, {}});
    };
    m.run(std::string(c.keys) + "{Enter}");
    EXPECT_TRUE(m.saw_message("Data diskette is full!")) << c.keys;
    EXPECT_EQ(m.list_file(), expected_list(f, m.list_file())) << c.keys;
    EXPECT_EQ(shown_names(m.h), (std::vector<std::string>{"A", "B"})) << c.keys;
    EXPECT_EQ(m.h.text(5, 20, 9), "A account") << c.keys;
    EXPECT_EQ(m.h.text(24, 70, 10), " 2/31 full") << c.keys;
    EXPECT_EQ(m.h.read_file("A.POR"), "lots of A") << c.keys;
    EXPECT_FALSE(m.h.exists("NEW.POR")) << c.keys;
    EXPECT_FALSE(m.h.exists(".QX3RENAME")) << c.keys;
  }
}

TEST(MenuListChange, TradingWarningOnADisketteDrive) {
  MenuProgram m("A:");
  // The host directory has to exist before the drive is mapped to it and the list file is written
  // into it.
  make_host_dir(m.h.path("A"));
  m.h.map_drive('A', m.h.path("A"));
  m.write_list(list_of({"A"}), "A/DIRECTRY.POR");
  m.run("b");
  EXPECT_EQ(m.h.text(25, 2, 40), "WARNING: DON'T SWITCH DATA DISKETTES NOW");
  // Column 12 lies beyond the word WARNING, inside DON'T, so the color must cover more than the
  // first word.
  EXPECT_EQ(m.h.attr(25, 12), make_attr(31, 0)) << "all of it in the error color";
}

}  // namespace
}  // namespace qx::test

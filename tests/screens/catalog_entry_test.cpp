// Adding, changing and deleting securities, down to the bytes of the
// catalog file.
#include <gtest/gtest.h>

#include "catalog/security_entry.h"
#include "tests/screens/catalog_screen.h"

namespace qx {
namespace {

using fixture::CatalogEntryFixture;
using fixture::CatalogFixture;
using test::CatalogRun;
using test::kCatalogToday;
using test::sample_catalog;

// The sample catalog without its stocks and fund: a treasury and an index.
CatalogFixture treasury_and_index() {
  CatalogFixture f = sample_catalog();
  f.entries = {f.entries[0], f.entries[4]};
  // Not zero, so that the 0 expected by `saved` proves that a save resets it.
  f.entry_index = 2;
  return f;
}

// What a save writes for `f`: the stamp the program drew, today as the
// date of the last change, the window position, entry index 0.
CatalogFixture saved(CatalogFixture f, const CatalogRun& c, int window_first, int selected) {
  // The test cannot predict the stamp, so it is copied from the file under test; a comparison with
  // this result therefore says nothing about the stamp itself.
  f.stamp = c.int_at(c.record(1), 22);
  f.last_updated = kCatalogToday;
  f.window_first = window_first;
  f.selected = selected;
  f.entry_index = 0;
  return f;
}

// The screen at the last wait.
size_t last(const CatalogRun& c) { return c.waits.count() - 1; }

TEST(CatalogAdd, ACommonStockTypedInLowerCaseIsStoredInCapitalsWithItsDefaults) {
  CatalogRun c;
  const CatalogFixture before = treasury_and_index();
  c.catalog(before);
  // Enter straight after `a` accepts COMMON STOCK, the type already under the bar. The answers
  // that follow are symbol, name, exchange, category, rank, beta and dividend.
  c.run("a{Enter}ibm{Enter}intl business mach{Enter}ny{Enter}computers{Enter}a+{Enter}"
        "1.5{Enter}4.75{Enter}");

  CatalogFixture want = before;
  // Entries are ordered by type letter and then by symbol, so type H goes between the treasury and
  // the index. The beta is stored times 100 (1.5 becomes 150); class code and schedule are not
  // asked and come from the type.
  want.entries.insert(want.entries.begin() + 1,
                      CatalogEntryFixture{.type = 'H', .symbol = "IBM", .exchange = "NY",
                                          .name = "INTL BUSINESS MACH", .rank = "A+",
                                          .category = "COMPUTERS", .class_code = 3,
                                          .schedule = 51, .income = 4.75, .beta = 150});
  // Compares the whole file, so a stray byte in another record or in the header would fail too.
  // Window and selection are both 2, the position of the new entry counted from 1.
  EXPECT_EQ(c.file(), saved(want, c, 2, 2).bytes());

  // The prompts, in the order of the type's items.
  const char* const prompts[] = {
      " Enter the ticker symbol (or other identifier):", " Enter name of security:",
      " Enter 2 letters to represent the exchange:", " Enter the industry or other category:",
      " Enter the S & P (or other) quality rank:", " Enter the Beta (0 to 2.55):",
      " Enter the annual dividend per share (0 to 999.999):"};
  int previous = -1;
  for (const char* p : prompts) {
    // The number of the wait has to grow from prompt to prompt, which checks the order as well as
    // the presence of the prompts.
    const int n = c.wait_with(19, 1, p);
    EXPECT_GT(n, previous) << p;
    previous = n;
  }
  // While the name is typed its cell on the new line is under the bar.
  const auto name_wait = static_cast<size_t>(c.wait_with(19, 1, " Enter name of security:"));
  EXPECT_EQ(c.text(name_wait, 4, 3, 12), "COMMON STOCK");
  EXPECT_EQ(c.text(name_wait, 7, 2, 8), " IBM    ");
  // `bar` gives the first and last highlighted column of a row. The name cell is 22 columns wide,
  // 19 to 40.
  EXPECT_EQ(c.bar(name_wait, 7), std::make_pair(19, 40));
  EXPECT_EQ(c.text(name_wait, 7, 64, 16), std::string(16, ' ')) << "no figures without a name";

  const test::ScreenHarness& h = c.h;
  EXPECT_EQ(h.text(7, 2, 78),
            " IBM       NY     INTL BUSINESS MACH      COMPUTERS    A+      1.50     4.750 ");
  EXPECT_EQ(h.text(24, 67, 13), "   3/255 full");
  EXPECT_EQ(h.text(19, 1, 5), " The ") << "the legend is back";
  EXPECT_EQ(h.text(22, 2, 20), "A=ADD a new security") << "the write message is gone";
}

TEST(CatalogAdd, ATreasuryHasASevenCharacterSymbolAndIsAskedNoExchange) {
  CatalogRun c;
  const CatalogFixture before = treasury_and_index();
  c.catalog(before);
  // Four steps left from COMMON STOCK reach TREASURIES. After name and maturity, the bare Enter
  // answers the beta prompt and keeps the type's 0.50; 5.25 is the interest rate.
  c.run("a{Left}{Left}{Left}{Left}{Enter}912828a{Enter}us treasury note{Enter}063098{Enter}"
        "{Enter}5.25{Enter}");

  CatalogFixture want = before;
  // The new entry comes first because its symbol sorts before that of the treasury already there.
  // The maturity is (1998 - 1920) * 1000 + 181, June 30 being day 181 of that year; the bond date
  // in the next test follows the same pattern, with 139 for 2059 and day 74.
  want.entries.insert(want.entries.begin(),
                      CatalogEntryFixture{.type = 'D', .symbol = "912828A",
                                          .name = "US TREASURY NOTE",
                                          .maturity = 78181,  // JUN-30-98
                                          .class_code = 1, .schedule = 204, .income = 5.25,
                                          .beta = 50});
  EXPECT_EQ(c.file(), saved(want, c, 1, 1).bytes());
  EXPECT_FALSE(c.saw(19, 1, " Enter 2 letters"));
  EXPECT_FALSE(c.saw(19, 1, " Enter the S & P"));
  // The income item is shared by the types but worded by type: a rate with a limit of 29.999 here,
  // a dividend of up to 999.999 for a stock.
  EXPECT_TRUE(c.saw(19, 1, " Enter the annual interest rate percentage (0 to 29.999):"));
  EXPECT_EQ(c.h.text(7, 2, 78),
            " 912828A          US TREASURY NOTE        JUN-30-98            0.50     5.250 ");
}

TEST(CatalogAdd, TheMaturityExplanationWarningAndTheBondSchedule) {
  CatalogRun c;
  const CatalogFixture before = treasury_and_index();
  c.catalog(before);
  // Two steps left from COMMON STOCK give CORP. BONDS, and the bare Enter leaves the exchange
  // empty. 80 is not below 60, so the first date is in 1980 and brings the warning; after No, 59
  // is read as 2059 and accepted. Esc then stops the questions and `y` keeps the record.
  c.run("a{Left}{Left}{Enter}gmac{Enter}gmac bond{Enter}{Enter}031580{Enter}n031559{Enter}"
        "{Esc}y");

  const auto explained = static_cast<size_t>(c.wait_with(19, 1, " At this point"));
  EXPECT_EQ(c.row(explained, 19), test::RowBuilder{}
                                       .at(1, " At this point you can enter an optional maturity "
                                              "date.  If the two digits for")
                                       .row);
  EXPECT_EQ(c.row(explained, 20),
            test::RowBuilder{}
                .at(1, " the year are less than 60, the year will be assumed to be in the 21st "
                       "century.")
                .row);
  EXPECT_EQ(c.text(explained, 21, 1, 78),
            " (Press the Enter key by itself if you don't want to enter the maturity date.)");
  // Column 13 is the E of Enter: a blank, the parenthesis and "Press the " take the twelve columns
  // before it.
  EXPECT_EQ(c.fg(explained, 21, 13), 15) << "Enter in the highlight color";
  EXPECT_EQ(c.text(explained, 24, 1, 65),
            " Enter the date here, as six consecutive digits in mmddyy format.");

  // `wait_with` finds the wait that showed the warning; the next one, w + 1, is the screen after
  // the answer No.
  const int warned = c.wait_with(24, 1, " *** WARNING ***");
  ASSERT_GE(warned, 0);
  const auto w = static_cast<size_t>(warned);
  EXPECT_EQ(c.text(w, 24, 1, 66),
            " *** WARNING *** Unexpected date value.  Is this OK (Y=Yes, N=No)?");
  // The marked words take columns 2 to 16 and the ordinary text starts in column 18. The color is
  // 15, where the blinking form checked in the delete test is 31, that is 15 + 16.
  EXPECT_EQ(c.fg(w, 24, 2), 15) << "the error color without blink";
  EXPECT_EQ(c.fg(w, 24, 18), 7);
  EXPECT_EQ(c.text(w + 1, 19, 1, 14), " At this point") << "No explains again";
  EXPECT_TRUE(c.saw(24, 2, "Do you want to keep this record (Y=Yes, N=No)?"));

  // 15 March 2059; a bond pays in March and September (96 + 3).
  CatalogFixture want = before;
  want.entries.insert(want.entries.begin() + 1,
                      CatalogEntryFixture{.type = 'F', .symbol = "GMAC", .name = "GMAC BOND",
                                          .maturity = 139074, .class_code = 3, .schedule = 99,
                                          .beta = 75});
  EXPECT_EQ(c.file(), saved(want, c, 2, 2).bytes());
  EXPECT_EQ(c.h.text(24, 1, 45), " Press appropriate key for required function:");
}

TEST(CatalogAdd, SymbolsAreCheckedAndTheTypedTextCanBeCorrected) {
  struct Case {
    const char* typed;
    const char* message;
  };
  // The duplicate check covers the whole catalog, not just the type being added, because a symbol
  // has to be unique across types.
  const Case cases[] = {
      {"ib.m", "Improper characters in symbol"},
      {"ib m", "Improper characters in symbol"},
      {"spx", "Symbol already exists in catalog"},  // an index, not a stock
      {"xon", "Symbol already exists in catalog"},
  };
  for (const Case& k : cases) {
    CatalogRun c;
    c.catalog(sample_catalog());
    // Esc is needed to leave the prompt, since a refused symbol keeps the program there.
    c.run(std::string("a{Enter}") + k.typed + "{Enter}{Esc}");
    EXPECT_EQ(c.messages(), std::vector<std::string>{k.message}) << k.typed;
    EXPECT_EQ(c.h.text(24, 67, 13), "   5/255 full") << k.typed << ": nothing added";
    EXPECT_FALSE(c.saw(19, 1, " Enter name")) << k.typed;
  }
  // After the message the same text is edited further.
  CatalogRun c;
  c.catalog(sample_catalog());
  // Two backspaces turn ab.c into ab, and the c makes it abc. If the prompt had been cleared after
  // the message, the symbol would come out as just C.
  c.run("a{Enter}ab.c{Enter}{Bksp}{Bksp}c{Enter}");
  EXPECT_EQ(c.messages(), std::vector<std::string>{"Improper characters in symbol"});
  EXPECT_TRUE(c.saw(19, 1, " Enter name of security:"));
  EXPECT_EQ(c.h.text(7, 2, 8), " ABC    ");
}

TEST(CatalogAdd, EnterAloneAtTheSymbolAddsNothing) {
  CatalogRun c;
  c.catalog(sample_catalog());
  std::string stamped;
  // Takes the file as it stands at the first wait as the baseline, so whatever the program writes
  // on starting does not count as a change made by the keys.
  c.waits.then = [&](size_t n) {
    if (n == 0) stamped = c.file();
  };
  c.run("a{Enter}{Enter}");
  EXPECT_EQ(c.file(), stamped);
  EXPECT_FALSE(c.saw(19, 1, " Enter name"));
  const size_t n = last(c);
  EXPECT_EQ(c.text(n, 24, 67, 13), "   5/255 full");
  EXPECT_EQ(c.text(n, 7, 2, 8), " IBM    ");
  EXPECT_EQ(c.bar(n, 7), std::make_pair(19, 40)) << "the bar is back on IBM";
}

TEST(CatalogAdd, ANameIsNeededOrTheNewEntryGoes) {
  CatalogRun c;
  c.catalog(sample_catalog());
  std::string stamped;
  c.waits.then = [&](size_t n) {
    if (n == 0) stamped = c.file();
  };
  // The empty name brings the question and `y` returns to the name prompt. Esc there asks again,
  // and `n` drops the entry.
  c.run("a{Enter}abc{Enter}{Enter}y{Esc}n");
  const int asked = c.wait_with(24, 2, "Continue data entry (Y=Yes, N=No)?");
  ASSERT_GE(asked, 0);
  EXPECT_EQ(c.text(static_cast<size_t>(asked) + 1, 19, 1, 24), " Enter name of security:");
  EXPECT_EQ(c.text(static_cast<size_t>(asked) + 1, 24, 1, 40), std::string(40, ' '));
  EXPECT_EQ(c.file(), stamped) << "removed without a write";
  const size_t n = last(c);
  EXPECT_EQ(c.text(n, 7, 2, 8), " IBM    ");
  // Both stocks are back on the first two lines and the third is empty: the unfinished entry has
  // left no gap, and entries of other types are not listed here.
  EXPECT_EQ(c.text(n, 8, 2, 8), " XON    ");
  EXPECT_EQ(c.text(n, 9, 2, 8), "        ");
  EXPECT_EQ(c.text(n, 24, 67, 13), "   5/255 full");
}

TEST(CatalogAdd, EscAfterTheNameAsksWhetherToKeepTheRecord) {
  for (const char answer : {'y', 'n'}) {
    // A new run per answer, because the first answer already changes the catalog file.
    CatalogRun c;
    const CatalogFixture before = sample_catalog();
    c.catalog(before);
    std::string stamped;
    c.waits.then = [&](size_t n) {
      if (n == 0) stamped = c.file();
    };
    c.run(std::string("a{Enter}abc{Enter}abc corp{Enter}{Esc}") + answer);
    EXPECT_TRUE(c.saw(24, 2, "Do you want to keep this record (Y=Yes, N=No)?"));
    if (answer == 'n') {
      EXPECT_EQ(c.file(), stamped);
      EXPECT_EQ(c.h.text(24, 67, 13), "   5/255 full");
      continue;
    }
    CatalogFixture want = before;
    // Class code, schedule and beta come from the type although none of them was asked; a beta of
    // 100 shows as 1.00.
    want.entries.insert(want.entries.begin() + 1,
                        CatalogEntryFixture{.type = 'H', .symbol = "ABC", .name = "ABC CORP",
                                            .class_code = 3, .schedule = 51, .beta = 100});
    // The category never asked keeps the zero bytes of the blank entry.
    std::string bytes = saved(want, c, 2, 2).bytes();
    // Records are 128 bytes with the header as record 1, so the second entry is record 3 and
    // starts at 2 * 128 = 256. Its category is the nine bytes from offset 33.
    bytes.replace(2 * 128 + 33, 9, std::string(9, '\0'));
    EXPECT_EQ(c.file(), bytes);
    EXPECT_EQ(c.h.text(24, 67, 13), "   6/255 full");
    // The line shows the entry as kept, with the type's beta and no income.
    EXPECT_EQ(c.h.text(7, 2, 29), " ABC              ABC CORP   ");
    EXPECT_EQ(c.h.text(7, 62, 18), "   1.00     0.000 ");
  }
}

TEST(CatalogAdd, TheTypeChoiceWrapsAndOffersHelp) {
  CatalogRun c;
  c.catalog(sample_catalog());
  // The program looks for its help in the run's own directory, so the text has to be copied there
  // from the source tree before the run.
  c.h.write_file("QXSTYPE3.HLP",
                 test::read_host_file_or_empty(std::string(QX_SOURCE_DIR) + "/help/QXSTYPE3.HLP"));
  // Wait n is the screen after n keys. Wait 1 shows the choice, the eight Lefts give waits 2 to 9,
  // the 6 gives 10, the wrong key 11, Right 12, the help 13, and the two Escs 14 and 15. Adding or
  // removing a key shifts the numbers used below.
  c.run("a{Left}{Left}{Left}{Left}{Left}{Left}{Left}{Left}6z{Right}h{Esc}{Esc}");
  EXPECT_EQ(c.row(1, 19), test::RowBuilder{}
                              .at(1, " Use the  \x1B \x1A  keys to select security type, then "
                                     "press Enter (or H for Help):")
                              .row);
  EXPECT_EQ(c.row(1, 20),
            "  CASH EQUIV.     MARGIN ACCT.    COMM. PAPER     TREASURIES      MUNI. BONDS   ");
  EXPECT_EQ(c.row(1, 21),
            "  CORP. BONDS     PREF. STOCK     COMMON STOCK    MUTUAL FUND     STOCK WARR.   ");
  EXPECT_EQ(c.row(1, 22), test::RowBuilder{}
                              .at(1, "  CALL OPTIONS    PUT OPTIONS     PREC. METALS    "
                                     "COMPOS.INDEX  ")
                              .row);
  // The choices are 14 columns wide and start 16 apart, so the third of a row begins at 2 + 2 * 16
  // = 34.
  EXPECT_EQ(c.bar(1, 21), std::make_pair(34, 47)) << "COMMON STOCK";
  EXPECT_EQ(c.bar(8, 20), std::make_pair(2, 15)) << "CASH EQUIV.";
  EXPECT_EQ(c.bar(9, 22), std::make_pair(50, 63)) << "Left from the first: COMPOS.INDEX";
  // A pair of zeros means that the row has no bar; the wrap has to clear the old choice as well as
  // mark the new one.
  EXPECT_EQ(c.bar(9, 20), std::make_pair(0, 0));
  EXPECT_EQ(c.bar(10, 20), std::make_pair(2, 15)) << "keypad 6 from the last: the first";
  EXPECT_EQ(c.text(11, 25, 2, 29), "Wrong key pressed, try again.");
  EXPECT_EQ(c.text(13, 1, 1, 39), "                   CHOOSING THE SECURIT");
  // Esc from the help: the register and the choice again, on the same type.
  EXPECT_EQ(c.text(14, 2, 3, 28), "SECURITIES REGISTER - QX3.00");
  EXPECT_EQ(c.text(14, 19, 2, 8), "Use the ");
  EXPECT_EQ(c.bar(14, 20), std::make_pair(18, 31)) << "MARGIN ACCT.";
  EXPECT_EQ(c.text(14, 23, 2, 5), "B=BUY");
  EXPECT_EQ(c.bar(14, 7), std::make_pair(0, 0)) << "no bar in the list";
  // Esc at the choice: nothing added, the legend back.
  EXPECT_EQ(c.text(15, 19, 1, 5), " The ");
  EXPECT_EQ(c.text(15, 24, 67, 13), "   5/255 full");
}

TEST(CatalogAdd, TheNewEntryShowsWithUpToNineOfItsTypeAboveIt) {
  CatalogFixture f = treasury_and_index();
  // Counts down because each insertion goes to the same place, ahead of the earlier ones; the
  // stocks end up in the order S01 to S15.
  for (int i = 15; i >= 1; --i) {
    // The leading zero keeps the symbols in numeric order, as S2 would sort after S10.
    const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
    f.entries.insert(f.entries.begin() + 1,
                     CatalogEntryFixture{.type = 'H', .symbol = "S" + n, .name = "STOCK " + n});
  }
  CatalogRun c;
  c.catalog(f);
  // S14A goes between S14 and S15, at 16: the window starts at 7 (S06).
  // S00 goes first of its type, at 2: the window starts there.
  c.run("a{Enter}s14a{Enter}x{Enter}{Esc}y" "a{Enter}s00{Enter}x{Enter}{Esc}y");
  // Finds the first wait with the question, so this is the screen of the first addition even
  // though the second one asks it again.
  const auto kept = static_cast<size_t>(c.wait_with(24, 2, "Do you want to keep"));
  EXPECT_EQ(c.text(kept, 7, 3, 4), "S06 ");
  EXPECT_EQ(c.text(kept, 16, 3, 4), "S14A");
  EXPECT_EQ(c.text(kept, 17, 3, 4), "S15 ");
  const auto exchange = static_cast<size_t>(c.wait_with(19, 1, " Enter 2 letters"));
  // Row 7 is the first line of the list, so row 16 is the tenth, below the nine entries S06 to
  // S14. The bar is on the exchange cell, columns 12 to 15.
  EXPECT_EQ(c.bar(exchange, 16), std::make_pair(12, 15));
  const size_t n = last(c);
  EXPECT_EQ(c.text(n, 7, 3, 4), "S00 ");
  // Eleventh line of a window that starts at S00, hence S10; S14A lies further down.
  EXPECT_EQ(c.text(n, 17, 3, 4), "S10 ");
  EXPECT_EQ(c.bar(n, 7), std::make_pair(19, 40));
  // The index and the treasury, fifteen stocks and the two additions make 19.
  EXPECT_EQ(c.int_at(c.record(1), 8), 19) << "count";
  EXPECT_EQ(c.int_at(c.record(1), 14), 2) << "window first entry";
  EXPECT_EQ(c.int_at(c.record(1), 16), 2) << "selected entry";
  EXPECT_EQ(c.record(3).substr(0, 8), "HS00    ");
  // S14A was entry 16 until S00 went in ahead of it. It is now entry 17, and entry k is kept in
  // record k + 1.
  EXPECT_EQ(c.record(18).substr(0, 8), "HS14A   ");
}

TEST(CatalogAdd, AFullCatalogTakesNoMore) {
  CatalogFixture f = sample_catalog();
  // Equal to the number of entries in the sample, so there is no room from the start.
  f.capacity = 5;
  CatalogRun c;
  c.catalog(f);
  // The two Lefts move from the name to the symbol column. Changing a symbol also needs a free
  // place, because it adds an entry and leaves the old one.
  c.run("a{Left}{Left}c");
  EXPECT_EQ(c.h.text(24, 67, 13), "   5/  5 full");
  const std::vector<std::string> want = {"Cannot add new entry; catalog is full!",
                                         "Cannot change symbol; catalog is full!"};
  EXPECT_EQ(c.messages(), want);
}

// --- change -------------------------------------------------------------------

TEST(CatalogChange, BetaIsCheckedAndStoredTimes100AtTheNextSave) {
  CatalogRun c;
  const CatalogFixture before = sample_catalog();
  c.catalog(before);
  std::string stamped;
  c.waits.then = [&](size_t n) {
    if (n == 0) stamped = c.file();
    // Wait 12 follows the second Enter: three Rights, `c`, four characters, Enter, Bksp and the 5
    // come before it. The new beta is on the screen by then, but `x` has not yet saved it.
    if (n == 12) {
      EXPECT_EQ(c.file(), stamped) << "a change waits for the next save";
    }
  };
  // 2.56 is over the limit of 2.55. The typed text stays after the message, so replacing its last
  // digit is enough to correct it.
  c.run("{Right}{Right}{Right}c2.56{Enter}{Bksp}5{Enter}x");
  EXPECT_EQ(c.messages(), std::vector<std::string>{"Too big or too small."});
  const int changed = c.wait_with(7, 64, " 2.55 ");
  ASSERT_GE(changed, 0);
  EXPECT_EQ(c.bar(static_cast<size_t>(changed), 7), std::make_pair(64, 69));

  CatalogFixture want = before;
  // The limit itself is accepted: 2.55 * 100 = 255.
  want.entries[1].beta = 255;
  EXPECT_EQ(c.file(), saved(want, c, 2, 2).bytes());
  EXPECT_EQ(c.h.started(), "QXMAIN3");
}

TEST(CatalogChange, ItemsApplyByType) {
  CatalogFixture f = sample_catalog();
  f.entries.insert(f.entries.begin() + 1,
                   CatalogEntryFixture{.type = 'G', .symbol = "PFD", .exchange = "NY",
                                       .name = "PREFERRED", .schedule = 51, .beta = 75});
  CatalogRun c;
  // The column stays put when the keys move to another type. One Right goes from name to maturity,
  // two Lefts from there to exchange, and three Rights to rank, where the bar remains for the
  // fund.
  c.catalog(f);
  // PREF. STOCK maturity, TREASURIES exchange, COMPOS.INDEX rank: refused;
  // the rank of a MUTUAL FUND is accepted although an add does not ask it.
  c.run("{CtrlPgUp}{Right}c" "{CtrlPgUp}{Left}{Left}c" "{CtrlPgDn}{CtrlPgDn}{CtrlPgDn}{CtrlPgDn}"
        "{Right}{Right}{Right}c" "{CtrlPgUp}caa{Enter}x");
  const std::vector<std::string> want = {"This data item does not apply here.",
                                         "This data item does not apply here.",
                                         "This data item does not apply here."};
  EXPECT_EQ(c.messages(), want);
  EXPECT_TRUE(c.saw(19, 1, " Enter the S & P (or other) quality rank:"));
  CatalogFixture after = f;
  // Index 4 is the fund, one place further than in the sample because of the preferred stock put
  // in ahead of it; counted from 1 it is entry 5, as the save below expects.
  after.entries[4].rank = "AA";
  EXPECT_EQ(c.file(), saved(after, c, 5, 5).bytes());
}

TEST(CatalogChange, ZZBlanksTheExchangeRankAndCategory) {
  CatalogRun c;
  const CatalogFixture before = sample_catalog();
  c.catalog(before);
  // Starts at the name: Left is the exchange, three Rights lead to the rank, and Left again to the
  // category. `x` then saves the three changes together.
  c.run("{Left}czz{Enter}" "{Right}{Right}{Right}czz{Enter}" "{Left}czz{Enter}x");
  CatalogFixture want = before;
  want.entries[1].exchange = "";
  want.entries[1].rank = "";
  want.entries[1].category = "";
  EXPECT_EQ(c.file(), saved(want, c, 2, 2).bytes());
}

TEST(CatalogChange, ANewSymbolAddsASecondEntryAndSavesAtOnce) {
  CatalogRun c;
  CatalogFixture before = sample_catalog();
  // Any value but zero would do: it makes the reset visible when the changed symbol is saved.
  before.entry_index = 3;
  c.catalog(before);
  // Typing the entry's own symbol is refused as a duplicate, since the entry itself is still in
  // the catalog. There is no `x` at the end, so the write has to come from the change itself.
  c.run("{Left}{Left}cibm{Enter}{Bksp}{Bksp}{Bksp}ibmx{Enter}");
  EXPECT_EQ(c.messages(), std::vector<std::string>{"Symbol already exists in catalog"});
  // The old entry stays; the new one carries all of its data.
  CatalogFixture want = before;
  // A full copy with just the symbol replaced; it sorts directly after the original because the
  // old symbol is a prefix of the new one.
  CatalogEntryFixture renamed = before.entries[1];
  renamed.symbol = "IBMX";
  want.entries.insert(want.entries.begin() + 2, renamed);
  // The window still starts at entry 2 while the selection moves on to the new entry 3, which is
  // why the bar is expected on the second line, row 8.
  EXPECT_EQ(c.file(), saved(want, c, 2, 3).bytes());
  const size_t n = last(c);
  EXPECT_EQ(c.text(n, 8, 2, 8), " IBMX   ");
  EXPECT_EQ(c.bar(n, 8), std::make_pair(2, 9));
  EXPECT_EQ(c.text(n, 24, 67, 13), "   6/255 full");
}

// --- delete -------------------------------------------------------------------

TEST(CatalogDelete, TheSelectionMovesToTheTypeOrTheNextOne) {
  struct Case {
    const char* what;
    const char* keys;  // from IBM, ending with the delete
    const char* deleted;
    const char* selected;
    const char* heading;
    bool warning;
  };
  // Covers the three ways to pick the next selection: another entry of the same type, else the
  // following type, else the preceding one when the last type has gone. The keypad 2 moves down
  // one line, from the first stock to the second.
  const Case cases[] = {
      {"one of two stocks", "2d", "XON", "IBM", "COMMON STOCK", true},
      {"the only fund", "{CtrlPgDn}d", "FMAGX", "SPX", "COMPOS.INDEX", true},
      {"the index, last type", "{CtrlPgDn}{CtrlPgDn}d", "SPX", "FMAGX", "MUTUAL FUND ", false},
  };
  for (const Case& k : cases) {
    CatalogRun c;
    CatalogFixture before = sample_catalog();
    before.entry_index = 2;
    c.catalog(before);
    c.run(std::string(k.keys) + "y");
    const size_t asked = static_cast<size_t>(c.wait_with(24, 1, " Delete security data"));
    EXPECT_EQ(c.text(asked, 24, 1, 53), " Delete security data from the catalog (Y=Yes, N=No)?")
        << k.what;
    if (k.warning) {
      EXPECT_EQ(c.text(asked, 19, 1, 78),
                " ***WARNING*** This function does not check for the presence of open positions");
      EXPECT_EQ(c.text(asked, 20, 1, 78),
                " still existing in the selected security.   If any open positions still exist,");
      EXPECT_EQ(c.text(asked, 21, 1, 78),
                " reports will be missing some data such as the security name and price quotes.");
      EXPECT_EQ(c.fg(asked, 19, 2), 31) << "error color";
      EXPECT_EQ(c.fg(asked, 19, 16), 7);
    } else {
      // An index brings the question without the warning, so the four rows above it must be blank,
      // legend included.
      for (int r = 19; r <= 22; ++r) EXPECT_EQ(c.text(asked, r, 1, 80), std::string(80, ' '));
    }

    const size_t n = last(c);
    EXPECT_EQ(c.text(n, 4, 3, 12), k.heading) << k.what;
    // The padding makes the expected text five characters long like the cell, so a longer symbol
    // with the same beginning would not pass.
    EXPECT_EQ(c.text(n, 7, 3, 5), (k.selected + std::string(5, ' ')).substr(0, 5)) << k.what;
    EXPECT_NE(c.bar(n, 7).first, 0) << k.what << ": the selection is on the first line";

    // The count and the order; the record after the last entry is the old
    // last one, left as it was on disk.
    CatalogFixture want = before;
    std::erase_if(want.entries,
                  [&](const CatalogEntryFixture& e) { return e.symbol == k.deleted; });
    int sel = 0;
    // Finds the position, counted from 1, in the list after the deletion. With the fund gone, the
    // index moves up from 5 to 4.
    for (size_t i = 0; i < want.entries.size(); ++i)
      if (want.entries[i].symbol == k.selected) sel = static_cast<int>(i) + 1;
    std::string bytes = saved(want, c, sel, sel).bytes();
    // A deletion lowers the count but does not shorten the file. Five entries become four, yet a
    // fifth record follows them; when the last entry is the one deleted, that record is its own
    // old data.
    bytes += before.entry(before.entries.back());
    EXPECT_EQ(c.file(), bytes) << k.what;
  }
}

TEST(CatalogDelete, NoKeepsTheSecurityAndTheLastOneLeavesAnEmptyRegister) {
  CatalogRun c;
  CatalogFixture one = sample_catalog();
  one.entries = {one.entries[1]};
  c.catalog(one);
  // The first `d` is answered No and the second Yes. The Up at the end tries to move in a register
  // that is now empty, which brings the message.
  c.run("dndy{Up}");
  // Wait 2 is the screen after `d` and `n`.
  EXPECT_EQ(c.text(2, 7, 3, 3), "IBM") << "No leaves it";
  const size_t n = last(c);
  EXPECT_EQ(c.text(n, 7, 2, 78), std::string(78, ' '));
  EXPECT_EQ(c.text(n, 4, 3, 12), std::string(12, ' '));
  EXPECT_EQ(c.text(n, 24, 67, 13), "   0/255 full");
  EXPECT_EQ(c.messages().back(), "Catalog does not have any securities.");
  EXPECT_EQ(c.int_at(c.record(1), 8), 0) << "count";
  // Even with nothing to show, the stored position does not fall to 0.
  EXPECT_EQ(c.int_at(c.record(1), 14), 1) << "window position stored as 1";
}

TEST(CatalogItems, WhichItemsAreAskedAndWhichCanBeChanged) {
  using catalog::Column;
  // Each string lists the type letters for which the item applies, A to N in the order of the type
  // choice: D is TREASURIES, H is COMMON STOCK, N is COMPOS.INDEX.
  struct Row {
    Column column;
    const char* added;
    const char* changed;
  };
  const Row rows[] = {
      {catalog::kSymbolColumn, "ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN"},
      {catalog::kExchangeColumn, "FGHJKL", "FGHJKL"},
      {catalog::kNameColumn, "ABCDEFGHIJKLMN", "ABCDEFGHIJKLMN"},
      {catalog::kMaturityColumn, "ACDEFGHIJKL", "ACDEFHIJKL"},
      {catalog::kRankColumn, "EFGH", "EFGHI"},
      {catalog::kBetaColumn, "DEFGHIJKLMN", "ABCDEFGHIJKLMN"},
      {catalog::kIncomeColumn, "ACDEFGHIN", "ACDEFGHIN"},
  };
  const auto in = [](std::string_view letters, char t) {
    return letters.find(t) != std::string_view::npos;
  };
  for (const Row& r : rows) {
    // Goes through all fourteen letters, so a type that wrongly accepts an item fails just like
    // one that wrongly refuses it.
    for (char t = 'A'; t <= 'N'; ++t) {
      EXPECT_EQ(catalog::asked_on_add(t, r.column), in(r.added, t)) << t << " column " << r.column;
      EXPECT_EQ(catalog::changeable(t, r.column), in(r.changed, t)) << t << " column " << r.column;
    }
  }
}

}  // namespace
}  // namespace qx

// Command I: the field order, the file name, the import and its settings in
// the setup record.
#include <gtest/gtest.h>

#include "tests/screens/quote_world.h"

namespace qx::test {
namespace {

// Records are 128 bytes and count from 1, and record 1 holds the catalog's own dates, so the n-th
// entry of quote_catalog() is record n + 1. The IBM price starts at byte (7 - 1) * 128 + 52 = 820.
// Adding or reordering entries there shifts these numbers.
constexpr int kIbm = 7, kXon = 8, kPrice = 52;

// The import settings lie in bytes 128 to 179 of the 232-byte setup record: 15 for the field
// order, one blank, 36 for the file name.
std::string setup_with_import(std::string_view spec, std::string_view name) {
  std::string s = setup_bytes('M', '2', "", 232);
  s.replace(128, 15, fixture::field(spec, 15));
  s[143] = ' ';
  s.replace(144, 36, fixture::field(name, 36));
  return s;
}

// TSRRRC reads each record as ticker, one skipped item, three rejected prices and the close. So
// IBM closes at 102 1/4, stored as 102.25, and XON at 7/16, stored as 0.4375; the blank line and
// those for ZZZ, ABCDEFGH and AAPL must change nothing.
TEST(QuoteImport, FieldOrderFileAndRecords) {
  QuoteWorld w;
  const std::string before = w.catalog();
  w.h.write_file("QUOTES.TXT",
                 "IBM 12345 101 103 99.5 102 1/4\r\n"
                 "\r\n"
                 "XON 100 1.5 2.5 3.5 7/16\r\n"
                 "ZZZ 1 1 1 1 5\r\n"        // not on the screen
                 "ABCDEFGH 1 1 1 1 5\r\n"   // ticker too long
                 "AAPL 1 2 3 4 16/7\r\n");  // not a price
  w.run("ITSRRRC{Enter}QUOTES.TXT{Enter}{Enter}XE");
  const size_t spec = w.wait_with(19, 1, " Specify the order");
  EXPECT_EQ(w.waits.row(spec, 19),
            full_row(" Specify the order in which data items appear on the ASCII file:"));
  EXPECT_EQ(w.waits.row(spec, 20),
            full_row(" For example type TSRRRC <Enter> to indicate ticker-volume-open-high-low-"
                     "close."));
  EXPECT_EQ(w.waits.row(spec, 21),
            full_row(" C=Current closing price or NAV   G=Go to next ASCII record     T=Ticker "
                     "symbol"));
  EXPECT_EQ(w.waits.row(spec, 22),
            full_row(" R=Reject high/low/ask/bid/open   S=Skip any other data item    H=Help "
                     "screens"));
  EXPECT_EQ(w.waits.row(spec, 23),
            full_row("   (not used in this program)       (such as volume, etc.)      Esc to "
                     "cancel"));
  EXPECT_EQ(w.fg(spec, 21, 2), kHighlight);
  EXPECT_EQ(w.fg(spec, 22, 65), kHighlight);  // H
  EXPECT_EQ(w.bg(spec, 19, 65), kInputBg);
  EXPECT_EQ(w.bg(spec, 19, 79), kInputBg);
  EXPECT_NE(w.bg(spec, 19, 64), kInputBg);
  // The cursor starts one cell inside the block of columns 65 to 79, which leaves columns 66 to 78
  // for 13 letters.
  EXPECT_EQ(w.waits.at(spec).col(), 66);
  EXPECT_NE(w.bg(spec, 8, 2), kInputBg) << "the selected line in the normal colors";
  // Each typed key takes one wait, so six waits after the question all six letters are in.
  EXPECT_EQ(w.waits.text(spec + 6, 19, 66, 6), "TSRRRC");
  EXPECT_EQ(w.bg(spec + 6, 19, 71), kInputBg);

  const size_t name = w.wait_with(19, 1, " Enter the name of the ASCII input file:");
  EXPECT_EQ(w.waits.row(name, 20),
            full_row(" Include the extension, if one exists.  Unless that file is in the default "
                     "di-"));
  EXPECT_EQ(w.waits.row(name, 23),
            full_row(" to be followed.  Some examples:  C:\\DJEZ\\ONLINE.DOW  B:STOCKDAT.ASC  "
                     "TEMPFILE"));
  EXPECT_EQ(w.bg(name, 19, 41), kInputBg);
  EXPECT_EQ(w.bg(name, 19, 78), kInputBg);
  EXPECT_EQ(w.waits.at(name).col(), 42);

  const size_t dating = w.wait_with(19, 2, "The program needs the date");
  EXPECT_EQ(w.waits.text(dating, 10, 60, 8), " 102.250");
  EXPECT_EQ(w.waits.row(dating, 11), w.waits.row(0, 11)) << "AAPL has no new quote";

  // The old catalog with three 4-byte numbers replaced: today's date in record 1 and the two
  // prices. Comparing the whole file also catches a change to any other byte.
  std::string want = before;
  put_single(want, 1, 18, 73088);
  put_single(want, kIbm, kPrice, 102.25);
  put_single(want, kXon, kPrice, 0.4375);
  EXPECT_EQ(w.catalog(), want);
  const std::string setup = w.h.read_file("QXSETUP3.CTL");
  ASSERT_EQ(setup.size(), 232u);
  EXPECT_EQ(setup.substr(128, 52),
            fixture::field("TSRRRC", 15) + " " + fixture::field("QUOTES.TXT", 36));
}

TEST(QuoteImport, TheStoredFileIsUsedAgain) {
  QuoteWorld w(quote_catalog(), setup_with_import("TC", "QUOTES.TXT"));
  w.h.write_file("QUOTES.TXT", "\"IBM\",45.125\r\n");
  w.run("IY{Enter}XE");
  const size_t ask = w.wait_with(19, 1, " You last imported");
  EXPECT_EQ(w.waits.row(ask, 19), full_row(" You last imported current quotes from QUOTES.TXT."));
  EXPECT_EQ(w.fg(ask, 19, 40), kHighlight);
  EXPECT_EQ(w.waits.row(ask, 20), full_row(" Do you want to use this same file (Y=Yes, N=No)?"));
  for (size_t i = 0; i < w.waits.count(); ++i)
    EXPECT_NE(w.waits.text(i, 19, 1, 18), " Specify the order") << i;
  EXPECT_EQ(w.catalog().substr((kIbm - 1) * 128 + kPrice, 4), fixture::mbf4(45.125));
}

TEST(QuoteImport, ASpreadsheetExportWithAByteOrderMarkAndThousandsSeparators) {
  QuoteWorld w(quote_catalog(), setup_with_import("TC", "QUOTES.CSV"));
  // The quotes keep a comma inside its item: "1,102.25" must be read as 1102.25, not as 1 followed
  // by 102.25.
  w.h.write_file("QUOTES.CSV", "\xEF\xBB\xBF\"IBM\",\"1,102.25\"\r\n\"XON\",\"1,250\"\r\n");
  w.run("IY{Enter}XE");
  EXPECT_EQ(w.catalog().substr((kIbm - 1) * 128 + kPrice, 4), fixture::mbf4(1102.25));
  EXPECT_EQ(w.catalog().substr((kXon - 1) * 128 + kPrice, 4), fixture::mbf4(1250));
}

TEST(QuoteImport, AByteOrderMarkDoesNotShortenTheRecord) {
  // The price ends in the record's 80th character, behind the mark.
  QuoteWorld w(quote_catalog(), setup_with_import("TC", "QUOTES.TXT"));
  // The ticker, 71 blanks and the price make 3 + 71 + 6 = 80 characters. If the three bytes of the
  // mark counted towards 80, the price would be cut to "45.".
  w.h.write_file("QUOTES.TXT", "\xEF\xBB\xBFIBM" + std::string(71, ' ') + "45.125\r\n");
  w.run("IY{Enter}XE");
  EXPECT_EQ(w.catalog().substr((kIbm - 1) * 128 + kPrice, 4), fixture::mbf4(45.125));
}

TEST(QuoteImport, NoToTheStoredFileAsksAgainAndStoresTheNewSettings) {
  QuoteWorld w(quote_catalog(), setup_with_import("TSC", "OLD.TXT"));
  w.h.write_file("NEW.TXT", "IBM 50\r\n");
  // TC is shorter than the stored TSC, so writing it without filling the field with blanks would
  // leave the old C behind and give TCC.
  w.run("INTC{Enter}NEW.TXT{Enter}{Enter}XE");
  EXPECT_EQ(w.h.read_file("QXSETUP3.CTL").substr(128, 52),
            fixture::field("TC", 15) + " " + fixture::field("NEW.TXT", 36));
}

TEST(QuoteImport, StoredSettingsThatFailTheChecksAreAskedFor) {
  QuoteWorld w(quote_catalog(), setup_with_import("TTX", "QUOTES.TXT"));
  w.run("IY{Esc}{Esc}");
  EXPECT_EQ(w.waits.text(2, 19, 1, 18), " Specify the order");
}

TEST(QuoteImport, FieldOrderKeys) {
  QuoteWorld w;
  // Counted from the question, s + n is the screen after n keys: X is 1, the first Enter 4, the
  // second Enter 7, the c 9. Eleven S then fill the block at s + 20, and the twelfth is refused.
  w.run("IXTT{Enter}{Bksp}{Bksp}{Enter}tcSSSSSSSSSSSS{Esc}{Esc}");
  auto message = [&](size_t n) {
    // For a blank message find_last_not_of() gives npos, and npos + 1 is 0, so the result is
    // empty.
    std::string m = w.waits.text(n, 25, 2, 40);
    return m.substr(0, m.find_last_not_of(' ') + 1);
  };
  const size_t s = w.wait_with(19, 1, " Specify the order");
  EXPECT_EQ(message(s + 1), "Invalid or duplicate item specification");  // X
  EXPECT_EQ(w.waits.text(s + 2, 19, 66, 2), "T ");
  EXPECT_EQ(message(s + 3), "Invalid or duplicate item specification");  // second T
  EXPECT_EQ(message(s + 4), "Must include the close or NAV");
  EXPECT_EQ(w.waits.text(s + 5, 19, 66, 1), " ");
  EXPECT_EQ(w.bg(s + 5, 19, 66), kInputBg);
  EXPECT_EQ(message(s + 6), "Can't move out of the input block");
  EXPECT_EQ(message(s + 7), "Must include the ticker symbol");
  EXPECT_EQ(w.waits.text(s + 9, 19, 66, 2), "TC") << "lower case is taken as upper case";
  EXPECT_EQ(w.waits.text(s + 20, 19, 66, 13), "TCSSSSSSSSSSS");
  EXPECT_EQ(message(s + 21), "Can't move out of the input block") << "a 14th letter";
  EXPECT_EQ(w.waits.row(s + 22, 21).substr(0, 10), " E=ENTER n") << "Esc cancels";
  EXPECT_EQ(w.h.started(), "QXMAIN3");
}

TEST(QuoteImport, HelpRestartsTheFieldOrder) {
  QuoteWorld w;
  w.h.write_file("QXUPDAT3.HLP", "IMPORT HELP\r\n");
  // The first Esc leaves the help screen, the second cancels the field order and the third leaves
  // the program.
  w.run("ITH{Esc}{Esc}{Esc}");
  const size_t s = w.wait_with(19, 1, " Specify the order");
  EXPECT_EQ(w.waits.text(s + 2, 1, 1, 11), "IMPORT HELP");
  EXPECT_EQ(w.waits.text(s + 3, 19, 66, 1), " ") << "typed again from the start";
  EXPECT_EQ(w.waits.row(s + 3, 8), w.waits.row(0, 8)) << "the screen is painted again";
}

TEST(QuoteImport, FileNameFaultsResumeTheEntry) {
  QuoteWorld w;
  std::string bksp;
  for (int i = 0; i < 13; ++i) bksp += "{Bksp}";
  // Waits from the name question: Enter on nothing is 1, the 13 characters and Enter end at 15, 13
  // backspaces, Q and Enter at 30, one backspace, eight characters and Enter at 40. The Esc shows
  // its effect at 41.
  w.run("ITC{Enter}{Enter}C:\\QUOTES.TXT{Enter}" + bksp +
        "Q{Enter}{Bksp}\\NODIR\\Q{Enter}{Esc}{Esc}");
  const size_t n = w.wait_with(19, 1, " Enter the name of the ASCII input file:");
  EXPECT_EQ(w.waits.text(n + 1, 25, 2, 40), "The file name is missing or is too long.");
  EXPECT_EQ(w.waits.text(n + 15, 25, 2, 38), "Improper syntax in file specification.");
  EXPECT_EQ(w.waits.text(n + 15, 19, 42, 13), "C:\\QUOTES.TXT") << "the text stays for correction";
  EXPECT_EQ(w.waits.text(n + 30, 25, 2, 38), "File not found in specified directory.");
  EXPECT_EQ(w.waits.row(n + 30, 20), full_row("")) << "rows 20 and 21 cleared for the open";
  EXPECT_EQ(w.waits.text(n + 40, 25, 2, 40), "Invalid disk drive / can't find sub-dir.");
  EXPECT_EQ(w.waits.row(n + 41, 21).substr(0, 10), " E=ENTER n") << "Esc ends the command";
}

TEST(QuoteImport, ADriveIsAskedForFirst) {
  QuoteWorld w;
  make_host_dir(w.h.path("B"));
  w.h.map_drive('B', w.h.path("B"));
  write_host_file(w.h.path("B") + "/QUOTES.TXT", "IBM 50\r\n");
  // The three Enters after the name end the entry, confirm the diskette and accept the date.
  w.run("ITC{Enter}B:QUOTES.TXT{Enter}{Enter}{Enter}XE");
  const size_t ask = w.wait_with(23, 2, "Insert diskette with ASCII file");
  EXPECT_EQ(w.waits.row(ask, 23), full_row(" Insert diskette with ASCII file in drive B."));
  EXPECT_EQ(w.waits.text(ask, 24, 2, 42), "Press Enter to continue, or Esc to cancel.");
  EXPECT_EQ(w.catalog().substr((kIbm - 1) * 128 + kPrice, 4), fixture::mbf4(50));
}

TEST(QuoteImport, NothingMatchedExplainsAndAsksNoDate) {
  QuoteWorld w;
  const std::string before = w.catalog();
  w.h.write_file("QUOTES.TXT", "ZZZ 5\r\nQQQ 6\r\n");
  w.run("ITC{Enter}QUOTES.TXT{Enter}{Enter}{Esc}");
  const size_t fail = w.wait_with(25, 2, "Error - data import failure");
  EXPECT_EQ(w.waits.row(fail, 19),
            full_row(" No data was imported!!  Either the ASCII file is defective, or"));
  EXPECT_EQ(w.waits.row(fail, 20),
            full_row(" your specification of the order in which the data items appear"));
  EXPECT_EQ(w.waits.row(fail, 21),
            full_row(" on that file was incorrect.  Press the Enter or Esc key now..."));
  for (size_t i = 0; i < w.waits.count(); ++i)
    EXPECT_NE(w.waits.text(i, 19, 2, 11), "The program") << i;
  EXPECT_EQ(w.h.started(), "QXMAIN3") << "nothing pending";
  EXPECT_EQ(w.catalog(), before);
}

TEST(QuoteImport, DriveNotReadyWhileReadingKeepsWhatWasImported) {
  QuoteWorld w;
  w.h.write_file("QUOTES.TXT", "IBM 50\r\nXON 9\r\n");
  // This hook sets the fault plan at the name question while the entry is still blank, so that the
  // file operations of the import are counted from there. Once a letter is typed the condition
  // fails and the plan is not set again.
  w.waits.then = [&](size_t n) {
    // From the file name on: open (1), first line (2), second line (3).
    if (w.waits.text(n, 19, 1, 40) == " Enter the name of the ASCII input file:" &&
        w.waits.text(n, 19, 42, 1) == " ") {
      FaultPlan plan;
      plan.fail_at[3] = DosError::kDiskNotReady;
      w.h.files.set_fault_plan(plan);
    }
  };
  w.run("ITC{Enter}QUOTES.TXT{Enter}{Esc}{Enter}XE");
  const size_t prompt = w.wait_with(25, 2, "Disk drive not ready.");
  EXPECT_EQ(w.waits.text(prompt, 22, 2, 54),
            "Importing current volume/prices, one moment please ...");
  // Esc at the drive prompt ends the reading but not the command: the date is still asked for the
  // IBM price already taken. XON keeps its old 8, because its line was the one that failed.
  EXPECT_EQ(w.waits.text(prompt + 1, 19, 2, 11), "The program") << "IBM was imported";
  EXPECT_EQ(w.catalog().substr((kIbm - 1) * 128 + kPrice, 4), fixture::mbf4(50));
  EXPECT_EQ(w.catalog().substr((kXon - 1) * 128 + kPrice, 4), fixture::mbf4(8));
}

}  // namespace
}  // namespace qx::test

// The master menu's rules on typed text: data directories, report type
// letters and portfolio names.
#include <gtest/gtest.h>

#include "datafiles/portfolio.h"
#include "menu/list_maintenance.h"
#include "menu/settings_screens.h"

namespace qx {
namespace {

// An empty fault means the text was accepted, and directory then holds the form to store. Trailing
// blanks are dropped, and a path that ends in a directory name gets a final backslash, so that a
// file name can follow directly: B:\DATA becomes B:\DATA\. A bare drive or a root stays as typed.
TEST(DirectoryRules, AcceptedFormsAndTheirStoredText) {
  struct Case {
    const char* typed;
    const char* stored;
  } cases[] = {
      {"B:\\DATA", "B:\\DATA\\"},
      {"B:\\DATA\\", "B:\\DATA\\"},
      {"DEFAULT", ""},
      {"DEFAULT  ", ""},
      {"B:", "B:"},
      {"B:\\", "B:\\"},
      {"\\", "\\"},
      {"\\MUTFUNDS", "\\MUTFUNDS\\"},
      {"F:\\FD3\\DATA", "F:\\FD3\\DATA\\"},
      {"Y:\\12345678", "Y:\\12345678\\"},
      {"B:\\DATA  ", "B:\\DATA\\"},
      // 23 typed characters: 24 with the backslash still fit.
      {"B:\\ABCDEFGH\\ABCDEFGH\\AB", "B:\\ABCDEFGH\\ABCDEFGH\\AB\\"},
      {"B:\\ABCDEFGH\\ABCDEFGH\\AB\\", "B:\\ABCDEFGH\\ABCDEFGH\\AB\\"},  // 24 typed
  };
  for (const Case& c : cases) {
    const menu::DirectoryCheck r = menu::check_directory(c.typed);
    EXPECT_EQ(r.fault, "") << c.typed;
    EXPECT_EQ(r.directory, c.stored) << c.typed;
  }
}

// Text that does not start with a backslash must start with an accepted drive, so DATA fails
// there, and so does DEFAULTS, which is no longer the special word. After the drive comes a
// backslash, then names of at most eight characters parted by single backslashes. The total length
// counts the backslash still to be added: 24 typed + 1 = 25 is over the limit of 24.
TEST(DirectoryRules, RefusedFormsAndTheirMessages) {
  struct Case {
    const char* typed;
    const char* fault;
  } cases[] = {
      {"Z:\\DATA", "Improper disk drive specifier"},
      {"1:\\DATA", "Improper disk drive specifier"},
      {"B", "Improper disk drive specifier"},
      {"DATA", "Improper disk drive specifier"},
      {"DEFAULTS", "Improper disk drive specifier"},
      {"B:DATA", "Improper sub-directory syntax"},
      {"B:\\\\X", "Improper sub-directory syntax"},
      {"\\\\X", "Improper sub-directory syntax"},
      {"B:\\MY_DATA", "Invalid characters in sub-dir. name"},
      {"B:\\MY DATA", "Invalid characters in sub-dir. name"},
      {"B:\\A.B", "Invalid characters in sub-dir. name"},
      {"\\A:B", "Invalid characters in sub-dir. name"},
      {"B:\\VERYLONGNAME", "More than 8 chars. in sub-dir. name"},
      {"B:\\OK\\NINECHARS", "More than 8 chars. in sub-dir. name"},
      // 24 typed characters without the final backslash would need 25.
      {"B:\\ABCDEFGH\\ABCDEFGH\\ABC", "More than 24 chars. in directory name"},
  };
  for (const Case& c : cases) {
    const menu::DirectoryCheck r = menu::check_directory(c.typed);
    EXPECT_EQ(r.fault, c.fault) << c.typed;
    // Holds each message to 40 characters, so a longer wording fails here even if the table is
    // changed to match.
    EXPECT_LE(r.fault.size(), 40u);
  }
}

// Letter A is bit 0 and M is bit 12, so AH gives 1 + 128 = 129. Bits are set, not added up, which
// keeps AA at 1. Blanks are skipped, and no letters at all select all thirteen types, 2^13 - 1 =
// 8191. One character outside A to M makes the whole result -1.
TEST(ReportTypeLetters, MaskOfTheTypedLetters) {
  struct Case {
    const char* letters;
    int mask;
  } cases[] = {
      {"AH", 129}, {"H A", 129}, {"", 8191}, {"ABCDEFGHIJKLM", 8191}, {"M", 4096},
      {"AA", 1},   {"AN", -1},   {"A1", -1}, {"A-", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(menu::type_mask_from_letters(c.letters), c.mask) << c.letters;
}

// The two functions answer different questions. The fault covers only reserved and invalid names,
// so an empty, overlong or blank-led name still gives kNone; usable_portfolio_name refuses those
// too. A kNone fault alone is therefore no leave to build a file name.
TEST(PortfolioNames, RulesOnTypedAndStoredNames) {
  struct Case {
    const char* name;
    PortfolioNameFault fault;
    bool usable;
  } cases[] = {
      {"GROWTH", PortfolioNameFault::kNone, true},
      {"IRA-1   ", PortfolioNameFault::kNone, true},
      {"IND", PortfolioNameFault::kNone, true},
      {"CATALO", PortfolioNameFault::kNone, true},
      {"A B", PortfolioNameFault::kNone, true},  // allowed where a file of that name exists
      {"XINDEX", PortfolioNameFault::kReserved, false},
      {"INDEX", PortfolioNameFault::kReserved, false},
      {"CATALOG1", PortfolioNameFault::kReserved, false},
      {"DIRECTRY", PortfolioNameFault::kReserved, false},
      {"TRANSACT", PortfolioNameFault::kReserved, false},
      {"..\\X", PortfolioNameFault::kInvalid, false},
      {"a", PortfolioNameFault::kInvalid, false},
      {"A/B", PortfolioNameFault::kInvalid, false},
      {"        ", PortfolioNameFault::kNone, false},  // empty
      {" AB", PortfolioNameFault::kNone, false},       // leading blank
      {"TOOLONGNAME", PortfolioNameFault::kNone, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(portfolio_name_fault(c.name), c.fault) << c.name;
    EXPECT_EQ(usable_portfolio_name(c.name), c.usable) << c.name;
    // The path must come back empty exactly when the name is unusable, which keeps the two
    // functions in step.
    EXPECT_EQ(portfolio_path("B:\\", c.name).empty(), !c.usable) << c.name;
  }
  EXPECT_LE(kUnusablePortfolioName.size(), 40u);
}

// Entries count from 1, and the name sits in the first eight bytes of an entry. A blank typed
// after the name makes no difference, while ONLY1 shows that a shared beginning is not a match.
TEST(PortfolioNames, TypedNameAgainstTheList) {
  PortfolioList list;
  list.count = 1;
  list.entry(1).set_text(0, 8, "ONLY");
  EXPECT_EQ(menu::typed_name_fault(list, "ONLY"), "Portfolio name already exists.");
  EXPECT_EQ(menu::typed_name_fault(list, "ONLY "), "Portfolio name already exists.");
  EXPECT_EQ(menu::typed_name_fault(list, "ONLY1"), "");
  EXPECT_EQ(menu::typed_name_fault(list, "XINDEX"), "Reserved word not allowed.");
  EXPECT_EQ(menu::typed_name_fault(list, "A_B"), "Portfolio name is invalid.");
}

}  // namespace
}  // namespace qx

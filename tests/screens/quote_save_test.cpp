// Leaving the quote screen: the save choice by the dates, the warning of X,
// and the catalog bytes each choice writes.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/screens/quote_world.h"

namespace qx::test {
namespace {

using fixture::CatalogFixture;

// Records of quote_catalog(): 2 T930630, 3 NEWBND, 4 OLDBND (matured, not
// quoted), 5 ABCP, 6 AAPL, 7 IBM, 8 XON, 9 FUND, 10 and 11 blank.
constexpr int kXon = 8;
// Types one new quote for XON or sets targets, leaves with X, and checks which save choices are
// offered and which bytes a choice changes. The catalog is compared whole with a patched copy of
// its earlier bytes, so a write outside the named fields fails too. Drive and diskette faults come
// from a hook that runs at key waits: it acts when the save choice is on the screen, before the
// key that starts the write is handled.
constexpr int kEndingDate = 18, kBeginDate = 84;  // header offsets
// Offsets in a security's own record. kBegin equals kBeginDate, so the record number passed to
// put_single decides whether a price or the header's date is set.
constexpr int kPrice = 52, kBuy = 56, kSell = 60, kBegin = 84;

// A new quote of 10 for XON (the second stock line), then the date keys.
std::string quote_xon(std::string_view date_keys) {
  // Entry starts at ABCP, which the first Enter skips; 10 goes to XON, and Esc at IBM ends the
  // entry with that quote kept. The date question follows, so date_keys must answer it; {Enter}
  // alone takes today's date.
  return "E{Enter}10{Enter}{Esc}" + std::string(date_keys);
}

// JAN-17-93 is after the ending date JAN-10-93, so U is offered and B is not. B is typed first to
// show that it is refused and that the choice stays open for U.
TEST(QuoteSave, AfterTheEndingDateOffersEndingAndUpdate) {
  QuoteWorld w;
  const std::string before = w.catalog();
  w.run(quote_xon("011793{Enter}") + "XBU");
  EXPECT_EQ(w.h.started(), "QXMAIN3");
  const size_t choice = w.wait_with(19, 2, "Press Esc to cancel");
  EXPECT_EQ(w.waits.row(choice, 19),
            full_row(" Press Esc to cancel, X to EXIT, H for HELP, or one of the following:"));
  EXPECT_EQ(w.waits.row(choice, 20), full_row(""));
  EXPECT_EQ(w.waits.row(choice, 21),
            full_row(" E=ENDING (current) price quote update only - changes ending date to "
                     "JAN-17-93."));
  EXPECT_EQ(w.waits.row(choice, 22), full_row("")) << "B is not offered";
  EXPECT_EQ(w.waits.row(choice, 23),
            full_row(" U=UPDATE both current and historical quotes - changes the beginning"));
  EXPECT_EQ(w.waits.row(choice, 24),
            full_row("   report date to JAN-11-93  and the ending ('as of') report date to "
                     "JAN-17-93."));
  EXPECT_EQ(w.fg(choice, 21, 2), kHighlight);
  EXPECT_EQ(w.fg(choice, 21, 72), kHighlight) << "the date";
  EXPECT_EQ(w.fg(choice, 19, 8), kHighlight) << "Esc";
  EXPECT_EQ(w.waits.at(choice).row(), 19);
  EXPECT_EQ(w.waits.at(choice).col(), 70);
  EXPECT_EQ(w.waits.text(choice + 1, 25, 2, 29), "Wrong key pressed, try again.");

  // U: the current prices become the beginning prices, the new quote the
  // current price; JAN-10-93 begins the period and JAN-17-93 ends it.
  std::string want = before;
  put_single(want, 1, kEndingDate, 73017);
  // The header takes the old ending date, 73010, as the beginning quote date, while the screen
  // names the day after it, JAN-11-93, as the beginning report date.
  put_single(want, 1, kBeginDate, 73010);
  // The prices before the run. Record 4, the matured bond, is absent and must stay unchanged; XON
  // is listed with its old 8 although its new price is 10.
  const std::pair<int, double> current[] = {{2, 98.5}, {3, 101}, {5, 25}, {6, 50},
                                            {7, 10},   {8, 8},   {9, 40}};
  for (const auto& [record, price] : current) put_single(want, record, kBegin, price);
  put_single(want, kXon, kPrice, 10);
  EXPECT_EQ(w.catalog(), want);
  EXPECT_EQ(w.h.read_file("QXSETUP3.CTL").substr(14, 1), "M");
}

TEST(QuoteSave, HistoricalQuotesOfferBeginningAndEndingButNotUpdate) {
  QuoteWorld w;
  const std::string before = w.catalog();
  // JAN-05-93: before the ending date, after the beginning quote date.
  w.run(quote_xon("010593{Enter}") + "XUB");
  const size_t choice = w.wait_with(19, 2, "Press Esc to cancel");
  EXPECT_EQ(w.waits.row(choice, 21),
            full_row(" E=ENDING (current) price quote update only - changes ending date to "
                     "JAN-05-93."));
  EXPECT_EQ(w.waits.row(choice, 22),
            full_row(" B=BEGINNING (historical) quote update only - changes begin. date to "
                     "JAN-06-93."));
  EXPECT_EQ(w.waits.row(choice, 23), full_row(""));
  EXPECT_EQ(w.waits.row(choice, 24), full_row(""));
  EXPECT_EQ(w.waits.text(choice + 1, 25, 2, 29), "Wrong key pressed, try again.");

  std::string want = before;
  // Day 5 is stored where the screen announced JAN-06-93, again one day later. The ending date and
  // XON's current price stay as they were.
  put_single(want, 1, kBeginDate, 73005);
  put_single(want, kXon, kBegin, 10);
  EXPECT_EQ(w.catalog(), want);
}

TEST(QuoteSave, EndingUpdateWithTheDriveNotReadyFirst) {
  QuoteWorld w;
  const std::string before = w.catalog();
  w.waits.then = [&](size_t n) {
    // At the choice: the next file operation (opening the catalog) finds
    // the drive not ready.
    if (w.waits.text(n, 19, 2, 19) == "Press Esc to cancel") {
      FaultPlan plan;
      plan.fail_at[1] = DosError::kDiskNotReady;
      w.h.files.set_fault_plan(plan);
    }
  };
  // The last Enter answers the drive prompt; the update is then tried again and completes.
  w.run(quote_xon("{Enter}") + "XE{Enter}");
  const size_t prompt = w.wait_with(25, 2, "Disk drive not ready.");
  EXPECT_EQ(w.waits.text(prompt, 22, 2, 24), "Updating the catalog ...");
  EXPECT_EQ(w.waits.text(prompt, 24, 2, 42), "Press Enter to continue, or Esc to cancel.");
  std::string want = before;
  put_single(want, 1, kEndingDate, 73088);  // today, taken by Enter alone
  put_single(want, kXon, kPrice, 10);
  EXPECT_EQ(w.catalog(), want);
}

TEST(QuoteSave, ExchangedDisketteIsNotWritten) {
  QuoteWorld w;
  const std::string ours = w.catalog();
  CatalogFixture other = quote_catalog();
  // The stamp is the one value changed between the two catalogs, so it alone must reveal the
  // exchange.
  other.stamp = 999;
  const std::string theirs = other.bytes();
  std::string at_prompt;
  w.waits.then = [&](size_t n) {
    if (w.waits.text(n, 19, 2, 19) == "Press Esc to cancel")
      write_host_file(w.h.path("CATALOG.POR"), theirs);
    if (w.waits.text(n, 25, 2, 37) == "Wrong disk in drive, or missing file.") {
      // Read before our catalog is put back; afterwards the check below would see our own bytes
      // and prove nothing.
      at_prompt = w.catalog();
      write_host_file(w.h.path("CATALOG.POR"), ours);
    }
  };
  w.run(quote_xon("{Enter}") + "XE{Enter}");
  EXPECT_EQ(at_prompt, theirs) << "another catalog is left alone";
  const size_t prompt = w.wait_with(25, 2, "Wrong disk in drive, or missing file.");
  EXPECT_EQ(w.waits.text(prompt, 23, 2, 47), "Insert the correct diskette in the system drive");
  std::string want = ours;
  put_single(want, 1, kEndingDate, 73088);
  put_single(want, kXon, kPrice, 10);
  EXPECT_EQ(w.catalog(), want);
}

TEST(QuoteSave, GivingUpAtTheDiskettePromptLeavesWithoutSaving) {
  QuoteWorld w;
  w.waits.then = [&](size_t n) {
    if (w.waits.text(n, 19, 2, 19) == "Press Esc to cancel") {
      // A failed ASSERT returns from this lambda alone, so the test body would still run on.
      ASSERT_EQ(std::remove(w.h.path("CATALOG.POR").c_str()), 0);
    }
  };
  w.run(quote_xon("{Enter}") + "XE{Esc}");
  EXPECT_EQ(w.h.started(), "QXMAIN3");
  EXPECT_FALSE(w.h.exists("CATALOG.POR")) << "nothing is created";
}

TEST(QuoteSave, ExitWithoutSavingAsksFirst) {
  QuoteWorld w;
  const std::string before = w.catalog();
  // XX reaches the warning and N goes back; Esc then opens the choice as X does, and XY leaves
  // through the warning.
  w.run(quote_xon("{Enter}") + "XXN{Esc}XY");
  const size_t warning = w.wait_with(19, 2, "*** WARNING ***");
  EXPECT_EQ(w.waits.row(warning, 19),
            full_row(" *** WARNING ***  Any price quotes you entered will be lost!"));
  EXPECT_EQ(w.fg(warning, 19, 2), kErrorSteady);
  EXPECT_EQ(w.fg(warning, 19, 20), kNormalFg);
  EXPECT_EQ(w.waits.row(warning, 20),
            full_row(" Do you still want to EXIT to the Master Menu (Y=Yes, N=No)?"));
  EXPECT_EQ(w.waits.row(warning, 21),
            full_row(" Press Y to EXIT directly to the Master Menu without saving"));
  EXPECT_EQ(w.waits.row(warning, 22),
            full_row(" any of the price quotes; otherwise press N or the Esc key."));
  EXPECT_EQ(w.fg(warning, 22, 43), kHighlight);
  // N goes back to the quote screen with its legend.
  EXPECT_EQ(w.waits.row(warning + 1, 21).substr(0, 10), " E=ENTER n");
  EXPECT_EQ(w.waits.text(warning + 1, 9, 60, 8), "  10.000") << "the quote is still there";
  EXPECT_EQ(w.h.started(), "QXMAIN3");
  EXPECT_EQ(w.catalog(), before);
}

TEST(QuoteSave, EscAtTheChoiceGoesBackAndHelpShowsTheChoiceAgain) {
  QuoteWorld w;
  w.h.write_file("QXSAVEQ3.HLP", "SAVE HELP\r\n");
  // H shows the help, the first Esc closes it, the second leaves the choice, and XXY exits without
  // saving.
  w.run(quote_xon("{Enter}") + "XH{Esc}{Esc}XXY");
  const size_t choice = w.wait_with(19, 2, "Press Esc to cancel");
  EXPECT_EQ(w.waits.text(choice + 1, 1, 1, 9), "SAVE HELP");
  EXPECT_EQ(w.waits.row(choice + 2, 21), w.waits.row(choice, 21)) << "the choice again";
  EXPECT_EQ(w.waits.row(choice + 2, 9), w.waits.row(choice, 9)) << "over the whole screen";
  EXPECT_EQ(w.waits.row(choice + 3, 21).substr(0, 10), " E=ENTER n");
}

// E is refused because no price was entered. T writes the buy target of XON and the sell target of
// IBM, and the header dates stay as they were.
TEST(QuoteSave, ChangedTargetsOnlyAreSavedWithoutDates) {
  QuoteWorld w;
  const std::string before = w.catalog();
  w.run("{Down}B8.5{Enter}{Down}S12{Enter}XET");
  const size_t choice = w.wait_with(19, 2, "Press Esc to cancel");
  EXPECT_EQ(w.waits.row(choice, 21),
            full_row(" T=TARGETS (buy and sell) update only - prices and report dates are "
                     "unchanged."));
  for (int r = 22; r <= 24; ++r) EXPECT_EQ(w.waits.row(choice, r), full_row("")) << r;
  EXPECT_EQ(w.waits.text(choice + 1, 25, 2, 29), "Wrong key pressed, try again.");
  std::string want = before;
  put_single(want, kXon, kBuy, 8.5);
  put_single(want, 7, kSell, 12);  // IBM
  EXPECT_EQ(w.catalog(), want);
}

// The whole file is compared, so a save that rewrote the CAT2 header or records in another form
// would fail here.
TEST(QuoteSave, OldLayoutCatalogKeepsItsLayout) {
  CatalogFixture f;
  f.signature = "CAT2";
  f.ending_date = 73010;
  f.entries = {{.type = 'D', .symbol = "T91234", .exchange = "ZZ", .name = "BILL", .price = 98},
               stock("IBM", "NY", "INTL BUSINESS MACH", 10)};
  QuoteWorld w(f);
  const std::string before = w.catalog();
  // The bill's type comes first: quote it, date it today, save the ending prices.
  w.run("{CtrlPgUp}E97.5{Enter}{Enter}XE");
  std::string want = before;
  put_single(want, 1, kEndingDate, 73088);
  // Record 1 is the header, so the bill, the first entry, is record 2.
  put_single(want, 2, kPrice, 97.5);
  EXPECT_EQ(w.catalog(), want);
  EXPECT_EQ(w.catalog().substr(0, 4), "CAT2");
}

}  // namespace
}  // namespace qx::test

/*
 * Runs the gain/loss report program from the setup check to the hand-over. run_gains gathers the
 * tax lots into one GainsBook, has their figures computed on the way, settles the report dates and
 * passes the book to the menu. The menu then loops over keys, builds the detail report or summary
 * asked for and shows it through one shared channel and printer. The menu has the book as const,
 * so one report cannot change what the next one shows.
 */
#include "reports/gains_menu.h"

#include "common/help_viewer.h"
#include "common/loader.h"
#include "common/report_viewer.h"

namespace qx::reports {

namespace {

constexpr std::string_view kHelpFile = "QXGAINS3.HLP";
constexpr std::string_view kNoFromDate = "Beginning report date missing";

// The 'M' has to be in the setup record before hand_over is called, since control does not come
// back here.
[[noreturn]] void back_to_master_menu(Runtime& rt) {
  rt.setup().set_handover('M');
  hand_over(rt, "QXMAIN3");
}

class GainsMenu {
 public:
  GainsMenu(Runtime& rt, const GainsBook& book)
      : rt_(rt), con_(rt.console()), book_(book), channel_(rt), printer_(rt, channel_) {}

  // A key that leaves the menu standing makes command() return false, and the inner loop reads on
  // without a repaint. After true the screen is painted from scratch.
  [[noreturn]] void run() {
    for (;;) {
      paint();
      while (!command()) {
      }
    }
  }

 private:
  void key_line(int row, std::string_view key, std::string_view text) {
    con_.put(row, 15, key, Role::kHighlight);
    con_.print(text);
  }

  void prompt() {
    con_.prompt(23, 15, "(To go there, Enter curr.quotes from the Master Menu)");
    con_.prompt(24, 15, "Press appropriate key for required function:");
  }

  void paint() {
    con_.clear_screen();
    con_.frame(1, 21, 13, 68);
    for (int r : {4, 10, 19}) con_.divider(r, 13, 68);
    con_.put(2, 25, "GAIN/LOSS REPORTS MENU -- QX3.00");
    if (book_.dates.has_from())
      con_.put(3, 15,
               "FOR TAX LOTS OWNED FROM: " + book_.from_text + " THROUGH " + book_.through_text);
    else
      con_.put(3, 24, "FOR TAX LOTS OWNED AS OF " + book_.through_text);
    con_.put(5, 33, "DETAIL REPORTS:", Role::kHighlight);
    key_line(7, "A", " = Annual Appreciation  since purchase - by tax lot");
    key_line(8, "D", " = ann. appreciation between two Dates - by tax lot");
    key_line(9, "P", " = Percent gain/loss between two dates - by tax lot");
    con_.put(11, 33, "SUMMARY REPORTS:", Role::kHighlight);
    key_line(13, "1", " = annual apprec. since purchase - by security type");
    key_line(14, "2", " = annual apprec. since purchase - by portfolio");
    key_line(15, "3", " = annual appr.between two dates - by security type");
    key_line(16, "4", " = annual appr.between two dates - by portfolio");
    key_line(17, "5", " = percent G/L between two dates - by security type");
    key_line(18, "6", " = percent G/L between two dates - by portfolio");
    key_line(20, "Q", "=Quit      ");
    con_.print("Esc", Role::kHighlight);
    con_.print(" or ");
    con_.print("X", Role::kHighlight);
    con_.print("=eXit to Master Menu      ");
    con_.print("H", Role::kHighlight);
    con_.print("=Help");
    con_.prompt(22, 15, "The report dates are set in the Current Quote screen.");
    prompt();
  }

  void detail(TaxLotKind kind) {
    TaxLotReport report(book_, kind);
    view_detail_report(rt_, printer_, report);
  }

  void summary(int number) {
    GainsSummary report(book_, number);
    run_summary(rt_, printer_, report);
  }

  // Reads and carries out one key; true when the menu must be drawn again.
  bool command() {
    con_.show_cursor_at(24, 59);
    con_.fresh_read();
    uint8_t c = con_.key().first;
    // Esc becomes X, so both leave through the same case.
    if (con_.esc()) c = 'X';
    // Folds lower case to upper: 'd' - 'a' + 'A' gives 'D'. Digits pass unchanged.
    if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 'a' + 'A');
    // These reports compare two dates, so without a beginning date they are refused before a
    // report is built. A, 1 and 2 measure from the purchase and can do without it.
    const bool needs_from = c == 'D' || c == 'P' || (c >= '3' && c <= '6');
    if (needs_from && !book_.dates.has_from()) {
      con_.show_message(kNoFromDate);
      return false;
    }
    switch (c) {
      case 'A':
        detail(TaxLotKind::kSincePurchase);
        return true;
      case 'D':
        detail(TaxLotKind::kPeriod);
        return true;
      case 'P':
        detail(TaxLotKind::kPercent);
        return true;
      case '1':
      case '2':
      case '3':
      case '4':
      case '5':
      case '6':
        // The digit is the summary number itself: '4' - '0' gives 4.
        summary(c - '0');
        return true;
      case 'X':
        con_.clear_screen();
        // Does not return, so control cannot run on into the help case.
        back_to_master_menu(rt_);
      case 'H':
        if (show_help(rt_, kHelpFile)) return true;
        // Only the message line (or a given-up disk prompt below the menu)
        // changed.
        prompt();
        return false;
      case 'Q':
        con_.quit_to_dos();
      default:
        con_.show_message(Console::kWrongKey);
        return false;
    }
  }

  Runtime& rt_;
  Console& con_;
  const GainsBook& book_;
  // Must stay declared above printer_, which is constructed from it.
  ReportChannel channel_;
  ReportPrinter printer_;  // the pause choice lasts the whole run
};

}  // namespace

void gains_menu(Runtime& rt, const GainsBook& book) {
  GainsMenu menu(rt, book);
  menu.run();
}

void run_gains(Runtime& rt) {
  Console& con = rt.console();
  con.mark_message_clear();
  con.clear_key();
  setup_check(rt);
  con.apply_scheme(rt.setup());
  con.clear_screen();

  GainsBook book;
  // The figures are computed inside the gathering, once catalog prices are joined and before the
  // lots are sorted. book.dates is not set at that point, so the dates are derived from the data.
  const GatherResult gathered = gather_gains(rt, book.data, [&](GainsData& data) {
    compute_gains_figures(data.lots, gains_dates(data), book.totals);
  });
  if (gathered != GatherResult::kReady) back_to_master_menu(rt);
  // Has to come before the menu, which reads has_from() and the two date texts when it paints and
  // when it checks a key.
  settle_dates(book, rt.setup());
  gains_menu(rt, book);
}

}  // namespace qx::reports

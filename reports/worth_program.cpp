/*
 * Gathers the securities, computes their figures once, then loops over a menu that shows reports
 * from them. run_worth owns the data and the figures; WorthMenu and each report hold only
 * references, so both must outlive the menu. Every pass of run repaints the screen and lets
 * prompt_and_dispatch handle keys until one command has used the screen. Nothing here returns to
 * the caller of run_worth: the way out is quitting to DOS or the hand-over to QXMAIN3.
 */
#include "reports/worth_program.h"

#include "common/help_viewer.h"
#include "common/loader.h"
#include "common/report_viewer.h"
#include "reports/worth_reports.h"

namespace qx::reports {

namespace {

constexpr std::string_view kHelpFile = "QXWORTH3.HLP";

// The letter is set before the hand-over, since hand_over does not come back.
[[noreturn]] void back_to_master_menu(Runtime& rt) {
  rt.setup().set_handover('M');
  hand_over(rt, "QXMAIN3");
}

}  // namespace

void run_worth(Runtime& rt) {
  Console& con = rt.console();
  con.mark_message_clear();
  con.clear_key();
  setup_check(rt);
  con.apply_scheme(rt.setup());
  con.clear_screen();
  WorthData data;
  WorthFigures figures;
  // The callback fills figures from the gathered securities, so gathering and computing are one
  // step and the menu finds both complete.
  const GatherResult gathered =
      gather_worth(rt, data, [&](WorthData& d) { compute_worth_figures(d.securities, figures); });
  // This call does not return, so the menu is built only on kReady.
  if (gathered != GatherResult::kReady) back_to_master_menu(rt);
  WorthMenu(rt, data, figures).run();
}

void WorthMenu::run() {
  for (;;) {
    paint();
    prompt_and_dispatch();
  }
}

void WorthMenu::paint() {
  con_.clear_screen();
  con_.frame(2, 20, 15, 65);
  for (int row : {4, 10, 18}) con_.divider(row, 15, 65);
  con_.put(3, 18, "MARKET VALUE/TOTAL RETURN REPORTS MENU-QX3.00");
  con_.put(5, 32, "DETAIL REPORTS:", Role::kHighlight);
  con_.put(11, 32, "SUMMARY REPORTS:", Role::kHighlight);
  struct Item {
    int row;
    std::string_view key, text;
  };
  static constexpr Item kItems[] = {
      {7, "M", " = MARKET values - all holdings by security"},
      {8, "R", " = RETURN and yield on market - by security"},
      {13, "1", " = market value & gain/loss by security type"},
      {14, "2", " = market value & gain/loss by industry cat."},
      {15, "3", " = return and market yield by security type"},
      {16, "4", " = return and market yield by industry cat."},
  };
  for (const Item& item : kItems) {
    con_.put(item.row, 18, item.key, Role::kHighlight);
    con_.print(item.text);
  }
  con_.put(19, 18, "Q", Role::kHighlight);
  con_.print(" = Quit       ");
  con_.print("X", Role::kHighlight);
  con_.print(" or ");
  con_.print("Esc", Role::kHighlight);
  con_.print(" = eXit       ");
  con_.print("H", Role::kHighlight);
  con_.print(" = Help");
}

// Returning makes run repaint the whole menu, leaving the inner loop redraws only the prompt, and
// staying in it just reads another key.
void WorthMenu::prompt_and_dispatch() {
  for (;;) {
    con_.prompt(21, 18, "Press appropriate key for required function:");
    for (;;) {
      con_.show_cursor_at(21, 62);
      con_.fresh_read();
      const uint8_t c = con_.key().first;
      if (c == 'q' || c == 'Q') con_.quit_to_dos();
      if (con_.esc() || c == 'x' || c == 'X') back_to_master_menu(rt_);
      if (c == 'h' || c == 'H') {
        con_.clear_row(21);
        // True means the menu has to be painted again; otherwise the cleared row 21 is all that
        // needs restoring.
        if (show_help(rt_, kHelpFile)) return;
        break;  // only the prompt again
      }
      if (c == 'm' || c == 'M' || c == 'r' || c == 'R') {
        WorthDetail report(
            c == 'm' || c == 'M' ? WorthDetail::Kind::kMarketValue : WorthDetail::Kind::kReturn,
            data_, figures_);
        view_detail_report(rt_, printer_, report);
        return;
      }
      if (c >= '1' && c <= '4') {
        // The digit is the enum value: '3' - '0' is 3, kReturnByType. The range check above keeps
        // the cast within the four kinds.
        WorthSummary summary(static_cast<SummaryKind>(c - '0'), data_, figures_);
        run_summary(rt_, printer_, summary);
        return;
      }
      con_.show_message(Console::kWrongKey);
    }
  }
}

}  // namespace qx::reports

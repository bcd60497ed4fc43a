/*
 * Runs the quote screen: it locks and reads the catalog, shows the securities in a scrolling list,
 * takes commands in a loop and writes changes back on the way out. Commands alter the table in
 * memory and return how much of the screen must be repainted. pending_ records that there is
 * something to save, and quotes_dated_ with new_quotes_date_ that new quotes have a date; together
 * they decide what exit offers. Control ends in leave, which hands over to the main program, and
 * the code after its calls relies on it not coming back.
 */
#include "quotes/quote_screen.h"

#include "common/dates.h"
#include "common/help_viewer.h"
#include "common/line_layout.h"
#include "common/loader.h"
#include "common/numeric_entry.h"
#include "common/session_locks.h"
#include "datafiles/catalog.h"
#include "quotes/quote_import.h"
#include "quotes/quote_print.h"

namespace qx::quotes {

namespace {

// Letters stand in pairs of lower and upper case, and the pair number is the command: "bB" is the
// third pair and kBuy is 3. A new command needs its pair and its enumerator at the same place.
constexpr std::string_view kCommands = "hHxXbBsSeEiIpP";
enum Command { kHelp = 1, kExit, kBuy, kSell, kEnter, kImport, kPrint };

// The same pairing serves the save choice: "eE" is the third pair, kSaveEnding.
constexpr std::string_view kSaveCommands = "hHxXeEbBuUtT";
enum SaveKey { kSaveHelp = 1, kSaveExit, kSaveEnding, kSaveBeginning, kSaveUpdate, kSaveTargets };

// The last legend line fills columns 1 to 45 of row 24, so the cursor waits right behind it.
// Changing that text means changing the column.
constexpr int kCommandRow = 24, kCommandCol = 46;
// Ten list rows, between the divider on row 7 and the bottom of the frame on row 18.
constexpr ListWindow kWindow{.first_row = 8, .last_row = 17};

// The report period begins the day after the beginning quote date; no date
// stays no date.
float day_after(float serial) { return serial > 0 ? next_day(serial) : 0; }

}  // namespace

void run(Runtime& rt) {
  Console& con = rt.console();
  con.mark_message_clear();
  con.clear_key();
  setup_check(rt);
  // This program writes the catalog: what killed writes of it left goes.
  rt.files().remove_leftovers(catalog_path(rt.setup()));
  // setup_check runs before the setup record is used for the catalog path and the colours.
  con.apply_scheme(rt.setup());
  QuoteScreen screen(rt);
  screen.start();
}

// The list knows nothing of quotes and works through these hooks. They capture this, so the object
// has to stay where it was built. The bar recolours the name part of a line from column 2 and
// leaves the prices alone.
QuoteScreen::QuoteScreen(Runtime& rt)
    : rt_(rt),
      con_(rt.console()),
      sel_(rt, kWindow,
           ListHooks{
               .draw_item = [this](int item, int row) { draw_line(item, row); },
               .draw_bar =
                   [this](int item, int row, int, bool on) {
                     con_.put(row, 2, line_text(entry(item)), on ? Role::kInput : Role::kNormal);
                   },
               .group_of = [this](int item) { return static_cast<int>(entry(item).group); },
               .draw_heading = [this](int item) { paint_group_heading(item); },
           }) {}

void QuoteScreen::start() {
  con_.clear_screen();
  paint_frame();
  // New quotes and targets are held until the exit writes them.
  if (!lock_for_writing(rt_, catalog_path(rt_.setup()))) leave();
  if (!read_catalog_for_quotes(rt_, cat_)) leave();
  // An empty table has to be caught here: the painting further on reads the entry at the top of
  // the list.
  if (cat_.table.empty()) {
    con_.show_message("Catalog does not have any securities.");
    con_.esc_or_enter("return to Master Menu.");
    leave();
  }
  // The screen opens on the stocks and funds, the securities quoted most.
  int first = 1;
  for (int i = 1; i <= count(); ++i) {
    if (entry(i).group == 'H' || entry(i).group == 'I') {
      first = i;
      break;
    }
  }
  sel_.set_count(count());
  sel_.place(first, first);
  command_loop();
}

// This loop has no exit of its own; the program ends through leave inside a command. Before the
// next key it repaints just what the last command asked for: the whole screen, the legend or
// nothing.
void QuoteScreen::command_loop() {
  Redraw redraw = Redraw::kAll;
  for (;;) {
    if (redraw == Redraw::kAll) paint_all();
    if (redraw == Redraw::kLegend) paint_legend();
    sel_.show_bar();
    con_.show_cursor_at(kCommandRow, kCommandCol);
    con_.fresh_read();
    redraw = command();
  }
}

Redraw QuoteScreen::command() {
  if (con_.esc()) return exit();
  // Keys that move the bar are tried before the command letters, and they need no repainting by
  // the loop.
  if (const auto move = sel_.move_for_key(con_.key())) {
    sel_.move(*move);
    return Redraw::kNothing;
  }
  switch (Console::pair_number(con_.lookup(kCommands))) {
    case kHelp:
      return help();
    case kExit:
      return exit();
    case kBuy:
      return change_target(true);
    case kSell:
      return change_target(false);
    case kEnter:
      return enter_quotes();
    case kImport:
      return import_quotes(*this);
    case kPrint:
      return print();
    default:
      con_.show_message(Console::kWrongKey);
      return Redraw::kNothing;
  }
}

// --- drawing -----------------------------------------------------------------

std::string QuoteScreen::date10(float serial) {
  return format_date(serial, rt_.setup()).substr(1, 10);
}
// date10 is put straight after a word, as in "AS OF", so its first character serves as the blank
// between them. date9 starts one character later, for texts that end in a blank of their own.
std::string QuoteScreen::date9(float serial) {
  return format_date(serial, rt_.setup()).substr(2, 9);
}

void QuoteScreen::paint_frame() {
  con_.frame(1, 18, 1, 80);
  con_.divider(7, 1, 80);
}

void QuoteScreen::paint_all() {
  paint_body();
  paint_legend();
}

// The list must have been filled and placed before this runs, because the group heading is taken
// from its top item.
void QuoteScreen::paint_body() {
  con_.clear_screen();
  paint_frame();
  paint_headings();
  con_.put(5, 37, kPriceHeadingUpper);
  con_.put(6, 3, kNameHeading);
  con_.put(6, 37, kPriceHeadingLower);
  paint_group_heading(sel_.top());
  sel_.draw_window();
}

void QuoteScreen::paint_headings() {
  // 78 blanks clear columns 2 to 79 between the frame lines, so nothing of the previous dates
  // stays behind when the headings are painted again.
  const std::string inside(78, ' ');
  con_.put(2, 2, inside);
  con_.put(3, 2, inside);
  const DateHeadings d = date_headings();
  con_.put(2, 15, d.title);
  if (!d.beginning.empty()) con_.put(3, 3, d.beginning);
  if (!d.new_quotes.empty()) con_.put(3, 48, d.new_quotes);
}

// Serves both the screen and the printout. A date of 0 leaves its text empty, and both then omit
// it.
DateHeadings QuoteScreen::date_headings() {
  DateHeadings d;
  d.title = "CURRENT QUOTE SCREEN AS OF" + date10(cat_.ending_report_date) + " -- RELEASE 3.00";
  if (cat_.beginning_quote_date > 0)
    d.beginning =
        "Beginning report date will be" + date10(day_after(cat_.beginning_quote_date)) + ".";
  if (new_quotes_date_ > 0) d.new_quotes = "New quotes are as of" + date10(new_quotes_date_) + ".";
  return d;
}

void QuoteScreen::paint_group_heading(int item) {
  // 25 characters: a shorter name covers what the longest left.
  std::string heading = group_name(entry(item).group);
  heading.resize(25, ' ');
  con_.put(5, 3, heading, Role::kHighlight);
}

void QuoteScreen::paint_legend() {
  clear_prompt_rows();
  con_.prompt(19, 1, {" The ", "Ctrl-PgUp", " and ", "Ctrl-PgDn",
                      " keys are used to display the other security TYPES."});
  con_.prompt(20, 1, {" The ", std::string{box::kArrowUp, box::kArrowDown} + " PgUp PgDn Home End",
                      " keys are used to select a security of the SAME type."});
  con_.prompt(21, 1, {" ", "E", "=ENTER new price quotes starting at selected line    ", "P",
                      "=PRINT the quote screen"});
  con_.prompt(22, 1, {" ", "I", "=IMPORT new price quotes from external ASCII file    ", "H",
                      "=HELP, from user manual"});
  con_.prompt(23, 1, {" ", "B", "=change BUY target           ", "S", "=change SELL target    ",
                      "X", " or ", "Esc", " for Master Menu"});
  con_.prompt(24, 1, " Press appropriate key for required function:");
}

// Rows 19 to 24 below the frame are shared by the legend, the prompts and the save choice. Whoever
// takes them over clears them first, and kLegend restores the legend.
void QuoteScreen::clear_prompt_rows() {
  for (int r = 19; r <= 24; ++r) con_.clear_row(r);
}

void QuoteScreen::draw_line(int item, int row) {
  con_.put(row, 2, line_text(entry(item)));
  paint_prices(item, row);
}

// Paints from the current price column to the right and leaves the name alone, so the selection
// bar survives a price change.
void QuoteScreen::paint_prices(int item, int row) {
  const QuoteEntry& e = entry(item);
  const Emphasis m = price_emphasis(e);
  auto role = [](bool on) { return on ? Role::kHighlight : Role::kNormal; };
  // A price wider than its picture pushes the rest along; the row ends at
  // the frame.
  ScreenLine line(con_, row, 79, kCurrentColumn);
  line.put(kCurrentColumn, price_text(e.current), role(m.current));
  line.put(kBuyColumn, price_text(e.buy), role(m.buy));
  line.put(kSellColumn, price_text(e.sell), role(m.sell));
  line.put(kNewColumn, price_text(e.new_quote), role(m.new_quote));
  const Change ch = price_change(e.current, e.new_quote);
  line.put(kChangeColumn, ch.text, ch.down ? Role::kErrorSteady : Role::kNormal);
  line.clear_rest();
}

void QuoteScreen::repaint_prices(int index) {
  const int item = index + 1;
  // A security outside the window needs no painting now; its new price is drawn from the table
  // when it scrolls into view.
  if (item >= sel_.top() && item <= sel_.bottom()) paint_prices(item, sel_.row_of(item));
}

// --- commands ----------------------------------------------------------------

Redraw QuoteScreen::help() {
  con_.clear_row(19);
  return show_help(rt_, "QXPRICE3.HLP") ? Redraw::kAll : Redraw::kLegend;
}

Redraw QuoteScreen::print() {
  // The printing prompts take rows 22 to 24; the bar stays where it is.
  clear_prompt_rows();
  QuotePrintout report(cat_.table, date_headings());
  const PrintEnd end = printer_.print_detail(report);
  return end == PrintEnd::kHelpRedraw ? Redraw::kAll : Redraw::kLegend;
}

// Sets pending_ but not quotes_dated_. If no quotes have been dated, exit can therefore offer to
// save targets alone, leaving prices and report dates as they are.
Redraw QuoteScreen::change_target(bool buy) {
  con_.prompt(19, 2,
              buy ? "Enter the buy target price (or zero for no target):"
                  : "Enter the sell target price (or zero for no target):");
  const NumericResult<float> r = numeric_entry_single(rt_, 0.0f, 999.999f, true);
  if (!r.esc) {
    QuoteEntry& e = entry(sel_.selected());
    (buy ? e.buy : e.sell) = r.value;  // Enter alone: 0, no target
    paint_prices(sel_.selected(), sel_.row_of(sel_.selected()));
    pending_ = true;
  }
  return Redraw::kLegend;
}

// Takes prices one after another, starting at the selected security. Esc ends the entry but does
// not undo it: prices typed before it stay in the table and are still dated below.
Redraw QuoteScreen::enter_quotes() {
  con_.prompt(23, 2, {"Press the ", "Enter", " key by itself to skip just the selected security."});
  con_.prompt(24, 2, {"Press the  ", "Esc", "  key to cancel data entry and go back to the menu."});
  bool entered = false;
  for (;;) {
    con_.prompt(19, 2, "Enter the current price for the selected security:");
    const NumericResult<float> r = numeric_entry_single(rt_, 0.0f, kMaxQuote, true);
    if (r.esc) break;
    const int s = sel_.selected();
    // Enter alone leaves the earlier new quote of this security unchanged and just moves the bar
    // on.
    if (r.entered()) {
      entry(s).new_quote = r.value;
      paint_prices(s, sel_.row_of(s));
      entered = true;
    }
    // Entry goes down the group and stops at its last security.
    if (s >= count() || entry(s + 1).group != entry(s).group) break;
    sel_.move(ListMove::kDown);
    sel_.show_bar();
  }
  con_.clear_row(19);
  if (entered) date_new_quotes();
  return Redraw::kLegend;
}

// Both typed and imported quotes come through here. There is one date for the whole table, so a
// second round of entry also redates the quotes of the first.
void QuoteScreen::date_new_quotes() {
  pending_ = true;
  clear_prompt_rows();
  con_.prompt(19, 2, "The program needs the date for which these prices are current.");
  con_.prompt(20, 2, "This will become the 'as of' date used in many of the reports.");
  con_.prompt(21, 2, {"Press ", "Enter", " by itself to accept the DOS system date, which is ",
                      date9(rt_.today()), "."});
  con_.prompt(22, 2, {"Press ", "Esc", "  to accept the original date of valuation, which is ",
                      date9(cat_.ending_report_date), "."});
  DateResult d = date_entry(rt_);
  for (;;) {
    if (d.esc) {
      // The new quotes then carry the ending date itself. Being neither earlier nor later, they
      // rule out the beginning and update choices of save_offers; the ending choice remains if
      // that date is after the beginning quote date.
      new_quotes_date_ = cat_.ending_report_date;
    } else if (d.length <= 0) {
      new_quotes_date_ = rt_.today();
    } else if (d.serial > rt_.today()) {
      con_.show_message("Cannot be later than the DOS system date");
      // A date in the future is not stored. The user goes on with the entry, and the new result
      // passes through the same tests again.
      d = date_entry(rt_, EntryStart::kResume);
      continue;
    } else {
      new_quotes_date_ = d.serial;
    }
    break;
  }
  quotes_dated_ = true;
  paint_headings();
  clear_prompt_rows();
}

// Leaves at once when nothing is pending, otherwise asks what to save. Esc, or a no to the
// warning, returns to the quote screen with the table as it was.
Redraw QuoteScreen::exit() {
  sel_.hide_bar();
  con_.clear_row(19);
  if (!pending_) leave();
  const SaveOffers offers = save_offers(quotes_dated_, new_quotes_date_, cat_.ending_report_date,
                                        cat_.beginning_quote_date);
  paint_save_choice(offers);
  for (;;) {
    con_.show_cursor_at(19, 70);
    con_.fresh_read();
    if (con_.esc()) return Redraw::kLegend;
    switch (Console::pair_number(con_.lookup(kSaveCommands))) {
      case kSaveHelp:
        // The help may have overwritten the screen, in which case the list and the offers are
        // painted again before the next key.
        if (show_help(rt_, "QXSAVEQ3.HLP")) {
          paint_body();
          paint_save_choice(offers);
        }
        continue;
      case kSaveExit:
        if (confirm_exit_without_saving()) leave();
        return Redraw::kLegend;
      case kSaveEnding:
        // save does not come back, so the message below the switch is reached by unknown keys and
        // by choices that are not offered now.
        if (offers.ending) save(SaveChoice::kEnding);
        break;
      case kSaveBeginning:
        if (offers.beginning) save(SaveChoice::kBeginning);
        break;
      case kSaveUpdate:
        if (offers.update) save(SaveChoice::kUpdate);
        break;
      case kSaveTargets:
        if (offers.targets) save(SaveChoice::kTargets);
        break;
      default:
        break;
    }
    con_.show_message(Console::kWrongKey);
  }
}

void QuoteScreen::paint_save_choice(const SaveOffers& offers) {
  clear_prompt_rows();
  con_.prompt(19, 2, {"Press ", "Esc", " to cancel, ", "X", " to EXIT, ", "H",
                      " for HELP, or one of the following:"});
  // The dates shown are what each choice would produce; nothing is changed until save applies it.
  const float n = new_quotes_date_, e = cat_.ending_report_date;
  if (offers.ending) {
    con_.prompt(21, 2, "E", Role::kHighlight);
    con_.print("=ENDING (current) price quote update only - ");
    con_.print("changes ending date to");
    con_.print(date10(n), Role::kHighlight);
    con_.print(".");
  }
  if (offers.beginning) {
    con_.prompt(22, 2, "B", Role::kHighlight);
    con_.print("=BEGINNING (historical) quote update only - ");
    con_.print("changes begin. date to");
    // The report period starts the day after the historical prices: quotes of June 30 give July 1.
    con_.print(date10(day_after(n)), Role::kHighlight);
    con_.print(".");
  }
  if (offers.update) {
    con_.prompt(23, 2, "U", Role::kHighlight);
    con_.print("=UPDATE both current and historical quotes - ");
    con_.print("changes the beginning");
    con_.prompt(24, 2, "  report date to");
    // Under this choice the present ending date becomes the date of the historical prices, so the
    // period starts on the day after it, not after the new quotes.
    con_.print(date10(day_after(e)), Role::kHighlight);
    con_.print("  and the ending ('as of') report date to");
    con_.print(date10(n), Role::kHighlight);
    con_.print(".");
  }
  if (offers.targets) {
    // Row 21 also belongs to the ending choice. The two do not meet, because targets are offered
    // when there are no dated quotes.
    con_.prompt(21, 2, "T", Role::kHighlight);
    con_.print("=TARGETS (buy and sell) update only - ");
    con_.print("prices and report dates are unchanged.");
  }
}

bool QuoteScreen::confirm_exit_without_saving() {
  clear_prompt_rows();
  con_.prompt(21, 2, {"Press ", "Y", " to EXIT directly to the Master Menu without saving"});
  con_.prompt(22, 1,
              {" any of the price quotes; otherwise press ", "N", " or the ", "Esc", " key."});
  con_.prompt(19, 2, "*** WARNING ***", Role::kErrorSteady);
  con_.print("  Any price quotes you entered will be lost!");
  con_.prompt(20, 1, " Do you still want to EXIT to the Master Menu");
  const bool yes = con_.yes_no();
  // Esc counts as no, so leaving without saving takes a plain Y.
  return yes && !con_.esc();
}

void QuoteScreen::save(SaveChoice choice) {
  // The choice is applied to the copy in memory first, since update_catalog writes the prices,
  // targets and dates it finds in cat_.
  apply_save(choice, new_quotes_date_, cat_);
  clear_prompt_rows();
  // A cancelled update still leaves: the user gave up on the diskette.
  update_catalog(rt_, cat_);
  leave();
}

// The handover code has to be in the setup record before hand_over, after which nothing here runs.
void QuoteScreen::leave() {
  rt_.setup().set_handover('M');
  hand_over(rt_, "QXMAIN3");
}

}  // namespace qx::quotes

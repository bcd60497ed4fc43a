/*
 * Runs the catalog register: a scrolling list of securities with single-key commands beneath it.
 * Start-up takes the write lock, then stamps and loads the catalog or creates a new one; only then
 * does the command loop read keys. The list control calls back into the drawing methods for rows,
 * bar and group headings, so catalog, list count and selection must stay in step. Commands return
 * how much of the screen they spoiled, and the loop redraws just that much. The loop has no exit
 * of its own: the program ends by handing over to another one.
 */
#include "catalog/register_screen.h"

#include <algorithm>

#include "catalog/catalog_print.h"
#include "catalog/security_entry.h"
#include "common/catalog_io.h"
#include "common/disk_retry.h"
#include "common/help_viewer.h"
#include "common/loader.h"
#include "common/number_picture.h"
#include "common/session_locks.h"

namespace qx::catalog {

namespace {

constexpr ListWindow kWindow{.first_row = 7, .last_row = 17, .lines_per_item = 1,
                             .columns = kColumnCount};
// Keypad digits of Left, Right, Up, Down, PgUp, PgDn, Home, End, then the
// command letters in pairs.
constexpr std::string_view kCommands = "46829371hHxXbBdDaAcCpP";
// Positions below this in kCommands are list moves, the rest are command letters.
constexpr int kDigitKeys = 8;
// Numbered from 1 in the order of the letter pairs in kCommands; a new command needs its pair at
// the same place in both.
enum Command { kHelp = 1, kExit, kBuy, kDelete, kAdd, kChange, kPrint };

constexpr std::string_view kNoPortfolio = "No active portfolio has been specified.";
constexpr std::string_view kDisketteWarning = "WARNING-DON'T SWITCH DATA DISKETTES NOW";

// An empty string counts as blank, and so do control characters. Without the unsigned cast,
// characters above 127 could turn negative and pass for blanks.
bool blank(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) > ' ') return false;
  return true;
}

}  // namespace

void run(Runtime& rt) {
  RegisterScreen screen(rt);
  screen.run();
}

int cell_column(Column c) {
  // Columns count from 1, so entry 0 is only a filler. Neighbouring starts give the cell width:
  // the name runs from 19 to 42, 24 characters.
  static constexpr int kStart[kColumnCount + 1] = {0, 2, 12, 19, 43, 56, 64, 72};
  return kStart[c];
}

std::string cell_text(const CatalogEntry& e, Column c, SetupRecord& setup) {
  const auto padded = [](const std::string& v) { return " " + v + " "; };
  constexpr CatalogVersion v = CatalogVersion::kCat3;  // the program converts what it loads
  switch (c) {
    case kSymbolColumn:
      return padded(e.symbol(v));
    case kExchangeColumn:
      return padded(e.exchange(v));
    case kNameColumn:
      return padded(e.name());
    case kMaturityColumn:
      if (e.has_category()) return padded(e.category());
      return format_date(e.maturity(), setup).substr(1, 11);
    case kRankColumn:
      return padded(e.rank());
    case kBetaColumn: {
      // Beta is held in hundredths: 125 shows as 1.25. The limits are where rounding to two
      // decimals would outgrow the five-character picture: 99.995 would become 100.00 and -9.995
      // would become -10.00. Such values leave the cell empty.
      const double beta = e.beta() / 100.0;
      if (blank(e.name()) || beta <= -9.995 || beta >= 99.995) return std::string(6, ' ');
      return format_picture("##.## ", beta);
    }
    case kIncomeColumn: {
      // Compared as stored, so that the largest rate that can be typed shows.
      const float rate = e.income_rate(v);
      // Written as a negated range so that a NaN, which fails both comparisons, is blanked too.
      // The eight spaces match the picture's width and so wipe what the cell showed before.
      if (blank(e.name()) || !(rate >= 0.0f && rate <= 999.999f)) return std::string(8, ' ');
      return format_picture("###.### ", rate);
    }
  }
  return {};
}

// The hooks capture this and read cat_ at each call, so they follow later changes to the catalog,
// but the screen object must stay where it was built.
RegisterScreen::RegisterScreen(Runtime& rt)
    : rt_(rt),
      con_(rt.console()),
      sel_(rt, kWindow,
           ListHooks{
               .draw_item = [this](int item, int row) { draw_item(item, row); },
               .draw_bar =
                   [this](int item, int row, int column, bool on) {
                     draw_cell(cat_.entry(item), row, static_cast<Column>(column),
                               on ? Role::kInput : Role::kNormal);
                   },
               .group_of = [this](int item) { return int{cat_.entry(item).rec().byte(0)}; },
               .draw_heading = [this](int item) { draw_heading(item); },
           },
           std::string(kNoSecurities)) {}

void RegisterScreen::run() {
  start_up();
  command_loop();
}

// --- start-up -----------------------------------------------------------------

void RegisterScreen::start_up() {
  con_.mark_message_clear();
  con_.clear_key();
  setup_check(rt_);
  const std::string catalog = program_catalog_path(rt_);
  // This program writes the catalog: what killed writes of it left goes.
  rt_.files().remove_leftovers(catalog);
  con_.apply_scheme(rt_.setup());
  con_.clear_screen();
  draw_frame();
  draw_titles();
  // The catalog program holds changes to the catalog all through its run.
  if (!lock_for_writing(rt_, catalog)) to_master_menu('S');

  for (;;) {
    // Stamping comes before loading and tells the cases apart: success goes on to load, a missing
    // catalog leads to the offer of a new one, and any other result gives up to the master menu. A
    // false answer from the offer brings the loop back here for another try.
    const CatalogResult stamped = stamp_catalog(rt_, cat_);
    if (stamped == CatalogResult::kOk) {
      if (load_catalog(rt_, cat_) != CatalogResult::kOk) to_master_menu('S');
      // Drawn a second time because the last-updated date is known only after the load.
      draw_titles();
      // The first common stock or mutual fund, else the first entry.
      int first = cat_.count() > 0 ? 1 : 0;
      for (int i = 1; i <= cat_.count(); ++i) {
        if (cat_.entry(i).has_category()) {
          first = i;
          break;
        }
      }
      // The list must know its size before it is placed. An empty catalog places 0, meaning no
      // selection; otherwise the chosen entry is both the top of the window and the selected one.
      sel_.set_count(cat_.count());
      sel_.place(first, first);
      break;
    }
    if (stamped != CatalogResult::kMissing) to_master_menu('S');
    if (offer_new_catalog()) {
      sel_.set_count(0);
      break;
    }
  }
  sel_.set_column(kNameColumn);

  const std::string dir = rt_.setup().data_prefix();
  // This can precede the first full draw, since that leaves the message line alone.
  if (dir.starts_with("A:") || dir.starts_with("B:")) con_.show_message_quiet(kDisketteWarning);
}

// Returns true once an empty catalog has been created, false when the caller should look for the
// file again after a disk retry. Esc or a refused retry goes to the master menu, and a failed
// creation asks the question again.
bool RegisterScreen::offer_new_catalog() {
  for (;;) {
    con_.clear_row(21);
    con_.prompt(22, 2, "Are you starting a new catalog file");
    const bool yes = con_.yes_no();
    // Esc has to be tested before the answer is used, or it would be handled as a plain yes or no.
    if (con_.esc()) {
      con_.clear_row(22);
      to_master_menu('S');
    }
    if (!yes) {
      if (!retry_wrong_disk(rt_)) to_master_menu('S');
      return false;
    }
    con_.clear_row(22);
    if (create_catalog(rt_, cat_, rt_.today())) return true;
  }
}

// --- drawing --------------------------------------------------------------------

void RegisterScreen::draw_frame() {
  con_.frame(1, 18, 1, 80);
  con_.divider(6, 1, 80);
}

void RegisterScreen::draw_titles() {
  con_.put(2, 3, kRegisterTitle);
  con_.put(2, 54, kUpdatedLabel);
  con_.print(format_date(cat_.last_updated, rt_.setup()).substr(1, 10));
  con_.put(4, 37, kHeadingUpper);
  con_.put(5, 3, kHeadingNames);
  con_.put(5, 37, kHeadingLower);
}

void RegisterScreen::draw_heading(int item) {
  // Item 0, as in an empty catalog, gets spaces that wipe the previous heading.
  const bool any = item >= 1 && item <= cat_.count();
  const std::string_view name = any ? security_type_name(cat_.entry(item).type()) : "            ";
  con_.put(4, 3, name, Role::kHighlight);
}

void RegisterScreen::draw_cell(const CatalogEntry& e, int row, Column c, Role role) {
  con_.put(row, cell_column(c), cell_text(e, c, rt_.setup()), role);
}

void RegisterScreen::draw_item(int item, int row) {
  for (int c = 1; c <= kColumnCount; ++c) draw_cell(cat_.entry(item), row, static_cast<Column>(c));
}

void RegisterScreen::full_draw() {
  // Rows 1 to 24 only: the message line keeps what it shows.
  con_.normal();
  con_.locate(1, 1);
  con_.print(std::string(24 * 80, ' '));
  draw_frame();
  draw_titles();
  if (cat_.count() > 0) draw_heading(sel_.selected());
  sel_.draw_window();
}

void RegisterScreen::draw_legend() {
  using namespace box;
  for (int r = 19; r <= 24; ++r) con_.clear_row(r);
  con_.prompt(19, 1, {" The ", "Ctrl-PgUp", " and ", "Ctrl-PgDn",
                      " keys are used to display the other security TYPES."});
  con_.prompt(20, 1, {" The ", std::string{kArrowUp, kArrowDown} + " PgUp PgDn Home End",
                      " keys are used to select a security of the SAME type."});
  // The pieces take turns between plain text and key names; the empty first piece keeps that order
  // on lines that open with a key.
  con_.prompt(21, 1, {"", " P", "=PRINT the catalog        ", "C", "=CHANGE selected item      ",
                      std::string{kArrowLeft, ' ', kArrowRight}, " selects a data item"});
  con_.prompt(22, 1, {"", " A", "=ADD a new security       ", "D", "=DELETE this security      ",
                      "H", "=HELP    ", "Esc", " or ", "X", "=EXIT"});
  con_.prompt(23, 1, {"", " B", "=BUY or sell this security in portfolio ",
                      rt_.setup().active_portfolio_field()});
  con_.prompt(24, 1, " Press appropriate key for required function:");
  // Four characters of count and nine of limit fill columns 67 to 79, so the text ends short of
  // the screen's edge.
  con_.put(24, 67, format_picture("####", cat_.count()) + format_picture("/### full", cat_.limit));
}

// Blanks rows 19 to 22 and leaves the cursor at the start of row 19; rows 23 and 24 keep their
// text.
void RegisterScreen::clear_prompt_area() {
  con_.normal();
  con_.locate(19, 1);
  con_.print(std::string(3 * 80, ' '));
  con_.clear_row(22);
  con_.locate(19, 1);
}

void RegisterScreen::select(int item, bool window_from_item) {
  sel_.set_count(cat_.count());
  // Shows up to nine entries above the selected one without starting before its group. For item 30
  // in a group that begins at 5 the top is max(21, 5) = 21; if the group begins at 25, the top is
  // 25.
  const int top =
      item > 0 && !window_from_item ? std::max(item - 9, sel_.first_of_group(item)) : item;
  sel_.place(top, item);
  draw_heading(item);
  sel_.draw_window();
}

// The window top and selection go into the catalog first, so that they are written along with it.
CatalogResult RegisterScreen::save() {
  cat_.window_first = sel_.top();
  cat_.selected = sel_.selected();
  return save_catalog(rt_, cat_, rt_.today());
}

// --- commands -------------------------------------------------------------------

void RegisterScreen::command_loop() {
  Redraw redraw = Redraw::kAll;
  for (;;) {
    if (redraw == Redraw::kAll) full_draw();
    if (redraw != Redraw::kNothing) draw_legend();
    if (cat_.count() > 0) {
      // A copy of the selected entry, taken afresh on each outer pass, hence after every move and
      // every command that asks for a redraw.
      edit_ = cat_.entry(sel_.selected());
      sel_.show_bar();
    }
    redraw = Redraw::kNothing;

    // Refused keys and commands that need no redraw read the next key here,
    // with the bar where it is.
    for (bool again = true; again;) {
      con_.show_cursor_at(24, 46);
      const Key key = con_.fresh_read();
      // Esc is looked up as X and so shares the exit command. Extended keys skip the lookup and
      // are left to the list.
      const size_t found =
          key.extended() ? std::string_view::npos
                         : kCommands.find(con_.esc() ? 'X' : static_cast<char>(key.first));
      if (key.extended() || (found != std::string_view::npos && found < kDigitKeys)) {
        const std::optional<ListMove> m = sel_.move_for_key(key);
        if (!m) {
          con_.show_message(Console::kWrongKey);
          continue;
        }
        sel_.move(*m);
        break;  // the bar is shown on its new place
      }
      if (key.first == 0 || found == std::string_view::npos) {
        con_.show_message(Console::kWrongKey);
        continue;
      }
      // Both cases of a letter must give one number: X is at position 11, so 11 + 1 - 8 = 4, the
      // second of pair 2, which is kExit.
      switch (Console::pair_number(static_cast<int>(found) + 1 - kDigitKeys)) {
        case kHelp: redraw = help(); break;
        case kExit: redraw = exit(); break;
        case kBuy: redraw = buy(); break;
        case kDelete: redraw = delete_security(*this); break;
        case kAdd: redraw = add_security(*this); break;
        case kChange: redraw = change_item(*this); break;
        case kPrint: redraw = print(); break;
        default: break;
      }
      // A command that returns kNothing must have left legend and bar intact, as neither is drawn
      // again before the next key.
      again = redraw == Redraw::kNothing;
    }
  }
}

Redraw RegisterScreen::help() {
  clear_prompt_area();
  sel_.hide_bar();
  // Even without a help screen the legend must come back, because its rows were cleared above; the
  // same pass of the loop shows the bar again.
  return show_help(rt_, "QXSECUR3.HLP") ? Redraw::kAll : Redraw::kLegend;
}

Redraw RegisterScreen::exit() {
  clear_prompt_area();
  sel_.hide_bar();
  // A catalog that is not ours any more cannot be saved into: the user may
  // leave without the changes rather than be held here.
  if (!may_leave_after_catalog_save(rt_, save())) return Redraw::kLegend;
  to_master_menu('M');
}

Redraw RegisterScreen::buy() {
  // Both refusals come before anything is cleared, which is what allows them to return kNothing.
  if (!rt_.setup().has_active_portfolio()) {
    con_.show_message(kNoPortfolio);
    return Redraw::kNothing;
  }
  if (cat_.count() == 0) {
    con_.show_message(kNoSecurities);
    return Redraw::kNothing;
  }
  clear_prompt_area();
  sel_.hide_bar();
  // The header's selected entry tells the transaction program what to buy.
  if (save() != CatalogResult::kOk) return Redraw::kLegend;
  // The setup fields must be filled in before hand_over, as no statement follows it.
  rt_.setup().set_handover('B');
  rt_.setup().set_catalog_stamp_copy(cat_.stamp);
  hand_over(rt_, "QXTRADE3");
}

Redraw RegisterScreen::print() {
  if (cat_.count() == 0) {
    con_.show_message(kNoSecurities);
    return Redraw::kNothing;
  }
  // The printing prompts take rows 22 to 24; the bar stays where it is.
  for (int r = 19; r <= 24; ++r) con_.clear_row(r);
  // The report refers to the catalog in memory, so unsaved changes are printed too.
  CatalogPrintout report(cat_, rt_.setup());
  const PrintEnd end = printer_.print_detail(report);
  return end == PrintEnd::kHelpRedraw ? Redraw::kAll : Redraw::kLegend;
}

// Start-up failures pass S and the normal exit passes M. Callers rely on this not returning:
// start_up would otherwise carry on with a catalog it could not lock or load.
void RegisterScreen::to_master_menu(char letter) {
  rt_.setup().set_handover(letter);
  rt_.setup().set_catalog_stamp_copy(0);
  hand_over(rt_, "QXMAIN3");
}

}  // namespace qx::catalog

#include "menu/select_screen.h"

#include <algorithm>
#include <initializer_list>

#include "common/disk_retry.h"
#include "common/help_viewer.h"
#include "common/loader.h"
#include "common/number_picture.h"
#include "common/portfolio_list_io.h"
#include "common/session_locks.h"
#include "datafiles/portfolio.h"
#include "menu/list_maintenance.h"

namespace qx::menu {

namespace {

// A legend row from column 1: plain and highlighted pieces in turn,
// beginning with a plain one.
const std::string kArrowKeys = std::string{box::kArrowUp, ' ', box::kArrowDown} +
                               " PgUp PgDn Home End";

// Sets only the rows; the columns keep the defaults of ListWindow.
ListWindow list_window() {
  ListWindow w;
  w.first_row = PortfolioScreen::kFirstRow;
  w.last_row = PortfolioScreen::kLastRow;
  return w;
}

}  // namespace

// The hooks hold `this`, so the screen must stay at one address as long as its selector is in use.
// The list is held by reference and must outlive the screen.
PortfolioScreen::PortfolioScreen(Runtime& rt, PortfolioList& list, SelectMode mode)
    : rt_(rt),
      con_(rt.console()),
      list_(list),
      mode_(mode),
      selector_(rt, list_window(),
                ListHooks{[this](int i, int row) { draw_entry(i, row); },
                          [this](int i, int row, int, bool on) { draw_cells(i, row, on); },
                          {},
                          {}}) {}

// Clears the whole screen, list rows included, so show_list has to follow.
void PortfolioScreen::paint_layout() {
  con_.clear_screen();
  con_.frame(2, 20, 1, 80);
  con_.divider(4, 1, 80);
  con_.put(3, 9, "NAME       DESCRIPTION AND COMMENTS");
  if (mode_ == SelectMode::kReports) {
    con_.put(1, 23, "PORTFOLIO SELECT SCREEN FOR REPORTS");
    con_.put(3, 3, "TAG");
  } else {
    con_.put(1, 18, "PORTFOLIO SELECT SCREEN FOR BUYING & SELLING");
  }
}

// Puts the cursor near the middle of a window of 15 rows without running past the end of the list.
// With 40 entries, cursor 20 gives top 13 and the eighth row; cursor 38 gives top 26, so that 26
// to 40 are shown. With 15 entries or fewer the top is 1.
void PortfolioScreen::place_window(int cursor) {
  const int n = list_.count;
  const int top = std::max(1, std::min(cursor - 7, n - 14));
  show_list(top, cursor);
}

// The count goes first, so that the selector places and draws the window against the present
// length of the list, which an add may have changed.
void PortfolioScreen::show_list(int top, int cursor) {
  selector_.set_count(list_.count);
  selector_.place(top, cursor);
  selector_.draw_window();
}

// Three characters wide, the width of the TAG heading above it.
void PortfolioScreen::draw_tag(int i, int row) {
  con_.put(row, 3, std::string{' ', list_.tag(i), ' '});
}

// The bar covers the name and the description with a blank on each side of both. The tag column is
// left out, so moving the bar never has to redraw a tag.
void PortfolioScreen::draw_cells(int i, int row, bool bar) {
  const Role role = bar ? Role::kInput : Role::kNormal;
  con_.put(row, 8, " " + list_.name(i) + " ", role);
  con_.put(row, 19, " " + list_.description(i) + " ", role);
}

void PortfolioScreen::draw_entry(int i, int row) {
  if (mode_ == SelectMode::kReports) draw_tag(i, row);
  draw_cells(i, row, false);
}

// Draws only the rows in view. The test for 1 keeps the blank entry 0 off the screen.
void PortfolioScreen::redraw_tags() {
  for (int i = selector_.top(); i >= 1 && i <= selector_.bottom(); ++i)
    draw_tag(i, selector_.row_of(i));
}

void PortfolioScreen::diskette_warning() {
  const std::string dir = rt_.setup().data_directory();
  if (dir.size() < 2 || dir[1] != ':' || dir[0] > 'B') return;
  if (mode_ == SelectMode::kReports) {
    con_.show_message_quiet("WARNING:");
    con_.put(rows::kMessage, 10, " DON'T SWITCH DATA DISKETTES NOW", Role::kErrorSteady);
  } else {
    con_.show_message_quiet("WARNING: DON'T SWITCH DATA DISKETTES NOW");
  }
}

void PortfolioScreen::legend() {
  if (mode_ == SelectMode::kReports) {
    con_.prompt(21, 1,
                {" Use ", kArrowKeys, " keys to select portfolios to be tagged for reports. "});
    con_.prompt(22, 1,
                {" ", "T", "=Toggle only the selected portfolio on or off   ", "Enter",
                 " = continue with reports "});
    con_.prompt(23, 1,
                {" ", "A", "=tag ALL portfolios    ", "U", "=Untag all portfolios   ", "R",
                 "=Restore previously set tags "});
    con_.prompt(24, 1,
                {" Press appropriate key for required function:     ", "H", "=HELP        ", "X",
                 " or ", "Esc", "=Cancel"});
    return;
  }
  con_.prompt(21, 1,
              {" Use the  ", kArrowKeys, "  keys to select a portfolio; then press ", "Enter",
               ". "});
  con_.prompt(22, 1,
              {" ", "A", "=Add a new portfolio to the list  ", "D",
               "=Delete selected portfolio   ", "H", "=Help screen "});
  con_.prompt(23, 1,
              {" ", "C", "=Change the selected description  ", "R",
               "=Rename selected portfolio   ", "X", " or ", "Esc", "=eXit "});
  con_.prompt(24, 1, " Press appropriate key for required function:");
  con_.put(24, 70,
           format_picture("##/## full", {static_cast<double>(list_.count),
                                         static_cast<double>(list_.capacity)}));
}

namespace {

int index_of(const PortfolioList& list, const std::string& name) {
  for (int i = 1; i <= list.count; ++i)
    if (list.name(i) == name) return i;
  return 0;
}

// The tags (and with `saved` the saved tags) of `from` on the entries of `to`
// with the same name.
void carry_tags(const PortfolioList& from, PortfolioList& to, bool saved) {
  for (int i = 1; i <= to.count; ++i) {
    const int j = index_of(from, to.name(i));
    if (j == 0) continue;
    to.set_tag(i, from.tag(j));
    if (saved) to.set_saved_tag(i, from.saved_tag(j));
  }
}

}  // namespace

PortfolioScreen::Reread PortfolioScreen::reread() {
  PortfolioList fresh;
  fresh.disk_identity = list_.disk_identity;
  if (read_list_entries(rt_, fresh) != ListResult::kOk) return Reread::kFailed;
  // The report screen's tags are its own until they are written, and they
  // join the list as it is then (write_tags): there only a portfolio that is
  // no longer listed counts.
  const bool reports = mode_ == SelectMode::kReports;
  bool same = reports || (fresh.count == list_.count && fresh.capacity == list_.capacity);
  for (int i = 1; same && i <= list_.count; ++i)
    same = reports ? index_of(fresh, list_.name(i)) > 0
                   : fresh.name(i) == list_.name(i) &&
                         fresh.description(i) == list_.description(i);
  if (same) {
    // Tags that another session's reports wrote are not shown here; the list
    // takes them, so that a change written from here keeps them.
    if (!reports) list_ = fresh;
    return Reread::kSame;
  }
  const std::string name = list_.count > 0 ? list_.name(cursor()) : std::string();
  if (reports) {
    for (int i = 1; i <= fresh.count; ++i) fresh.set_saved_tag(i, fresh.tag(i));
    carry_tags(list_, fresh, true);
  }
  list_ = fresh;
  place_window(std::max(1, index_of(list_, name)));
  con_.show_message(kListChanged);
  return Reread::kChanged;
}

// --- reports -------------------------------------------------------------------

namespace {

// Help from a select screen: the bar comes off, and the screen is painted
// again when the viewer took it.
void select_help(PortfolioScreen& screen, std::string_view file) {
  Console& con = screen.runtime().console();
  screen.selector().hide_bar();
  con.clear_row(21);
  // A true result means the viewer covered the screen; the list then comes back with the same top
  // and cursor.
  if (show_help(screen.runtime(), file)) {
    screen.paint_layout();
    screen.show_list(screen.selector().top(), screen.cursor());
  }
  screen.legend();
}

// The navigation keys of both modes; false when the key is none of them.
bool navigate(PortfolioScreen& screen, const Key& key) {
  const std::optional<ListMove> move = screen.selector().move_for_key(key);
  if (!move) return false;
  screen.selector().move(*move);
  return true;
}

// Any key up to "9" (extended keys, digits, punctuation) is a navigation key
// or wrong; the letters are the commands.
bool is_navigation_class(const Key& key) { return key.first <= '9'; }

}  // namespace

TagsWrite write_tags(Runtime& rt, PortfolioList& list, int& cursor) {
  WritingLocks locks(rt);
  if (!locks.take(portfolio_list_path(rt.setup()))) return TagsWrite::kBack;
  PortfolioList fresh;
  fresh.disk_identity = list.disk_identity;
  if (read_list_entries(rt, fresh) != ListResult::kOk) return TagsWrite::kFailed;
  carry_tags(list, fresh, true);
  if (!write_list(rt, fresh)) return TagsWrite::kFailed;
  cursor = cursor >= 1 && cursor <= list.count ? index_of(fresh, list.name(cursor)) : 0;
  list = fresh;
  return TagsWrite::kWritten;
}

ReportSelection select_for_reports(Runtime& rt, PortfolioList& list, const PortfolioList* tags) {
  Console& con = rt.console();
  SetupRecord& setup = rt.setup();
  ReportSelection result;
  con.clear_row(21);
  if (read_list_header(rt, list) != ListResult::kOk) return result;
  if (list.count == 0) {
    con.show_message(kListEmpty);
    con.set_esc(true);
    return result;
  }
  if (read_list_entries(rt, list) != ListResult::kOk) return result;
  for (int i = 1; i <= list.count; ++i) list.set_saved_tag(i, list.tag(i));
  if (tags) carry_tags(*tags, list, false);

  PortfolioScreen screen(rt, list, SelectMode::kReports);
  screen.paint_layout();
  result.shown = true;
  int cursor = 0;
  if (setup.has_active_portfolio())
    for (int i = 1; i <= list.count && cursor == 0; ++i)
      if (list.name(i) == setup.active_portfolio_field()) cursor = i;
  if (cursor == 0) {
    cursor = 1;
    setup.set_active_portfolio("");
  }
  screen.place_window(cursor);
  screen.diskette_warning();
  screen.legend();

  constexpr std::string_view kKeys = "xXhHtTaAuUrR";
  enum { kExit = 1, kHelp, kToggle, kAll, kUntag, kRestore };
  for (;;) {
    screen.selector().show_bar();
    con.show_cursor_at(24, 46);
    const Key key = con.fresh_read();
    int command = kExit;
    if (!con.esc()) {
      if (key.first == kEnterCode) {
        // A portfolio that another session renamed or removed since the list
        // was shown: the list is shown anew, with the tags chosen so far.
        const PortfolioScreen::Reread now = screen.reread();
        if (now == PortfolioScreen::Reread::kFailed) {
          con.set_esc(true);
          return result;
        }
        if (now == PortfolioScreen::Reread::kChanged) continue;
        // Another session removed every portfolio: nothing to report on.
        if (list.count == 0) {
          con.show_message(kListEmpty);
          continue;
        }
        bool any = false;
        for (int i = 1; i <= list.count; ++i) any = any || list.tagged(i);
        if (!any) list.set_tag(screen.cursor(), 'X');
        con.clear_row(21);
        result.chosen = true;
        result.cursor = screen.cursor();
        return result;
      }
      if (is_navigation_class(key)) {
        if (!navigate(screen, key)) con.show_message(Console::kWrongKey);
        continue;
      }
      command = Console::pair_number(con.lookup(kKeys));
    }
    switch (command) {
      case kExit:
        con.set_esc(true);
        result.cursor = screen.cursor();
        return result;
      case kHelp:
        select_help(screen, "QXSELEC3.HLP");
        break;
      case kToggle: {
        if (list.count == 0) {
          con.show_message(kListEmpty);
          break;
        }
        const int c = screen.cursor();
        list.set_tag(c, list.tagged(c) ? ' ' : 'X');
        screen.draw_tag(c, screen.selector().row_of(c));
        break;
      }
      case kAll:
      case kUntag:
      case kRestore:
        for (int i = 1; i <= list.count; ++i)
          list.set_tag(i, command == kAll     ? 'X'
                          : command == kUntag ? ' '
                                              : list.saved_tag(i));
        screen.redraw_tags();
        break;
      default:
        con.show_message(Console::kWrongKey);
        break;
    }
  }
}

// Copies the names of the first five tagged entries, in list order, into the slots of the setup
// record; with 7 tagged, the last two get no slot. The slots are cleared first so that no name of
// an earlier report stays behind.
void store_tagged_names(SetupRecord& setup, const PortfolioList& list, int cursor) {
  setup.clear_tagged();
  int slot = 0;
  for (int i = 1; i <= list.count && slot < 5; ++i)
    if (list.tagged(i)) setup.set_tagged(++slot, list.name(i));
  // Without tags the entry at the cursor takes slot 1, provided the cursor lies inside the list.
  if (slot == 0 && cursor >= 1 && cursor <= list.count) setup.set_tagged(1, list.name(cursor));
}

// --- buying and selling ------------------------------------------------------------

namespace {

// Enter: the portfolio under the bar becomes the active one and the
// transaction program starts; returns when the start was cancelled.
void select_portfolio(PortfolioScreen& screen) {
  Runtime& rt = screen.runtime();
  Console& con = rt.console();
  PortfolioList& list = screen.list();
  // Another session may have removed or renamed the entry under the bar
  // since the list was shown: it is shown anew, and Enter chooses again.
  if (screen.reread() != PortfolioScreen::Reread::kSame) {
    screen.legend();
    return;
  }
  if (list.count == 0) {
    con.show_message(kListEmpty);
    return;
  }
  const int c = screen.cursor();
  if (!usable_portfolio_name(list.name(c))) {
    con.show_message(kUnusablePortfolioName);
    return;
  }
  screen.selector().hide_bar();
  con.clear_row(21);
  rt.setup().set_active_portfolio(list.name(c));
  rt.setup().set_handover('M');
  start_program(rt, "QXTRADE3.EXE", 1);
  rt.setup().set_handover('@');
  con.set_esc(false);
  screen.legend();
}

// The list file is missing: a new list, another diskette, or back. True
// when a new list was written.
enum class MissingList { kCreated, kRetry, kBack };
MissingList missing_list(Runtime& rt, PortfolioList& list) {
  Console& con = rt.console();
  con.prompt(22, 2, "Are you starting a new portfolio list");
  const bool yes = con.yes_no();
  if (con.esc()) {
    con.clear_row(22);
    return MissingList::kBack;
  }
  if (!yes) return retry_wrong_disk(rt) ? MissingList::kRetry : MissingList::kBack;
  con.clear_row(22);
  WritingLocks locks(rt);
  const std::string path = portfolio_list_path(rt.setup());
  if (!locks.take(path)) return MissingList::kBack;
  // Another session may have started one meanwhile: that one is read.
  if (presence_test(rt, path) != DosError::kFileNotFound) return MissingList::kRetry;
  list.is_new = true;
  list.count = 0;
  list.disk_identity = 0;
  return write_list(rt, list) ? MissingList::kCreated : MissingList::kBack;
}

}  // namespace

TradingEnd select_for_trading(Runtime& rt, PortfolioList& list) {
  Console& con = rt.console();
  tidy_up_interrupted_rename(rt);
  // The list's stamp lock, taken by its first pass, is held while the
  // screen is open.
  const StampLockScope stamp(rt, portfolio_list_path(rt.setup()));
  for (bool read = false; !read;) {
    con.clear_row(21);
    const ListResult header = read_list_header(rt, list);
    if (header == ListResult::kGaveUp) return TradingEnd::kStatusArea;
    if (header == ListResult::kMissing) {
      const MissingList m = missing_list(rt, list);
      if (m == MissingList::kBack) return TradingEnd::kStatusArea;
      read = m == MissingList::kCreated;
      continue;
    }
    if (read_list_entries(rt, list) != ListResult::kOk) return TradingEnd::kStatusArea;
    read = true;
  }

  PortfolioScreen screen(rt, list, SelectMode::kTrading);
  screen.paint_layout();
  screen.show_list(1, 1);
  screen.diskette_warning();
  // A command that changes the list holds its writing lock to the end.
  const auto change = [&screen, &rt](const auto& command) {
    WritingLocks locks(rt);
    if (begin_list_change(screen, locks)) command(locks);
  };
  if (list.count == 0) change([&](WritingLocks&) { add_portfolio(screen); });
  screen.legend();

  constexpr std::string_view kKeys = "xXhHdDaArRcC";
  enum { kExit = 1, kHelp, kDelete, kAdd, kRename, kChange };
  for (;;) {
    screen.selector().show_bar();
    con.show_cursor_at(24, 46);
    const Key key = con.fresh_read();
    int command = kExit;
    if (!con.esc()) {
      if (key.first == kEnterCode) {
        select_portfolio(screen);
        continue;
      }
      if (is_navigation_class(key)) {
        if (!navigate(screen, key)) con.show_message(Console::kWrongKey);
        continue;
      }
      command = Console::pair_number(con.lookup(kKeys));
    }
    switch (command) {
      case kExit:
        return TradingEnd::kPaintMenu;
      case kHelp:
        select_help(screen, "QXDDELP3.HLP");
        continue;
      case kDelete:
        change([&](WritingLocks& locks) { delete_portfolio(screen, locks); });
        break;
      case kAdd:
        change([&](WritingLocks&) { add_portfolio(screen); });
        break;
      case kRename:
        change([&](WritingLocks& locks) { rename_portfolio(screen, locks); });
        break;
      case kChange:
        change([&](WritingLocks&) { change_description(screen); });
        break;
      default:
        con.show_message(Console::kWrongKey);
        continue;
    }
    screen.legend();
  }
}

}  // namespace qx::menu

#include "menu/list_maintenance.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/abend.h"
#include "common/disk_errors.h"
#include "common/disk_retry.h"
#include "common/loader.h"
#include "common/portfolio_list_io.h"
#include "common/session_locks.h"
#include "datafiles/portfolio.h"
#include "platform/files.h"

namespace qx::menu {

namespace {

constexpr int kNameWidth = list_entry::kNameWidth;
constexpr int kDescriptionWidth = list_entry::kDescriptionWidth;

// Brings a name to the exact 8 characters the list stores, so that plain == works on names: "IRA"
// becomes "IRA" and five blanks. Longer text is cut.
std::string padded_name(std::string_view name) {
  std::string s(name.substr(0, kNameWidth));
  s.resize(kNameWidth, ' ');
  return s;
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// Padding at the end does not count: "IRA     " passes, "MY IRA  " does not. A blank in front of
// the name does count.
bool has_embedded_blank(std::string_view name) {
  return trimmed(name).find(' ') != std::string::npos;
}

// The portfolio file of a name; the name has passed the naming rules.
std::string file_of(Runtime& rt, std::string_view name) {
  return portfolio_path(rt.setup().data_prefix(), name);
}

// The help text of the name entry, then the block on row 24; names that
// break rules 1 to 3 are refused and edited again. The name is blank-padded
// to 8; nothing for Esc or an empty block.
std::optional<std::string> name_entry(PortfolioScreen& screen, EntryStart start) {
  Runtime& rt = screen.runtime();
  Console& con = rt.console();
  InputBlock& in = rt.input();
  int length = 0;
  if (start == EntryStart::kNew) {
    con.prompt(21, 1, " A portfolio name can have 1 to 8 charac"
                      "ters including A-Z, 0-9, and the minus");
    con.prompt(22, 1, " sign (-).  A name cannot contain any of"
                      " the reserved words CATALOG, DIRECTRY,");
    con.prompt(23, 1, " TRANSACT, OR INDEX.   If the portfolio "
                      "does not yet exist, it will be created");
    con.prompt(24, 1, " for you automatically later.  Enter a portfolio name here:");
    length = in.start_entry(kNameWidth);
  } else {
    length = in.resume_entry();
  }
  for (;; length = in.resume_entry()) {
    if (length <= 0) return std::nullopt;
    const std::string_view fault = typed_name_fault(screen.list(), in.text());
    if (fault.empty()) return padded_name(in.text());
    con.show_message(fault);
  }
}

// Row 21: the description block. The typed text blank-padded to 54, or
// nothing for Esc; `empty_counts` tells whether Enter alone gives a blank
// description or abandons.
std::optional<std::string> description_entry(Runtime& rt, bool empty_counts) {
  Console& con = rt.console();
  InputBlock& in = rt.input();
  con.prompt(21, 2, "Description / comments:");
  const int length = in.start_entry(kDescriptionWidth);
  if (length < 0 || (length == 0 && !empty_counts)) return std::nullopt;
  std::string text = in.text();
  text.resize(kDescriptionWidth, ' ');
  return text;
}

// Expects a name already padded to 8, as name_entry returns it.
void set_name(PortfolioList& list, int i, std::string_view name8) {
  list.entry(i).set_text(list_entry::kName, kNameWidth, name8);
}

// Moves entry i to its place in name order; returns the new index.
int sort_into_place(PortfolioList& list, int i) {
  while (i > 1 && list.name(i - 1) > list.name(i)) {
    std::swap(list.entry(i - 1), list.entry(i));
    --i;
  }
  while (i < list.count && list.name(i) > list.name(i + 1)) {
    std::swap(list.entry(i), list.entry(i + 1));
    ++i;
  }
  return i;
}

}  // namespace

// The naming rules come before the search for duplicates, so a name that breaks both gets the
// rule's message. The search covers the whole list, so a rename to the entry's present name is
// refused too. The views returned point to literals and stay valid.
std::string_view typed_name_fault(const PortfolioList& list, std::string_view name) {
  switch (portfolio_name_fault(name)) {
    case PortfolioNameFault::kInvalid: return "Portfolio name is invalid.";
    case PortfolioNameFault::kReserved: return "Reserved word not allowed.";
    case PortfolioNameFault::kNone: break;
  }
  const std::string name8 = padded_name(name);
  for (int i = 1; i <= list.count; ++i)
    if (list.name(i) == name8) return "Portfolio name already exists.";
  return {};
}

void add_portfolio(PortfolioScreen& screen) {
  Runtime& rt = screen.runtime();
  Console& con = rt.console();
  PortfolioList& list = screen.list();
  if (list.count >= list.capacity) {
    con.show_message("The portfolio list is full!");
    return;
  }
  screen.selector().hide_bar();
  std::optional<std::string> name = name_entry(screen, EntryStart::kNew);
  for (;;) {
    if (!name) return;
    const DosError e = presence_test(rt, file_of(rt, *name));
    if (is_not_ready(e)) {
      if (!retry_not_ready(rt)) return;
      continue;
    }
    const bool absent = e == DosError::kFileNotFound || opening_counts_as_missing(e);
    if (!ok(e) && !absent) abnormal_end(e);
    if (!absent || !has_embedded_blank(*name)) break;
    con.show_message(kEmbeddedSpaces);
    name = name_entry(screen, EntryStart::kResume);
  }

  // The change is made on a copy: the screen keeps showing what the file
  // holds until the file holds the change.
  PortfolioList after = list;
  const int n = after.count + 1;
  after.entry(n) = after.entry(0);
  set_name(after, n, *name);
  const std::optional<std::string> description = description_entry(rt, true);
  if (!description) return;
  after.entry(n).set_text(list_entry::kDescription, kDescriptionWidth, *description);
  after.count = n;
  const int place = sort_into_place(after, n);
  if (!write_list(rt, after)) return;
  list = after;
  screen.place_window(place);
}

void delete_portfolio(PortfolioScreen& screen, WritingLocks& locks) {
  Runtime& rt = screen.runtime();
  Console& con = rt.console();
  PortfolioList& list = screen.list();
  ListSelector& sel = screen.selector();
  if (list.count == 0) {
    con.show_message(kListEmpty);
    return;
  }
  con.prompt(21, 1, " *** 1ST WARNING ***", Role::kErrorSteady);
  con.print("  you are just about to delete the selected portfolio file,");
  con.prompt(22, 1, {" including all of the transactions!  Type ", "A",
                     " to delete ALL transactions plus the"});
  con.prompt(23, 1, {" list entry, or type ", "L", " to delete the LIST entry only."});
  const auto esc_cancel = [&](int row) {
    con.put(row, 68, "(");
    con.print("Esc", Role::kHighlight);
    con.print("=cancel)");
  };
  esc_cancel(23);
  con.clear_row(24);

  int choice = 0;
  while (choice == 0) {
    con.show_cursor_at(23, 54);
    con.fresh_read();
    choice = con.esc() ? 1 : Console::pair_number(con.lookup("xXaAlL"));
    if (choice == 0) con.show_message(Console::kWrongKey);
  }
  if (choice == 1) return;

  const int c = sel.selected();
  std::string path;
  if (choice == 2) {
    // The name comes from the list file: only a proper name may become a
    // file name.
    if (!usable_portfolio_name(list.name(c))) {
      con.show_message(kUnusablePortfolioName);
      return;
    }
    con.beep();
    con.put(21, 1, " *** 2ND WARNING ***", Role::kError);
    con.put(22, 38, std::string(43, ' '));
    con.put(22, 38, "Is this OK");
    esc_cancel(22);
    con.clear_row(23);
    con.locate(22, 48);
    const bool yes = con.yes_no();
    if (!yes || con.esc()) return;
    path = file_of(rt, list.name(c));
    // Not while a transaction program has the portfolio open: it would
    // write the file back.
    if (!locks.take(path)) return;
  }

  // The entries after it move up one place. The list is written first: a
  // write that fails leaves both the list and the portfolio file as they
  // were, and a kill after it at worst a file no entry names.
  const int n_old = list.count;
  const int top = sel.top(), bottom = sel.bottom();
  PortfolioList after = list;
  for (int i = c; i < n_old; ++i) after.entry(i) = after.entry(i + 1);
  after.entry(n_old) = after.entry(0);
  after.count = n_old - 1;
  if (!write_list(rt, after)) return;
  list = after;
  const int n = list.count;

  const ListWindow& w = sel.window();
  VideoMemory& v = con.video();
  const uint8_t fill = make_attr(con.roles().normal_fg, con.roles().normal_bg);
  const int row = sel.row_of(c);
  sel.set_count(n);
  if (top > 1 && (bottom == n_old || c - top <= bottom - c)) {
    // The window moves up by one: the rows above come down over the
    // deleted one and the entry before the window comes into view.
    v.scroll_down(w.first_row, w.left, row, w.right, fill);
    sel.place(top - 1, c - 1);
    screen.draw_entry(top - 1, w.first_row);
  } else {
    v.scroll_up(row, w.left, w.last_row, w.right, fill);
    sel.place(top, std::min(c, n));
    const int last = top + (w.last_row - w.first_row);
    if (last <= n) screen.draw_entry(last, w.last_row);
  }
  for (; !path.empty();) {
    const DosError e = rt.files().remove(path);
    // Not there, or its directory has gone since the list was written.
    if (ok(e) || e == DosError::kFileNotFound || e == DosError::kPathNotFound) break;
    // Esc: the entry is gone, the file stays.
    if (e == DosError::kAccessDenied) {
      if (!retry_write_protected(rt)) break;
      continue;
    }
    if (!is_not_ready(e)) abnormal_end(e);
    if (!retry_not_ready(rt)) break;
  }
}

void rename_portfolio(PortfolioScreen& screen, WritingLocks& locks) {
  Runtime& rt = screen.runtime();
  Console& con = rt.console();
  PortfolioList& list = screen.list();
  if (list.count == 0) {
    con.show_message(kListEmpty);
    return;
  }
  const int c = screen.cursor();
  if (!usable_portfolio_name(list.name(c))) {
    con.show_message(kUnusablePortfolioName);
    return;
  }
  std::optional<std::string> name = name_entry(screen, EntryStart::kNew);
  while (name && has_embedded_blank(*name)) {
    con.show_message(kEmbeddedSpaces);
    name = name_entry(screen, EntryStart::kResume);
  }
  if (!name) return;

  const std::string from = file_of(rt, list.name(c));
  const std::string to = file_of(rt, *name);
  // Neither file while a transaction program has it open.
  if (!locks.take(from) || !locks.take(to)) {
    con.set_esc(false);
    return;
  }
  // The file takes its new name in steps that each leave the portfolio
  // reachable: a note of the rename, the new name beside the old one, the
  // list with the new name, the old name gone, the note gone. The next
  // opening of the list finishes what a kill interrupted, so a second name
  // or the note that cannot be removed now is left to it.
  if (!write_rename_note(rt, RenameNote{list.name(c), *name})) return;
  bool linked = false;
  for (;;) {
    const DosError e = rt.files().link(from, to);
    linked = ok(e);
    // No old file (never opened, or its directory has gone) or a file of the
    // new name already there: the files stay as they are.
    if (linked || e == DosError::kFileNotFound || e == DosError::kFileExists ||
        e == DosError::kPathNotFound)
      break;
    if (!is_not_ready(e) && e != DosError::kAccessDenied) abnormal_end(e);
    const bool again =
        e == DosError::kAccessDenied ? retry_write_protected(rt) : retry_not_ready(rt);
    if (!again) {
      con.set_esc(false);
      remove_rename_note(rt);
      return;
    }
  }
  PortfolioList after = list;
  set_name(after, c, *name);
  const int place = sort_into_place(after, c);
  const bool written = write_list(rt, after);
  // The name the list does not hold goes again.
  if (!linked || ok(rt.files().remove_name(written ? from : to))) remove_rename_note(rt);
  if (!written) return;
  list = after;
  screen.place_window(place);
}

void change_description(PortfolioScreen& screen) {
  Runtime& rt = screen.runtime();
  PortfolioList& list = screen.list();
  if (list.count == 0) {
    rt.console().show_message(kListEmpty);
    return;
  }
  const std::optional<std::string> description = description_entry(rt, false);
  if (!description) return;
  const int c = screen.cursor();
  PortfolioList after = list;
  after.entry(c).set_text(list_entry::kDescription, kDescriptionWidth, *description);
  if (!write_list(rt, after)) return;
  list = after;
  screen.draw_cells(c, screen.selector().row_of(c), false);
}

bool begin_list_change(PortfolioScreen& screen, WritingLocks& locks) {
  Runtime& rt = screen.runtime();
  if (!locks.take(portfolio_list_path(rt.setup()))) return false;
  // The note of a rename that a kill interrupted in another session would
  // be lost under this command's own.
  finish_interrupted_rename(rt);
  return screen.reread() == PortfolioScreen::Reread::kSame;
}

void finish_interrupted_rename(Runtime& rt) {
  const std::optional<RenameNote> note = read_rename_note(rt);
  std::vector<std::string> names;
  if (!note || !read_list_names(rt, names)) return;
  const auto listed = [&](const std::string& n) {
    return std::find(names.begin(), names.end(), n) != names.end();
  };
  const bool from_listed = listed(note->from), to_listed = listed(note->to);
  if (from_listed != to_listed) {
    // The list decides which name stays; the other goes only while it is
    // the same file.
    const std::string keep = file_of(rt, to_listed ? note->to : note->from);
    const std::string drop = file_of(rt, to_listed ? note->from : note->to);
    if (!keep.empty() && !drop.empty() && rt.files().same_file(keep, drop) &&
        !ok(rt.files().remove_name(drop)))
      return;  // the note stays for the next time
  }
  remove_rename_note(rt);
}

void tidy_up_interrupted_rename(Runtime& rt) {
  // Not while another session changes the list: its rename may be under way.
  const std::string list = portfolio_list_path(rt.setup());
  if (rt.files().lock(list, LockUse::kWriting, LockMode::kExclusive) == LockState::kBusy) return;
  finish_interrupted_rename(rt);
  rt.files().unlock(list, LockUse::kWriting);
}

}  // namespace qx::menu

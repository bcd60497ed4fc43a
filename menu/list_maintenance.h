#pragma once
// The commands of the buying and selling select screen that change the
// portfolio list: add, delete (optionally with the portfolio file), rename
// (with the portfolio file) and change description. Each keeps the list in
// name order, writes the list file after a change and leaves the legend to
// the screen's key loop. The screen shows what the file holds: a write that
// fails leaves the table and the window as they were.
#include <string_view>

#include "common/session_locks.h"
#include "datafiles/portfolio_list.h"
#include "menu/select_screen.h"

namespace qx::menu {

// Naming rules 1 to 3 on a typed name (blank-padded to 8 when compared with
// the list): the message of the first rule it breaks, or "" when it passes.
std::string_view typed_name_fault(const PortfolioList& list, std::string_view name);
inline constexpr std::string_view kEmbeddedSpaces = "No embedded spaces are allowed.";

// The start of every command: the list's writing lock for the command (in
// `locks`), a rename that a kill interrupted finished, and the list as the
// file now holds it. False when the command cannot go on (the lock or the
// file was not had, or another session changed the list: the screen then
// shows it anew).
bool begin_list_change(PortfolioScreen& screen, WritingLocks& locks);

// The commands, after begin_list_change. Delete and rename take the writing
// locks of the portfolio files they change in `locks` too.
void add_portfolio(PortfolioScreen& screen);
void delete_portfolio(PortfolioScreen& screen, WritingLocks& locks);
void rename_portfolio(PortfolioScreen& screen, WritingLocks& locks);
void change_description(PortfolioScreen& screen);

// A rename that a kill interrupted left its note: the list decides which of
// the two names stays, the other is removed while it is the same file, and
// the note goes. The caller holds the list's writing lock.
void finish_interrupted_rename(Runtime& rt);
// The same at the opening of the list, unless another session is changing
// the list.
void tidy_up_interrupted_rename(Runtime& rt);

}  // namespace qx::menu

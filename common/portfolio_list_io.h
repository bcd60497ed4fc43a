#pragma once
// The portfolio list file with the disk-error dialogue. The master menu reads
// it in two passes: the first gives the file a new disk identity, the second
// checks that identity before it reads the entries, and a write checks it
// again, so an exchanged diskette is noticed. The report programs only read
// the tagged names.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "datafiles/portfolio_list.h"

namespace qx {

inline constexpr std::string_view kListMissing = "File DIRECTRY.POR missing from data disk";
inline constexpr std::string_view kListDefective = "Portfolio list is defective or too big!";
inline constexpr std::string_view kListUnusable = "Portfolio list is empty or not useable.";

enum class ListResult {
  kOk,
  kMissing,  // no list file: count is -1 and the message was shown
  kGaveUp,   // a defective list or a cancelled prompt (the Esc flag is set)
};

// First pass: checks the header, stores a new disk identity, takes N and M.
ListResult read_list_header(Runtime& rt, PortfolioList& list);
// Second pass: checks the header and the disk identity, reads the entries.
ListResult read_list_entries(Runtime& rt, PortfolioList& list);
// Writes the header and entries 1 to N (a new list: all M records); true
// when written, false when the user gave up (the Esc flag is set).
bool write_list(Runtime& rt, PortfolioList& list);

// While a rename is under way the data directory holds a note of it, so
// that the next program to open the list can finish what a kill interrupted
// (menu/list_maintenance.h): the old and the new name, 8 characters each.
struct RenameNote {
  std::string from, to;
};
inline constexpr std::string_view kRenameNoteName = ".QX3RENAME";
inline constexpr int kRenameNoteLength = 20;
// Written safely like the list, with the list's messages when that fails;
// false when the user gave up.
bool write_rename_note(Runtime& rt, const RenameNote& note);
// Without a word: there is no note, or it cannot be read.
std::optional<RenameNote> read_rename_note(Runtime& rt);
// True when the note is gone.
bool remove_rename_note(Runtime& rt);
// The names of the entries as the file holds them, without a word when it
// cannot be read (false).
bool read_list_names(Runtime& rt, std::vector<std::string>& names);

enum class TaggedResult {
  kOk,
  kFailed,     // unusable, nothing tagged or too many tags: message shown
  kCancelled,  // the user gave up at a diskette prompt
};
// The report programs: the names (trailing blanks removed) of the tagged
// entries in list order, at most `max_names` of them.
TaggedResult read_tagged_portfolios(Runtime& rt, int max_names, std::vector<std::string>& names);

}  // namespace qx

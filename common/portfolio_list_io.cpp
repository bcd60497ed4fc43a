/*
 * Reads and writes the list of portfolios, with its header in record 1 and entry i in record i +
 * 1, and the one-record note of a rename. The list is loaded in two passes: the header pass
 * settles the disk identity in memory, and the entries pass and later writes of an existing list
 * compare it with the one on disk to notice an exchanged diskette. The header pass therefore has
 * to come first. The functions that only collect names work without the identity and leave the
 * list in memory alone. Where a retry is offered, it opens the file again and repeats the whole
 * attempt.
 */
#include "common/portfolio_list_io.h"

#include <optional>
#include <string>
#include <vector>

#include "common/abend.h"
#include "common/disk_errors.h"
#include "common/disk_retry.h"
#include "common/session_locks.h"
#include "platform/files.h"

namespace qx {

namespace {

constexpr int kRecLen = kListRecordLength;

// Gives the same result as gave_up, but does not set the Esc flag itself. The file is let go
// before the message comes up.
ListResult defect_exit(Runtime& rt, RecordFile& file) {
  file.abandon();
  refuse_to_menu(rt, kListDefective);
  return ListResult::kGaveUp;
}

// Sets the Esc flag along with the result, so that a caller looking at either one sees that the
// user gave up.
ListResult gave_up(Runtime& rt) {
  rt.console().set_esc(true);
  return ListResult::kGaveUp;
}

// kHeader checks the header and settles list.disk_identity; kEntries demands that same identity on
// disk before it fills the entries.
enum class Pass { kHeader, kEntries };

ListResult read_pass(Runtime& rt, PortfolioList& list, Pass pass) {
  const std::string path = portfolio_list_path(rt.setup());
  // Another session that has the list open compares the identity it holds:
  // then the identity stays as it is. The stamp lock is held from here on.
  std::optional<StampClaim> claim;
  // The claim is declared outside the loop so that it covers every retry of the header pass. The
  // entries pass makes none, and draw is then false.
  if (pass == Pass::kHeader) claim.emplace(rt, path);
  const bool draw = claim && claim->may_draw();
  for (;;) {
    RecordFile file(rt.files());
    DosError e = file.open(path, kRecLen);
    if (is_not_ready(e)) {
      if (retry_not_ready(rt)) continue;
      return gave_up(rt);
    }
    if (!ok(e) && !opening_counts_as_missing(e)) abnormal_end(e);
    if (!ok(e) || file.length() == 0) {
      file.abandon();
      rt.console().show_message(kListMissing);
      // -1 tells a missing list from an existing one with 0 entries.
      list.count = -1;
      return ListResult::kMissing;
    }
    std::string bytes;
    e = file.read(1, bytes);
    if (is_not_ready(e)) {
      file.abandon();
      if (retry_not_ready(rt)) continue;
      return gave_up(rt);
    }
    if (!ok(e)) abnormal_end(e);
    Record header(bytes, kRecLen);
    if (header.text(list_header::kSignature, 4) != "DIR3") return defect_exit(rt, file);
    // A different identity means that the diskette was changed since the header pass; going on
    // would put another list's entries under this one's identity.
    if (pass == Pass::kEntries && header.int16(list_header::kDiskIdentity) != list.disk_identity) {
      file.abandon();
      if (retry_wrong_disk(rt)) continue;
      return gave_up(rt);
    }
    int n = 0;
    // The header takes a record of its own: 12 entries need at least 13 records in the file.
    if (check_list_header(header, list.capacity, n) != ListCheck::kOk || file.records() < n + 1)
      return defect_exit(rt, file);
    list.count = n;

    if (pass == Pass::kHeader) {
      // Not ours to draw: the identity the file holds stays.
      if (!draw) {
        list.disk_identity = header.int16(list_header::kDiskIdentity);
        file.abandon();
        return ListResult::kOk;
      }
      // Each attempt draws a new number. It goes into list.disk_identity only after the close has
      // succeeded, so a failed stamp leaves the identity in memory as it was.
      const int16_t identity = rt.random_nonzero16();
      header.set_int16(list_header::kDiskIdentity, identity);
      e = file.write(1, header.bytes());
      // Only the identity changed, which every start draws anew.
      if (ok(e)) e = file.close(Durability::kTransient);
      if (ok(e)) {
        list.disk_identity = identity;
        return ListResult::kOk;
      }
      file.abandon();
      if (retry_failed_write(rt, e)) continue;
      return gave_up(rt);
    }

    // Carries the wish to start over out of the for loop, where a continue would merely read the
    // next entry.
    bool retry = false;
    for (int i = 1; i <= n; ++i) {
      e = file.read(i + 1, bytes);
      if (is_not_ready(e)) {
        file.abandon();
        if (!retry_not_ready(rt)) return gave_up(rt);
        retry = true;
        break;
      }
      if (!ok(e)) abnormal_end(e);
      // Entries go straight into the table, so giving up halfway leaves the earlier ones already
      // replaced. The table is complete only when the result is kOk.
      list.entry(i) = Record(bytes, kRecLen);
    }
    if (retry) continue;
    file.abandon();
    return ListResult::kOk;
  }
}

}  // namespace

ListResult read_list_header(Runtime& rt, PortfolioList& list) {
  return read_pass(rt, list, Pass::kHeader);
}

ListResult read_list_entries(Runtime& rt, PortfolioList& list) {
  return read_pass(rt, list, Pass::kEntries);
}

namespace {

// A write of a list file (the list, or the note of a rename) failed at the
// open or at a write or the close: the message and prompt of its class. True
// to try again; false when the user gave up or the class ends the write.
bool retry_list_write(Runtime& rt, DosError e, bool opening) {
  Console& con = rt.console();
  if (is_not_ready(e)) {
    show_disk_message(rt, DiskMessage::kNotReady);
    con.clear_row(22);
    // After a successful open, a drive that is not ready always leads to another attempt. The user
    // can cancel when that attempt fails at its own open, where the prompt below is used.
    if (!opening) {
      con.esc_or_enter(Console::kTryAgain);
      return true;
    }
    con.continue_or_cancel();
    return !con.esc();
  }
  return retry_failed_write(rt, e);
}

}  // namespace

bool write_list(Runtime& rt, PortfolioList& list) {
  const std::string path = portfolio_list_path(rt.setup());
  for (;;) {
    RecordFile file(rt.files());
    DosError e = file.open(path, kRecLen);
    if (!ok(e)) {
      if (retry_list_write(rt, e, true)) continue;
      return false;
    }

    // A new list has no identity on disk to compare with, so this check is skipped and the records
    // are written without looking at what the file holds.
    if (!list.is_new) {
      // A file of length 0 cannot be the list that was loaded, so it counts as the wrong diskette
      // without a read.
      bool same_disk = file.length() > 0;
      if (same_disk) {
        std::string bytes;
        e = file.read(1, bytes);
        if (is_not_ready(e)) {
          file.abandon();
          if (retry_not_ready(rt)) continue;
          return false;
        }
        if (!ok(e)) abnormal_end(e);
        const Record header(bytes, kRecLen);
        same_disk = header.text(list_header::kSignature, 4) == "DIR3" &&
                    header.int16(list_header::kDiskIdentity) == list.disk_identity;
      }
      if (!same_disk) {
        file.abandon();
        if (retry_wrong_disk(rt)) continue;
        return false;
      }
    }

    e = file.write(1, list.build_header().bytes());
    // A new list gets all its records, blank; otherwise the records after
    // the count stay on disk as they are.
    const int n = list.is_new ? list.capacity : list.count;
    // Entry 0 serves as the blank record. A new list with capacity 50 and 3 entries gets these in
    // records 2 to 4 and copies of entry 0 in records 5 to 51.
    for (int i = 1; ok(e) && i <= n; ++i)
      e = file.write(i + 1, (i <= list.count ? list.entry(i) : list.entry(0)).bytes());
    if (ok(e)) e = file.close();
    if (!ok(e)) {
      file.abandon();  // the list on disk stays as it was
      if (retry_list_write(rt, e, false)) continue;
      return false;
    }
    // From now on the list counts as existing, and the next write compares identities first.
    list.is_new = false;
    return true;
  }
}

std::string rename_note_path(const SetupRecord& setup) {
  return setup.data_prefix() + std::string(kRenameNoteName);
}

bool write_rename_note(Runtime& rt, const RenameNote& note) {
  // The layout is the signature in bytes 0 to 3, then the old and the new name, each kNameWidth
  // long. The record is built once, and every attempt writes the same bytes.
  Record rec(kRenameNoteLength);
  rec.set_text(0, 4, "REN3");
  rec.set_text(4, list_entry::kNameWidth, note.from);
  rec.set_text(4 + list_entry::kNameWidth, list_entry::kNameWidth, note.to);
  for (;;) {
    RecordFile file(rt.files());
    DosError e = file.open(rename_note_path(rt.setup()), kRenameNoteLength);
    // Kept apart from e, which the write and the close overwrite: the dialogue differs between a
    // failed open and a later failure.
    const bool opening = !ok(e);
    if (ok(e)) e = file.write(1, rec.bytes());
    if (ok(e)) e = file.close();
    if (ok(e)) return true;
    file.abandon();
    if (!retry_list_write(rt, e, opening)) return false;
  }
}

// Asks the user nothing: an absent or empty file, a read error and a wrong signature all come back
// as no note.
std::optional<RenameNote> read_rename_note(Runtime& rt) {
  RecordFile file(rt.files());
  std::string bytes;
  if (!ok(file.open(rename_note_path(rt.setup()), kRenameNoteLength)) || file.length() == 0 ||
      !ok(file.read(1, bytes)))
    return std::nullopt;
  const Record rec(bytes, kRenameNoteLength);
  if (rec.text(0, 4) != "REN3") return std::nullopt;
  return RenameNote{rec.text(4, list_entry::kNameWidth),
                    rec.text(4 + list_entry::kNameWidth, list_entry::kNameWidth)};
}

bool remove_rename_note(Runtime& rt) {
  const DosError e = rt.files().remove(rename_note_path(rt.setup()));
  // A note that is already gone counts as removed, so calling this twice does no harm. Other
  // errors are returned as false without a prompt.
  return ok(e) || e == DosError::kFileNotFound;
}

// Works without messages or prompts. When a read fails partway, names keeps those collected so
// far, so use it only when the result is true. Trailing blanks are not cut here, unlike in
// read_tagged_portfolios.
bool read_list_names(Runtime& rt, std::vector<std::string>& names) {
  names.clear();
  RecordFile file(rt.files());
  std::string bytes;
  if (!ok(file.open(portfolio_list_path(rt.setup()), kRecLen)) || !ok(file.read(1, bytes)))
    return false;
  // The check gets a local capacity, since no list in memory takes part.
  int capacity = kListTableSize, n = 0;
  if (check_list_header(Record(bytes, kRecLen), capacity, n) != ListCheck::kOk ||
      file.records() < n + 1)
    return false;
  for (int i = 1; i <= n; ++i) {
    if (!ok(file.read(i + 1, bytes))) return false;
    names.push_back(Record(bytes, kRecLen).text(list_entry::kName, list_entry::kNameWidth));
  }
  return true;
}

TaggedResult read_tagged_portfolios(Runtime& rt, int max_names, std::vector<std::string>& names) {
  Console& con = rt.console();
  const std::string path = portfolio_list_path(rt.setup());
  for (;;) {
    names.clear();
    RecordFile file(rt.files());
    DosError e = file.open(path, kRecLen);
    if (is_not_ready(e)) {
      if (retry_not_ready(rt)) continue;
      return TaggedResult::kCancelled;
    }
    if (!ok(e) && !opening_counts_as_missing(e)) abnormal_end(e);
    if (!ok(e) || file.length() == 0) {
      file.abandon();
      // Here a missing or empty list leads to the prompt for the right diskette, not to the
      // missing message that read_pass shows.
      if (retry_wrong_disk(rt)) continue;
      return TaggedResult::kCancelled;
    }
    // Record 1 is the header; n stays -1 until it has been checked.
    int n = -1;
    bool retry = false;
    std::string bytes;
    // The test for i == 1 lets the header through while n is still -1. With n = 12 the loop then
    // goes on through record 13.
    for (int i = 1; i == 1 || i <= n + 1; ++i) {
      e = file.read(i, bytes);
      if (is_not_ready(e)) {
        file.abandon();
        if (!retry_not_ready(rt)) return TaggedResult::kCancelled;
        retry = true;
        break;
      }
      if (!ok(e)) abnormal_end(e);
      const Record rec(bytes, kRecLen);
      if (i == 1) {
        n = report_list_count(rec);
        // Leaves names empty, which brings up the message for an unusable list after the loop.
        if (n < 0 || file.records() < n + 1) break;
        continue;
      }
      // A blank or a zero byte in the tag position means that the entry is not tagged.
      if (rec.byte(list_entry::kTag) <= ' ') continue;
      // Tested before the name is added: with a limit of 20, exactly 20 tagged entries pass, and
      // the 21st empties the result and fails.
      if (static_cast<int>(names.size()) >= max_names) {
        file.abandon();
        names.clear();
        con.show_message("Cannot handle more than " + std::to_string(max_names) + " portfolios.");
        return TaggedResult::kFailed;
      }
      std::string name = rec.text(list_entry::kName, list_entry::kNameWidth);
      while (!name.empty() && name.back() == ' ') name.pop_back();
      names.push_back(std::move(name));
    }
    if (retry) continue;
    file.abandon();
    if (names.empty()) {  // an unusable header or nothing tagged
      con.show_message(kListUnusable);
      return TaggedResult::kFailed;
    }
    return TaggedResult::kOk;
  }
}

}  // namespace qx

/*
 * Asks for the master menu's settings, checks the answers and puts the accepted ones in the setup
 * record. A typed directory passes the syntax rules first and then a look at its catalog on the
 * disk; it is stored when both succeed, and the catalog's count goes back to the caller with it.
 * The color, date format and security type screens each draw themselves and then read the user's
 * choice. Console, input block and setup record all come from the one Runtime, and the console's
 * Esc flag carries a cancel back to the caller.
 */
#include "menu/settings_screens.h"

#include <array>

#include "common/abend.h"
#include "common/dates.h"
#include "common/disk_errors.h"
#include "common/disk_retry.h"
#include "common/numeric_entry.h"
#include "datafiles/catalog.h"
#include "platform/files.h"

namespace qx::menu {

// --- data directory ---------------------------------------------------------

namespace {

// Limits both the typed text and the stored form, which may be one character longer.
constexpr int kDirectoryWidth = 24;  // positions 33 to 56 of the setup record

// Capitals and digits only: a lowercase letter counts as invalid, and so does a period, which
// rules out name extensions.
bool is_alnum(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The components after the first backslash; "" when they are all right.
std::string_view component_fault(std::string_view rest) {
  // Characters in the current component; each backslash starts the count again.
  int length = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    const char c = rest[i];
    if (c == '\\') {
      // Catches a doubled backslash, as in "A\\B". A single one at the end passes, because the
      // name before it has already been counted.
      if (length == 0) return "Improper sub-directory syntax";
      length = 0;
    } else if (!is_alnum(c)) {
      return "Invalid characters in sub-dir. name";
    } else if (++length > 8) {
      return "More than 8 chars. in sub-dir. name";
    }
  }
  return {};
}

}  // namespace

// Strips trailing blanks, then splits off the drive, if there is one, and has component_fault look
// at the rest. "C:\DATA" comes back as "C:\DATA\".
DirectoryCheck check_directory(std::string_view typed) {
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  if (typed == "DEFAULT") return {{}, ""};
  std::string_view rest;
  if (!typed.empty() && typed.front() == '\\') {
    rest = typed.substr(1);
  } else {
    // A path without a leading backslash must begin with a drive from A to Y; empty text fails
    // here too.
    if (typed.size() < 2 || typed[0] < 'A' || typed[0] > 'Y' || typed[1] != ':')
      return {"Improper disk drive specifier", {}};
    // A bare drive is stored without a backslash, so the catalog name later follows the colon
    // directly.
    if (typed.size() == 2) return {{}, std::string(typed)};
    if (typed[2] != '\\') return {"Improper sub-directory syntax", {}};
    rest = typed.substr(3);
  }
  // An empty rest, from "\" or "C:\", has no component to refuse and stands for the root
  // directory.
  if (std::string_view fault = component_fault(rest); !fault.empty()) return {fault, {}};
  // At least one character is left on every way to here, so back() has something to look at. The
  // length is tested after the backslash is added: 24 typed characters without a final one make 25
  // and are refused.
  std::string dir(typed);
  if (dir.back() != '\\') dir += '\\';
  // A full block without the final backslash would not fit the record.
  if (static_cast<int>(dir.size()) > kDirectoryWidth)
    return {"More than 24 chars. in directory name", {}};
  return {{}, dir};
}

// Tries to open the catalog until it is read, the directory proves unreachable or the user cancels
// at the diskette prompt.
PresenceCheck catalog_presence_check(Runtime& rt, std::string_view directory) {
  Console& con = rt.console();
  // Lowered first, so that an Esc from before this check is not taken for a cancel below.
  con.set_esc(false);
  const std::string path = std::string(directory) + std::string(kCatalogFileName);
  for (;;) {
    // Made anew for each try, so nothing of a failed open is carried over to the next diskette.
    RecordFile file(rt.files());
    DosError e = file.open(path, kCatalogRecordLength);
    if (ok(e)) {
      // An empty file has no header record to read, so its count is 0.
      if (file.length() == 0) {
        file.abandon();
        return {CatalogPresence::kChecked, 0};
      }
      std::string header;
      e = file.read(1, header);
      file.abandon();  // looked at only
      if (ok(e)) {
        const Record rec(header, kCatalogRecordLength);
        return {CatalogPresence::kChecked, rec.int16(cat_header::kCount)};
      }
      // A drive that is not ready during the read leads to the same prompt and retry as one that
      // fails at the open; other read errors end the program.
      if (!is_not_ready(e)) abnormal_end(e);
      show_disk_message(rt, DiskMessage::kNotReady);
    } else if (e == DosError::kPathNotFound || e == DosError::kDeviceIo) {
      // Returns without a retry, so that the caller can ask for another directory.
      con.show_message(kUnreachableDirectory);
      return {CatalogPresence::kUnreachable, 0};
    } else if (e == DosError::kDiskNotReady) {
      show_disk_message(rt, DiskMessage::kNotReady);
    } else if (e == DosError::kDiskFull || e == DosError::kTooManyFiles ||
               e == DosError::kAccessDenied) {
      // These errors may go away with another diskette, so they lead to the prompt instead of the
      // abnormal end.
      show_disk_message(rt, DiskMessage::kWrongDisk);
    } else {
      abnormal_end(e);
    }
    con.clear_row(22);
    // The entry's hint must not show through.
    if (directory.size() >= 2 && directory[1] == ':')
      con.prompt(23, 1, std::string(" Insert the correct DATA diskette in drive ") + directory[0]);
    else
      con.prompt(23, 1, " Insert the correct diskette in the system drive");
    con.print(" and close the door or latch.");
    con.continue_or_cancel();
    if (con.esc()) return {CatalogPresence::kCancelled, 0};
  }
}

DirectoryEntry data_directory_entry(Runtime& rt) {
  Console& con = rt.console();
  InputBlock& in = rt.input();
  con.prompt(21, 2, "What disk drive and/or sub-directory for data files?");
  con.prompt(23, 2, "Type letters, numbers, \\ and : only.  Fo"
                    "r example  B:  \\MUTFUNDS   F:\\FD3\\DATA");
  con.locate(21, 54);
  int length = in.start_entry(kDirectoryWidth);
  // Every "continue" below goes through resume_entry, so a refused directory is asked for again
  // without the prompts being redrawn.
  for (;; length = in.resume_entry()) {
    // Entering nothing keeps the stored directory, but only if that one is usable; otherwise the
    // question stays until a directory is given.
    if (length <= 0) {
      con.set_esc(true);
      if (rt.setup().data_dir_usable()) return {};
      con.show_message(kDirectoryNotSpecified);
      continue;
    }
    con.clear_row(22);
    const DirectoryCheck check = check_directory(in.text());
    if (!check.fault.empty()) {
      con.show_message(check.fault);
      continue;
    }
    // Checks the form that will be stored, not the typed text, so DEFAULT is looked up as the
    // programs will later use it.
    const PresenceCheck presence = catalog_presence_check(rt, check.directory);
    if (presence.result == CatalogPresence::kCancelled) return {};
    if (presence.result == CatalogPresence::kUnreachable) continue;
    rt.setup().store_data_directory(check.directory);
    // A changed directory is reported with the flag down, the opposite of the unchanged returns
    // above.
    con.set_esc(false);
    return {true, presence.count};
  }
}

// --- color scheme -------------------------------------------------------------

void color_scheme_screen(Runtime& rt) {
  Console& con = rt.console();
  VideoMemory& v = con.video();
  // This screen shows every scheme in its own colors, whatever the current one.
  v.set_color(7, 0);
  v.set_border(0);
  con.clear_screen();
  v.set_color(0, 7);
  for (int r = 1; r <= 3; ++r) {
    v.locate(r, 2);
    v.print(std::string(78, ' '));
  }
  v.locate(2, 15);
  v.print("T E X T   C O L O R   D I S P L A Y   O P T I O N S");
  // Even schemes go in the left column and odd ones in the right, three rows to a pair: scheme 7
  // starts at row 4 + 3 * 3 = 13, column 41.
  for (int n = 0; n <= 9; ++n) {
    const ColorRoles& roles = color_scheme(n).roles;
    const int col = n % 2 == 0 ? 2 : 41;
    const int row = 4 + 3 * (n / 2);
    std::string label = "        " + std::to_string(n) + " = " + color_scheme(n).label;
    // Padded to the full 39 columns, so that the label row is as wide as the blank rows around it.
    label.resize(39, ' ');
    v.set_color(roles.normal_fg, roles.normal_bg);
    for (int r = 0; r < 3; ++r) {
      v.locate(row + r, col);
      v.print(r == 1 ? label : std::string(39, ' '));
    }
  }
  // The prompts below use these fixed colors whatever the current scheme is; only the frame color
  // is kept. They remain set on return, also after a cancel, until the caller applies a scheme.
  ColorRoles fixed;
  fixed.normal_fg = 7;
  fixed.normal_bg = 0;
  fixed.input_fg = 0;
  fixed.input_bg = 7;
  fixed.highlight = 15;
  fixed.error = 28;
  fixed.frame = con.roles().frame;
  con.set_roles(fixed);
  con.normal();
  con.clear_rows_19_20();

  con.prompt(21, 1, {" Select a color scheme for text display (enter a number from ", "0", " to ",
                     "9", "):"});
  con.prompt(22, 1, {" The currently selected color scheme is number ",
                     std::string(1, rt.setup().scheme_digit()), ".   For best results,"});
  con.prompt(23, 1, " use 0 or 1 on a monochrome monitor.  Odd nos. are for reverse video.");
  con.prompt(24, 1, {" Press ", "Enter", " alone to leave the color scheme as is, or ", "Esc",
                     " to cancel."});

  con.locate(21, 70);
  const NumericResult<float> n = numeric_entry_short(rt, 0, 9, false);
  // Without a number the stored digit stays as it was.
  if (!n.entered()) return;
  rt.setup().set_scheme_digit(static_cast<char>('0' + static_cast<int>(n.value)));
}

// --- date format ---------------------------------------------------------------

DateFormatChoice date_format_choice(int k) {
  static constexpr std::array<char, 4> kOrders = {'M', 'D', 'Y', 'B'};
  static constexpr std::array<char, 4> kSeparators = {'-', '/', '.', ','};
  // Four separators for each order: k = 7 gives i = 6, so order 6 / 4 = 1 is 'D' and separator 6 %
  // 4 = 2 is '.'. A k outside 1 to 16 would index past the tables.
  const int i = k - 1;
  return {kOrders[static_cast<size_t>(i / 4)], kSeparators[static_cast<size_t>(i % 4)]};
}

std::string date_format_sample(int k) {
  const DateFormatChoice f = date_format_choice(k);
  return format_date(to_serial({1993, 3, 29}), f.order, f.separator).substr(2, 9);
}

void date_format_screen(Runtime& rt) {
  Console& con = rt.console();
  SetupRecord& setup = rt.setup();
  con.clear_screen();
  con.put(1, 28, "DATE FORMAT OPTION SCREEN");
  con.set_role(Role::kFrame);
  con.put(4, 33,
          box::kThinTopLeft + Console::repeat(box::kThinHorizontal, 13) + box::kThinTopRight);
  for (int r = 5; r <= 20; ++r) {
    con.put(r, 33, std::string(1, box::kThinVertical));
    con.put(r, 47, std::string(1, box::kThinVertical));
  }
  con.put(21, 33,
          box::kThinBottomLeft + Console::repeat(box::kThinHorizontal, 13) + box::kThinBottomRight);
  con.normal();
  // Format k stands on row k + 4, so the 16 samples fill rows 5 to 20 inside the frame.
  for (int k = 1; k <= kDateFormats; ++k) con.put(k + 4, 36, date_format_sample(k));
  con.prompt(24, 1, {" Use the  ", std::string{box::kArrowUp, box::kArrowDown},
                     "  keys to choose a format, then press ", "Enter", ". (Press ", "Esc",
                     " to cancel)"});

  // Finds the stored format's number for the bar to start on; 0 means that the stored pair is none
  // of the 16.
  int k = 0;
  for (int i = 1; i <= kDateFormats; ++i) {
    const DateFormatChoice f = date_format_choice(i);
    if (setup.date_order() == f.order && setup.date_separator() == f.separator) k = i;
  }
  // The replacement is stored at once, so it remains even if the user then presses Esc.
  if (k == 0) {
    k = 1;
    setup.set_date_format('M', '-');
  }
  // Takes k by reference, so it draws whichever format is current. The blanks widen the bar to
  // columns 35 to 45, and drawing in the normal role covers the same cells.
  const auto draw = [&](Role role) { con.put(k + 4, 35, " " + date_format_sample(k) + " ", role); };
  for (;;) {
    draw(Role::kInput);
    con.show_cursor_at(24, 79);
    const Key key = con.fresh_read();
    if (con.esc()) return;
    if (key.first == kEnterCode) {
      const DateFormatChoice f = date_format_choice(k);
      setup.set_date_format(f.order, f.separator);
      return;
    }
    // The digits 8 and 2 work like the arrow keys, which arrive as a zero followed by a scan code.
    const bool up = key.first == '8' || (key.first == 0 && key.second == scan::kUp);
    const bool down = key.first == '2' || (key.first == 0 && key.second == scan::kDown);
    if (!up && !down) {
      con.show_message(Console::kWrongKey);
      continue;
    }
    // The old bar must be removed before k changes, or the wrong row would be redrawn.
    draw(Role::kNormal);
    // The list wraps around: up from 1 goes to 16, down from 16 to 1.
    if (up) k = k == 1 ? kDateFormats : k - 1;
    if (down) k = k == kDateFormats ? 1 : k + 1;
  }
}

// --- security types ------------------------------------------------------------

int type_mask_from_letters(std::string_view letters) {
  if (letters.empty()) return kAllReportTypes;
  int mask = 0;
  for (char c : letters) {
    if (c == ' ') continue;
    if (c < 'A' || c > 'M') return -1;
    // A is bit 0 and M bit 12, so "AH" gives 1 + 128 = 129. A repeated letter changes nothing.
    mask |= 1 << (c - 'A');
  }
  return mask;
}

bool security_type_screen(Runtime& rt) {
  Console& con = rt.console();
  InputBlock& in = rt.input();
  con.clear_screen();
  con.put(11, 12, "CHOOSE THE SECURITY TYPES TO BE INCLUDED IN YOUR REPORTS:");
  con.locate(14, 1);
  for (int k = 1; k <= 13; ++k) {
    con.print("  ");
    con.print(std::string(1, static_cast<char>('A' + k - 1)), Role::kHighlight);
    con.print(" = ");
    con.print(security_type_name(k));
    con.print("  ");
  }
  // Drawn after the type names, because their text starts in column 1, where the frame's left side
  // belongs.
  con.set_role(Role::kFrame);
  con.put(13, 1,
          box::kThinTopLeft + Console::repeat(box::kThinHorizontal, 78) + box::kThinTopRight);
  for (int r = 14; r <= 17; ++r) {
    con.put(r, 1, std::string(1, box::kThinVertical));
    con.put(r, 80, std::string(1, box::kThinVertical));
  }
  con.put(18, 1,
          box::kThinBottomLeft + Console::repeat(box::kThinHorizontal, 78) + box::kThinBottomRight);
  con.normal();
  con.prompt(20, 1, " Type letters that correspond to the security types you want:");
  con.prompt(21, 1, " For example type AH <Enter> to select only cash accounts and common stocks.");
  con.prompt(22, 1, {" Press ", "Enter", " alone to select all types, or ", "Esc",
                     " to return to the Master Menu."});

  con.locate(20, 62);
  // Room for each of the 13 letters once.
  int length = in.start_entry(13);
  for (;; length = in.resume_entry()) {
    // Esc is tested before the length, since an empty entry means all types here and not a cancel.
    if (in.esc()) {
      con.clear_screen();
      con.set_esc(true);
      return false;
    }
    const int mask = type_mask_from_letters(length > 0 ? in.text() : std::string());
    if (mask < 0) {
      con.show_message("Type the letters A through M only.");
      continue;
    }
    // The largest mask is 8191, so the cast to 16 bits loses nothing.
    rt.setup().set_type_mask(static_cast<uint16_t>(mask));
    con.clear_screen();
    return true;
  }
}

}  // namespace qx::menu

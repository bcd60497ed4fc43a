#pragma once
// The master menu's settings: the data directory entry with its catalog
// presence check, the color scheme, date format and security type screens.
// They change only the in-memory setup record; it reaches the setup file at
// the next hand-over, so quitting to DOS keeps the file as it was.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/runtime.h"

namespace qx::menu {

// --- data directory ---------------------------------------------------------

// The directory rules on a typed directory. On success `fault` is empty and
// `directory` is the form that is stored: "" for DEFAULT, a drive ("B:"),
// or a path ending in "\" (one is appended when missing).
struct DirectoryCheck {
  std::string_view fault;
  std::string directory;
};
DirectoryCheck check_directory(std::string_view typed);

inline constexpr std::string_view kDirectoryNotSpecified = "Drive or sub-directory not specified.";
inline constexpr std::string_view kUnreachableDirectory =
    "Invalid disk drive / can't find sub-dir.";

// Looks for "CATALOG.POR" in `directory` and reads its count of securities.
enum class CatalogPresence {
  kChecked,      // count is the catalog's count, 0 when there is no catalog
  kUnreachable,  // kUnreachableDirectory is on the message line
  kCancelled,    // the user gave up at the diskette prompt (Esc flag set)
};
struct PresenceCheck {
  CatalogPresence result = CatalogPresence::kChecked;
  int count = 0;
};
PresenceCheck catalog_presence_check(Runtime& rt, std::string_view directory);

// Rows 21 to 23 of the master menu: asks for the directory until it passes
// the rules and can be reached, then stores it. `changed` is false (and the
// Esc flag set) when the user kept the stored directory.
struct DirectoryEntry {
  bool changed = false;
  int catalog_count = 0;
};
DirectoryEntry data_directory_entry(Runtime& rt);

// --- the full-screen settings -----------------------------------------------

// Scheme digit at setup position 19. The caller applies the scheme and
// repaints afterwards.
void color_scheme_screen(Runtime& rt);

// The 16 date formats: a sample of March 29, 1993 and the order letter and
// separator stored at setup positions 21 and 22.
struct DateFormatChoice {
  char order, separator;
};
inline constexpr int kDateFormats = 16;
DateFormatChoice date_format_choice(int k);  // k = 1 to 16
std::string date_format_sample(int k);       // 9 characters
void date_format_screen(Runtime& rt);

// The type selection mask of typed letters "A" to "M" (blanks are skipped);
// -1 when another character is among them. Empty text selects all 13 types.
int type_mask_from_letters(std::string_view letters);
inline constexpr uint16_t kAllReportTypes = 8191;
// The report types screen: false (Esc flag set) when the user went back to
// the master menu; otherwise the mask is at setup positions 29-30.
bool security_type_screen(Runtime& rt);

}  // namespace qx::menu

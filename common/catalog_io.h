#pragma once
// Reading and writing the catalog file with the disk-error dialogue: the
// stamp pass at start-up, the load pass, save and create. The texts are the
// catalog program's; the other programs pass their own where they differ.
#include <string>
#include <string_view>

#include "common/runtime.h"
#include "datafiles/catalog.h"
#include "platform/files.h"

namespace qx {

inline constexpr std::string_view kCatalogMissing = "File CATALOG.POR missing from data disk.";
inline constexpr std::string_view kCatalogDefective = "Catalog is defective or is too big!";
// The transaction and report programs' wording of a damaged header.
inline constexpr std::string_view kCatalogUnusable = "Catalog is unuseable-probably defective!";
inline constexpr std::string_view kReadingCatalog = "One moment please, reading the catalog ...";
inline constexpr std::string_view kWritingCatalog = "One moment please, writing catalog file ...";

enum class CatalogResult {
  kOk,
  kMissing,    // no catalog file (count -1); the message was shown
  kFailed,     // a damaged header or a full disk; message and prompt were shown
  kCancelled,  // the user gave up at a prompt (the Esc flag is set)
  // The catalog on disk is not the one this program loaded (another
  // diskette, or a stamp another session drew) and the user gave up at the
  // diskette prompt: trying again cannot help until it is put back.
  kNotOurs,
};

struct CatalogReadOptions {
  // Shown for a header that fails its checks.
  std::string_view defective = kCatalogDefective;
  // A missing catalog: the catalog program reports it (and offers to create
  // one); with `ask_for_diskette` the message is followed by the data
  // diskette prompt and the pass is tried again.
  std::string_view missing = kCatalogMissing;
  bool ask_for_diskette = false;
  // The catalog program converts what it loads: repairs mark the catalog
  // changed and from then on it counts as "CAT3". Without, the repairs stay
  // in memory and the version stays as read.
  bool convert = true;
};

// The catalog's DOS path as the running program builds it.
std::string program_catalog_path(Runtime& rt);

// Start-up pass: checks the header, gives the file a new catalog stamp and
// takes the header values; no entries are read.
CatalogResult stamp_catalog(Runtime& rt, Catalog& cat, const CatalogReadOptions& opt = {});
// Full pass: checks the header including the stamp, reads the entries.
CatalogResult load_catalog(Runtime& rt, Catalog& cat, const CatalogReadOptions& opt = {});
// Rewrites the header and, when the table changed, every entry. `today` is
// today's date serial. Anything but kOk: the save failed and the table
// stays as it is.
CatalogResult save_catalog(Runtime& rt, Catalog& cat, float today);
// Starts a new catalog (stamp 0, no entries) and writes it with 127 blank
// entry records. False when the write failed.
bool create_catalog(Runtime& rt, Catalog& cat, float today);

// Opens the catalog again for an update and checks that it is still the one
// this program stamped (signature and stamp), asking for the right diskette
// otherwise (kNotOurs when the user gives up there). On kOk `file` is open
// and `header` holds record 1.
CatalogResult reopen_catalog(Runtime& rt, RecordFile& file, int16_t stamp, Record& header);

// Whether a program may leave after a save of the catalog that ended with
// `saved`: when it was saved, and when it found another catalog (kNotOurs)
// and the user, warned on rows 21 and 22 that the changes to the catalog will
// be lost, answers Yes to leaving without them.
bool may_leave_after_catalog_save(Runtime& rt, CatalogResult saved);

}  // namespace qx

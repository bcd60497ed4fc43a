#pragma once
// The portfolio list file "DIRECTRY.POR": 64-byte records, record 1 the
// header with the disk identity, records 2 to N + 1 one portfolio each in
// name order. This is the layout and the table; the two-pass reading and the
// writing with the disk-error dialogue are in common/portfolio_list_io.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/record.h"

namespace qx {

class SetupRecord;

inline constexpr int kListRecordLength = 64;
// Entries the master menu's table holds.
inline constexpr int kListTableSize = 31;
inline constexpr std::string_view kListFileName = "DIRECTRY.POR";

// Header offsets (0-based).
namespace list_header {
inline constexpr int kSignature = 0, kRecordLength = 4, kCapacity = 6, kCount = 8;
inline constexpr int kDiskIdentity = 22;
}  // namespace list_header

// Entry offsets (0-based).
namespace list_entry {
inline constexpr int kName = 0, kNameWidth = 8, kSavedTag = 8, kTag = 9;
inline constexpr int kDescription = 10, kDescriptionWidth = 54;
}  // namespace list_entry

class PortfolioList {
 public:
  PortfolioList();

  // Entries 1 to kListTableSize; entry 0 is the blank template.
  Record& entry(int i) { return entries_[static_cast<size_t>(i)]; }
  const Record& entry(int i) const { return entries_[static_cast<size_t>(i)]; }
  std::string name(int i) const { return entry(i).text(list_entry::kName, list_entry::kNameWidth); }
  char tag(int i) const { return static_cast<char>(entry(i).byte(list_entry::kTag)); }
  void set_tag(int i, char c) { entry(i).set_byte(list_entry::kTag, static_cast<uint8_t>(c)); }
  char saved_tag(int i) const { return static_cast<char>(entry(i).byte(list_entry::kSavedTag)); }
  void set_saved_tag(int i, char c) {
    entry(i).set_byte(list_entry::kSavedTag, static_cast<uint8_t>(c));
  }
  // Any character above a blank counts as a tag.
  bool tagged(int i) const { return entry(i).byte(list_entry::kTag) > ' '; }
  std::string description(int i) const {
    return entry(i).text(list_entry::kDescription, list_entry::kDescriptionWidth);
  }

  int count = 0;                  // N, or -1 when the file was missing
  int capacity = kListTableSize;  // M: lowered by a smaller capacity in the file
  int16_t disk_identity = 0;      // the identity given to the file at the first pass
  bool is_new = false;            // being created: written with all M records blank

  // The header a write stores.
  Record build_header() const;

 private:
  std::vector<Record> entries_;
};

enum class ListCheck { kOk, kBadSignature, kBadCounts };

// The master menu's header checks. Lowers `capacity` to a smaller stored
// capacity above 0 and takes the count; kBadCounts for a capacity of 0 or
// less or a count outside 0 to the capacity.
ListCheck check_list_header(const Record& header, int& capacity, int& count);

// Data directory (a one-character directory counts as the default) and
// "DIRECTRY.POR".
std::string portfolio_list_path(const SetupRecord& setup);

// The report programs' check the header as the report programs do (signature, capacity 1 to 255,
// count 1 to capacity) and returns the count, or -1 when unusable.
int report_list_count(const Record& header);

}  // namespace qx

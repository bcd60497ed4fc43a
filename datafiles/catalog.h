#pragma once
// The catalog file "CATALOG.POR": 128-byte records, record 1 the header,
// records 2 to N + 1 the entries sorted by catalog key. This is the layout,
// the in-memory table and the checks and repairs of reading it; the reading
// and writing with the disk-error dialogue is common/catalog_io.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/record.h"

namespace qx {

class SetupRecord;

inline constexpr int kCatalogRecordLength = 128;
inline constexpr int kCatalogMaxEntries = 255;
// A new file holds this many blank entry records and states it as capacity.
inline constexpr int kCatalogNewCapacity = 127;
// Lines of the register windows (the saved window position must fit them).
inline constexpr int kCatalogWindowLines = 11;
inline constexpr std::string_view kCatalogFileName = "CATALOG.POR";

// Header offsets.
namespace cat_header {
inline constexpr int kSignature = 0, kRecordLength = 4, kCapacity = 6, kCount = 8;
inline constexpr int kLastUpdated = 10, kWindowFirst = 14, kSelected = 16;
inline constexpr int kEndingReportDate = 18, kStamp = 22, kFormatCode = 24, kEntryIndex = 26;
inline constexpr int kBeginningQuoteDate = 84;
}  // namespace cat_header

// Entry offsets.
namespace cat_entry {
inline constexpr int kType = 0, kSymbol = 1, kExchange = 7, kName = 9, kRank = 29;
inline constexpr int kCategory = 33, kMaturity = 38, kClassCode = 42, kSchedule = 43;
inline constexpr int kIncomeRate = 44, kFactor = 48, kEndingPrice = 52, kBuyTarget = 56;
inline constexpr int kSellTarget = 60, kCheckWord = 64, kBeta = 70, kBeginningPrice = 84;
inline constexpr int kNameWidth = 20, kRankWidth = 4, kCategoryWidth = 9;
// Bytes that carry fields; a written record is padded with NULs after them.
inline constexpr int kSignificant = 88;
}  // namespace cat_entry

// "CAT2" files have a 6-character symbol for every type, the exchange at 7-8
// and the income rate as an integer holding rate x 400.
enum class CatalogVersion { kCat3, kCat2 };

// The 14 security types, 1 to 14, stored as "A" to "N".
inline constexpr int kSecurityTypes = 14;
// 12-character type names (index 1 to 14, 0 and 15 "NOT DEFINED").
std::string_view security_type_name(int type);

class CatalogEntry {
 public:
  // The blank entry new securities start from: 33 spaces, then zeros.
  CatalogEntry();
  explicit CatalogEntry(Record rec) : rec_(std::move(rec)) {}

  const Record& rec() const { return rec_; }
  Record& rec() { return rec_; }

  char type_letter() const { return static_cast<char>(rec_.byte(cat_entry::kType)); }
  int type() const { return rec_.byte(cat_entry::kType) - 64; }
  // Types A to E of a "CAT3" file have 7 symbol characters and no exchange.
  int symbol_width(CatalogVersion v) const;
  std::string symbol(CatalogVersion v) const;
  // Type letter and symbol, 8 bytes; offset 7 counts as a space wherever the
  // symbol has 6 characters (and wherever it holds a control code).
  std::string key(CatalogVersion v) const;
  // The 2-letter exchange, or 2 blanks for a type without one.
  std::string exchange(CatalogVersion v) const;
  std::string name() const { return rec_.text(cat_entry::kName, cat_entry::kNameWidth); }
  std::string rank() const { return rec_.text(cat_entry::kRank, cat_entry::kRankWidth); }
  // Types H and I carry a category where the others carry a maturity date.
  bool has_category() const { return type_letter() == 'H' || type_letter() == 'I'; }
  std::string category() const {
    return rec_.text(cat_entry::kCategory, cat_entry::kCategoryWidth);
  }
  float maturity() const { return rec_.single(cat_entry::kMaturity); }
  int class_code() const { return rec_.byte(cat_entry::kClassCode); }
  int income_schedule() const { return rec_.byte(cat_entry::kSchedule); }
  // Months between payments as readers take it: 0 or above 12 count as 12.
  int payment_interval() const;
  int payment_month() const { return income_schedule() & 15; }
  // Interest rate (types A-F) or dividend per share (G-N).
  float income_rate(CatalogVersion v) const;
  float adjustment_factor() const { return rec_.single(cat_entry::kFactor); }
  float ending_price() const { return rec_.single(cat_entry::kEndingPrice); }
  float buy_target() const { return rec_.single(cat_entry::kBuyTarget); }
  float sell_target() const { return rec_.single(cat_entry::kSellTarget); }
  int16_t check_word() const { return rec_.int16(cat_entry::kCheckWord); }
  int beta() const { return rec_.int16(cat_entry::kBeta); }  // beta x 100
  float beginning_price() const { return rec_.single(cat_entry::kBeginningPrice); }

  void set_type_letter(char c) { rec_.set_byte(cat_entry::kType, static_cast<uint8_t>(c)); }
  // Writes the symbol in its width for the type (CAT3 layout).
  void set_symbol(std::string_view s);
  void set_exchange(std::string_view s) { rec_.set_text(cat_entry::kExchange, 2, s); }
  void set_name(std::string_view s) { rec_.set_text(cat_entry::kName, cat_entry::kNameWidth, s); }
  void set_rank(std::string_view s) { rec_.set_text(cat_entry::kRank, cat_entry::kRankWidth, s); }
  void set_category(std::string_view s) {
    rec_.set_text(cat_entry::kCategory, cat_entry::kCategoryWidth, s);
  }
  void set_maturity(double d) { rec_.set_single(cat_entry::kMaturity, d); }
  void set_class_code(int c) { rec_.set_byte(cat_entry::kClassCode, static_cast<uint8_t>(c)); }
  void set_income_schedule(int s) { rec_.set_byte(cat_entry::kSchedule, static_cast<uint8_t>(s)); }
  void set_income_rate(double r) { rec_.set_single(cat_entry::kIncomeRate, r); }
  void set_adjustment_factor(double f) { rec_.set_single(cat_entry::kFactor, f); }
  void set_ending_price(double p) { rec_.set_single(cat_entry::kEndingPrice, p); }
  void set_buy_target(double p) { rec_.set_single(cat_entry::kBuyTarget, p); }
  void set_sell_target(double p) { rec_.set_single(cat_entry::kSellTarget, p); }
  void set_check_word(int16_t w) { rec_.set_int16(cat_entry::kCheckWord, w); }
  void set_beta(int b) { rec_.set_int16(cat_entry::kBeta, static_cast<int16_t>(b)); }
  void set_beginning_price(double p) { rec_.set_single(cat_entry::kBeginningPrice, p); }

 private:
  Record rec_;
};

// A quantity factor as used: a stored 0 stands for 1.
inline double effective_factor(float stored) { return stored == 0.0f ? 1.0 : stored; }

// The header values every program keeps, as read from record 1.
struct CatalogHeader {
  CatalogVersion version = CatalogVersion::kCat3;
  int capacity = 0;
  int count = 0;
  float last_updated = 0;
  int window_first = 0;
  int selected = 0;
  float ending_report_date = 0;
  int16_t stamp = 0;
  int format_code = 1;
  int entry_index = 0;
  float beginning_quote_date = 0;
};

enum class HeaderCheck { kOk, kBadSignature, kBadCounts };

// Reads record 1: the signature decides the version. kBadSignature when it is
// neither "CAT3" nor "CAT2"; the values are filled in either way.
HeaderCheck read_catalog_header(const Record& rec, CatalogHeader& h);
// The entry limit a stored capacity allows: 255, lowered by 1 to 254.
int catalog_limit(int capacity);
// The count checks: capacity above 0, count from 0 to capacity and limit.
bool catalog_counts_valid(const CatalogHeader& h);

// The catalog as a program holds it.
class Catalog {
 public:
  Catalog() : entries_(1) {}

  CatalogVersion version = CatalogVersion::kCat3;
  int limit = kCatalogMaxEntries;
  float last_updated = 0;
  int window_first = 0;
  int selected = 0;
  float ending_report_date = 0;
  int16_t stamp = 0;
  int format_code = 1;
  int entry_index = 0;
  float beginning_quote_date = 0;
  bool changed = false;
  bool is_new = false;
  // The entry count the header states (known before the entries are read).
  int header_count = 0;

  int count() const { return static_cast<int>(entries_.size()) - 1; }
  // Entry 0 is the blank entry; 1 to count() are the securities.
  const CatalogEntry& entry(int i) const { return entries_[static_cast<size_t>(i)]; }
  CatalogEntry& entry(int i) { return entries_[static_cast<size_t>(i)]; }
  std::string key(int i) const { return entry(i).key(version); }
  bool can_add() const { return count() < limit; }
  // The first entry whose catalog key equals the 8-byte `key`; 0 when none.
  int find_key(std::string_view key) const;

  void clear() { entries_.resize(1); }
  void append(CatalogEntry e) { entries_.push_back(std::move(e)); }
  // Inserts at position i (1 to count()+1), moving the later entries down.
  void insert(int i, CatalogEntry e);
  void remove(int i);

  // Takes the header values read (after read_catalog_header succeeded and
  // the counts passed): limit, format code, entry index and window position
  // brought into range.
  void take_header(const CatalogHeader& h);
  // The header a save writes; `today` is the date serial stamped when the
  // catalog changed.
  Record build_header(float today) const;

 private:
  std::vector<CatalogEntry> entries_;
};

// The entry numbers of a catalog by key, for looking up many keys at once
// (every lot of a portfolio). Answers as Catalog::find_key does, in any
// entry order; it does not follow later changes of the catalog.
class CatalogKeyIndex {
 public:
  explicit CatalogKeyIndex(const Catalog& catalog);
  int find(std::string_view key) const;

 private:
  std::vector<std::pair<std::string, int>> by_key_;  // key, then entry number
};

// The repairs applied to each entry as it is loaded: a stray exchange in a
// 7-character symbol (every exchange of types A to E in a "CAT2" entry), a
// control code in place of an exchange, the "CAT2" income integer, an
// unusable price block. True when anything changed.
bool repair_catalog_entry(Record& rec, CatalogVersion v);

// Data directory followed by "CATALOG.POR", trailing blanks removed.
std::string catalog_path(const SetupRecord& setup, bool one_char_counts = false);

}  // namespace qx

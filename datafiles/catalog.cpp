/*
 * Interprets and rebuilds the 128-byte records of the catalog file. On loading, the header is read
 * and its counts checked before take_header brings the values into range, and each entry is
 * repaired into the CAT3 layout. The version passed to the entry accessors decides the symbol
 * width and how the income rate is decoded. In memory, entry 0 is a blank and the securities start
 * at 1, which lets 0 mean "not found" in both key searches.
 */
#include "datafiles/catalog.h"

#include <algorithm>

#include "datafiles/setup_record.h"

namespace qx {

std::string_view security_type_name(int type) {
  static constexpr std::string_view kNames[16] = {
      "NOT DEFINED ", "CASH EQUIV. ", "MARGIN ACCT.", "COMM. PAPER ",
      "TREASURIES  ", "MUNI. BONDS ", "CORP. BONDS ", "PREF. STOCK ",
      "COMMON STOCK", "MUTUAL FUND ", "STOCK WARR. ", "CALL OPTIONS",
      "PUT OPTIONS ", "PREC. METALS", "COMPOS.INDEX", "NOT DEFINED "};
  return kNames[type >= 0 && type <= 15 ? type : 0];
}

// --- entries ----------------------------------------------------------------

CatalogEntry::CatalogEntry() : rec_(kCatalogRecordLength) { rec_.fill(0, 33, ' '); }

// The seventh symbol character shares offset 7 with the exchange, so the type letter and the
// version together decide which of the two the byte belongs to.
int CatalogEntry::symbol_width(CatalogVersion v) const {
  const char t = type_letter();
  return v == CatalogVersion::kCat3 && t >= 'A' && t <= 'E' ? 7 : 6;
}

std::string CatalogEntry::symbol(CatalogVersion v) const {
  return rec_.text(cat_entry::kSymbol, symbol_width(v));
}

std::string CatalogEntry::key(CatalogVersion v) const {
  std::string k = rec_.text(0, 8);
  // Blanking the last byte keeps the exchange out of the key, so that two entries differing only
  // there compare equal.
  if (symbol_width(v) == 6 || static_cast<unsigned char>(k[7]) < 32) k[7] = ' ';
  return k;
}

std::string CatalogEntry::exchange(CatalogVersion v) const {
  return symbol_width(v) == 6 ? rec_.text(cat_entry::kExchange, 2) : std::string(2, ' ');
}

int CatalogEntry::payment_interval() const {
  // The high four bits hold the interval and the low four the month: 0x36 means every 3 months
  // with payment month 6. An interval of 0, or of 13 to 15, reads as 12.
  const int months = income_schedule() >> 4;
  return months == 0 || months > 12 ? 12 : months;
}

float CatalogEntry::income_rate(CatalogVersion v) const {
  // A CAT2 integer of 2900 gives 7.25.
  if (v == CatalogVersion::kCat2)
    return static_cast<float>(rec_.int16(cat_entry::kIncomeRate) / 400.0);
  return rec_.single(cat_entry::kIncomeRate);
}

void CatalogEntry::set_symbol(std::string_view s) {
  rec_.set_text(cat_entry::kSymbol, symbol_width(CatalogVersion::kCat3), s);
}

// --- header -----------------------------------------------------------------

HeaderCheck read_catalog_header(const Record& rec, CatalogHeader& h) {
  using namespace cat_header;
  const std::string sig = rec.text(kSignature, 4);
  h.version = sig == "CAT2" ? CatalogVersion::kCat2 : CatalogVersion::kCat3;
  h.capacity = rec.int16(kCapacity);
  h.count = rec.int16(kCount);
  h.last_updated = rec.single(kLastUpdated);
  h.window_first = rec.int16(kWindowFirst);
  h.selected = rec.int16(kSelected);
  h.ending_report_date = rec.single(kEndingReportDate);
  h.stamp = rec.int16(kStamp);
  h.format_code = rec.int16(kFormatCode);
  h.entry_index = rec.int16(kEntryIndex);
  h.beginning_quote_date = rec.single(kBeginningQuoteDate);
  // The version was already set to kCat3 for an unknown signature, so callers must check this
  // result before relying on the header.
  return sig == "CAT3" || sig == "CAT2" ? HeaderCheck::kOk : HeaderCheck::kBadSignature;
}

int catalog_limit(int capacity) {
  // A capacity of 127 stays 127, while 0 and 300 both give 255.
  return capacity >= 1 && capacity < kCatalogMaxEntries ? capacity : kCatalogMaxEntries;
}

bool catalog_counts_valid(const CatalogHeader& h) {
  // Both bounds matter: with a capacity of 300, a count of 256 is within the capacity but above
  // the limit of 255. A capacity of 0 is refused here, although catalog_limit would turn it into
  // 255.
  return h.capacity > 0 && h.count >= 0 && h.count <= h.capacity &&
         h.count <= catalog_limit(h.capacity);
}

// --- the table --------------------------------------------------------------

int Catalog::find_key(std::string_view k) const {
  for (int i = 1; i <= count(); ++i)
    if (key(i) == k) return i;
  return 0;
}

CatalogKeyIndex::CatalogKeyIndex(const Catalog& catalog) {
  by_key_.reserve(static_cast<size_t>(catalog.count()));
  for (int i = 1; i <= catalog.count(); ++i) by_key_.emplace_back(catalog.key(i), i);
  // Pairs sort by key and then by entry number, which is what makes find() return the lowest entry
  // for a duplicate key, as the linear search does.
  std::sort(by_key_.begin(), by_key_.end());
}

int CatalogKeyIndex::find(std::string_view key) const {
  // The lowest entry number of the key comes first.
  const auto it = std::lower_bound(
      by_key_.begin(), by_key_.end(), key,
      [](const std::pair<std::string, int>& e, std::string_view k) { return e.first < k; });
  return it != by_key_.end() && it->first == key ? it->second : 0;
}

// Since the blank entry takes slot 0, begin() + i is the security numbered i; i = count() + 1
// appends.
void Catalog::insert(int i, CatalogEntry e) { entries_.insert(entries_.begin() + i, std::move(e)); }

void Catalog::remove(int i) { entries_.erase(entries_.begin() + i); }

void Catalog::take_header(const CatalogHeader& h) {
  version = h.version;
  limit = catalog_limit(h.capacity);
  last_updated = h.last_updated;
  ending_report_date = h.ending_report_date;
  beginning_quote_date = h.beginning_quote_date;
  stamp = h.stamp;
  format_code = h.format_code == 1 || h.format_code == 7 ? h.format_code : 1;
  const int n = h.count > 0 ? h.count : 0;
  header_count = n;
  // An index outside 0 to the entry count falls back to 0.
  entry_index = h.entry_index >= 0 && h.entry_index <= n ? h.entry_index : 0;
  if (n == 0) {
    window_first = selected = entry_index = 0;
  } else {
    window_first = h.window_first;
    selected = h.selected;
    // The selection must lie within the 11 window lines. With the window starting at 5, a
    // selection of 15 still fits, but 16 is 11 lines further down and resets both to 1.
    if (selected - window_first > kCatalogWindowLines - 1) window_first = selected = 1;
  }
}

Record Catalog::build_header(float today) const {
  using namespace cat_header;
  Record h(kCatalogRecordLength);
  // The signature is CAT3 whatever version was read, so the entries saved with it must already be
  // in that layout.
  h.set_text(kSignature, 4, "CAT3");
  h.set_int16(kRecordLength, kCatalogRecordLength);
  h.set_int16(kCapacity, static_cast<int16_t>(is_new ? kCatalogNewCapacity : limit));
  h.set_int16(kCount, static_cast<int16_t>(count()));
  h.set_single(kLastUpdated, changed ? today : last_updated);
  // If either position is unset, both are written as 1, so the saved pair stays consistent.
  const bool unset = window_first <= 0 || selected <= 0;
  h.set_int16(kWindowFirst, static_cast<int16_t>(unset ? 1 : window_first));
  h.set_int16(kSelected, static_cast<int16_t>(unset ? 1 : selected));
  h.set_int16(kStamp, stamp);
  h.set_int16(kFormatCode, static_cast<int16_t>(format_code));
  // A new catalog leaves these three fields as the fresh record has them.
  if (!is_new) {
    h.set_int16(kEntryIndex, static_cast<int16_t>(entry_index));
    h.set_single(kEndingReportDate, ending_report_date);
    h.set_single(kBeginningQuoteDate, beginning_quote_date);
  }
  return h;
}

bool repair_catalog_entry(Record& rec, CatalogVersion v) {
  using namespace cat_entry;
  bool changed = false;
  const char type = static_cast<char>(rec.byte(kType));
  if (type >= 'A' && type <= 'E') {
    // These types have a 7-character symbol and no exchange. In a "CAT2"
    // entry offset 7 is the exchange, which must not become the symbol's
    // seventh character; in a "CAT3" one it is that character unless a
    // stray exchange letter follows it.
    if (v == CatalogVersion::kCat2 || rec.byte(kExchange + 1) != ' ') {
      rec.fill(kExchange, 2, ' ');
      changed = true;
    }
  } else if (rec.byte(kExchange) < 32) {
    rec.fill(kExchange, 2, ' ');
    changed = true;
  }
  if (v == CatalogVersion::kCat2) {
    // The integer is read before the single overwrites the same offset. This must run once per
    // entry, and the record has to be read as kCat3 afterwards; a second pass would take bytes of
    // the single for the integer.
    rec.set_single(kIncomeRate, rec.int16(kIncomeRate) / 400.0);
    changed = true;
  }
  const int16_t check = rec.int16(kCheckWord);
  if (check < 0 || check > 1023) {
    // Clears offsets 56 to 87: both targets, the check word, beta and the beginning price. The
    // ending price at 52 is kept.
    rec.fill(56, 88 - 56, '\0');
    changed = true;
  }
  return changed;
}

std::string catalog_path(const SetupRecord& setup, bool one_char_counts) {
  std::string p = setup.data_prefix(one_char_counts) + std::string(kCatalogFileName);
  while (!p.empty() && p.back() == ' ') p.pop_back();
  return p;
}

}  // namespace qx

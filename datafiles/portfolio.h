#pragma once
// A portfolio file ("<name>.POR"): 64-byte records, record 1 the header,
// records 2 to N + 1 the lots sorted by lot key and purchase date. A new file
// is made at full capacity and never grows. This is the layout, the lot
// table and its order; reading and writing with the disk-error dialogue are
// in common/portfolio_io.h.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafiles/record.h"

namespace qx {

class Catalog;
class SetupRecord;

inline constexpr int kPortfolioRecordLength = 64;
inline constexpr int kPortfolioCapacity = 255;
// Lines of the register window (the saved window position must fit them).
inline constexpr int kPortfolioWindowLines = 11;
// The two header words a new file gets; nothing interprets them.
inline constexpr int16_t kPortfolioWord18 = 2800, kPortfolioWord20 = 1000;

namespace por_header {
inline constexpr int kSignature = 0, kRecordLength = 4, kCapacity = 6, kCount = 8;
inline constexpr int kLastUpdated = 10, kTop = 14, kSelected = 16, kWord18 = 18, kWord20 = 20;
// The capital-gains tax rates of the transaction program's T command, in
// bytes no other program reads: two singles and a marker, so that the zero
// bytes of every older file mean "not set".
inline constexpr int kShortTermRate = 22, kLongTermRate = 26, kTaxMarker = 30;
}  // namespace por_header
inline constexpr std::string_view kTaxRatesMarker = "TAX1";

namespace lot_field {
inline constexpr int kType = 0, kSymbol = 1, kSymbolWidth = 7, kKeyWidth = 8;
inline constexpr int kQuantity = 8, kPurchaseDate = 16, kCost = 28, kUnitsSold = 36;
inline constexpr int kSaleDate = 44, kProceeds = 56;
}  // namespace lot_field

struct Lot {
  Record rec{kPortfolioRecordLength};
  // 1-based position of the security in the catalog table; 0 when absent.
  int catalog_index = 0;

  char type_letter() const { return static_cast<char>(rec.byte(lot_field::kType)); }
  int type() const { return rec.byte(lot_field::kType) - 64; }
  std::string symbol() const { return rec.text(lot_field::kSymbol, lot_field::kSymbolWidth); }
  std::string key() const { return rec.text(0, lot_field::kKeyWidth); }
  double base_units() const { return rec.double_at(lot_field::kQuantity); }
  float purchase_date() const { return rec.single(lot_field::kPurchaseDate); }
  double cost() const { return rec.double_at(lot_field::kCost); }
  double units_sold() const { return rec.double_at(lot_field::kUnitsSold); }
  float sale_date() const { return rec.single(lot_field::kSaleDate); }
  double proceeds() const { return rec.double_at(lot_field::kProceeds); }
  bool is_open() const { return sale_date() == 0.0f; }

  void set_type_letter(char c) { rec.set_byte(lot_field::kType, static_cast<uint8_t>(c)); }
  void set_symbol(std::string_view s) {
    rec.set_text(lot_field::kSymbol, lot_field::kSymbolWidth, s);
  }
  // The 8-byte key (type letter and symbol) as a catalog key gives it.
  void set_key(std::string_view key8) { rec.set_text(0, lot_field::kKeyWidth, key8); }
  void set_base_units(double q) { rec.set_double(lot_field::kQuantity, q); }
  void set_purchase_date(double d) { rec.set_single(lot_field::kPurchaseDate, d); }
  void set_cost(double c) { rec.set_double(lot_field::kCost, c); }
  void set_units_sold(double u) { rec.set_double(lot_field::kUnitsSold, u); }
  void set_sale_date(double d) { rec.set_single(lot_field::kSaleDate, d); }
  void set_proceeds(double p) { rec.set_double(lot_field::kProceeds, p); }
};

// Short-term (held one year or less) and long-term capital-gains tax rates,
// in percent (0 to 100); each one is set or not on its own.
struct TaxRates {
  std::optional<float> short_term;
  std::optional<float> long_term;
  bool any() const { return short_term.has_value() || long_term.has_value(); }
  bool operator==(const TaxRates&) const = default;
};
// The rates a header holds: none without the marker; with it, a rate outside
// 0 to 100 is not set.
TaxRates read_tax_rates(const Record& header);
// Writes the rates and the marker, a rate that is not set as -1; zero bytes
// when neither is set.
void store_tax_rates(Record& header, const TaxRates& rates);

// The header checks of reading a portfolio file: a stored capacity of at
// least 1 and a count that both the capacity in use (the stored one when it is
// below `capacity`) and the file's `records` can hold. False: a damaged file.
bool portfolio_header_valid(const Record& header, int capacity, int64_t records);
// A lot as read from its record: a control code at byte 7 reads as a blank.
Lot lot_from_record(std::string_view bytes);

// Byte-wise comparison of the lot keys (bytes 0 to 7): <0, 0, >0.
int compare_lot_keys(const Lot& a, const Lot& b);

class Portfolio {
 public:
  Portfolio() : lots_(1) {}

  int capacity = kPortfolioCapacity;  // lowered by an older, smaller file
  float last_updated = 0;
  int top = 0;
  int selected = 0;
  int16_t word18 = kPortfolioWord18;
  int16_t word20 = kPortfolioWord20;
  bool changed = false;
  TaxRates tax_rates;
  // The rates go into the header at the next write; they are not a change
  // of the transactions, so the last-updated date stays.
  bool tax_rates_changed = false;

  int count() const { return static_cast<int>(lots_.size()) - 1; }
  bool full() const { return count() >= capacity; }
  // Lots 1 to count(); lot 0 is a zero-filled scratch entry.
  const Lot& lot(int i) const { return lots_[static_cast<size_t>(i)]; }
  Lot& lot(int i) { return lots_[static_cast<size_t>(i)]; }

  // Where a lot goes to keep the order: after every lot with a smaller key,
  // and after the lots with the same key whose purchase date is not later.
  int insert_position(const Lot& lot) const;
  // Inserts at that position and returns it; the caller checks full() first.
  int insert(const Lot& lot);
  // Inserts at an explicit position (1 to count()+1).
  void insert_at(int i, const Lot& lot);
  void remove(int i);
  void clear() { lots_.resize(1); }

  // Sets each lot's catalog index: the first catalog entry whose key equals
  // the lot key, searched once per run of equal lot keys.
  void join_catalog(const Catalog& catalog);

 private:
  std::vector<Lot> lots_;
};

// The shown quantity of a lot: base units times the adjustment factor (a
// stored 0 counts as 1; a lot without a catalog entry uses 1).
double shown_quantity(double base_units, float factor);
// The base units that a typed quantity q is stored as, so that the shown
// quantity is q to the thousandth.
double stored_quantity(double q, float factor);
// The adjustment factor of a lot's security.
float lot_factor(const Lot& lot, const Catalog& catalog);

// The portfolio naming rules that do not depend on the list: only the
// letters "A"-"Z", the digits, "-" and blank (else kInvalid), and none of the
// reserved words, a name containing INDEX or CATALOG or the names DIRECTRY
// and TRANSACT (else kReserved). Trailing blanks do not count.
enum class PortfolioNameFault { kNone, kInvalid, kReserved };
PortfolioNameFault portfolio_name_fault(std::string_view name);
// A name that may become part of a file name: 1 to 8 characters after the
// trailing blanks, no leading blank, and no fault above. The list file and
// the setup record can be edited by anyone, so every name taken from them is
// checked with this before it reaches the file system.
bool usable_portfolio_name(std::string_view name);
// What a program shows when a name from the portfolio list or the setup
// record fails that check.
inline constexpr std::string_view kUnusablePortfolioName = "Invalid portfolio name in the list.";
// Data directory prefix, the name without trailing blanks and ".POR"; empty
// when the name is blank or unusable.
std::string portfolio_path(std::string_view prefix, std::string_view name);

}  // namespace qx

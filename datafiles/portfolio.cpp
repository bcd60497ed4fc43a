/*
 * Checks and decodes the parts of a portfolio file, keeps its lots in key and purchase-date order
 * and builds its path. A reader checks the header first, turns each record into a lot and joins
 * the catalog last, because a lot's quantity is shown through the factor its catalog index leads
 * to. Lot positions count from 1, since slot 0 of the vector is a spare.
 */
#include "datafiles/portfolio.h"

#include <cmath>

#include "datafiles/catalog.h"

namespace qx {

namespace {
// A rate that is not set is stored outside 0 to 100.
constexpr float kRateNotSet = -1;

std::optional<float> rate_at(const Record& header, int offset) {
  const float r = header.single(offset);
  if (!(r >= 0 && r <= 100)) return std::nullopt;
  return r;
}
}  // namespace

TaxRates read_tax_rates(const Record& header) {
  using namespace por_header;
  if (header.text(kTaxMarker, 4) != kTaxRatesMarker) return {};
  return {rate_at(header, kShortTermRate), rate_at(header, kLongTermRate)};
}

void store_tax_rates(Record& header, const TaxRates& rates) {
  using namespace por_header;
  // Clears 12 bytes, both rates and the marker, before the early return, so that dropping the last
  // rate also removes the old marker.
  header.fill(kShortTermRate, kTaxMarker + 4 - kShortTermRate, '\0');
  if (!rates.any()) return;
  header.set_single(kShortTermRate, rates.short_term.value_or(kRateNotSet));
  header.set_single(kLongTermRate, rates.long_term.value_or(kRateNotSet));
  header.set_text(kTaxMarker, 4, kTaxRatesMarker);
}

bool portfolio_header_valid(const Record& header, int capacity, int64_t records) {
  const int stored = header.int16(por_header::kCapacity);
  const int n = header.int16(por_header::kCount);
  // The smaller capacity wins: with 255 asked for and 100 stored, a count of 120 fails. The extra
  // record in the size test is the header.
  if (stored < capacity) capacity = stored;
  return stored >= 1 && n <= capacity && records >= n + 1;
}

Lot lot_from_record(std::string_view bytes) {
  Lot lot;
  lot.rec = Record(bytes, kPortfolioRecordLength);
  if (lot.rec.byte(7) < 32) lot.rec.set_byte(7, ' ');
  return lot;
}

int compare_lot_keys(const Lot& a, const Lot& b) {
  for (int i = 0; i < lot_field::kKeyWidth; ++i) {
    const int d = a.rec.byte(i) - b.rec.byte(i);
    if (d != 0) return d;
  }
  return 0;
}

int Portfolio::insert_position(const Lot& lot) const {
  int i = count();
  // From the end back past every lot that must come after the new one.
  while (i >= 1) {
    // An equal date stops the walk, so lots bought on the same day keep their order of entry. With
    // dates 10, 20 and 30 under one key, a new 20 goes to position 3.
    const int c = compare_lot_keys(lots_[static_cast<size_t>(i)], lot);
    if (c < 0 || (c == 0 && lots_[static_cast<size_t>(i)].purchase_date() <= lot.purchase_date()))
      break;
    --i;
  }
  return i + 1;
}

int Portfolio::insert(const Lot& lot) {
  const int i = insert_position(lot);
  insert_at(i, lot);
  return i;
}

void Portfolio::insert_at(int i, const Lot& lot) { lots_.insert(lots_.begin() + i, lot); }

void Portfolio::remove(int i) { lots_.erase(lots_.begin() + i); }

void Portfolio::join_catalog(const Catalog& catalog) {
  const CatalogKeyIndex index(catalog);
  for (int i = 1; i <= count(); ++i) {
    Lot& l = lot(i);
    // Equal keys lie side by side in the sorted table and the lot before already has its index, so
    // a copy spares the search.
    if (i > 1 && compare_lot_keys(l, lot(i - 1)) == 0)
      l.catalog_index = lot(i - 1).catalog_index;
    else
      l.catalog_index = index.find(l.key());
  }
}

double shown_quantity(double base_units, float factor) {
  return base_units * effective_factor(factor);
}

double stored_quantity(double q, float factor) {
  // Rounds in shown units, before the division. For q 12.3456 and factor 2, 12346 / 2000 stores
  // 6.173, which is shown as 12.346.
  return std::floor(q * 1000.0 + 0.5) / (effective_factor(factor) * 1000.0);
}

float lot_factor(const Lot& lot, const Catalog& catalog) {
  if (lot.catalog_index < 1 || lot.catalog_index > catalog.count()) return 1.0f;
  return catalog.entry(lot.catalog_index).adjustment_factor();
}

namespace {
std::string_view without_trailing_blanks(std::string_view name) {
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}
}  // namespace

PortfolioNameFault portfolio_name_fault(std::string_view name) {
  name = without_trailing_blanks(name);
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ' '))
      return PortfolioNameFault::kInvalid;
  // These stems name the system's own files.
  if (name.find("INDEX") != std::string_view::npos ||
      name.find("CATALOG") != std::string_view::npos || name == "DIRECTRY" || name == "TRANSACT")
    return PortfolioNameFault::kReserved;
  return PortfolioNameFault::kNone;
}

bool usable_portfolio_name(std::string_view name) {
  name = without_trailing_blanks(name);
  // Emptiness is tested first because front() needs a character and portfolio_name_fault finds no
  // fault in an empty name.
  return !name.empty() && name.size() <= 8 && name.front() != ' ' &&
         portfolio_name_fault(name) == PortfolioNameFault::kNone;
}

std::string portfolio_path(std::string_view prefix, std::string_view name) {
  name = without_trailing_blanks(name);
  if (!usable_portfolio_name(name)) return {};
  return std::string(prefix) + std::string(name) + ".POR";
}

}  // namespace qx

#pragma once
// What both report programs gather when they start: the tagged portfolios,
// the selected security types, the report dates, the lots of the tagged
// portfolio files that pass the filters, and the catalog data of each
// security. The market value program sums the lots into one entry per
// security; the gain/loss program keeps one entry per tax lot. Gathering
// only reads: no data file is written.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/dates.h"
#include "common/runtime.h"
#include "datafiles/catalog.h"
#include "datafiles/portfolio.h"

namespace qx::reports {

inline constexpr int kWorthMaxPortfolios = 31;
inline constexpr int kGainsMaxPortfolios = 11;
inline constexpr int kSecurityTableSize = 129;
inline constexpr int kTaxLotTableSize = 340;

// --- pieces shared by both programs --------------------------------------------

// 15 characters: position t holds the letter of type t when it is selected
// and "~" otherwise; a mask of 0 selects types 1 to 13.
std::string selected_type_letters(uint16_t mask);

// A lot's key as the reports compare it: type letter and symbol, with a
// control code at the eighth byte read as a blank.
std::string lot_report_key(const Lot& lot);

// Whether a transaction record reaches the market value program's table.
struct WorthFilter {
  std::string type_letters;
  DateSerial report_date = 0;
};
bool worth_selects(const WorthFilter& f, const Lot& lot);

// Whether a transaction record reaches the gain/loss program's table.
struct GainsFilter {
  std::string type_letters;
  DateSerial from_date = 0;  // 0: no beginning report date
  DateSerial through_date = 0;
};
bool gains_selects(const GainsFilter& f, const Lot& lot);

// Cash-like types "A" to "C".
inline bool cash_like(char type_letter) { return type_letter >= 'A' && type_letter <= 'C'; }

// --- the security table (market value program) -----------------------------------

struct Security {
  std::string key = std::string(8, ' ');  // type letter and symbol
  // From the catalog; the name stays blank when the security is not there.
  bool in_catalog = false;
  std::string name = std::string(20, ' ');
  std::string category = std::string(9, ' ');
  int income_schedule = 0;
  int beta = 0;  // beta x 100
  float income_rate = 0;
  float price = 0;
  float buy_target = 0;  // 0: no target
  float sell_target = 0;
  // Summed over the lots; shares in current units once the catalog is joined.
  double shares = 0;
  double cost = 0;
  double cost_weighted_months = 0;  // months held times cost
  // The figures of the market value reports.
  double income = 0;
  double market_value = 0;
  float appreciation = 0;

  char type_letter() const { return key[0]; }
  int type() const { return static_cast<unsigned char>(key[0]) - 64; }
  std::string symbol() const { return key.substr(1, 7); }
};

// Sums the selected lots of the portfolio files into the security table,
// kept in key order. Lots of one security from several files add up; within
// one file the lots of a cash-like security are account balances, of which
// the last one counts.
class SecurityTableBuilder {
 public:
  explicit SecurityTableBuilder(DateSerial report_date)
      : report_date_(report_date), report_calendar_(to_calendar(report_date)) {}

  // At the start of each portfolio file: the previous key is forgotten.
  void start_file();
  // False when the lot needs a new entry and the table is full.
  bool add(const Lot& lot);
  // After the last file: the last running sums go to their entry.
  void finish();
  std::vector<Security>& table() { return table_; }

 private:
  void flush();

  DateSerial report_date_;
  CivilDate report_calendar_;
  std::vector<Security> table_;
  std::vector<uint64_t> orders_;  // the entries' keys as numbers, for the lookups
  int current_ = -1;  // entry of the running sums, -1 when none
  bool have_previous_ = false;
  double shares_ = 0, cost_ = 0, weighted_ = 0;
};

// Copies a catalog entry into the table entry of its key, if there is one,
// and brings the shares into current units.
void join_security(std::vector<Security>& table, const CatalogEntry& entry, CatalogVersion v);
// Type letter, then name, keeping the key order for equal names.
void order_securities(std::vector<Security>& table);

// --- the tax-lot table (gain/loss program) ---------------------------------------

struct TaxLot {
  std::string key = std::string(8, ' ');
  // The name stays NUL bytes when the security is not in the catalog, so
  // such lots sort first within their type.
  bool in_catalog = false;
  std::string name = std::string(20, '\0');
  std::string portfolio;    // 8 characters, blank-padded
  int portfolio_index = 0;  // 1-based position in the tagged portfolio list
  // Types after "C" only, from the catalog.
  float beginning_price = 0;
  float current_price = 0;
  double shares = 0;  // in current units for types after "C" once joined
  float purchase_date = 0;
  double cost = 0;
  float sale_date = 0;  // 0 when not sold
  double proceeds = 0;
  // Value at the start of the period (the cost when bought before the FROM
  // date) and at its end (the cost until the figures replace it).
  double beginning_value = 0;
  double ending_value = 0;
  // Annual income of a lot of types "A" to "I" found in the catalog (sold
  // lots included); the gain/loss program adds it to its income totals.
  double income = 0;
  // The gain/loss figures of each lot.
  float months_held = 0;
  float appreciation = 0;
  float period_appreciation = 0;

  char type_letter() const { return key[0]; }
  int type() const { return static_cast<unsigned char>(key[0]) - 64; }
  std::string symbol() const { return key.substr(1, 7); }
};

// One entry per selected lot, in gathering order; a cash-like lot with the
// key of the previous lot of its file replaces that lot's entry. Counts on
// past the capacity, storing only the first kTaxLotTableSize.
class TaxLotTableBuilder {
 public:
  explicit TaxLotTableBuilder(DateSerial from_date) : from_date_(from_date) {}

  void start_file(std::string_view portfolio, int portfolio_index);
  void add(const Lot& lot);
  int found() const { return found_; }
  std::vector<TaxLot>& table() { return table_; }

 private:
  DateSerial from_date_;
  std::vector<TaxLot> table_;
  std::string portfolio_;
  int portfolio_index_ = 0;
  int found_ = 0;
  std::string previous_key_;
  int previous_ = -1;  // index of the previous lot's entry, -1 when not stored
};

// The annual income of a tax lot as the catalog join computes it.
double tax_lot_income(int type, double rate, double cost, double shares);
// Gives every lot the catalog data of its key's entries, taken in catalog
// order (an entry whose key comes again is followed by the later one).
void join_tax_lots(std::vector<TaxLot>& table, const std::vector<CatalogEntry>& entries,
                   CatalogVersion v);
// Type letter, name, purchase date; gathering order for equal values.
void order_tax_lots(std::vector<TaxLot>& table);

// --- gathering -------------------------------------------------------------------

struct ReportBasis {
  // Tagged portfolio names (trailing blanks removed) in list order.
  std::vector<std::string> portfolios;
  std::string type_letters;
  CatalogVersion version = CatalogVersion::kCat3;
  DateSerial ending_report_date = 0;
  DateSerial beginning_quote_date = 0;
  bool combined() const { return portfolios.size() >= 2; }
  // The portfolio name of a single-portfolio report, 8 characters.
  std::string single_portfolio() const;
};

struct WorthData {
  ReportBasis basis;
  // The ending report date, or today when none is set.
  DateSerial report_date = 0;
  // "AS OF " and the 9-character date.
  std::string as_of;
  std::vector<Security> securities;
};

struct GainsData {
  ReportBasis basis;
  DateSerial from_date = 0;  // the day after the beginning quote date, or 0
  DateSerial through_date = 0;
  std::vector<TaxLot> lots;
  int lots_found = 0;
};

enum class GatherResult { kReady, kBackToMenu };

// The steps of each gathering around the reading of the files, for the
// programs and for anything else that reads the same files (the report page
// of qxexport), so that both arrive at the same figures.
//   Before the files: the report dates, from the catalog header in `basis`,
//   and the selected types. The market value program takes today when no
//   ending report date is set; its "AS OF" text is in the user's date format.
void settle_worth_basis(WorthData& data, DateSerial today, SetupRecord& setup);
void settle_gains_basis(GainsData& data, uint16_t type_mask);
//   After the files (the table built with the filter and builder of each
//   program): the catalog join, `figures`, and the ordering.
void complete_security_table(WorthData& data, const std::vector<CatalogEntry>& entries,
                             const std::function<void(WorthData&)>& figures);
void complete_tax_lot_table(GainsData& data, const std::vector<CatalogEntry>& entries,
                            const std::function<void(GainsData&)>& figures);

// The gathering of each program, from the tagged portfolio list to the
// ordered table. `figures` runs after the catalog join and before the
// ordering, so it sees the table in gathering order. kBackToMenu after a
// failure (its message and prompt were shown) or a cancelled prompt.
GatherResult gather_worth(Runtime& rt, WorthData& data,
                          const std::function<void(WorthData&)>& figures);
GatherResult gather_gains(Runtime& rt, GainsData& data,
                          const std::function<void(GainsData&)>& figures);

}  // namespace qx::reports

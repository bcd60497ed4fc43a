/*
 * Turns the catalog, the portfolio list and the lots of one portfolio into CSV text, returned
 * whole as a string. Each table function starts a Csv with its column names and adds one row per
 * item in table order; values become text first and are quoted last, in csv_field. Nothing checks
 * a row against the heading, so both must list the columns in the same order. Lots need a catalog
 * index that was set against the catalog passed in.
 */
#include "export/csv_export.h"

#include <initializer_list>
#include <optional>

#include "datafiles/portfolio.h"
#include "export/export_format.h"
#include "reports/gathering.h"

namespace qx::exporter {

namespace {

class Csv {
 public:
  // The fields may be views of temporary strings, which live until the calling statement ends, so
  // their text is copied here and no view is kept.
  void row(std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (const std::string_view f : fields) {
      if (!first) text_ += ',';
      first = false;
      text_ += csv_field(f);
    }
    text_ += "\r\n";
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

std::string type_name(int type) { return utf8_text(security_type_name(type)); }

// A price or target: empty for 0, which means none.
std::string price_text(float price) { return price == 0.0f ? std::string() : single_text(price); }

bool account_type(char type) { return type == 'A' || type == 'B'; }

}  // namespace

// Text without special characters is returned as it is; otherwise 5" note, A becomes "5"" note,
// A".
std::string csv_field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::string catalog_csv(const Catalog& catalog) {
  Csv csv;
  csv.row({"type", "type_name", "symbol", "exchange", "name", "quality_rank", "category",
           "maturity_date", "payment_months", "payment_month", "income_rate", "adjustment_factor",
           "current_price", "buy_target", "sell_target", "beta", "beginning_price"});
  for (int i = 1; i <= catalog.count(); ++i) {
    const CatalogEntry& e = catalog.entry(i);
    const CatalogVersion v = catalog.version;
    // Category and maturity date both depend on has_category, so a row fills at most one of them.
    // The factor goes out through effective_factor, so a stored 0 appears as 1, the value lots_csv
    // also multiplies by.
    csv.row({utf8_text(std::string(1, e.type_letter())), type_name(e.type()),
             utf8_text(e.symbol(v)), utf8_text(e.exchange(v)), utf8_text(e.name()),
             utf8_text(e.rank()), e.has_category() ? utf8_text(e.category()) : "",
             e.has_category() ? "" : iso_date(e.maturity()),
             std::to_string(e.income_schedule() >> 4), std::to_string(e.payment_month()),
             single_text(e.income_rate(v)),
             single_text(static_cast<float>(effective_factor(e.adjustment_factor()))),
             price_text(e.ending_price()), price_text(e.buy_target()), price_text(e.sell_target()),
             money_text(static_cast<int64_t>(e.beta())), price_text(e.beginning_price())});
  }
  return csv.text();
}

std::string portfolio_list_csv(const DataDirectory& data) {
  Csv csv;
  csv.row({"name", "description", "tagged"});
  // Repeated entries and those whose file was not found get a row too, since neither flag is
  // looked at.
  for (const ListedPortfolio& p : data.portfolios)
    csv.row({p.name, utf8_text(p.description), p.tagged ? "yes" : "no"});
  return csv.text();
}

std::string lots_csv(const ListedPortfolio& portfolio, const Catalog& catalog) {
  Csv csv;
  csv.row({"record", "type", "type_name", "symbol", "name", "status", "quantity", "purchase_date",
           "cost", "units_sold", "sale_date", "proceeds", "realized_gain"});
  const Portfolio& p = portfolio.portfolio;
  for (int i = 1; i <= p.count(); ++i) {
    const Lot& lot = p.lot(i);
    const char type = lot.type_letter();
    // Types A and B are balances, so a sale date on them is ignored and their sale columns stay
    // empty.
    const bool closed = !account_type(type) && lot.sale_date() > 0;
    const std::string name =
        lot.catalog_index > 0 ? utf8_text(catalog.entry(lot.catalog_index).name()) : "";
    const std::optional<CivilDate> bought = lot_day(lot.purchase_date());
    const std::string quantity =
        reports::cash_like(type)
            ? ""
            : quantity_text(shown_quantity(lot.base_units(), lot_factor(lot, catalog)));
    // The sale columns are filled for closed lots only, so an open lot has an empty gain, not 0.
    csv.row({std::to_string(i), utf8_text(std::string(1, type)), type_name(lot.type()),
             utf8_text(lot.symbol()), name,
             account_type(type) ? "balance"
             : closed           ? "closed"
                                : "open",
             quantity, bought ? iso_date(*bought) : "", money_text(lot.cost()),
             closed ? quantity_text(lot.units_sold()) : "", closed ? iso_date(lot.sale_date()) : "",
             closed ? money_text(lot.proceeds()) : "",
             closed ? money_text(cents(lot.proceeds()) - cents(lot.cost())) : ""});
  }
  return csv.text();
}

namespace {

constexpr std::string_view kLotsPrefix = "lots-";
constexpr std::string_view kLotsSuffix = ".csv";

}  // namespace

std::string lots_file_name(const ListedPortfolio& portfolio) {
  return std::string(kLotsPrefix) + portfolio.name + std::string(kLotsSuffix);
}

bool is_lots_file_name(std::string_view file_name) {
  // The prefix ends in a hyphen and the suffix starts with a dot, so they cannot overlap and both
  // can be cut off. For lots-.csv nothing remains, which usable_portfolio_name refuses.
  if (!file_name.starts_with(kLotsPrefix) || !file_name.ends_with(kLotsSuffix)) return false;
  file_name.remove_prefix(kLotsPrefix.size());
  file_name.remove_suffix(kLotsSuffix.size());
  // The list holds only names the programs accept; a blank after it would
  // not be part of the name.
  return usable_portfolio_name(file_name) && !file_name.ends_with(' ');
}

}  // namespace qx::exporter

/*
 * Gathers the data of the market value and gain/loss reports from the tagged portfolio files and
 * the catalog. Both gather functions go the same way: read the list of portfolios, check the
 * catalog header, filter the lots into a table, read the catalog entries, then join, compute and
 * sort. The market value table merges lots by key and the gain/loss table keeps them apart.
 * Gatherer does the disk reading and the dialogue with the user, while builders, joins and sorts
 * work on memory alone. Anything but success leads back to the menu, with no partly filled table
 * offered as ready.
 */
#include "reports/gathering.h"

#include <algorithm>
#include <cmath>

#include "common/abend.h"
#include "common/catalog_io.h"
#include "common/disk_errors.h"
#include "common/disk_retry.h"
#include "common/number_picture.h"
#include "common/portfolio_list_io.h"
#include "datafiles/setup_record.h"
#include "platform/files.h"

namespace qx::reports {

// --- shared pieces ------------------------------------------------------------------

std::string selected_type_letters(uint16_t mask) {
  // No bit set means no choice was made, so the thirteen letters A to M are taken.
  if (mask == 0) return "ABCDEFGHIJKLM~~";
  std::string s(15, '~');
  // Bit t - 1 stands for letter 64 + t, and unselected places keep '~'. A mask of 5 has bits 0 and
  // 2 set and gives 'A' and 'C' in the first and third places.
  for (int t = 1; t <= 15; ++t)
    if (mask & (1u << (t - 1))) s[static_cast<size_t>(t - 1)] = static_cast<char>(64 + t);
  return s;
}

// Turns a control character in the eighth place into a blank, so lots that differ only in that way
// share one key. The lot's key must have at least eight characters.
std::string lot_report_key(const Lot& lot) {
  std::string k = lot.key();
  if (static_cast<unsigned char>(k[7]) < 32) k[7] = ' ';
  return k;
}

namespace {

// The filler '~' is refused first, since it would otherwise be found in the places of unselected
// types.
bool type_selected(std::string_view letters, char type) {
  return type != '~' && letters.find(type) != std::string_view::npos;
}

// Type selected and a symbol that starts with a printable character.
bool basic_selects(std::string_view letters, const Lot& lot) {
  return type_selected(letters, lot.type_letter()) && lot.rec.byte(lot_field::kSymbol) > ' ';
}

}  // namespace

// Lets through the lots held on the report date. One bought that day counts and one sold that day
// does not; a sale date of 0 means unsold.
bool worth_selects(const WorthFilter& f, const Lot& lot) {
  if (!basic_selects(f.type_letters, lot)) return false;
  if (lot.purchase_date() > f.report_date) return false;
  const float sold = lot.sale_date();
  return !(sold > 0 && sold <= f.report_date);
}

// With a beginning date, a lot counts if it was held at some time in the period, even when it was
// sold before the end. Without one, it must still be held after the through date. Cash-like
// entries skip the sale test.
bool gains_selects(const GainsFilter& f, const Lot& lot) {
  if (!basic_selects(f.type_letters, lot)) return false;
  if (lot.purchase_date() > f.through_date) return false;
  if (cash_like(lot.type_letter())) return true;
  const float sold = lot.sale_date();
  // If the period runs from day 100 to day 200, a sale on day 99 drops the lot, while one on day
  // 100 or day 150 keeps it.
  if (f.from_date > 0) return !(sold > 0 && sold < f.from_date);
  return !(sold > 0 && sold <= f.through_date);
}

// --- security table ------------------------------------------------------------------

void SecurityTableBuilder::flush() {
  if (current_ >= 0) {
    Security& s = table_[static_cast<size_t>(current_)];
    s.shares += shares_;
    s.cost += cost_;
    s.cost_weighted_months += weighted_;
  }
  shares_ = cost_ = weighted_ = 0;
}

// Ends the run at the file boundary. Without that, an account balance in the next file under the
// same key would replace this file's balance instead of adding to it.
void SecurityTableBuilder::start_file() {
  flush();
  current_ = -1;
  have_previous_ = false;
}

namespace {

// A key as a number that orders as its bytes do (unsigned, the first byte
// the highest), so that the builder compares keys without a string.
uint64_t key_order(std::string_view key) {
  // A short key is filled up with zero bytes at the low end, and bytes past the eighth are
  // ignored. "AB" becomes 0x41 and 0x42 followed by six zero bytes, and so sorts before "ABA".
  uint64_t v = 0;
  for (size_t i = 0; i < 8; ++i)
    v = v << 8 | (i < key.size() ? static_cast<uint8_t>(key[i]) : uint64_t{0});
  return v;
}

}  // namespace

// Adds a selected lot to the running sums, first moving to its entry if the key has changed.
// Returns false only when a new key finds the table full; lots of keys already present are still
// taken then.
bool SecurityTableBuilder::add(const Lot& lot) {
  std::string key = lot_report_key(lot);
  const uint64_t order = key_order(key);
  // Read now, because the key may be moved into the table further down.
  const bool cash = cash_like(key[0]);
  // have_previous_ is asked first, since current_ may be -1 and must not be used as an index then.
  if (!have_previous_ || orders_[static_cast<size_t>(current_)] != order) {
    flush();
    // The table is in key order: the first entry whose key is not below the
    // new one is the key's entry or the place of a new one. A file's lots
    // come in key order, so that is mostly the entry after the last one.
    const size_t next = static_cast<size_t>(current_ + 1);
    size_t at;
    // With keys 10, 20 and 30 and the last lot at 10, a new 20 finds its entry next door and a new
    // 15 its place there. A new 25 fails the second test and goes to the binary search.
    if (have_previous_ && orders_[next - 1] < order &&
        (next == orders_.size() || !(orders_[next] < order))) {
      at = next;
    } else {
      at = static_cast<size_t>(std::lower_bound(orders_.begin(), orders_.end(), order) -
                               orders_.begin());
    }
    if (at == orders_.size() || orders_[at] != order) {
      if (static_cast<int>(table_.size()) >= kSecurityTableSize) return false;
      Security s;
      s.key = std::move(key);
      // table_ and orders_ are inserted at the same place, so that one index serves both.
      table_.insert(table_.begin() + static_cast<std::ptrdiff_t>(at), std::move(s));
      orders_.insert(orders_.begin() + static_cast<std::ptrdiff_t>(at), order);
    }
    current_ = static_cast<int>(at);
    have_previous_ = true;
  }
  if (cash) {
    // Account balances: the last one of the run counts.
    cost_ = lot.cost();
  } else {
    cost_ += lot.cost();
    // Months held are weighted by cost: 1,000 held 12 months and 3,000 held 24 months give 84,000,
    // which over a cost of 4,000 is 21 months.
    weighted_ +=
        static_cast<double>(elapsed_months(lot.purchase_date(), report_date_, report_calendar_)) *
        lot.cost();
    shares_ += lot.base_units();
  }
  return true;
}

// Has to be called before the table is taken, because the last run is still in the running sums
// and not in its entry.
void SecurityTableBuilder::finish() {
  flush();
  current_ = -1;
  have_previous_ = false;
}

// Copies a catalog entry's data into the security with the same key; an entry nobody holds changes
// nothing. The table must still be in key order, so this runs before order_securities.
void join_security(std::vector<Security>& table, const CatalogEntry& entry, CatalogVersion v) {
  const std::string key = entry.key(v);
  // The table is in key order.
  const auto it = std::lower_bound(table.begin(), table.end(), key,
                                   [](const Security& s, const std::string& k) { return s.key < k; });
  if (it != table.end() && it->key == key) {
    Security& s = *it;
    s.in_catalog = true;
    s.name = entry.name();
    s.category = entry.rec().text(cat_entry::kCategory, cat_entry::kCategoryWidth);
    s.income_schedule = entry.income_schedule();
    s.beta = entry.beta();
    s.income_rate = entry.income_rate(v);
    s.price = entry.ending_price();
    s.buy_target = entry.buy_target();
    s.sell_target = entry.sell_target();
    const float factor = entry.adjustment_factor();
    // A factor of 0 or 1 leaves the shares alone, and 2 turns 100 shares into 200. The factor is
    // applied again on each call, so an entry must be joined once only.
    if (factor != 0.0f && factor != 1.0f) s.shares *= static_cast<double>(factor);
  }
}

// Sorts by type, then name; equal ones keep their order by key. Key searches no longer work on the
// table afterwards.
void order_securities(std::vector<Security>& table) {
  std::stable_sort(table.begin(), table.end(), [](const Security& a, const Security& b) {
    if (a.type_letter() != b.type_letter())
      return static_cast<unsigned char>(a.type_letter()) <
             static_cast<unsigned char>(b.type_letter());
    return a.name < b.name;
  });
}

// --- tax-lot table -------------------------------------------------------------------

void TaxLotTableBuilder::start_file(std::string_view portfolio, int portfolio_index) {
  // Cut or padded to exactly eight characters, the width the reports print.
  portfolio_ = std::string(portfolio.substr(0, 8));
  portfolio_.resize(8, ' ');
  portfolio_index_ = portfolio_index;
  // Forgets the last key, so that a balance in this file does not replace one from the file
  // before.
  previous_key_.clear();
  previous_ = -1;
}

// Builds a table row from a lot, or replaces the row of the previous balance when a cash-like
// account repeats. Lots past the capacity are counted but not kept.
void TaxLotTableBuilder::add(const Lot& lot) {
  TaxLot t;
  t.key = lot_report_key(lot);
  t.portfolio = portfolio_;
  t.portfolio_index = portfolio_index_;
  t.shares = lot.base_units();
  t.purchase_date = lot.purchase_date();
  t.cost = lot.cost();
  if (lot.sale_date() > 0) {
    t.sale_date = lot.sale_date();
    t.proceeds = lot.proceeds();
  }
  // A beginning value is set only for a lot bought before the beginning date. The ending value
  // starts out as the cost in either case.
  if (from_date_ > 0 && t.purchase_date < from_date_) t.beginning_value = t.cost;
  t.ending_value = t.cost;

  // A cash-like account entry replaces the previous balance of its account.
  const bool replaces = cash_like(t.key[0]) && t.key == previous_key_;
  // Saved before t is moved into the table, after which its key can no longer be relied on.
  previous_key_ = t.key;
  if (replaces) {
    // previous_ is -1 if the account's first balance did not fit; the later balance is then
    // dropped as well.
    if (previous_ >= 0) table_[static_cast<size_t>(previous_)] = std::move(t);
    return;
  }
  // Goes on counting beyond the capacity, so the caller can notice the overflow and name the full
  // number. A replaced balance is not counted again.
  ++found_;
  if (static_cast<int>(table_.size()) < kTaxLotTableSize) {
    previous_ = static_cast<int>(table_.size());
    table_.push_back(std::move(t));
  } else {
    previous_ = -1;
  }
}

// Yearly income in whole cents, by type number; types above 9 have none.
double tax_lot_income(int type, double rate, double cost, double shares) {
  // The rate is a percentage of cost here: 5 on 1,000 gives 5,000, and divided by 100 that is
  // 50.00.
  if (type >= 1 && type <= 3) return std::floor(rate * cost + 0.5) / 100;
  // The rate is an amount per share here: 0.25 on 100 shares gives 2,500 cents, or 25.00.
  if (type >= 4 && type <= 9) return std::floor(rate * shares * 100 + 0.5) / 100;
  return 0;
}

// Fills in name, prices and income from the catalog. Several lots may share a key, so an entry is
// applied to the whole run of them. Lots without an entry are left as they were.
void join_tax_lots(std::vector<TaxLot>& table, const std::vector<CatalogEntry>& entries,
                   CatalogVersion v) {
  // The lots by key, so that each entry finds its lots at once.
  std::vector<size_t> by_key(table.size());
  for (size_t i = 0; i < by_key.size(); ++i) by_key[i] = i;
  // Sorts indexes and not the lots, so the table keeps the order in which it was read.
  std::sort(by_key.begin(), by_key.end(),
            [&](size_t a, size_t b) { return table[a].key < table[b].key; });
  for (const CatalogEntry& entry : entries) {
    const std::string key = entry.key(v);
    const char type = entry.type_letter();
    auto it = std::lower_bound(by_key.begin(), by_key.end(), key,
                               [&](size_t i, const std::string& k) { return table[i].key < k; });
    for (; it != by_key.end() && table[*it].key == key; ++it) {
      TaxLot& t = table[*it];
      t.in_catalog = true;
      t.name = entry.name();
      // Cash-like types A to C take no prices or share adjustment from the catalog.
      if (type > 'C') {
        t.current_price = entry.ending_price();
        t.beginning_price = entry.beginning_price();
        const float factor = entry.adjustment_factor();
        // Has to come before the income below, which is worked out on the adjusted shares.
        if (factor != 0.0f && factor != 1.0f) t.shares *= static_cast<double>(factor);
      }
      if (type >= 'A' && type <= 'I')
        t.income = tax_lot_income(entry.type(), entry.income_rate(v), t.cost, t.shares);
    }
  }
}

// Sorts by type, name, then purchase date. The names come from the catalog, so the join must be
// done first.
void order_tax_lots(std::vector<TaxLot>& table) {
  std::stable_sort(table.begin(), table.end(), [](const TaxLot& a, const TaxLot& b) {
    if (a.type_letter() != b.type_letter())
      return static_cast<unsigned char>(a.type_letter()) <
             static_cast<unsigned char>(b.type_letter());
    if (a.name != b.name) return a.name < b.name;
    return a.purchase_date < b.purchase_date;
  });
}

// Gives eight blanks when no portfolio is listed, so the result keeps its width.
std::string ReportBasis::single_portfolio() const {
  std::string name = portfolios.empty() ? std::string() : portfolios.front();
  name.resize(8, ' ');
  return name;
}

// --- the steps around the reading --------------------------------------------------

void settle_worth_basis(WorthData& data, DateSerial today, SetupRecord& setup) {
  ReportBasis& basis = data.basis;
  // Without an ending date in the catalog, the report is made as of today.
  data.report_date = basis.ending_report_date > 0 ? basis.ending_report_date : today;
  data.as_of = "AS OF " + format_date(data.report_date, setup).substr(2, 9);
  basis.type_letters = selected_type_letters(setup.type_mask());
}

void settle_gains_basis(GainsData& data, uint16_t type_mask) {
  ReportBasis& basis = data.basis;
  data.through_date = basis.ending_report_date;
  // The period starts on the day after the beginning quotes. 0 stands for no beginning date, and
  // both the lot filter and the builder test for that.
  data.from_date = basis.beginning_quote_date > 0 ? next_day(basis.beginning_quote_date) : 0;
  basis.type_letters = selected_type_letters(type_mask);
}

// The three steps depend on their order: the join searches by key, the figures need the joined
// prices, and the sort ends the key order. An empty callback is skipped.
void complete_security_table(WorthData& data, const std::vector<CatalogEntry>& entries,
                             const std::function<void(WorthData&)>& figures) {
  for (const CatalogEntry& e : entries) join_security(data.securities, e, data.basis.version);
  if (figures) figures(data);
  order_securities(data.securities);
}

// The figures run on joined but unsorted lots; the sort comes last because it goes by the names
// the join brings in.
void complete_tax_lot_table(GainsData& data, const std::vector<CatalogEntry>& entries,
                            const std::function<void(GainsData&)>& figures) {
  join_tax_lots(data.lots, entries, data.basis.version);
  if (figures) figures(data);
  order_tax_lots(data.lots);
}

// --- the gathering dialogue ---------------------------------------------------------

namespace {

constexpr std::string_view kNoMarketValues = "You haven't entered any market values!";

// kFailed means an error was shown and acknowledged, kCancelled that the user gave up at a prompt.
// The gather functions treat both alike and go back to the menu.
enum class Step { kOk, kFailed, kCancelled };

// The steps that touch the disk, each with its own messages. gains_ selects the portfolio limit,
// the stricter header check and the wording of prompts.
class Gatherer {
 public:
  Gatherer(Runtime& rt, bool gains) : rt_(rt), con_(rt.console()), gains_(gains) {}

  // "Press the Esc or Enter key to return to the Master Menu." and the wait.
  void menu_prompt() {
    con_.prompt(24, 2,
                {"Press the ", "Esc", " or ", "Enter", " key to return to the Master Menu."});
    con_.wait_enter_or_esc();
  }

  Step tagged_portfolios(ReportBasis& basis) {
    const int max = gains_ ? kGainsMaxPortfolios : kWorthMaxPortfolios;
    switch (read_tagged_portfolios(rt_, max, basis.portfolios)) {
      case TaggedResult::kOk:
        return Step::kOk;
      // A failure waits for a key so that its message can be read; a cancelled step goes back
      // without another prompt.
      case TaggedResult::kFailed:
        menu_prompt();
        return Step::kFailed;
      case TaggedResult::kCancelled:
        return Step::kCancelled;
    }
    return Step::kCancelled;
  }

  // The first catalog pass: the header only.
  Step catalog_header(ReportBasis& basis) {
    RecordFile file(rt_.files());
    CatalogHeader h;
    const Step s = open_catalog(file, h);
    // Only the header was wanted, so the file is given up at once, whether or not it was usable.
    file.abandon();
    if (s != Step::kOk) return s;
    basis.version = h.version;
    basis.ending_report_date = h.ending_report_date;
    basis.beginning_quote_date = h.beginning_quote_date;
    // The ending date becomes the through date of the gain/loss reports, which have no fallback to
    // today as the market value report has.
    if (gains_ && h.ending_report_date <= 0) {
      con_.show_message(kNoMarketValues);
      menu_prompt();
      return Step::kFailed;
    }
    return Step::kOk;
  }

  // Reads every tagged portfolio file; `start(index, name)` is told each
  // file that opens, `add` each lot that `selects` lets through (false: the
  // table is full, gathering stops). Callables of the program's own types,
  // as they run for every lot.
  template <class Selects, class Start, class Add>
  Step read_portfolios(const ReportBasis& basis, const Selects& selects, const Start& start,
                       const Add& add, bool& full) {
    // A full table also ends with kOk, so the caller has to look at this flag as well as at the
    // result.
    full = false;
    const std::string prefix = rt_.setup().data_prefix();
    for (size_t k = 0; k < basis.portfolios.size(); ++k) {
      const std::string& name = basis.portfolios[k];
      // A name the list could not have been given never becomes a path.
      const std::string path = portfolio_path(prefix, name);
      if (path.empty()) {
        con_.clear_row(22);
        con_.show_message(kUnusablePortfolioName);
        con_.continue_or_cancel();
        if (con_.esc()) return Step::kCancelled;
        continue;  // on with the next portfolio
      }
      // Goes round again only after a drive that was not ready, with a new RecordFile each time.
      // The other ways out are a return or a break to the next portfolio.
      for (;;) {
        con_.progress("One moment please, reading " + path);
        RecordFile file(rt_.files());
        DosError e = file.open(path, kPortfolioRecordLength);
        if (is_not_ready(e)) {
          file.abandon();
          if (retry_not_ready(rt_)) continue;
          return Step::kCancelled;
        }
        if (!ok(e) && e != DosError::kFileNotFound && !opening_counts_as_missing(e))
          abnormal_end(e);
        // An empty file is treated like a missing one, as it has no header record to read.
        if (!ok(e) || file.length() == 0) {
          file.abandon();
          con_.show_message(name + ".POR not found in data directory");
          con_.clear_row(22);
          con_.continue_or_cancel();
          if (con_.esc()) return Step::kCancelled;
          break;  // on with the next portfolio
        }
        // Numbered from 1 by place in the tagged list. A skipped portfolio keeps its number, so
        // the later ones still match their names.
        start(static_cast<int>(k) + 1, name);
        std::string bytes;
        e = file.read(1, bytes);
        if (!ok(e)) return abandon_read(file, e);
        const Record header(bytes, kPortfolioRecordLength);
        // Records beyond the end of the file would read as NULs, which no
        // filter lets through.
        const int n = static_cast<int>(std::min<int64_t>(
            header.int16(por_header::kCount), file.records() - 1));
        Lot lot;
        for (int i = 1; i <= n; ++i) {
          std::string_view lot_bytes;
          e = file.view(i + 1, lot_bytes);
          if (!ok(e)) return abandon_read(file, e);
          lot.rec.assign(lot_bytes);
          if (!selects(lot)) continue;
          if (!add(lot)) {
            file.abandon();
            full = true;
            return Step::kOk;
          }
        }
        file.abandon();
        break;
      }
    }
    con_.clear_row(22);
    return Step::kOk;
  }

  // The second catalog pass: every entry, read before any is used so that a
  // retry starts from a clean table.
  Step catalog_entries(std::vector<CatalogEntry>& entries, CatalogVersion& version) {
    for (;;) {
      con_.progress(kReadingCatalog);
      RecordFile file(rt_.files());
      CatalogHeader h;
      const Step s = open_catalog(file, h);
      if (s != Step::kOk) {
        file.abandon();
        return s;
      }
      // Taken again from this pass, so that the keys are formed by the version of the very file
      // the entries come from.
      version = h.version;
      // Drops what an interrupted pass has read; otherwise the retry would list those entries
      // twice.
      entries.clear();
      bool retry = false;
      std::string bytes;
      for (int i = 1; i <= h.count; ++i) {
        const DosError e = file.read(i + 1, bytes);
        if (is_not_ready(e)) {
          file.abandon();
          if (!retry_not_ready(rt_)) return Step::kCancelled;
          retry = true;
          break;
        }
        if (!ok(e)) abnormal_end(e);
        entries.emplace_back(Record(bytes, kCatalogRecordLength));
      }
      // The break above leaves only the inner loop, so the flag carries the retry out to this one.
      if (retry) continue;
      file.abandon();
      return Step::kOk;
    }
  }

  // The market value program's "Too much data!!" and "No data was found!".
  void worth_table_message(std::string_view first) {
    // The caller passes the start of the sentence and this adds its common ending.
    con_.clear_row(22);
    con_.prompt(23, 2, std::string(first) + " portfolios and/or security types.");
    con_.beep();
    con_.prompt(24, 2, {"Press ", "Enter", " or ", "Esc", " to go back to the Master Menu now."});
    con_.wait_enter_or_esc();
  }

  void gains_overflow(int found) {
    con_.prompt(22, 2,
                format_picture("Found##,###", found) +
                    format_picture("transactions, exceeding the program capacity of####.",
                                   kTaxLotTableSize));
    con_.prompt(23, 2, "Too many portfolios tagged or too many security types specified!");
    con_.beep();
    menu_prompt();
  }

  void gains_empty() {
    con_.prompt(22, 2, "Either the tagged portfolio(s) are empty, or no transac-");
    con_.prompt(23, 2, "tions for the security type(s) you specified were found.");
    con_.beep();
    menu_prompt();
  }

 private:
  // Opens the catalog and checks its header, with the dialogue for a missing
  // file, a drive not ready and a damaged header.
  Step open_catalog(RecordFile& file, CatalogHeader& h) {
    const std::string path = catalog_path(rt_.setup());
    for (;;) {
      DosError e = file.open(path, kCatalogRecordLength);
      if (is_not_ready(e)) {
        file.abandon();
        if (retry_not_ready(rt_)) continue;
        return Step::kCancelled;
      }
      if (!ok(e) && !opening_counts_as_missing(e)) abnormal_end(e);
      // A missing or empty catalog is taken for a wrong disk, and the user may change it and try
      // again.
      if (!ok(e) || file.length() == 0) {
        file.abandon();
        if (retry_wrong_disk(rt_)) continue;
        return Step::kCancelled;
      }
      std::string bytes;
      e = file.read(1, bytes);
      if (is_not_ready(e)) {
        file.abandon();
        if (retry_not_ready(rt_)) continue;
        return Step::kCancelled;
      }
      if (!ok(e)) abnormal_end(e);
      // The header check comes first, so the counts are looked at only once it has passed. For
      // gain/loss the capacity must lie within the limit too, and the count within the capacity.
      const bool usable =
          read_catalog_header(Record(bytes, kCatalogRecordLength), h) == HeaderCheck::kOk &&
          h.count >= 1 && h.count <= kCatalogMaxEntries &&
          (!gains_ ||
           (h.capacity >= 1 && h.capacity <= kCatalogMaxEntries && h.count <= h.capacity));
      if (!usable) {
        file.abandon();
        con_.show_message(kCatalogUnusable);
        if (gains_) {
          menu_prompt();
        } else {
          con_.prompt(24, 2, {"Press the ", "Esc", " or ", "Enter", " key ..."});
          con_.wait_enter_or_esc();
        }
        return Step::kFailed;
      }
      return Step::kOk;
    }
  }

  // A read error inside a portfolio file: a drive that is no longer ready
  // abandons the gathering; anything else is unexpected.
  Step abandon_read(RecordFile& file, DosError e) {
    file.abandon();
    if (!is_not_ready(e)) abnormal_end(e);
    con_.clear_row(22);
    show_disk_message(rt_, DiskMessage::kNotReady);
    menu_prompt();
    return Step::kFailed;
  }

  Runtime& rt_;
  Console& con_;
  bool gains_;
};

GatherResult back() { return GatherResult::kBackToMenu; }

}  // namespace

// Fills data for the market value report. The callback runs once, on the joined securities before
// they are sorted, and not at all if the gathering ends early.
GatherResult gather_worth(Runtime& rt, WorthData& data,
                          const std::function<void(WorthData&)>& figures) {
  Gatherer g(rt, /*gains=*/false);
  ReportBasis& basis = data.basis;
  if (g.tagged_portfolios(basis) != Step::kOk) return back();
  if (g.catalog_header(basis) != Step::kOk) return back();
  settle_worth_basis(data, rt.today(), rt.setup());

  const WorthFilter filter{basis.type_letters, data.report_date};
  SecurityTableBuilder builder(data.report_date);
  bool full = false;
  const Step read = g.read_portfolios(
      basis, [&](const Lot& lot) { return worth_selects(filter, lot); },
      [&](int, const std::string&) { builder.start_file(); },
      [&](const Lot& lot) { return builder.add(lot); }, full);
  if (read != Step::kOk) return back();
  if (full) {
    g.worth_table_message("Too much data!!  Select fewer");
    return back();
  }
  // Brings the last run of lots into the table, which is moved out of the builder right after.
  builder.finish();
  data.securities = std::move(builder.table());
  if (data.securities.empty()) {
    g.worth_table_message("No data was found!  Try other");
    return back();
  }

  std::vector<CatalogEntry> entries;
  if (g.catalog_entries(entries, basis.version) != Step::kOk) return back();
  complete_security_table(data, entries, figures);
  return GatherResult::kReady;
}

// Fills data for the gain/loss reports in the same steps, but with one row for each lot and a
// period in place of a single date.
GatherResult gather_gains(Runtime& rt, GainsData& data,
                          const std::function<void(GainsData&)>& figures) {
  Gatherer g(rt, /*gains=*/true);
  ReportBasis& basis = data.basis;
  if (g.tagged_portfolios(basis) != Step::kOk) return back();
  if (g.catalog_header(basis) != Step::kOk) return back();
  settle_gains_basis(data, rt.setup().type_mask());

  const GainsFilter filter{basis.type_letters, data.from_date, data.through_date};
  TaxLotTableBuilder builder(data.from_date);
  bool full = false;
  const Step read = g.read_portfolios(
      basis, [&](const Lot& lot) { return gains_selects(filter, lot); },
      [&](int index, const std::string& name) { builder.start_file(name, index); },
      [&](const Lot& lot) {
        builder.add(lot);
        // Says there is room even when the table is full, so that reading goes on and the overflow
        // message can give the whole count.
        return true;
      },
      full);
  if (read != Step::kOk) return back();
  data.lots_found = builder.found();
  // More found than the table holds means some lots were not kept, so the run is refused rather
  // than reported in part.
  if (data.lots_found > kTaxLotTableSize) {
    g.gains_overflow(data.lots_found);
    return back();
  }
  data.lots = std::move(builder.table());
  if (data.lots.empty()) {
    g.gains_empty();
    return back();
  }

  std::vector<CatalogEntry> entries;
  if (g.catalog_entries(entries, basis.version) != Step::kOk) return back();
  complete_tax_lot_table(data, entries, figures);
  return GatherResult::kReady;
}

}  // namespace qx::reports

#include "export/journal_export.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "export/export_format.h"
#include "reports/gathering.h"

namespace qx::exporter {

namespace {

using reports::cash_like;

// What the report programs read of a portfolio file: the types up to the
// precious metals, and a symbol that starts with a printable character.
bool reported(const Lot& lot) {
  return lot.type_letter() >= 'A' && lot.type_letter() <= 'M' &&
         lot.rec.byte(lot_field::kSymbol) > ' ';
}

bool earlier(const CivilDate& a, const CivilDate& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// One part of an account name: no colon (the separator), no semicolon
// (a comment), no control code, and single blanks only (two end the name).
std::string account_part(std::string_view utf8) {
  // " A: B  C " becomes "A_ B C": the leading blank is dropped, the colon replaced, the double
  // blank reduced to one and the last blank removed. Bytes from 0x80 up pass unchanged, which
  // keeps UTF-8 characters whole. An empty result becomes "_", so no level of an account name is
  // empty.
  std::string out;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    if (c == ' ') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else if (c == ':' || c == ';' || c == '"' || b < 0x20 || b == 0x7F) {
      out += '_';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out.empty() ? "_" : out;
}

std::string dollars(int64_t c) {
  const std::string m = money_text(c);
  // The minus moves behind the dollar sign: "-12.50" becomes "$-12.50".
  return m.front() == '-' ? "$-" + m.substr(1) : "$" + m;
}

std::string posting(std::string_view account, std::string_view amount) {
  // The run of blanks before the amount is needed, because a single blank would be read as part of
  // the account name.
  return "    " + std::string(account) + "    " + std::string(amount) + "\n";
}

std::string comment(std::string_view text) { return "    ; " + std::string(text) + "\n"; }

std::string negated(const std::string& quantity) {
  // Works on the formatted text, so the digits match those of the purchase exactly; a lot with a
  // negative quantity turns positive.
  return quantity.front() == '-' ? quantity.substr(1) : "-" + quantity;
}

std::string type_part(char type_letter) {
  return account_part(utf8_text(security_type_name(static_cast<unsigned char>(type_letter) - 64)));
}

// The name of each security in the journal: its symbol where no other
// security has that symbol, else the symbol, a dot and the type letter
// ("ABC.D", "ABC.H"), so that a treasury and a stock of one symbol (an older
// catalog, or lots left behind when a symbol was given to a new security)
// never share a commodity. Characters that a symbol cannot hold become "_";
// should two names still meet, the later ones get ".2", ".3" and so on.
// Cash-like securities hold dollars: their names only name accounts, which
// the type already tells apart.
class SecurityNames {
 public:
  // `key`: the type letter and the symbol, 8 bytes.
  void add(const std::string& key) { names_.try_emplace(key); }

  void settle() {
    std::map<std::pair<char, std::string>, std::vector<std::string>> by_base;
    for (auto& [key, name] : names_) {
      name = base(key);
      by_base[{space(key), name}].push_back(key);
    }
    for (const auto& [where, keys] : by_base) {
      const char first_type = keys.front()[0];
      const auto other_type = [first_type](const std::string& k) { return k[0] != first_type; };
      if (where.first == kCommodities && std::any_of(keys.begin(), keys.end(), other_type))
        for (const std::string& key : keys) names_[key] += "." + key.substr(0, 1);
    }
    std::map<std::pair<char, std::string>, int> seen;
    for (auto& [key, name] : names_) {
      const int n = ++seen[{space(key), name}];
      if (n > 1) name += "." + std::to_string(n);
    }
  }

  const std::string& name(const std::string& key) const { return names_.at(key); }
  std::string commodity(const std::string& key) const { return "\"" + name(key) + "\""; }

 private:
  static constexpr char kCommodities = '*';

  // Commodities are one name space; each cash-like type is one of its own.
  static char space(const std::string& key) { return cash_like(key[0]) ? key[0] : kCommodities; }

  static std::string base(const std::string& key) {
    std::string out;
    for (const char c : utf8_text(key.substr(1))) {
      const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                         (c >= '0' && c <= '9') || c == '-' || c == '%';
      // A character of several UTF-8 bytes becomes one "_".
      if (plain)
        out += c;
      else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
        out += '_';
    }
    return out.empty() ? "_" : out;
  }

  std::map<std::string, std::string> names_;  // key -> name
};

// A holding's cost and quantity at the report date, summed over the
// portfolios: the price at cost of a security without a current price.
struct HeldAtCost {
  int64_t cost_cents = 0;
  int64_t milli_units = 0;  // the quantities as the journal writes them

  void add(int64_t cost, int64_t milli) {
    // Far beyond any real lot, and small enough that the sums of every lot
    // of every portfolio (and ten times them, for the price) stay in range
    // whatever a damaged file holds.
    constexpr int64_t kLimit = 100'000'000'000'000;
    cost_cents += std::clamp(cost, -kLimit, kLimit);
    milli_units += std::clamp(milli, -kLimit, kLimit);
  }
};

struct Entry {
  CivilDate date;
  std::string text;  // without the date
};

class JournalBuilder {
 public:
  JournalBuilder(const DataDirectory& data, DateSerial report_date)
      : data_(data),
        catalog_(data.catalog),
        report_date_(report_date),
        report_filter_{reports::selected_type_letters(0), report_date} {}

  std::string text() {
    for (int i = 1; i <= catalog_.count(); ++i) names_.add(catalog_.key(i));
    for (const ListedPortfolio* p : portfolios())
      for (int i = 1; i <= p->portfolio.count(); ++i)
        if (reported(p->portfolio.lot(i))) names_.add(key_of(p->portfolio.lot(i)));
    names_.settle();

    for (const ListedPortfolio* p : portfolios()) portfolio(*p);
    const std::string price_text = prices();
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return earlier(a.date, b.date); });
    std::string out = header() + declarations();
    for (const Entry& e : entries_) out += "\n" + iso_date(e.date) + e.text;
    return out + price_text;
  }

 private:
  // The portfolios whose files were read, each once.
  std::vector<const ListedPortfolio*> portfolios() const {
    std::vector<const ListedPortfolio*> out;
    for (const ListedPortfolio& p : data_.portfolios)
      if (p.file_found && !p.repeated) out.push_back(&p);
    return out;
  }

  // A lot's security: its catalog entry's key, else its own.
  std::string key_of(const Lot& lot) const {
    return lot.catalog_index > 0 ? catalog_.key(lot.catalog_index) : reports::lot_report_key(lot);
  }

  std::string header() const {
    std::string h =
        "; QX3 portfolios: every lot at its cost basis, the cash and margin account\n"
        "; balances, and the prices of the catalog.\n"
        "; Report date (as of): " +
        iso_date(report_date_) + "\n";
    if (is_date(catalog_.beginning_quote_date))
      h += "; Beginning quote date: " + iso_date(catalog_.beginning_quote_date) + "\n";
    return h +
           "; Accounts: Assets:PORTFOLIO:TYPE:SYMBOL, Equity:PORTFOLIO,\n"
           ";           Income:PORTFOLIO:Realized gains, Income:PORTFOLIO:Interest\n";
  }

  // Every commodity and account the journal uses, declared, so that the
  // tools' strict checks accept it (and list the accounts in name order).
  std::string declarations() const {
    std::string d = "\ncommodity $\n    format $1000.00\n";
    for (const std::string& key : commodities_) {
      const std::string c = names_.commodity(key);
      const int entry = catalog_.find_key(key);
      const std::string name = entry > 0 ? utf8_text(catalog_.entry(entry).name()) : "";
      d += "commodity " + c + "\n" +
           comment((name.empty() ? "not in the catalog" : name) + ", " +
                   utf8_text(security_type_name(static_cast<unsigned char>(key[0]) - 64))) +
           "    format 1000.000 " + c + "\n";
    }
    d += "\n";
    for (const std::string& a : accounts_) d += "account " + a + "\n";
    return d;
  }

  void use_account(const std::string& account) { accounts_.insert(account); }

  void portfolio(const ListedPortfolio& lp) {
    const Portfolio& p = lp.portfolio;
    name_ = account_part(lp.name);
    equity_ = "Equity:" + name_;
    gains_ = "Income:" + name_ + ":Realized gains";
    interest_ = "Income:" + name_ + ":Interest";
    // Account balances are grouped by account: each record is a balance.
    std::map<std::string, std::vector<int>> accounts;
    std::vector<std::string> account_order;
    for (int i = 1; i <= p.count(); ++i) {
      const Lot& lot = p.lot(i);
      if (!reported(lot)) continue;
      if (cash_like(lot.type_letter())) {
        auto [it, fresh] = accounts.try_emplace(key_of(lot));
        if (fresh) account_order.push_back(key_of(lot));
        it->second.push_back(i);
      } else {
        holding(p, i);
      }
    }
    for (const std::string& key : account_order) balances(p, accounts[key]);
  }

  std::string account(const std::string& key) const {
    return "Assets:" + name_ + ":" + type_part(key[0]) + ":" + names_.name(key);
  }

  // The security's name and the lot's place in its file, as a comment.
  std::string about(const Lot& lot, int index) const {
    std::string name =
        lot.catalog_index > 0 ? utf8_text(catalog_.entry(lot.catalog_index).name()) : "";
    if (name.empty()) name = "not in the catalog";
    std::string text = comment(name + ", lot " + std::to_string(index));
    if (!(lot.purchase_date() > 0))
      text += comment("no purchase date: counted from before any date, as the reports count it");
    return text;
  }

  std::string title(std::string_view what, const std::string& key) const {
    return " * " + name_ + " " + std::string(what) + " " + names_.name(key) + "\n";
  }

  // A purchase at its cost basis and, once sold, its sale: the lot leaves at
  // its cost, written as a cost that is no market price (in parentheses), so
  // that neither tool takes it for the price of the sale date; the proceeds
  // go to equity and the difference is the realized gain.
  void holding(const Portfolio& p, int i) {
    const Lot& lot = p.lot(i);
    const std::optional<CivilDate> bought = lot_day(lot.purchase_date());
    if (!bought) return;  // as the reports count it: never held, never sold
    const std::string key = key_of(lot);
    const std::string asset = account(key);
    const double quantity = shown_quantity(lot.base_units(), lot_factor(lot, catalog_));
    const std::string units = quantity_text(quantity);
    const std::string sym = names_.commodity(key);
    const int64_t cost = cents(lot.cost());
    commodities_.insert(key);
    use_account(asset);
    use_account(equity_);
    entries_.push_back({*bought,
                        title("buy", key) + about(lot, i) +
                            posting(asset, units + " " + sym + " @@ " + dollars(cost)) +
                            posting(equity_, dollars(-cost))});
    if (reports::worth_selects(report_filter_, lot)) held_[key].add(cost, thousandths(quantity));
    // A sale dated beyond the years that dates hold comes after every date,
    // as the reports count it: the lot stays held.
    const std::optional<CivilDate> sold = calendar_date(lot.sale_date());
    if (!sold) return;
    const int64_t proceeds = cents(lot.proceeds());
    std::string sale =
        title("sell", key) + about(lot, i) +
        comment(quantity_text(lot.units_sold()) + " units sold for " + dollars(proceeds)) +
        posting(asset, negated(units) + " " + sym + " (@@) " + dollars(cost)) +
        posting(equity_, dollars(proceeds));
    if (proceeds != cost) {
      use_account(gains_);
      sale += posting(gains_, dollars(cost - proceeds));
    }
    entries_.push_back({*sold, sale});
  }

  // The balance of an account at a date is that of its last record bought
  // by then and not sold by then, as the reports take it; it changes only at
  // the records' dates.
  void balances(const Portfolio& p, const std::vector<int>& records) {
    std::set<float> dates;
    // A date beyond the years that dates hold never comes, as in the
    // reports: its record never counts, its sale never happens.
    for (const int i : records) {
      if (lot_day(p.lot(i).purchase_date())) dates.insert(std::max(p.lot(i).purchase_date(), 0.0f));
      if (is_date(p.lot(i).sale_date())) dates.insert(p.lot(i).sale_date());
    }
    const Lot& first = p.lot(records.front());
    const std::string key = key_of(first);
    const std::string asset = account(key);
    use_account(asset);
    int64_t previous = 0;
    for (const float d : dates) {
      int64_t balance = 0;
      int64_t gain = 0;
      bool dated = false, sold = false;
      int last = records.front();
      for (const int i : records) {
        const Lot& lot = p.lot(i);
        const float bought = std::max(lot.purchase_date(), 0.0f);
        const bool sold_by_then = lot.sale_date() > 0 && lot.sale_date() <= d;
        if (bought <= d && !sold_by_then) {
          balance = cents(lot.cost());
          last = i;
        }
        if (bought == d) dated = true;
        // Commercial paper is bought and sold; the accounts have no sales.
        if (lot.type_letter() == 'C' && lot.sale_date() == d) {
          sold = true;
          gain += cents(lot.proceeds()) - cents(lot.cost());
        }
      }
      if (!dated && !sold && balance == previous) continue;
      const char type = first.type_letter();
      const std::string what = type != 'C' ? "balance" : sold ? "sell" : "buy";
      std::string t = title(what, key) + about(p.lot(last), last) +
                      posting(asset, dollars(balance - previous) + " = " + dollars(balance));
      if (balance != previous || gain != 0) {
        use_account(equity_);
        t += posting(equity_, dollars(previous - balance + gain));
      }
      // Paper is bought below the sum it pays: the difference is interest,
      // which the gain/loss reports do not count as a realized gain.
      if (gain != 0) {
        use_account(interest_);
        t += posting(interest_, dollars(-gain));
      }
      entries_.push_back({*lot_day(d), t});
      previous = balance;
    }
  }

  // The beginning prices first: on a day that has both, the current price,
  // read later, is the one both tools take.
  std::string prices() {
    const std::string as_of = iso_date(report_date_);
    const DateSerial beginning_date = catalog_.beginning_quote_date;
    std::string current, beginning, at_cost;
    std::set<std::string> priced;
    for (int i = 1; i <= catalog_.count(); ++i) {
      const CatalogEntry& e = catalog_.entry(i);
      const std::string key = catalog_.key(i);
      if (cash_like(e.type_letter()) || !priced.insert(key).second) continue;
      const std::string c = names_.commodity(key);
      if (e.ending_price() > 0) {
        commodities_.insert(key);
        current += "P " + as_of + " " + c + " $" + single_text(e.ending_price()) + "\n";
      }
      if (is_date(beginning_date) && e.beginning_price() > 0) {
        commodities_.insert(key);
        beginning += "P " + iso_date(beginning_date) + " " + c + " $" +
                     single_text(e.beginning_price()) + "\n";
      }
    }
    for (const auto& [key, h] : held_) {
      const int entry = catalog_.find_key(key);
      if (entry > 0 && catalog_.entry(entry).ending_price() > 0) continue;
      if (h.milli_units <= 0) continue;  // nothing that a price could value
      at_cost += "P " + as_of + " " + names_.commodity(key) + " $" +
                 decimal_quotient(h.cost_cents * 10, h.milli_units, 10) + "  ; " +
                 (entry > 0 ? "no current price" : "not in the catalog") + "\n";
    }
    std::string out;
    if (!beginning.empty())
      out += "\n; Beginning prices at the beginning quote date\n" + beginning;
    if (!current.empty()) out += "\n; Current prices at the report date\n" + current;
    if (!at_cost.empty())
      out +=
          "\n; Holdings without a current price count at their cost in the reports: their\n"
          "; price at the report date is their cost per unit, all portfolios together.\n" +
          at_cost;
    return out;
  }

  const DataDirectory& data_;
  const Catalog& catalog_;
  DateSerial report_date_;
  reports::WorthFilter report_filter_;
  SecurityNames names_;
  std::set<std::string> commodities_;  // the securities that have one
  std::map<std::string, HeldAtCost> held_;
  std::set<std::string> accounts_;
  std::string name_, equity_, gains_, interest_;
  std::vector<Entry> entries_;
};

}  // namespace

std::string accounting_journal(const DataDirectory& data, DateSerial today) {
  // A report date beyond the years that dates hold is no date either.
  const DateSerial report_date =
      is_date(data.catalog.ending_report_date) ? data.catalog.ending_report_date : today;
  return JournalBuilder(data, report_date).text();
}

}  // namespace qx::exporter

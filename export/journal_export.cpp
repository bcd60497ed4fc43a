/*
 * Builds the journal as text in one JournalBuilder: portfolio() turns lots into dated entries,
 * prices() collects the price directives apart from them, and text() sorts the entries and joins
 * it all, so it comes last. Securities become a buy and perhaps a sell per lot, while cash-like
 * records are grouped by key and become changes of a balance. Amounts are summed in whole cents,
 * so the postings of an entry cancel out exactly.
 */
#include "export/journal_export.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "export/export_format.h"

namespace qx::exporter {

namespace {

// A lot without a date is dated the first day that dates can hold.
constexpr CivilDate kFirstDay{1920, 1, 1};

CivilDate journal_day(DateSerial serial) { return calendar_date(serial).value_or(kFirstDay); }

bool earlier(const CivilDate& a, const CivilDate& b) {
  return std::tie(a.year, a.month, a.day) < std::tie(b.year, b.month, b.day);
}

// What the report programs read of a portfolio file: the types up to the
// precious metals, and a symbol that starts with a printable character.
bool reported(const Lot& lot) {
  return lot.type_letter() >= 'A' && lot.type_letter() <= 'M' &&
         lot.rec.byte(lot_field::kSymbol) > ' ';
}

bool cash_like(char type) { return type >= 'A' && type <= 'C'; }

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

// A security's commodity: its symbol in double quotes, which both tools
// take for any symbol; characters a symbol cannot have become "_".
std::string commodity(std::string_view symbol) {
  // "BRK/B" becomes "BRK_B" in quotes. Lots and price directives must both get their symbol here,
  // or a price would not match its holding. A character outside ASCII gives one "_" for each of
  // its UTF-8 bytes.
  std::string out = "\"";
  for (const char c : symbol) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '%' || c == '&' || c == '.';
    out += plain ? c : '_';
  }
  return out + "\"";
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

struct Entry {
  CivilDate date;
  std::string text;  // without the date
};

class JournalBuilder {
 public:
  explicit JournalBuilder(const Catalog& catalog) : catalog_(catalog) {}

  // Sets the three name members first, because holding() and balances() build their accounts from
  // them. They are overwritten for the next portfolio.
  void portfolio(const ListedPortfolio& lp) {
    const Portfolio& p = lp.portfolio;
    name_ = account_part(lp.name);
    equity_ = "Equity:" + name_;
    income_ = "Income:" + name_ + ":Realized gains";
    // Account balances are grouped by account: each record is a balance.
    std::map<std::string, std::vector<int>> accounts;
    // The map sorts by key, so the order in which accounts first appear in the file is kept here.
    std::vector<std::string> account_order;
    for (int i = 1; i <= p.count(); ++i) {
      const Lot& lot = p.lot(i);
      if (!reported(lot)) continue;
      if (cash_like(lot.type_letter())) {
        auto [it, fresh] = accounts.try_emplace(lot.key());
        if (fresh) account_order.push_back(lot.key());
        it->second.push_back(i);
      } else {
        holding(p, i);
      }
    }
    // Balances wait until all lots were seen, since the value at one date can depend on any record
    // of the account.
    for (const std::string& key : account_order) balances(p, accounts[key]);
  }

  void prices(DateSerial report_date, DateSerial beginning_date) {
    const std::string as_of = iso_date(journal_day(report_date));
    std::string current, beginning;
    for (int i = 1; i <= catalog_.count(); ++i) {
      const CatalogEntry& e = catalog_.entry(i);
      // Cash-like entries are held in dollars, not as a commodity, so they need no price.
      if (cash_like(e.type_letter())) continue;
      const std::string c = commodity(utf8_text(e.symbol(catalog_.version)));
      if (e.ending_price() > 0)
        current += "P " + as_of + " " + c + " $" + single_text(e.ending_price()) + "\n";
      if (beginning_date > 0 && e.beginning_price() > 0)
        beginning += "P " + iso_date(beginning_date) + " " + c + " $" +
                     single_text(e.beginning_price()) + "\n";
    }
    // The heading is written only when at least one price follows it.
    if (!current.empty()) prices_ += "\n; Current prices at the report date\n" + current;
    if (!beginning.empty())
      prices_ += "\n; Beginning prices at the beginning quote date\n" + beginning;
  }

  std::string text(const std::string& header) {
    // The sort must be stable: entries of one day keep the order they were made in, so a lot
    // bought and sold on the same day shows its purchase first, and an undated balance stays ahead
    // of a later one that falls on the first day.
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return earlier(a.date, b.date); });
    std::string out = header;
    for (const Entry& e : entries_) out += "\n" + iso_date(e.date) + e.text;
    return out + prices_;
  }

 private:
  std::string account(const Lot& lot) const {
    return "Assets:" + name_ + ":" + account_part(utf8_text(security_type_name(lot.type()))) + ":" +
           account_part(utf8_text(lot.symbol()));
  }

  // The security's name and the lot's place in its file, as a comment.
  std::string about(const Lot& lot, int index) const {
    std::string name =
        lot.catalog_index > 0 ? utf8_text(catalog_.entry(lot.catalog_index).name()) : "";
    // Covers both a lot without a catalog entry and an entry whose name is blank.
    if (name.empty()) name = "not in the catalog";
    return comment(name + ", lot " + std::to_string(index));
  }

  std::string title(std::string_view what, const Lot& lot) const {
    // Starts with a blank because text() puts the date directly in front of it.
    return " * " + name_ + " " + std::string(what) + " " + account_part(utf8_text(lot.symbol())) +
           "\n";
  }

  // A purchase at its cost basis and, once sold, its sale.
  void holding(const Portfolio& p, int i) {
    const Lot& lot = p.lot(i);
    const std::string asset = account(lot);
    // The sale below reuses this same text, so a sold lot brings its account back to exactly zero.
    // The units_sold figure appears only in a comment, where it cannot upset the balance.
    const std::string units =
        quantity_text(shown_quantity(lot.base_units(), lot_factor(lot, catalog_)));
    const std::string sym = commodity(utf8_text(lot.symbol()));
    const int64_t cost = cents(lot.cost());
    entries_.push_back({journal_day(lot.purchase_date()),
                        title("buy", lot) + about(lot, i) +
                            posting(asset, units + " " + sym + " @@ " + dollars(cost)) +
                            posting(equity_, dollars(-cost))});
    if (!(lot.sale_date() > 0)) return;
    const int64_t proceeds = cents(lot.proceeds());
    std::string sale =
        title("sell", lot) + about(lot, i) +
        comment(quantity_text(lot.units_sold()) + " units sold for " + dollars(proceeds)) +
        posting(asset, negated(units) + " " + sym + " @@ " + dollars(cost)) +
        posting(equity_, dollars(proceeds));
    // With a cost of $1000.00 and proceeds of $1200.00 the asset gets $-1000.00, equity $1200.00
    // and income $-200.00, which add up to zero. When proceeds equal cost, the first two already
    // cancel.
    if (proceeds != cost) sale += posting(income_, dollars(cost - proceeds));
    entries_.push_back({journal_day(lot.sale_date()), sale});
  }

  // The balance of an account at a date is that of its last record bought
  // by then and not sold by then, as the reports take it; it changes only at
  // the records' dates.
  void balances(const Portfolio& p, const std::vector<int>& records) {
    // A set gives each date once and in rising order, which the running value in previous relies
    // on. Records without a purchase date count as 0, which journal_day() turns into the first
    // day.
    std::set<float> dates;
    for (const int i : records) {
      dates.insert(std::max(p.lot(i).purchase_date(), 0.0f));
      if (p.lot(i).sale_date() > 0) dates.insert(p.lot(i).sale_date());
    }
    const Lot& first = p.lot(records.front());
    const std::string asset = account(first);
    int64_t previous = 0;
    for (const float d : dates) {
      int64_t balance = 0;
      int64_t gain = 0;
      bool dated = false, sold = false;
      int last = records.front();
      // The balance is worked out afresh for each date. Records are taken in file order and a
      // later one replaces an earlier one, even if its purchase date is older. If none is in force
      // the balance stays 0.
      for (const int i : records) {
        const Lot& lot = p.lot(i);
        const float bought = std::max(lot.purchase_date(), 0.0f);
        const bool sold_by_then = lot.sale_date() > 0 && lot.sale_date() <= d;
        if (bought <= d && !sold_by_then) {
          balance = cents(lot.cost());
          last = i;
        }
        // A record bought on this date makes an entry even when it leaves the balance unchanged,
        // so its amount is still asserted.
        if (bought == d) dated = true;
        // Commercial paper is bought and sold; the accounts have no sales.
        if (lot.type_letter() == 'C' && lot.sale_date() == d) {
          sold = true;
          gain += cents(lot.proceeds()) - cents(lot.cost());
        }
      }
      if (!dated && !sold && balance == previous) continue;
      const char type = first.type_letter();
      // When paper is sold and new paper bought on one date, the single entry is titled as a sale.
      const std::string what = type != 'C' ? "balance" : sold ? "sell" : "buy";
      std::string t = title(what, first) + about(p.lot(last), last) +
                      posting(asset, dollars(balance - previous) + " = " + dollars(balance));
      if (balance != previous || gain != 0)
        t += posting(equity_, dollars(previous - balance + gain));
      if (gain != 0) t += posting(income_, dollars(-gain));
      entries_.push_back({journal_day(d), t});
      previous = balance;
    }
  }

  // Held by reference, so the catalog must outlive the builder.
  const Catalog& catalog_;
  std::string name_, equity_, income_;
  std::vector<Entry> entries_;
  std::string prices_;
};

}  // namespace

std::string accounting_journal(const DataDirectory& data, DateSerial today) {
  const Catalog& catalog = data.catalog;
  // One date serves both the header and the current prices, so the two agree.
  const DateSerial report_date =
      catalog.ending_report_date > 0 ? catalog.ending_report_date : today;
  std::string header =
      "; QX3 portfolios: every lot at its cost basis, the cash and margin account\n"
      "; balances, and the prices of the catalog.\n"
      "; Report date (as of): " +
      iso_date(journal_day(report_date)) + "\n";
  if (catalog.beginning_quote_date > 0)
    header += "; Beginning quote date: " + iso_date(catalog.beginning_quote_date) + "\n";
  // Lines starting with ";" are comments to the tools. The format line must stay indented, as it
  // belongs to the commodity directive above it.
  header +=
      "; Accounts: Assets:PORTFOLIO:TYPE:SYMBOL, Equity:PORTFOLIO,\n"
      ";           Income:PORTFOLIO:Realized gains\n"
      "\n"
      "commodity $\n"
      "    format $1000.00\n";

  JournalBuilder journal(catalog);
  for (const ListedPortfolio& p : data.portfolios)
    if (p.file_found && !p.repeated) journal.portfolio(p);
  journal.prices(report_date, catalog.beginning_quote_date);
  return journal.text(header);
}

}  // namespace qx::exporter

// The journal of qxexport as ledger and hledger read it: accepted by their
// strict checks, valued at market and at cost as the market value report
// values the same files, with the realized gains of the gain/loss report, and
// with prices that are the catalog's (and in ledger the purchases'), never a
// cost on the day of a sale. The report figures come from the report
// programs themselves, run on the same files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "reports/gains_menu.h"
#include "reports/worth_program.h"
#include "tests/support/run_command.h"
#include "tests/unit/export_world.h"

namespace qx::test {
namespace {

using namespace export_world;

// The rows of a flat balance report: account -> amount, "" -> the total.
std::map<std::string, std::string> balances(const std::string& report) {
  std::map<std::string, std::string> rows;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string amount;
    if (!(words >> amount) || amount.front() == '-') continue;  // empty or the rule
    std::string account;
    std::getline(words, account);
    account.erase(0, account.find_first_not_of(' '));
    account.erase(account.find_last_not_of(' ') + 1);
    rows[account] = amount;
  }
  return rows;
}

// An amount of a report screen as the tools write it: "$-1234.50"; a blank
// field is no amount, and matches none.
std::string dollars(std::string screen) {
  std::erase(screen, ' ');
  std::erase(screen, ',');
  if (screen.empty()) return "(blank)";
  return screen.front() == '-' ? "$-" + screen.substr(1) : "$" + screen;
}

// "$-600.00" as "$600.00" and back.
std::string negated(const std::string& amount) {
  return amount.rfind("$-", 0) == 0 ? "$" + amount.substr(2) : "$-" + amount.substr(1);
}

using Price = std::tuple<std::string, std::string, double>;  // date, commodity, price

// The price lists of both tools, dates as ISO dates and commodities unquoted.
std::set<Price> prices(const std::string& listing) {
  std::set<Price> out;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string date, commodity, price;
    if (line.rfind("P ", 0) == 0) words >> price;  // hledger's "P"
    if (!(words >> date >> commodity >> price)) continue;
    std::replace(date.begin(), date.end(), '/', '-');
    std::erase(commodity, '"');
    std::erase(price, '$');
    std::erase(price, ',');
    out.emplace(date, commodity, std::strtod(price.c_str(), nullptr));
  }
  return out;
}

// A report program on the data files in its directory, every portfolio
// with a file tagged and every type selected, showing the summary of `key`.
void show_summary_of_files(ScreenHarness& h, const std::function<void(Runtime&)>& program,
                           std::string_view key) {
  h.write_setup(setup_bytes('R', '0'));
  h.keys(key);
  ASSERT_EQ(h.run(program), RunEnd::kScriptEnded);
  ASSERT_EQ(h.text(21, 3, 12), "GRAND TOTALS") << h.dump();
}

// The same on the fixture's files.
void show_summary(ScreenHarness& h, const std::function<void(Runtime&)>& program,
                  std::string_view key) {
  install(h.dir());
  show_summary_of_files(h, program, key);
}

class JournalTest : public ::testing::Test {
 protected:
  JournalTest() {
    install(data_.path());
    const Export e = run({data_.path(), out_.path()});
    EXPECT_EQ(e.status, 0) << e.err;
    journal_ = read_host_file_or_empty(out_ / "qx3.journal");
  }

  // The tool's output (standard output and error); the test fails when the
  // tool does.
  std::string tool(const std::string& name, const std::string& args) const {
    const CommandResult r =
        run_command(name + " -f " + shell_quoted(out_ / "qx3.journal") + " " + args);
    EXPECT_EQ(r.status, 0) << name << " " << args << "\n" << r.out;
    return r.out;
  }

  // Whether the journal holds `text`, shown with the journal when it does not.
  ::testing::AssertionResult holds(const std::string& text) const {
    if (journal_.find(text) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no\n" << text << "\nin\n" << journal_;
  }

  TempDir data_, out_;
  std::string journal_;
};

const std::vector<std::string> kTools = {"ledger", "hledger"};

TEST_F(JournalTest, HoldsLotsSalesBalancesAndPrices) {
  // A sale takes the lot out at its cost, as a cost that is no market price;
  // proceeds and gain go elsewhere.
  EXPECT_TRUE(holds("\n1992-03-29 * GROWTH buy IBM\n"
                    "    ; INTL BUSINESS MACH, lot 7\n"
                    "    Assets:GROWTH:COMMON STOCK:IBM    50.000 \"IBM\" @@ $3000.00\n"
                    "    Equity:GROWTH    $-3000.00\n"));
  EXPECT_TRUE(holds("\n1993-02-09 * GROWTH sell IBM\n"
                    "    ; INTL BUSINESS MACH, lot 7\n"
                    "    ; 50.000 units sold for $3600.00\n"
                    "    Assets:GROWTH:COMMON STOCK:IBM    -50.000 \"IBM\" (@@) $3000.00\n"
                    "    Equity:GROWTH    $3600.00\n"
                    "    Income:GROWTH:Realized gains    $-600.00\n"));
  // Each account record is the balance from its date on.
  EXPECT_TRUE(holds("\n1993-01-31 * GROWTH balance MMFUND\n"
                    "    ; MONEY MARKET FUND, lot 2\n"
                    "    Assets:GROWTH:CASH EQUIV.:MMFUND    $500.00 = $1500.00\n"
                    "    Equity:GROWTH    $-500.00\n"));
  // Paper redeemed: the balance falls back to nothing, the gain is interest.
  EXPECT_TRUE(holds("\n1993-01-10 * INCOME sell CP93\n"
                    "    ; ACME CORP PAPER, lot 1\n"
                    "    Assets:INCOME:COMM. PAPER:CP93    $-9800.00 = $0.00\n"
                    "    Equity:INCOME    $10000.00\n"
                    "    Income:INCOME:Interest    $-200.00\n"));
  // The lot without a purchase date, on the day its CSV row shows.
  EXPECT_TRUE(holds("\n1920-01-01 * INCOME buy FUND\n"
                    "    ; FONDS \xC3\x89PARGNE, lot 7\n"
                    "    ; no purchase date: counted from before any date, as the reports count "
                    "it\n"
                    "    Assets:INCOME:MUTUAL FUND:FUND    10.000 \"FUND\" @@ $100.00\n"));
  // The symbol of two types: a commodity (and an account) for each.
  EXPECT_TRUE(holds("\ncommodity \"ABC.D\"\n"
                    "    ; TREASURY NOTE 7%, TREASURIES\n"
                    "    format 1000.000 \"ABC.D\"\n"
                    "commodity \"ABC.H\"\n"
                    "    ; ABC INDUSTRIES, COMMON STOCK\n"
                    "    format 1000.000 \"ABC.H\"\n"));
  EXPECT_TRUE(holds("    Assets:INCOME:TREASURIES:ABC.D    10.000 \"ABC.D\" @@ $990.00\n"));
  EXPECT_TRUE(holds("\naccount Assets:GROWTH:COMMON STOCK:ABC.H\n"));
  // The beginning prices before the current ones, then the prices at cost:
  // XON at 1700.00 for 60 units in two portfolios.
  EXPECT_TRUE(holds("\nP 1992-12-31 \"ABC.D\" $98\nP 1992-12-31 \"ABC.H\" $18\n"
                    "P 1992-12-31 \"IBM\" $50.25\nP 1992-12-31 \"FUND\" $12\n"));
  EXPECT_TRUE(holds("\nP 1993-03-29 \"ABC.D\" $99.5\nP 1993-03-29 \"ABC.H\" $20\n"
                    "P 1993-03-29 \"IBM\" $60.5\nP 1993-03-29 \"FUND\" $12.5\n"));
  EXPECT_TRUE(holds("P 1993-03-29 \"XON\" $28.3333333333  ; no current price\n"
                    "P 1993-03-29 \"ZZZ\" $10  ; not in the catalog\n"));
  EXPECT_LT(journal_.find("P 1992-12-31"), journal_.find("P 1993-03-29"));
}

TEST_F(JournalTest, StrictChecksAcceptItWithoutAWarning) {
  // Both write nothing but the report; ledger's balance goes to /dev/null.
  EXPECT_EQ(tool("hledger", "check -s"), "");
  EXPECT_EQ(tool("ledger", "--strict --pedantic balance >/dev/null"), "");
}

// The market value report over the same files, with both portfolios tagged
// and every type: the grand total line of summary 1 (row 21), market value
// at columns 15 to 29 and purchase cost at 30 to 44.
TEST_F(JournalTest, MarketValueAndCostAreThoseOfTheMarketValueReport) {
  ScreenHarness h(ProgramId::kWorth);
  ASSERT_NO_FATAL_FAILURE(show_summary(h, reports::run_worth, "1"));
  const std::string report_value = dollars(h.text(21, 15, 15));
  const std::string report_cost = dollars(h.text(21, 30, 15));

  // Up to the report date: the end date is the first day left out.
  const std::string until = " -e 1993-03-30 --flat Assets";
  EXPECT_EQ(balances(tool("ledger", "balance --market" + until))[""], report_value);
  EXPECT_EQ(balances(tool("hledger", "balance -V" + until))[""], report_value);
  for (const std::string& t : kTools) {
    SCOPED_TRACE(t);
    const std::map<std::string, std::string> at_cost = balances(tool(t, "balance -B" + until));
    EXPECT_EQ(at_cost.at(""), report_cost);
    // The cash accounts at their last balance by the report date.
    EXPECT_EQ(at_cost.at("Assets:GROWTH:CASH EQUIV.:MMFUND"), "$1500.00");
    EXPECT_EQ(at_cost.at("Assets:INCOME:COMM. PAPER:CP93"), "$4900.00");
  }
  // The treasury of a symbol shared with a stock: 10 units at 99.50.
  EXPECT_EQ(balances(tool("hledger", "balance -V" + until))["Assets:INCOME:TREASURIES:ABC.D"],
            "$995.00");
  // After a sale past the last price date the remaining shares are still
  // worth the catalog's price: 100 at 60.50.
  EXPECT_EQ(balances(tool("ledger", "balance --market --flat IBM"))
                ["Assets:GROWTH:COMMON STOCK:IBM"],
            "$6050.00");
  EXPECT_EQ(balances(tool("hledger", "balance -V --flat IBM"))["Assets:GROWTH:COMMON STOCK:IBM"],
            "$6050.00");
}

// Summary 6 of the gain/loss report over the same files: a line per tagged
// portfolio from row 7, the grand total on row 21, the realized gains at
// columns 35 to 47. The period runs from the day after the beginning quote
// date to the report date.
TEST_F(JournalTest, RealizedGainsAreThoseOfTheGainLossReport) {
  ScreenHarness h(ProgramId::kGains);
  ASSERT_NO_FATAL_FAILURE(show_summary(h, reports::run_gains, "6"));
  ASSERT_EQ(h.text(7, 3, 8), "GROWTH  ") << h.dump();
  ASSERT_EQ(h.text(8, 3, 8), "INCOME  ") << h.dump();
  const std::map<std::string, std::string> report = {
      {"Income:GROWTH:Realized gains", negated(dollars(h.text(7, 35, 13)))},
      {"Income:INCOME:Realized gains", negated(dollars(h.text(8, 35, 13)))},
      {"", negated(dollars(h.text(21, 35, 13)))},
  };
  for (const std::string& t : kTools) {
    SCOPED_TRACE(t);
    EXPECT_EQ(balances(tool(t, "balance -b 1993-01-01 -e 1993-03-30 --flat 'Realized gains'")),
              report);
  }
}

// Lots left behind under a symbol that a security of another type has now,
// and symbols with characters no symbol may hold: every security keeps a
// commodity (and an account) of its own.
TEST(JournalNames, EverySecurityHasACommodityOfItsOwn) {
  TempDir data, out;
  write_host_file(data / "CATALOG.POR", catalog().bytes());
  fixture::PortfolioListFixture l;
  l.entries = {{"ODD", ' ', 'X', ""}};
  write_host_file(data / "DIRECTRY.POR", l.bytes());
  fixture::PortfolioFixture p;
  p.lots = {
      {.type = 'D', .symbol = "IBM", .units = 10, .bought = 72001, .cost = 1000},
      {.type = 'H', .symbol = "A*B", .units = 1, .bought = 72001, .cost = 10},
      {.type = 'H', .symbol = "A?B", .units = 2, .bought = 72001, .cost = 20},
  };
  write_host_file(data / "ODD.POR", p.bytes());
  ASSERT_EQ(run({data.path(), out.path()}).status, 0);
  const std::string journal = read_host_file_or_empty(out / "qx3.journal");
  for (const std::string_view posting : {
           "    Assets:ODD:TREASURIES:IBM.D    10.000 \"IBM.D\" @@ $1000.00\n",
           "    Assets:ODD:COMMON STOCK:A_B    1.000 \"A_B\" @@ $10.00\n",
           "    Assets:ODD:COMMON STOCK:A_B.2    2.000 \"A_B.2\" @@ $20.00\n",
           "\nP 1993-03-29 \"IBM.H\" $60.5\n",
       })
    EXPECT_NE(journal.find(posting), std::string::npos) << posting << "\nin\n" << journal;
  const std::string file = shell_quoted(out / "qx3.journal");
  EXPECT_EQ(run_command("hledger -f " + file + " check -s").out, "");
  // The three holdings, each at its cost (no price: 10.00 a unit).
  const CommandResult valued =
      run_command("hledger -f " + file + " balance -V -e 1993-03-30 --flat Assets");
  EXPECT_EQ(balances(valued.out),
            (std::map<std::string, std::string>{{"Assets:ODD:COMMON STOCK:A_B", "$10.00"},
                                                {"Assets:ODD:COMMON STOCK:A_B.2", "$20.00"},
                                                {"Assets:ODD:TREASURIES:IBM.D", "$1000.00"},
                                                {"", "$1030.00"}}))
      << valued.out;
}

// Dates beyond the years that dates hold, as a damaged file may have them:
// the reports compare them as later than every date, so the journal has no
// such purchase (of a stock or of a cash balance) or sale and no beginning
// prices without a day, both tools read it, and valued at market it is worth
// what the market value report shows for the same files.
TEST(JournalDates, ADateBeyondTheYearsThatDatesHoldNeverComes) {
  constexpr double kBeyond = 200000;  // the year 2120
  ScreenHarness h(ProgramId::kWorth);
  fixture::CatalogFixture c = catalog();
  c.beginning_date = kBeyond;
  write_host_file(h.dir() + "/CATALOG.POR", c.bytes());
  fixture::PortfolioListFixture l;
  l.entries = {{"ODD", ' ', 'X', ""}};
  write_host_file(h.dir() + "/DIRECTRY.POR", l.bytes());
  fixture::PortfolioFixture p;
  p.lots = {
      {.type = 'A', .symbol = "MMFUND", .bought = 72350, .cost = 1000},
      {.type = 'A', .symbol = "MMFUND", .bought = kBeyond, .cost = 1500},
      {.type = 'H',
       .symbol = "IBM",
       .units = 10,
       .bought = 72001,
       .cost = 1000,
       .sold_units = 20,
       .sold = kBeyond,
       .proceeds = 1500},
      {.type = 'H', .symbol = "ABC", .units = 10, .bought = kBeyond, .cost = 100},
  };
  write_host_file(h.dir() + "/ODD.POR", p.bytes());
  TempDir out;
  ASSERT_EQ(run({h.dir(), out.path()}).status, 0);
  const std::string journal = read_host_file_or_empty(out / "qx3.journal");
  EXPECT_EQ(journal.find("Beginning quote date"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("\nP  "), std::string::npos) << journal;
  EXPECT_EQ(journal.find("1920-01-01"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("sell"), std::string::npos) << journal;
  EXPECT_EQ(journal.find("ABC.H    "), std::string::npos) << journal;
  // Its CSV row has no purchase date either.
  const std::string lots = read_host_file_or_empty(out / "lots-ODD.csv");
  EXPECT_NE(lots.find("\r\n4,H,COMMON STOCK,ABC,ABC INDUSTRIES,open,10.000,,100.00,,,,\r\n"),
            std::string::npos)
      << lots;

  const std::string file = shell_quoted(out / "qx3.journal");
  EXPECT_EQ(run_command("hledger -f " + file + " check -s").out, "");
  const CommandResult strict =
      run_command("ledger -f " + file + " --strict --pedantic balance >/dev/null");
  EXPECT_EQ(strict.status, 0);
  EXPECT_EQ(strict.out, "");
  ASSERT_NO_FATAL_FAILURE(show_summary_of_files(h, reports::run_worth, "1"));
  const std::string until = " -e 1993-03-30 --flat Assets";
  const CommandResult ledger_value = run_command("ledger -f " + file + " balance --market" + until);
  const CommandResult hledger_value = run_command("hledger -f " + file + " balance -V" + until);
  // The cash balance of the first record and the 20 shares still held.
  EXPECT_EQ(dollars(h.text(21, 15, 15)), "$2210.00");
  EXPECT_EQ(balances(ledger_value.out)[""], "$2210.00") << ledger_value.out;
  EXPECT_EQ(balances(hledger_value.out)[""], "$2210.00") << hledger_value.out;

  // A report date beyond them is no report date: the day of the export
  // stands in, as for a catalog without one.
  c.ending_date = kBeyond;
  write_host_file(h.dir() + "/CATALOG.POR", c.bytes());
  TempDir again;
  ASSERT_EQ(run({h.dir(), again.path()}).status, 0);
  const std::string later = read_host_file_or_empty(again / "qx3.journal");
  EXPECT_NE(later.find("; Report date (as of): 1993-04-20\n"), std::string::npos) << later;
  EXPECT_NE(later.find("\nP 1993-04-20 \"IBM\" $60.5\n"), std::string::npos) << later;
  EXPECT_EQ(run_command("hledger -f " + shell_quoted(again / "qx3.journal") + " check -s").out, "");
}

TEST_F(JournalTest, PricesAreTheCatalogsAndThePurchasesNeverASaleCost) {
  const std::set<Price> catalog_prices = {
      {"1992-12-31", "ABC.D", 98},     {"1992-12-31", "ABC.H", 18},
      {"1992-12-31", "IBM", 50.25},    {"1992-12-31", "FUND", 12},
      {"1993-03-29", "ABC.D", 99.5},   {"1993-03-29", "ABC.H", 20},
      {"1993-03-29", "IBM", 60.5},     {"1993-03-29", "FUND", 12.5},
      {"1993-03-29", "XON", 28.3333333333}, {"1993-03-29", "ZZZ", 10},
  };
  EXPECT_EQ(prices(tool("hledger", "prices")), catalog_prices);
  // ledger adds each purchase's cost per unit on its day.
  std::set<Price> with_purchases = catalog_prices;
  with_purchases.insert({
      {"1920-01-01", "FUND", 10},  {"1991-03-29", "IBM", 50},   {"1992-01-01", "ZZZ", 10},
      {"1992-01-10", "XON", 25},   {"1992-03-29", "IBM", 60},   {"1992-04-09", "IBM", 55},
      {"1992-04-09", "XON", 40},   {"1992-10-26", "IBM", 55},   {"1992-12-15", "ABC.H", 18},
      {"1993-01-01", "ABC.D", 99}, {"1993-03-01", "XON", 35},   {"1993-03-16", "FUND", 12},
  });
  EXPECT_EQ(prices(tool("ledger", "prices")), with_purchases);
}

}  // namespace
}  // namespace qx::test

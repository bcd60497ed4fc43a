// qxexport over data files built byte by byte: the CSV files as expected, the
// journal read by ledger and hledger with the cost totals that the market
// value report shows for the same files, the refusals of damaged files, and
// that the data directory is never written.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_command.h"
#include "reports/worth_program.h"
#include "tests/fixtures/catalog_fixture.h"
#include "tests/fixtures/portfolio_fixture.h"
#include "tests/support/run_command.h"
#include "tests/support/screen_harness.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;
using fixture::LotFixture;

// Date serials.
constexpr double kReportDate = 73088;     // 1993-03-29
// 1992 is a leap year, so its last day is number 366.
constexpr double kBeginningDate = 72366;  // 1992-12-31

// Six entries chosen to reach different output rules: accounts and paper without prices, a stock
// with every figure set, a stock with no price, quotes and a comma inside a name, and a character
// outside ASCII.
fixture::CatalogFixture catalog() {
  fixture::CatalogFixture c;
  // These two dates become the dates of the current and the beginning prices in the journal.
  c.ending_date = kReportDate;
  c.beginning_date = kBeginningDate;
  c.entries = {
      {.type = 'A', .symbol = "MMFUND", .name = "MONEY MARKET FUND", .schedule = 0x11, .income = 4},
      {.type = 'B', .symbol = "MARGIN", .name = "MARGIN, BROKER \"A\""},
      {.type = 'C',
       .symbol = "CP93",
       .name = "ACME CORP PAPER",
       .rank = "A1",
       .maturity = 73181,
       .schedule = 0x11,
       .income = 3.5},
      {.type = 'H',
       .symbol = "IBM",
       .exchange = "NY",
       .name = "INTL BUSINESS MACH",
       .rank = "A+",
       .category = "COMPUTERS",
       .schedule = 0x33,
       .income = 1.5,
       .factor = 2,  // a 2-for-1 split since the first purchases
       .price = 60.5,
       .buy = 55,
       .sell = 70,
       .beta = 110,
       .begin = 50.25},
      {.type = 'H',
       .symbol = "XON",
       .exchange = "NY",
       .name = "EXXON CORP",
       .category = "OIL",
       .schedule = 0x33,
       .income = 3,
       .beta = 80},
      // 0x90 is the code page 437 capital E acute.
      {.type = 'I',
       .symbol = "FUND",
       .name = "FONDS \x90PARGNE",
       .category = "GROWTH",
       .schedule = 0x33,
       .income = 0.5,
       .price = 12.5,
       .beta = 100,
       .begin = 12},
  };
  return c;
}

fixture::PortfolioFixture growth() {
  fixture::PortfolioFixture p;
  // Records of types A and B hold an account balance as of their date, not a purchase. For other
  // types the units bought are in base units and the units sold in current ones: with the factor
  // 2, the 25 units bought are the same shares as the 50 sold.
  p.lots = {
      {.type = 'A', .symbol = "MMFUND", .bought = 72350, .cost = 1000},
      {.type = 'A', .symbol = "MMFUND", .bought = 73031, .cost = 1500},
      {.type = 'A', .symbol = "MMFUND", .bought = 73100, .cost = 9999},  // after the report date
      {.type = 'B', .symbol = "MARGIN", .bought = 73050, .cost = -250.5},
      {.type = 'H', .symbol = "IBM", .units = 50, .bought = 71088, .cost = 5000},
      // Sold before the report date, and after it.
      {.type = 'H',
       .symbol = "IBM",
       .units = 25,
       .bought = 72089,
       .cost = 3000,
       .sold_units = 50,
       .sold = 73040,
       .proceeds = 3600},
      {.type = 'H',
       .symbol = "IBM",
       .units = 10,
       .bought = 72100,
       .cost = 1100,
       .sold_units = 20,
       .sold = 73095,
       .proceeds = 1300},
      {.type = 'H',
       .symbol = "ZZZ",
       .units = 10,
       .bought = 72001,
       .cost = 100},  // no catalog entry
  };
  return p;
}

fixture::PortfolioFixture income() {
  fixture::PortfolioFixture p;
  // The paper lots carry no units, so the export has to work from cost and proceeds alone. The
  // first is sold at 10000 against a cost of 9800, a gain of 200.
  p.lots = {
      {.type = 'C',
       .symbol = "CP93",
       .bought = 72200,
       .cost = 9800,
       .sold = 73010,
       .proceeds = 10000},
      {.type = 'C', .symbol = "CP93", .bought = 73020, .cost = 4900},
      {.type = 'H', .symbol = "IBM", .units = 5, .bought = 72300, .cost = 550},
      {.type = 'I', .symbol = "FUND", .units = 200, .bought = 73075, .cost = 2400},
  };
  return p;
}

// GROWTH and INCOME tagged; SPARE listed without a file.
fixture::PortfolioListFixture list() {
  fixture::PortfolioListFixture l;
  // The X in the third place is the tag that comes out as yes in portfolios.csv; a space there
  // comes out as no.
  l.entries = {{"GROWTH", ' ', 'X', "Long-term holdings, \"core\""},
               {"INCOME", ' ', 'X', "Bonds and paper"},
               {"SPARE", ' ', ' ', ""}};
  return l;
}

// No file is written for SPARE although the list names it, which sets up the warning that the
// first test expects.
void install(const std::string& dir) {
  write_host_file(dir + "/CATALOG.POR", catalog().bytes());
  write_host_file(dir + "/DIRECTRY.POR", list().bytes());
  write_host_file(dir + "/GROWTH.POR", growth().bytes());
  write_host_file(dir + "/INCOME.POR", income().bytes());
}

// Names and full contents are compared, so a file that was added, removed or altered by the export
// would show up as a difference between two snapshots.
std::map<std::string, std::string> files_in(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = read_host_file_or_empty(e.path().string());
  return files;
}

// Exit status and both output streams of one run, kept together so that a test can check them
// separately.
struct Export {
  int status = 0;
  std::string out, err;
};

// The export runs inside the test process with string streams in place of the console. The fixed
// day, April 20, 1993, lies after the latest purchase and sale in the fixtures.
Export run(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const FixedClock clock({1993, 4, 20});
  Export e;
  e.status = exporter::run_export(args, out, err, clock);
  e.out = out.str();
  e.err = err.str();
  return e;
}

// The rows of a flat balance report: account -> amount, "" -> the total.
std::map<std::string, std::string> balances(const std::string& report) {
  std::map<std::string, std::string> rows;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string amount;
    // A line beginning with a hyphen is the rule above the total. Negative amounts are not lost by
    // this, because the dollar sign comes first, as in $-250.50.
    if (!(words >> amount) || amount.front() == '-') continue;  // empty or the rule
    std::string account;
    // The rest of the line is taken whole, since account names contain single spaces, as in CASH
    // EQUIV.
    std::getline(words, account);
    // On the total line there is no account; find_first_not_of then returns npos, the erase is
    // harmless on an empty string, and the total is filed under the empty name.
    account.erase(0, account.find_first_not_of(' '));
    rows[account] = amount;
  }
  return rows;
}

// A new object is made for each test, so each one starts from freshly installed data files and an
// empty place for output.
class ExportTest : public ::testing::Test {
 protected:
  ExportTest() { install(data_.path()); }
  // This directory is not created here; the export has to make it.
  std::string out_dir() const { return out_ / "export"; }
  std::string out_file(const std::string& name) const {
    // A file that was not written reads as empty and so fails the comparison with the expected
    // text.
    return read_host_file_or_empty(out_dir() + "/" + name);
  }

  TempDir data_, out_;
};

TEST_F(ExportTest, WritesTheCsvFilesAndNeverTouchesTheData) {
  // The snapshot has to be taken before the run, as it is the reference for the check that the
  // data is unchanged.
  const auto before = files_in(data_.path());
  const Export e = run({data_.path(), out_dir()});
  ASSERT_EQ(e.status, 0) << e.err;
  // A listed portfolio without a file is a warning and not a failure: the status stays 0 and its
  // lots file is still written.
  EXPECT_EQ(e.err, "qxexport: warning: SPARE.POR not found in data directory\n");
  EXPECT_EQ(files_in(data_.path()), before);
  EXPECT_EQ(e.out, out_dir() + "/catalog.csv\n" + out_dir() + "/portfolios.csv\n" + out_dir() +
                       "/lots-GROWTH.csv\n" + out_dir() + "/lots-INCOME.csv\n" + out_dir() +
                       "/lots-SPARE.csv\n" + out_dir() + "/qx3.journal\n");

  EXPECT_EQ(out_file("catalog.csv"),
            "type,type_name,symbol,exchange,name,quality_rank,category,maturity_date,"
            "payment_months,payment_month,income_rate,adjustment_factor,current_price,buy_target,"
            "sell_target,beta,beginning_price\r\n"
            "A,CASH EQUIV.,MMFUND,,MONEY MARKET FUND,,,,1,1,4,1,,,,0.00,\r\n"
            "B,MARGIN ACCT.,MARGIN,,\"MARGIN, BROKER \"\"A\"\"\",,,,0,0,0,1,,,,0.00,\r\n"
            "C,COMM. PAPER,CP93,,ACME CORP PAPER,A1,,1993-06-30,1,1,3.5,1,,,,0.00,\r\n"
            "H,COMMON STOCK,IBM,NY,INTL BUSINESS MACH,A+,COMPUTERS,,3,3,1.5,2,60.5,55,70,1.10,"
            "50.25\r\n"
            "H,COMMON STOCK,XON,NY,EXXON CORP,,OIL,,3,3,3,1,,,,0.80,\r\n"
            "I,MUTUAL FUND,FUND,,FONDS \xC3\x89PARGNE,,GROWTH,,3,3,0.5,1,12.5,,,1.00,12\r\n");
  // Text is quoted when it contains a comma or a quote, and inner quotes are doubled; the plain
  // description in the second row stays bare.
  EXPECT_EQ(out_file("portfolios.csv"),
            "name,description,tagged\r\n"
            "GROWTH,\"Long-term holdings, \"\"core\"\"\",yes\r\n"
            "INCOME,Bonds and paper,yes\r\n"
            "SPARE,,no\r\n");
  // The heading is shared by all lots files. The columns for sale date, proceeds and gain stay
  // empty in rows that have no sale.
  const std::string header =
      "record,type,type_name,symbol,name,status,quantity,purchase_date,cost,units_sold,"
      "sale_date,proceeds,realized_gain\r\n";
  // Quantities in current units: the base units times the factor 2.
  EXPECT_EQ(out_file("lots-GROWTH.csv"),
            header +
                "1,A,CASH EQUIV.,MMFUND,MONEY MARKET FUND,balance,,1992-12-15,1000.00,,,,\r\n"
                "2,A,CASH EQUIV.,MMFUND,MONEY MARKET FUND,balance,,1993-01-31,1500.00,,,,\r\n"
                "3,A,CASH EQUIV.,MMFUND,MONEY MARKET FUND,balance,,1993-04-10,9999.00,,,,\r\n"
                "4,B,MARGIN ACCT.,MARGIN,\"MARGIN, BROKER \"\"A\"\"\",balance,,1993-02-19,"
                "-250.50,,,,\r\n"
                "5,H,COMMON STOCK,IBM,INTL BUSINESS MACH,open,100.000,1991-03-29,5000.00,,,,\r\n"
                "6,H,COMMON STOCK,IBM,INTL BUSINESS MACH,closed,50.000,1992-03-29,3000.00,50.000,"
                "1993-02-09,3600.00,600.00\r\n"
                "7,H,COMMON STOCK,IBM,INTL BUSINESS MACH,closed,20.000,1992-04-09,1100.00,20.000,"
                "1993-04-05,1300.00,200.00\r\n"
                "8,H,COMMON STOCK,ZZZ,,open,10.000,1992-01-01,100.00,,,,\r\n");
  // Types without units leave the quantity empty, yet the sold paper shows 0.000 as units sold.
  // The 5 base units of IBM appear as 10.000 because the factor comes from the catalog, whichever
  // portfolio holds the lot.
  EXPECT_EQ(
      out_file("lots-INCOME.csv"),
      header +
          "1,C,COMM. PAPER,CP93,ACME CORP PAPER,closed,,1992-07-18,9800.00,0.000,1993-01-10,"
          "10000.00,200.00\r\n"
          "2,C,COMM. PAPER,CP93,ACME CORP PAPER,open,,1993-01-20,4900.00,,,,\r\n"
          "3,H,COMMON STOCK,IBM,INTL BUSINESS MACH,open,10.000,1992-10-26,550.00,,,,\r\n"
          "4,I,MUTUAL FUND,FUND,FONDS \xC3\x89PARGNE,open,200.000,1993-03-16,2400.00,,,,\r\n");
  // With no portfolio file there are no rows, but the heading is still there for a reader of the
  // CSV.
  EXPECT_EQ(out_file("lots-SPARE.csv"), header);
}

TEST_F(ExportTest, TheJournalHoldsLotsSalesBalancesAndPrices) {
  ASSERT_EQ(run({data_.path(), out_dir()}).status, 0);
  // The tests below look for complete entries as text, each beginning with a line break so that
  // the date must stand at the start of a line.
  const std::string j = out_file("qx3.journal");
  // A sale takes the lot out at its cost; proceeds and gain go elsewhere.
  EXPECT_NE(j.find("\n1992-03-29 * GROWTH buy IBM\n"
                   "    ; INTL BUSINESS MACH, lot 6\n"
                   "    Assets:GROWTH:COMMON STOCK:IBM    50.000 \"IBM\" @@ $3000.00\n"
                   "    Equity:GROWTH    $-3000.00\n"),
            std::string::npos)
      << j;
  // The entry has to sum to zero: -3000 for the lot at cost, +3600 into equity and -600 as income.
  // Income is negative in this notation, so $-600.00 is a gain.
  EXPECT_NE(j.find("\n1993-02-09 * GROWTH sell IBM\n"
                   "    ; INTL BUSINESS MACH, lot 6\n"
                   "    ; 50.000 units sold for $3600.00\n"
                   "    Assets:GROWTH:COMMON STOCK:IBM    -50.000 \"IBM\" @@ $3000.00\n"
                   "    Equity:GROWTH    $3600.00\n"
                   "    Income:GROWTH:Realized gains    $-600.00\n"),
            std::string::npos)
      << j;
  // Each account record is the balance from its date on.
  EXPECT_NE(j.find("\n1993-01-31 * GROWTH balance MMFUND\n"
                   "    ; MONEY MARKET FUND, lot 2\n"
                   "    Assets:GROWTH:CASH EQUIV.:MMFUND    $500.00 = $1500.00\n"
                   "    Equity:GROWTH    $-500.00\n"),
            std::string::npos)
      << j;
  // Paper sold: the balance falls back to nothing, the gain is income.
  EXPECT_NE(j.find("\n1993-01-10 * INCOME sell CP93\n"
                   "    ; ACME CORP PAPER, lot 1\n"
                   "    Assets:INCOME:COMM. PAPER:CP93    $-9800.00 = $0.00\n"
                   "    Equity:INCOME    $10000.00\n"
                   "    Income:INCOME:Realized gains    $-200.00\n"),
            std::string::npos)
      << j;
  // The two price lines follow each other directly. XON comes between IBM and FUND in the catalog
  // but has no price, so it must not produce a line.
  EXPECT_NE(j.find("\nP 1993-03-29 \"IBM\" $60.5\nP 1993-03-29 \"FUND\" $12.5\n"),
            std::string::npos)
      << j;
  // The beginning prices are written in the same way under the earlier date.
  EXPECT_NE(j.find("\nP 1992-12-31 \"IBM\" $50.25\nP 1992-12-31 \"FUND\" $12\n"), std::string::npos)
      << j;
}

TEST_F(ExportTest, LedgerAndHledgerTotalAtCostWhatTheMarketValueReportShows) {
  // The market value report over the same files: the grand total's purchase
  // cost on the summary by security type (row 21, columns 30 to 44).
  ScreenHarness h(ProgramId::kWorth);
  // The files go into the directory of the screen harness, so the report and the export read the
  // same bytes.
  install(h.dir());
  h.write_setup(setup_bytes('R', '0'));
  h.keys("1");
  // The run ends when the scripted keys are used up, which leaves the report on the screen to be
  // read.
  ASSERT_EQ(h.run(reports::run_worth), RunEnd::kScriptEnded);
  ASSERT_EQ(h.text(21, 3, 12), "GRAND TOTALS") << h.dump();
  // Spaces and thousands commas are removed so that the figure can be compared with the tools'
  // output. IBM's 6100.00 is 5000 + 1100: the lot sold on April 5 was still held on the report
  // date, the one sold on February 9 was not.
  std::string report_cost = h.text(21, 30, 15);
  std::erase(report_cost, ' ');
  std::erase(report_cost, ',');
  // Worked out by hand: 1500.00 - 250.50 + 6100.00 + 100.00 (GROWTH) and
  // 4900.00 + 550.00 + 2400.00 (INCOME).
  ASSERT_EQ(report_cost, "15299.50");

  ASSERT_EQ(run({h.dir(), out_dir()}).status, 0);
  // The path is quoted because it becomes part of a shell command.
  const std::string journal = shell_quoted(out_dir() + "/qx3.journal");
  // Up to the report date: the end date is the first day left out.
  for (const std::string& tool : std::vector<std::string>{"ledger", "hledger"}) {
    SCOPED_TRACE(tool);
    // The first run covers all dates without filters. It proves that the tool accepts the whole
    // journal, including the stated balances after the equals signs, before any figure is
    // compared.
    const CommandResult all = run_command(tool + " -f " + journal + " balance");
    ASSERT_EQ(all.status, 0) << all.out;
    // The -B option values holdings at cost, and --flat prints each full account name on one line,
    // the form that balances() reads.
    const CommandResult at_cost =
        run_command(tool + " -f " + journal + " balance -B -e 1993-03-30 --flat Assets");
    ASSERT_EQ(at_cost.status, 0) << at_cost.out;
    // The money fund shows 1500.00 and not 2500.00, because its second record replaces the first
    // balance instead of adding to it. The last row ties the tool's total to the figure taken from
    // the report screen.
    EXPECT_EQ(balances(at_cost.out), (std::map<std::string, std::string>{
                                         {"Assets:GROWTH:CASH EQUIV.:MMFUND", "$1500.00"},
                                         {"Assets:GROWTH:MARGIN ACCT.:MARGIN", "$-250.50"},
                                         {"Assets:GROWTH:COMMON STOCK:IBM", "$6100.00"},
                                         {"Assets:GROWTH:COMMON STOCK:ZZZ", "$100.00"},
                                         {"Assets:INCOME:COMM. PAPER:CP93", "$4900.00"},
                                         {"Assets:INCOME:COMMON STOCK:IBM", "$550.00"},
                                         {"Assets:INCOME:MUTUAL FUND:FUND", "$2400.00"},
                                         {"", "$" + report_cost},
                                     }))
        << at_cost.out;
    // Valued at the current prices of the report date.
    const CommandResult valued = run_command(
        tool + " -f " + journal + " balance -V -e 1993-03-30 'Assets:GROWTH:COMMON STOCK:IBM'");
    // 120 units are the 100 of the open lot and the 20 that were sold after the report date: 120 x
    // 60.50 = 7260.00.
    EXPECT_EQ(balances(valued.out)["Assets:GROWTH:COMMON STOCK:IBM"], "$7260.00")  // 120 at 60.50
        << valued.out;
  }
}

TEST_F(ExportTest, RefusesWhatTheProgramsRefuseAndWritesNothing) {
  // Each case replaces or removes one file in an otherwise good directory, so the message can be
  // traced to that file.
  struct Case {
    const char* what;
    std::string file;
    std::string bytes;  // empty: the file is removed
    std::string error;  // after "qxexport: <dir>/"
  };
  fixture::CatalogFixture bad_signature = catalog();
  bad_signature.signature = "CATX";
  fixture::CatalogFixture over_capacity = catalog();
  over_capacity.capacity = 5;  // six entries
  fixture::PortfolioListFixture too_many = list();
  too_many.capacity = 40;
  // 35 fits within the capacity of 40 stated in the file, so what refuses it is the fixed limit of
  // 31.
  too_many.count = 35;  // more than the master menu's 31
  fixture::PortfolioListFixture bad_name = list();
  // An asterisk is not allowed in a portfolio name.
  bad_name.entries[1].name = "IN*COME";
  fixture::PortfolioFixture no_capacity = growth();
  no_capacity.capacity = 0;
  fixture::PortfolioFixture short_file = growth();
  short_file.count = 20;
  short_file.records = 8;  // the count claims more records than the file has
  const Case cases[] = {
      {"no catalog", "CATALOG.POR", "", "CATALOG.POR: File CATALOG.POR missing from data disk."},
      {"catalog signature", "CATALOG.POR", bad_signature.bytes(),
       "CATALOG.POR: Catalog is defective or is too big!"},
      {"catalog count", "CATALOG.POR", over_capacity.bytes(),
       "CATALOG.POR: Catalog is defective or is too big!"},
      {"list count", "DIRECTRY.POR", too_many.bytes(),
       "DIRECTRY.POR: Portfolio list is defective or too big!"},
      {"list name", "DIRECTRY.POR", bad_name.bytes(),
       "DIRECTRY.POR: Invalid portfolio name in the list."},
      {"portfolio capacity", "GROWTH.POR", no_capacity.bytes(),
       "GROWTH.POR: Portfolio file is defective or too big!"},
      {"portfolio length", "GROWTH.POR", short_file.bytes(),
       "GROWTH.POR: Portfolio file is defective or too big!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // New directories for each case keep one damaged file from affecting the next case.
    TempDir data, out;
    install(data.path());
    if (c.bytes.empty())
      fs::remove(data / c.file);
    else
      write_host_file(data / c.file, c.bytes);
    const auto before = files_in(data.path());
    const Export e = run({data.path(), out / "x"});
    EXPECT_EQ(e.status, 1);
    // Other messages may come first, such as the warning about SPARE.POR, so the comparison starts
    // at the last one.
    EXPECT_EQ(e.err.substr(e.err.rfind("qxexport: ")),
              "qxexport: " + data.path() + "/" + c.error + "\n");
    EXPECT_EQ(files_in(data.path()), before);
    // The output directory must not exist even as an empty one: the input has to be found good
    // before anything is created.
    EXPECT_FALSE(fs::exists(out / "x"));
  }
}

TEST(ExportCommand, WrongArgumentsShowTheUsage) {
  // Too few arguments, too many, and an unknown option in the place of the data directory all
  // count as wrong usage.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"only-one"}, {"a", "b", "c"}, {"-x", "out"}}) {
    const Export e = run(args);
    EXPECT_EQ(e.status, 2);
    // rfind with position 0 tests whether the text begins with the usage line; more help may
    // follow it.
    EXPECT_EQ(e.err.rfind("usage: qxexport DATA_DIRECTORY OUTPUT_DIRECTORY\n", 0), 0u);
  }
  // Asking for help is not an error, so the status is 0 where wrong arguments give 2.
  EXPECT_EQ(run({"--help"}).status, 0);
  TempDir tmp;
  // The arguments are well formed here, so a missing data directory gives status 1, the same as a
  // refused file, and not the usage status.
  const Export e = run({tmp / "absent", tmp / "out"});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err, "qxexport: " + (tmp / "absent") + ": not a directory\n");
}

}  // namespace
}  // namespace qx::test

// qxexport over data files built byte by byte: the CSV files as expected, the
// refusals of damaged files, the system's reasons for what cannot be read or
// written, an output directory that is replaced all or nothing, and that the
// data directory is never written.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "export/export_format.h"
#include "tests/support/run_command.h"
#include "tests/support/unprivileged.h"
#include "tests/unit/export_world.h"

namespace qx::test {
namespace {

namespace fs = std::filesystem;
using namespace export_world;

// Every file of a directory (hidden ones too) and its bytes.
std::map<std::string, std::string> files_in(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = read_host_file_or_empty(e.path().string());
  return files;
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
  const auto before = files_in(data_.path());
  const Export e = run({data_.path(), out_dir()});
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_EQ(e.err, "qxexport: warning: " + (data_ / "SPARE.POR") +
                       ": not found in data directory, portfolio SPARE exported without lots\n");
  EXPECT_EQ(files_in(data_.path()), before);
  EXPECT_EQ(e.out, out_dir() + "/catalog.csv\n" + out_dir() + "/portfolios.csv\n" + out_dir() +
                       "/lots-GROWTH.csv\n" + out_dir() + "/lots-INCOME.csv\n" + out_dir() +
                       "/lots-SPARE.csv\n" + out_dir() + "/qx3.journal\n" + out_dir() +
                       "/report.html\n");

  EXPECT_EQ(out_file("catalog.csv"),
            "type,type_name,symbol,exchange,name,quality_rank,category,maturity_date,"
            "payment_months,payment_month,income_rate,adjustment_factor,current_price,buy_target,"
            "sell_target,beta,beginning_price\r\n"
            "A,CASH EQUIV.,MMFUND,,MONEY MARKET FUND,,,,1,1,4,1,,,,0.00,\r\n"
            "B,MARGIN ACCT.,MARGIN,,\"MARGIN, BROKER \"\"A\"\"\",,,,0,0,0,1,,,,0.00,\r\n"
            "C,COMM. PAPER,CP93,,ACME CORP PAPER,A1,,1993-06-30,1,1,3.5,1,,,,0.00,\r\n"
            "D,TREASURIES,ABC,,TREASURY NOTE 7%,,,1995-02-14,12,12,7,1,99.5,,,0.00,98\r\n"
            "H,COMMON STOCK,ABC,NY,ABC INDUSTRIES,,CHEMICALS,,0,0,0,1,20,,,0.00,18\r\n"
            "H,COMMON STOCK,IBM,NY,INTL BUSINESS MACH,A+,COMPUTERS,,3,3,1.5,2,60.5,55,70,1.10,"
            "50.25\r\n"
            "H,COMMON STOCK,XON,NY,EXXON CORP,,OIL,,3,3,3,1,,,,0.80,\r\n"
            "I,MUTUAL FUND,FUND,,FONDS \xC3\x89PARGNE,,GROWTH,,3,3,0.5,1,12.5,,,1.00,12\r\n");
  EXPECT_EQ(out_file("portfolios.csv"),
            "name,description,tagged\r\n"
            "GROWTH,\"Long-term holdings, \"\"core\"\"\",yes\r\n"
            "INCOME,Bonds and paper,yes\r\n"
            "SPARE,,no\r\n");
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
                "5,H,COMMON STOCK,ABC,ABC INDUSTRIES,open,30.000,1992-12-15,540.00,,,,\r\n"
                "6,H,COMMON STOCK,IBM,INTL BUSINESS MACH,open,100.000,1991-03-29,5000.00,,,,\r\n"
                "7,H,COMMON STOCK,IBM,INTL BUSINESS MACH,closed,50.000,1992-03-29,3000.00,50.000,"
                "1993-02-09,3600.00,600.00\r\n"
                "8,H,COMMON STOCK,IBM,INTL BUSINESS MACH,closed,20.000,1992-04-09,1100.00,20.000,"
                "1993-04-05,1300.00,200.00\r\n"
                "9,H,COMMON STOCK,XON,EXXON CORP,open,40.000,1992-01-10,1000.00,,,,\r\n"
                "10,H,COMMON STOCK,ZZZ,,open,10.000,1992-01-01,100.00,,,,\r\n");
  // The lot without a purchase date has the day the journal gives it.
  EXPECT_EQ(
      out_file("lots-INCOME.csv"),
      header +
          "1,C,COMM. PAPER,CP93,ACME CORP PAPER,closed,,1992-07-18,9800.00,0.000,1993-01-10,"
          "10000.00,200.00\r\n"
          "2,C,COMM. PAPER,CP93,ACME CORP PAPER,open,,1993-01-20,4900.00,,,,\r\n"
          "3,D,TREASURIES,ABC,TREASURY NOTE 7%,open,10.000,1993-01-01,990.00,,,,\r\n"
          "4,H,COMMON STOCK,IBM,INTL BUSINESS MACH,open,10.000,1992-10-26,550.00,,,,\r\n"
          "5,H,COMMON STOCK,XON,EXXON CORP,closed,20.000,1992-04-09,800.00,20.000,1993-02-19,"
          "650.00,-150.00\r\n"
          "6,H,COMMON STOCK,XON,EXXON CORP,open,20.000,1993-03-01,700.00,,,,\r\n"
          "7,I,MUTUAL FUND,FUND,FONDS \xC3\x89PARGNE,open,10.000,1920-01-01,100.00,,,,\r\n"
          "8,I,MUTUAL FUND,FUND,FONDS \xC3\x89PARGNE,open,200.000,1993-03-16,2400.00,,,,\r\n");
  EXPECT_EQ(out_file("lots-SPARE.csv"), header);
}

TEST_F(ExportTest, RefusesWhatTheProgramsRefuseAndWritesNothing) {
  struct Case {
    const char* what;
    std::string file;
    std::string bytes;  // empty: the file is removed
    std::string error;  // after "qxexport: <dir>/"
  };
  fixture::CatalogFixture bad_signature = catalog();
  bad_signature.signature = "CATX";
  fixture::CatalogFixture over_capacity = catalog();
  over_capacity.capacity = 5;  // eight entries
  fixture::PortfolioListFixture too_many = list();
  too_many.capacity = 40;
  too_many.count = 35;  // more than the master menu's 31
  fixture::PortfolioListFixture bad_name = list();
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
    TempDir data, out;
    install(data.path());
    if (c.bytes.empty())
      fs::remove(data / c.file);
    else
      write_host_file(data / c.file, c.bytes);
    const auto before = files_in(data.path());
    const Export e = run({data.path(), out / "x"});
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.err.substr(e.err.rfind("qxexport: ")),
              "qxexport: " + data.path() + "/" + c.error + "\n");
    EXPECT_EQ(files_in(data.path()), before);
    EXPECT_FALSE(fs::exists(out / "x"));
  }
}

// A data file that is there but cannot be read is no missing file: the export
// stops with the system's reason instead of leaving the file's data out.
TEST_F(ExportTest, AFileThatCannotBeReadStopsTheExportWithTheSystemsReason) {
  fs::remove(data_ / "GROWTH.POR");
  make_host_dir(data_ / "GROWTH.POR");
  const Export e = run({data_.path(), out_dir()});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err, "qxexport: " + (data_ / "GROWTH.POR") + ": Not a regular file\n");
  EXPECT_FALSE(fs::exists(out_dir()));

  // Permissions do not stop the superuser: that part runs as an ordinary
  // user, on data of its own.
  const auto unreadable = [] {
    TempDir data, out;
    install(data.path());
    fs::permissions(data / "GROWTH.POR", fs::perms::none);
    const Export denied = run({data.path(), out / "export"});
    EXPECT_EQ(denied.status, 1);
    EXPECT_EQ(denied.err, "qxexport: " + (data / "GROWTH.POR") + ": Permission denied\n");
    EXPECT_FALSE(fs::exists(out / "export"));
  };
  EXPECT_TRUE(as_unprivileged_user(unreadable));
}

TEST_F(ExportTest, ADirectoryThatCannotBeUsedIsNamedWithTheSystemsReason) {
  write_host_file(out_ / "plain", "not a directory");
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{out_ / "absent", out_dir()}, out_ / "absent" + ": No such file or directory"},
      {{out_ / "plain", out_dir()}, out_ / "plain" + ": Not a directory"},
      {{data_.path(), out_ / "plain"}, out_ / "plain" + ": Not a directory"},
      {{data_.path(), out_ / "plain/export"}, out_ / "plain/export" + ": Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    const Export e = run(c.args);
    EXPECT_EQ(e.status, 1);
    EXPECT_EQ(e.err.substr(e.err.rfind("qxexport: ")), "qxexport: " + c.error + "\n");
    EXPECT_EQ(e.out, "");
  }
  EXPECT_EQ(read_host_file_or_empty(out_ / "plain"), "not a directory");
}

// A file that cannot be written leaves the earlier export whole: the files
// already made for the new one are thrown away, none replaces its old one.
TEST_F(ExportTest, AFailedWriteLeavesTheEarlierExportAsItWas) {
  ASSERT_EQ(run({data_.path(), out_dir()}).status, 0);
  fs::remove(out_dir() + "/qx3.journal");
  make_host_dir(out_dir() + "/qx3.journal");
  const auto before = files_in(out_dir());
  // New data that would change every file.
  fixture::PortfolioListFixture l = list();
  l.entries.pop_back();
  write_host_file(data_ / "DIRECTRY.POR", l.bytes());
  const Export e = run({data_.path(), out_dir()});
  EXPECT_EQ(e.status, 1);
  EXPECT_EQ(e.err, "qxexport: " + out_dir() + "/qx3.journal: Not a regular file\n");
  EXPECT_EQ(e.out, "");
  EXPECT_EQ(files_in(out_dir()), before);
}

// A full disk, as the real command meets it: a limit on the size of files
// makes the write of the journal (the largest file) fail.
TEST_F(ExportTest, AFullDiskWritesNothingAndSaysWhy) {
  const std::string command = "trap '' XFSZ; ulimit -f 4; exec " +
                              shell_quoted(std::string(QX_BIN_DIR) + "/qxexport") + " " +
                              shell_quoted(data_.path()) + " ";
  // Into a new directory: it is gone again.
  CommandResult r = run_command("bash -c " + shell_quoted(command + shell_quoted(out_dir())));
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(WEXITSTATUS(r.status), 1);
  EXPECT_NE(r.out.find("qxexport: " + out_dir() + "/qx3.journal: File too large\n"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(out_dir()));

  // Over an earlier export: every file as it was, no temporary left.
  ASSERT_EQ(run({data_.path(), out_dir()}).status, 0);
  const auto before = files_in(out_dir());
  fixture::PortfolioListFixture l = list();
  l.entries[0].description = "changed";
  write_host_file(data_ / "DIRECTRY.POR", l.bytes());
  r = run_command("bash -c " + shell_quoted(command + shell_quoted(out_dir())));
  EXPECT_EQ(WEXITSTATUS(r.status), 1) << r.out;
  EXPECT_EQ(files_in(out_dir()), before);
}

// The lots of a portfolio that left the list leave the export; the user's
// own files in the directory stay.
TEST_F(ExportTest, TheLotsOfPortfoliosNoLongerListedAreRemoved) {
  ASSERT_EQ(run({data_.path(), out_dir()}).status, 0);
  write_host_file(out_dir() + "/notes.txt", "mine");
  write_host_file(out_dir() + "/lots-mine.csv", "mine too");
  fixture::PortfolioListFixture l = list();
  l.entries.erase(l.entries.begin() + 1);  // INCOME
  write_host_file(data_ / "DIRECTRY.POR", l.bytes());
  const Export e = run({data_.path(), out_dir()});
  ASSERT_EQ(e.status, 0) << e.err;
  EXPECT_NE(e.err.find("qxexport: " + out_dir() +
                       "/lots-INCOME.csv: removed, its portfolio is no longer listed\n"),
            std::string::npos)
      << e.err;
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files_in(out_dir())) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"catalog.csv", "lots-GROWTH.csv", "lots-SPARE.csv",
                                             "lots-mine.csv", "notes.txt", "portfolios.csv",
                                             "qx3.journal", "report.html"}));
  EXPECT_EQ(out_file("notes.txt"), "mine");
}

TEST(ExportFormat, ExactQuotientsRoundedHalfUpWithoutTrailingZeros) {
  struct Case {
    int64_t numerator, denominator;
    int places;
    const char* text;
  };
  const Case cases[] = {
      {17000, 600, 10, "28.3333333333"}, {2, 3, 10, "0.6666666667"}, {1000, 100, 10, "10"},
      {5, 2, 2, "2.5"},                  {999999, 1000000, 3, "1"},  {199999, 20000, 3, "10"},
      {-1, 3, 4, "-0.3333"},             {1, 3000, 2, "0"},          {-1, 3000, 2, "0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(exporter::decimal_quotient(c.numerator, c.denominator, c.places), c.text)
        << c.numerator << " / " << c.denominator;
}

TEST(ExportCommand, WrongArgumentsShowTheUsage) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"only-one"}, {"a", "b", "c"}, {"-x", "out"},
        {"--html-only", "a"}, {"a", "b", "--setup"}, {"--setup", "", "a", "b"}}) {
    const Export e = run(args);
    EXPECT_EQ(e.status, 2);
    EXPECT_EQ(e.err.rfind("usage: qxexport [--html-only] [--setup QXSETUP3.CTL] DATA_DIRECTORY "
                          "OUTPUT_DIRECTORY\n",
                          0),
              0u);
  }
  EXPECT_EQ(run({"--help"}).status, 0);
}

}  // namespace
}  // namespace qx::test

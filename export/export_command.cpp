/*
 * Runs the export from arguments to exit status: it checks the arguments, reads the data
 * directory, builds the output texts in memory and only then creates the directory and writes
 * them. A refused data file therefore leaves the output directory untouched. Messages go to err,
 * and out gets the path of each file once it is written.
 */
#include "export/export_command.h"

#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>

#include "export/csv_export.h"
#include "export/data_directory.h"
#include "export/journal_export.h"
#include "platform/files.h"

namespace qx::exporter {

namespace {

constexpr const char* kUsage =
    "usage: qxexport DATA_DIRECTORY OUTPUT_DIRECTORY\n"
    "Writes catalog.csv, portfolios.csv, one lots-NAME.csv per portfolio and the\n"
    "journal qx3.journal (for ledger and hledger) from the data files of QX3.\n";

}  // namespace

int run_export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const Clock& clock) {
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    out << kUsage;
    return 0;
  }
  // The empty tests must come before front(), which is undefined on an empty string. A directory
  // whose name starts with "-" can be given as "./-name".
  if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0].front() == '-' ||
      args[1].front() == '-') {
    err << kUsage;
    return 2;
  }
  const std::string& data_dir = args[0];
  const std::string& out_dir = args[1];
  std::error_code ec;
  // With the error code passed in, a failing lookup gives false instead of throwing.
  if (!std::filesystem::is_directory(data_dir, ec)) {
    err << "qxexport: " << data_dir << ": not a directory\n";
    return 1;
  }

  DataDirectory data;
  const ReadOutcome read = read_data_directory(data_dir, data);
  // Printed before ok is tested, so warnings gathered ahead of a refusal are shown too.
  for (const std::string& w : read.warnings) err << "qxexport: warning: " << w << "\n";
  if (!read.ok) {
    err << "qxexport: " << read.file << ": " << read.reason << "\n";
    return 1;
  }

  // Everything is made before anything is written.
  std::vector<std::pair<std::string, std::string>> files;
  files.emplace_back(kCatalogCsv, catalog_csv(data.catalog));
  files.emplace_back(kPortfolioListCsv, portfolio_list_csv(data));
  // A repeated name would only produce the same lots file again. A portfolio whose file was
  // missing is not skipped here.
  for (const ListedPortfolio& p : data.portfolios)
    if (!p.repeated) files.emplace_back(lots_file_name(p), lots_csv(p, data.catalog));
  files.emplace_back(kJournalFile, accounting_journal(data, today(clock)));

  std::filesystem::create_directories(out_dir, ec);
  // This test decides, not the result of create_directories, which is also false when the
  // directory already exists.
  if (!std::filesystem::is_directory(out_dir, ec)) {
    err << "qxexport: " << out_dir << ": cannot create the directory\n";
    return 1;
  }
  // Writing stops at the first failure; files written before it stay, and their paths are already
  // on out.
  for (const auto& [name, content] : files) {
    const std::string path = out_dir + "/" + name;
    const DosError e = safe_write_file(path, content);
    if (!ok(e)) {
      err << "qxexport: " << path << ": cannot be written (error " << code(e) << ")\n";
      return 1;
    }
    out << path << "\n";
  }
  return 0;
}

int export_main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const SystemClock clock;
  return run_export(args, std::cout, std::cerr, clock);
}

}  // namespace qx::exporter

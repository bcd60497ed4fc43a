#include "export/export_command.h"

#include <filesystem>
#include <iostream>
#include <system_error>
#include <utility>

#include "export/csv_export.h"
#include "export/data_directory.h"
#include "export/journal_export.h"
#include "export/output_directory.h"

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
  if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0].front() == '-' ||
      args[1].front() == '-') {
    err << kUsage;
    return 2;
  }
  const std::string& data_dir = args[0];
  const std::string& out_dir = args[1];
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(data_dir, ec);
  if (ec || !std::filesystem::is_directory(st)) {
    err << "qxexport: " << data_dir << ": "
        << (ec ? ec : std::make_error_code(std::errc::not_a_directory)).message() << "\n";
    return 1;
  }

  DataDirectory data;
  const ReadOutcome read = read_data_directory(data_dir, data);
  for (const std::string& w : read.warnings) err << "qxexport: warning: " << w << "\n";
  if (!read.ok) {
    err << "qxexport: " << read.file << ": " << read.reason << "\n";
    return 1;
  }

  // Everything is made before anything is written.
  std::vector<OutputFile> files;
  files.push_back({kCatalogCsv, catalog_csv(data.catalog)});
  files.push_back({kPortfolioListCsv, portfolio_list_csv(data)});
  for (const ListedPortfolio& p : data.portfolios)
    if (!p.repeated) files.push_back({lots_file_name(p), lots_csv(p, data.catalog)});
  files.push_back({kJournalFile, accounting_journal(data, today(clock))});

  const OutputOutcome written = write_output_directory(out_dir, files, is_lots_file_name);
  for (const std::string& path : written.written) out << path << "\n";
  for (const std::string& path : written.removed)
    err << "qxexport: " << path << ": removed, its portfolio is no longer listed\n";
  if (!written.ok) {
    err << "qxexport: " << written.path << ": " << written.reason << "\n";
    return 1;
  }
  return 0;
}

int export_main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const SystemClock clock;
  return run_export(args, std::cout, std::cerr, clock);
}

}  // namespace qx::exporter

/*
 * Turns a command line into finished texts held in memory and hands them over in a single call.
 * The arguments are parsed first, then the setup record is read, the data directory is checked and
 * read, and the texts are built; the output directory comes into play only after all of that has
 * succeeded. Failures on the way leave by early returns, 2 for wrong arguments and 1 for the rest,
 * with the message on the error stream.
 */
#include "export/export_command.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <system_error>
#include <utility>

#include "common/command_line.h"
#include "export/csv_export.h"
#include "export/data_directory.h"
#include "export/html_report.h"
#include "export/journal_export.h"
#include "export/output_directory.h"

namespace qx::exporter {

namespace {

constexpr const char* kUsage =
    "usage: qxexport [--html-only] [--setup QXSETUP3.CTL] DATA_DIRECTORY OUTPUT_DIRECTORY\n"
    "Writes catalog.csv, portfolios.csv, one lots-NAME.csv per portfolio, the\n"
    "journal qx3.journal (for ledger and hledger) and the page report.html from the\n"
    "data files of QX3. --html-only writes only report.html; --setup takes the report\n"
    "security types and the date format of that setup control file.\n";

// The report page's setup: the given file's record, or a fresh one (every
// type up to the precious metals, dates as MAR-29-93).
bool read_setup(const std::string& path, SetupRecord& setup, std::ostream& err) {
  // The fresh record is in place before the path is looked at, so an empty path, meaning no
  // --setup, succeeds with it.
  setup = make_initial_setup();
  if (path.empty()) return true;
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (ec) {
    err << "qxexport: " << path << ": " << ec.message() << "\n";
    return false;
  }
  // Only a regular file: a pipe or a device could keep the command waiting.
  std::string bytes;
  // Anything that is not a regular file leaves bytes empty and so ends in the "not a usable"
  // message below.
  if (std::filesystem::is_regular_file(st)) {
    // Cleared first, as a leftover errno would name an unrelated failure. Opening a stream need
    // not set it, so if it is still 0 after a failed open, EACCES supplies the text.
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
      err << "qxexport: " << path << ": " << std::strerror(errno != 0 ? errno : EACCES) << "\n";
      return false;
    }
    bytes.assign(static_cast<size_t>(kSetupLengthCommon), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file shorter than the buffer is cut back to what was read, so that the zero padding is not
    // passed on as file content. Bytes beyond kSetupLengthCommon are not read at all.
    bytes.resize(static_cast<size_t>(in.gcount()));
  }
  setup.assign(bytes);
  if (bytes.empty() || !setup.valid()) {
    err << "qxexport: " << path << ": not a usable setup control file\n";
    return false;
  }
  return true;
}

}  // namespace

int run_export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const Clock& clock) {
  // Runs before the parsing below, which refuses every option it does not know.
  if (const auto status = answer_help_or_version(args, "qxexport", kUsage, out)) return *status;
  bool html_only = false;
  std::string setup_file;
  std::vector<std::string> dirs;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--html-only") {
      html_only = true;
    } else if (args[i] == "--setup" && i + 1 < args.size() && !args[i + 1].empty()) {
      setup_file = args[++i];
    } else if (args[i].empty() || args[i].front() == '-') {
      err << kUsage;
      return 2;
    } else {
      dirs.push_back(args[i]);
    }
  }
  if (dirs.size() != 2) {
    err << kUsage;
    return 2;
  }
  const std::string& data_dir = dirs[0];
  const std::string& out_dir = dirs[1];
  SetupRecord setup;
  if (!read_setup(setup_file, setup, err)) return 1;
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(data_dir, ec);
  // When the path exists but is something else, ec is clear and carries no text, so the reason is
  // supplied in the message.
  if (ec || !std::filesystem::is_directory(st)) {
    err << "qxexport: " << data_dir << ": "
        << (ec ? ec : std::make_error_code(std::errc::not_a_directory)).message() << "\n";
    return 1;
  }

  DataDirectory data;
  const ReadOutcome read = read_data_directory(data_dir, data);
  // Printed before the outcome is tested, so that the warnings show even when a later file is
  // refused.
  for (const std::string& w : read.warnings) err << "qxexport: warning: " << w << "\n";
  if (!read.ok) {
    err << "qxexport: " << read.file << ": " << read.reason << "\n";
    return 1;
  }

  // Everything is made before anything is written.
  std::vector<OutputFile> files;
  if (!html_only) {
    files.push_back({kCatalogCsv, catalog_csv(data.catalog)});
    files.push_back({kPortfolioListCsv, portfolio_list_csv(data)});
    // Entries marked as repeated are skipped: a second one would produce the same file name again.
    for (const ListedPortfolio& p : data.portfolios)
      if (!p.repeated) files.push_back({lots_file_name(p), lots_csv(p, data.catalog)});
    files.push_back({kJournalFile, accounting_journal(data, today(clock))});
  }
  files.push_back({kReportPageFile, report_page(data, setup, today(clock))});

  // The page alone leaves the files of an earlier full export as they are.
  const OutputOutcome written = write_output_directory(
      out_dir, files, html_only ? [](std::string_view) { return false; } : is_lots_file_name);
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

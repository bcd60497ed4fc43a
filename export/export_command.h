#pragma once
// The command "qxexport [--html-only] [--setup FILE] DATA_DIRECTORY
// OUTPUT_DIRECTORY": reads the data files of a data directory (never writing
// them) and writes the CSV files, the accounting journal and the report page
// (only the page with --html-only; --setup: the report types and date format
// of that setup control file) into the output directory, which it creates
// when needed, all or nothing (see output_directory.h). Exit status 0 when
// everything was written, 1 when a data file was refused or a file or
// directory could not be read or written (the path and the reason on the
// error stream), 2 for wrong arguments.
#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"

namespace qx::exporter {

inline constexpr const char* kCatalogCsv = "catalog.csv";
inline constexpr const char* kPortfolioListCsv = "portfolios.csv";
inline constexpr const char* kJournalFile = "qx3.journal";

// `args` without the command's own name.
int run_export(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const Clock& clock);
int export_main(int argc, char** argv);

}  // namespace qx::exporter

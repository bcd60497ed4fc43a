#pragma once
// The CSV files of the export (RFC 4180: a header row, CR LF line ends, a
// field in double quotes when it holds a comma, a quote or a line end, a
// quote doubled inside it), in UTF-8:
//   catalog.csv      one row per security
//   portfolios.csv   one row per entry of the portfolio list
//   lots-NAME.csv    one row per transaction record of portfolio NAME, in
//                    file order; quantities in current units, and the
//                    purchase date of a lot without one the day the journal
//                    gives it
#include <string>
#include <string_view>

#include "export/data_directory.h"

namespace qx::exporter {

// One field as written.
std::string csv_field(std::string_view text);

std::string catalog_csv(const Catalog& catalog);
std::string portfolio_list_csv(const DataDirectory& data);
std::string lots_csv(const ListedPortfolio& portfolio, const Catalog& catalog);
// "lots-NAME.csv".
std::string lots_file_name(const ListedPortfolio& portfolio);
// Whether a file name is that of some portfolio's lots file.
bool is_lots_file_name(std::string_view file_name);

}  // namespace qx::exporter

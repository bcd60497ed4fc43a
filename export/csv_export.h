#pragma once
// The CSV files of the export (RFC 4180: a header row, CR LF line ends, a
// field in double quotes when it holds a comma, a quote or a line end, a
// quote doubled inside it), in UTF-8:
//   catalog.csv      one row per security
//   portfolios.csv   one row per entry of the portfolio list
//   lots-NAME.csv    one row per transaction record of portfolio NAME, in
//                    file order; quantities in current units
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

}  // namespace qx::exporter

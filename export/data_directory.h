#pragma once
// A data directory as the export reads it: the catalog, the portfolio list
// and the file of every listed portfolio. Nothing is ever written back, and
// each file passes the checks of the program that writes it: a file that
// program would refuse stops the export with that program's reason.
//   CATALOG.POR   the catalog program's checks (and its repairs of old
//                 entries, in memory only)
//   DIRECTRY.POR  the master menu's checks, every name a usable file name
//   <name>.POR    the transaction program's checks
// A missing (or empty) list means no portfolios, a missing portfolio file one
// without lots; both are reported as warnings. A file that is there but
// cannot be read stops the export with the system's reason.
#include <string>
#include <vector>

#include "datafiles/catalog.h"
#include "datafiles/portfolio.h"

namespace qx::exporter {

struct ListedPortfolio {
  std::string name;         // trailing blanks removed
  std::string description;  // code page 437, as stored
  bool tagged = false;
  // Its file was found and read; a name listed twice is read once.
  bool file_found = false;
  bool repeated = false;
  Portfolio portfolio;  // the lots in file order, joined to the catalog
};

struct DataDirectory {
  Catalog catalog;
  // The catalog entries as stored, before the repairs, and the version
  // of the file: what the report programs read.
  std::vector<CatalogEntry> stored_entries;
  CatalogVersion stored_version = CatalogVersion::kCat3;
  std::vector<ListedPortfolio> portfolios;
};

struct ReadOutcome {
  bool ok = true;
  std::string file;    // the refused file as it is named in the directory
  std::string reason;  // why
  std::vector<std::string> warnings;  // each "PATH: what"
};

ReadOutcome read_data_directory(const std::string& host_dir, DataDirectory& data);

}  // namespace qx::exporter

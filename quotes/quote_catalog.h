#pragma once
// The quote program's own reading and writing of the catalog file: it reads
// the header dates and the quotable securities, and writes back only the
// prices and targets of the securities it quoted and the two report dates.
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/runtime.h"
#include "datafiles/catalog.h"
#include "quotes/quote_table.h"

namespace qx::quotes {

inline constexpr std::string_view kCatalogWrongVersion = "Catalog file defective or wrong version.";
inline constexpr std::string_view kCatalogEmptyOrBig = "Catalog file is empty, or is too big!";
inline constexpr std::string_view kUpdatingCatalog = "Updating the catalog ...";

struct QuoteCatalog {
  CatalogVersion version = CatalogVersion::kCat3;
  float ending_report_date = 0;
  float beginning_quote_date = 0;
  // The stamp the header held when it was read: the update checks that the
  // same catalog is still in the drive.
  int16_t stamp = 0;
  std::vector<QuoteEntry> table;
};

// Reads the header and builds the quote table, with the disk dialogue on
// rows 22 to 25. False when the catalog cannot be used (the messages and
// prompts have been shown) or the user gave up.
bool read_catalog_for_quotes(Runtime& rt, QuoteCatalog& out);

// Writes offsets 52-63 and 84-87 of every record that has a quote table
// entry, and the two report dates into the header. False when the user gave
// up at a disk prompt (the file is then as it was).
bool update_catalog(Runtime& rt, const QuoteCatalog& q);

}  // namespace qx::quotes

#pragma once
// The transaction program's write to the catalog at exit: only the figures
// it may change (income rate, adjustment factor and current price at offsets
// 44-55, beginning price at 84-87) and the header's last-updated date, and
// only after the stamp shows that the catalog is still the one it loaded.
#include <string_view>

#include "common/catalog_io.h"
#include "common/runtime.h"
#include "datafiles/catalog.h"

namespace qx::trade {

inline constexpr std::string_view kUpdatingCatalog = "One moment please, updating catalog file ...";

// Does nothing unless the table changed and holds entries. Another session
// may have changed the catalog since it was loaded (added a security, saved
// quotes): each figure this run changed (it differs from `written`, the
// figures as loaded or last written) goes into the entry of the same
// catalog key, and every other byte stays as the file has it. On kOk
// `written` takes the table's figures; otherwise the update failed or was
// given up (kNotOurs: the file is another catalog) and the table stays as it
// is, still marked changed.
CatalogResult update_catalog(Runtime& rt, Catalog& catalog, Catalog& written);

}  // namespace qx::trade

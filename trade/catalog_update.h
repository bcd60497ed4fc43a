#pragma once
// The transaction program's write to the catalog at exit: only the figures
// it may change (income rate, adjustment factor and current price at offsets
// 44-55, beginning price at 84-87) and the header's last-updated date, and
// only after the stamp shows that the catalog is still the one it loaded.
#include <string_view>

#include "common/runtime.h"
#include "datafiles/catalog.h"

namespace qx::trade {

inline constexpr std::string_view kUpdatingCatalog = "One moment please, updating catalog file ...";

// Does nothing unless the table changed and holds entries. False when the
// update failed or was given up; the table then stays as it is, still
// marked changed.
bool update_catalog(Runtime& rt, Catalog& catalog);

}  // namespace qx::trade

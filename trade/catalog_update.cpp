#include "trade/catalog_update.h"

#include <string>

#include "common/abend.h"
#include "common/catalog_io.h"
#include "common/disk_retry.h"
#include "platform/files.h"

namespace qx::trade {

namespace {

// Copies the bytes first..last of the table entry into the record read.
void take_figures(std::string& rec, const Record& entry, int first, int last) {
  for (int i = first; i <= last; ++i)
    rec[static_cast<size_t>(i)] = static_cast<char>(entry.byte(i));
}

}  // namespace

bool update_catalog(Runtime& rt, Catalog& catalog) {
  if (!catalog.changed || catalog.count() <= 0) return true;
  for (;;) {
    rt.console().progress(kUpdatingCatalog);
    RecordFile file(rt.files());
    Record header;
    if (reopen_catalog(rt, file, catalog.stamp, header) != CatalogResult::kOk) return false;
    header.set_single(cat_header::kLastUpdated, rt.today());
    DosError e = file.write(1, header.bytes());
    std::string rec;
    for (int j = 1; ok(e) && j <= catalog.count(); ++j) {
      e = file.read(j + 1, rec);
      // Reading, only a drive that is not ready is handled.
      if (!ok(e) && e != DosError::kDiskNotReady) abnormal_end(e);
      if (!ok(e)) break;
      rec.resize(kCatalogRecordLength, '\0');
      const Record& entry = catalog.entry(j).rec();
      take_figures(rec, entry, cat_entry::kIncomeRate, cat_entry::kEndingPrice + 3);
      take_figures(rec, entry, cat_entry::kBeginningPrice, cat_entry::kBeginningPrice + 3);
      e = file.write(j + 1, rec);
    }
    if (ok(e)) e = file.close();
    if (ok(e)) {
      catalog.changed = false;
      catalog.last_updated = rt.today();
      rt.console().clear_row(22);
      return true;
    }
    file.abandon();  // the catalog on disk stays as it was
    if (is_full(e)) {
      refuse_full(rt, e);
      return false;
    }
    if (e == DosError::kDiskNotReady) {
      if (retry_not_ready(rt)) continue;
      return false;
    }
    if (e == DosError::kAccessDenied) {
      if (retry_write_protected(rt)) continue;
      return false;
    }
    abnormal_end(e);
  }
}

}  // namespace qx::trade

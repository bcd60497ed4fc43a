/*
 * Merges the figures changed in this run into the catalog file, record by record. update_catalog
 * holds the lock, reopens the file against the loaded stamp, then finds each record's table entry
 * by key and lets take_changed_figures overwrite only the differing figures. A failed pass is
 * abandoned and either started again or given up, and only a successful close clears the changed
 * mark.
 */
#include "trade/catalog_update.h"

#include <algorithm>
#include <string>

#include "common/abend.h"
#include "common/disk_retry.h"
#include "common/session_locks.h"
#include "platform/files.h"

namespace qx::trade {

namespace {

// The figures this program keeps: offset and width.
constexpr std::pair<int, int> kFigures[] = {
    {cat_entry::kIncomeRate, 4},
    {cat_entry::kFactor, 4},
    {cat_entry::kEndingPrice, 4},
    {cat_entry::kBeginningPrice, 4},
};

// Copies into `rec` the figures of `ours` that differ from `was`; true when
// any did.
bool take_changed_figures(std::string& rec, const Record& ours, const Record& was) {
  bool any = false;
  for (const auto& [first, width] : kFigures) {
    bool changed = false;
    for (int i = first; i < first + width; ++i) changed = changed || ours.byte(i) != was.byte(i);
    if (!changed) continue;
    for (int i = first; i < first + width; ++i)
      rec[static_cast<size_t>(i)] = static_cast<char>(ours.byte(i));
    any = true;
  }
  return any;
}

}  // namespace

CatalogResult update_catalog(Runtime& rt, Catalog& catalog, Catalog& written) {
  if (!catalog.changed || catalog.count() <= 0) return CatalogResult::kOk;
  WritingLocks lock(rt);
  if (!lock.take(program_catalog_path(rt))) return CatalogResult::kCancelled;
  const CatalogKeyIndex ours(catalog);
  for (;;) {
    rt.console().progress(kUpdatingCatalog);
    RecordFile file(rt.files());
    Record header;
    if (const CatalogResult r = reopen_catalog(rt, file, catalog.stamp, header);
        r != CatalogResult::kOk)
      return r;
    CatalogHeader h;
    read_catalog_header(header, h);
    header.set_single(cat_header::kLastUpdated, rt.today());
    DosError e = file.write(1, header.bytes());
    const int64_t records = file.records();
    // Record 1 is the header, so a file of 10 records holds at most 9 entries, even if its header
    // says 12.
    const int count = static_cast<int>(std::clamp<int64_t>(h.count, 0, records - 1));
    std::string rec;
    for (int j = 1; ok(e) && j <= count; ++j) {
      e = file.read(j + 1, rec);
      // Reading, only a drive that is not ready is handled.
      if (!ok(e) && !is_not_ready(e)) abnormal_end(e);
      if (!ok(e)) break;
      // Matched by key, not position: the file's order may differ from the table's. `catalog` and
      // `written` are both read at `i`, so they must keep the same order.
      const int i = ours.find(CatalogEntry(Record(rec, kCatalogRecordLength)).key(h.version));
      if (i > 0 && i <= written.count() &&
          take_changed_figures(rec, catalog.entry(i).rec(), written.entry(i).rec()))
        e = file.write(j + 1, rec);
    }
    if (ok(e)) e = file.close();
    if (ok(e)) {
      catalog.changed = false;
      catalog.last_updated = rt.today();
      // The new baseline: a later call then sees only figures changed after this write.
      written = catalog;
      rt.console().clear_row(22);
      return CatalogResult::kOk;
    }
    file.abandon();  // the catalog on disk stays as it was
    // A retry reopens and rereads the file, so nothing carries over from the abandoned pass.
    if (retry_failed_write(rt, e)) continue;
    return is_full(e) ? CatalogResult::kFailed : CatalogResult::kCancelled;
  }
}

}  // namespace qx::trade

#include "common/catalog_io.h"

#include <optional>

#include "common/abend.h"
#include "common/disk_errors.h"
#include "common/disk_retry.h"
#include "common/session_locks.h"

namespace qx {

namespace {

constexpr int kRecLen = kCatalogRecordLength;

enum class Pass { kStamp, kLoad };

CatalogResult read_pass(Runtime& rt, Catalog& cat, Pass pass, const CatalogReadOptions& opt) {
  Console& con = rt.console();
  const std::string path = program_catalog_path(rt);
  // Another session that has the catalog loaded compares the stamp it holds:
  // then the stamp stays as it is. The stamp lock is held from here on.
  std::optional<StampClaim> claim;
  if (pass == Pass::kStamp) claim.emplace(rt, path);
  const bool draw = claim && claim->may_draw();
  for (;;) {
    if (pass == Pass::kLoad) con.progress(kReadingCatalog);
    RecordFile file(rt.files());
    DosError e = file.open(path, kRecLen);
    if (is_not_ready(e)) {
      if (retry_not_ready(rt)) continue;
      return CatalogResult::kCancelled;
    }
    if (!ok(e) && !opening_counts_as_missing(e)) abnormal_end(e);
    if (!ok(e) || file.length() == 0) {
      file.abandon();
      if (!opt.ask_for_diskette) {
        con.show_message(opt.missing);
        return CatalogResult::kMissing;
      }
      if (retry_with_diskette_prompt(rt, opt.missing)) continue;
      return CatalogResult::kCancelled;
    }

    std::string bytes;
    e = file.read(1, bytes);
    if (is_not_ready(e)) {
      file.abandon();
      if (retry_not_ready(rt)) continue;
      return CatalogResult::kCancelled;
    }
    if (!ok(e)) abnormal_end(e);
    Record header(bytes, kRecLen);
    CatalogHeader h;
    if (read_catalog_header(header, h) != HeaderCheck::kOk) {
      file.abandon();
      refuse_to_menu(rt, opt.defective);
      return CatalogResult::kFailed;
    }
    if (pass == Pass::kLoad && h.stamp != cat.stamp) {
      file.abandon();
      if (retry_wrong_disk(rt)) continue;
      return CatalogResult::kCancelled;
    }
    // A file shorter than its count claims is as damaged as a bad count.
    if (!catalog_counts_valid(h) || file.records() < h.count + 1) {
      file.abandon();
      refuse_to_menu(rt, opt.defective);
      return CatalogResult::kFailed;
    }
    const int16_t remembered = cat.stamp;
    cat.take_header(h);

    if (pass == Pass::kStamp) {
      // Not ours to draw: the stamp the file holds (taken above) stays.
      if (!draw) {
        file.abandon();
        return CatalogResult::kOk;
      }
      cat.stamp = rt.random_nonzero16();
      header.set_int16(cat_header::kStamp, cat.stamp);
      e = file.write(1, header.bytes());
      // Only the stamp changed, which every start draws anew.
      if (ok(e)) e = file.close(Durability::kTransient);
      if (ok(e)) return CatalogResult::kOk;
      file.abandon();
      cat.stamp = remembered;
      if (retry_failed_write(rt, e)) continue;
      return is_full(e) ? CatalogResult::kFailed : CatalogResult::kCancelled;
    }

    cat.clear();
    bool repaired = false;
    bool retry = false;
    for (int i = 1; i <= h.count; ++i) {
      e = file.read(i + 1, bytes);
      if (is_not_ready(e)) {
        file.abandon();
        if (!retry_not_ready(rt)) {
          cat.clear();
          return CatalogResult::kCancelled;
        }
        retry = true;
        break;
      }
      if (!ok(e)) abnormal_end(e);
      Record rec(bytes, kRecLen);
      if (opt.convert && repair_catalog_entry(rec, h.version)) repaired = true;
      cat.append(CatalogEntry(std::move(rec)));
    }
    if (retry) continue;
    file.abandon();  // read only: nothing to write back
    if (opt.convert) {
      cat.version = CatalogVersion::kCat3;
      if (repaired) cat.changed = true;
    }
    return CatalogResult::kOk;
  }
}

// Opening for a write: the full-disk classes end the save, the others can
// be put right.
CatalogResult open_for_update(Runtime& rt, RecordFile& file) {
  const std::string path = program_catalog_path(rt);
  for (;;) {
    const DosError e = file.open(path, kRecLen);
    if (ok(e)) return CatalogResult::kOk;
    if (retry_failed_write(rt, e)) continue;
    return is_full(e) ? CatalogResult::kFailed : CatalogResult::kCancelled;
  }
}

}  // namespace

// The transaction program takes a one-character data directory ("\") like
// any other; the others count it as the default directory.
std::string program_catalog_path(Runtime& rt) {
  return catalog_path(rt.setup(), rt.id() == ProgramId::kTrade);
}

CatalogResult stamp_catalog(Runtime& rt, Catalog& cat, const CatalogReadOptions& opt) {
  return read_pass(rt, cat, Pass::kStamp, opt);
}

CatalogResult load_catalog(Runtime& rt, Catalog& cat, const CatalogReadOptions& opt) {
  return read_pass(rt, cat, Pass::kLoad, opt);
}

CatalogResult reopen_catalog(Runtime& rt, RecordFile& file, int16_t stamp, Record& header) {
  for (;;) {
    const CatalogResult r = open_for_update(rt, file);
    if (r != CatalogResult::kOk) return r;
    if (file.length() > 0) {
      std::string bytes;
      const DosError e = file.read(1, bytes);
      if (is_not_ready(e)) {
        file.abandon();
        if (retry_not_ready(rt)) continue;
        return CatalogResult::kCancelled;
      }
      if (!ok(e)) abnormal_end(e);
      header = Record(bytes, kRecLen);
      CatalogHeader h;
      if (read_catalog_header(header, h) == HeaderCheck::kOk && h.stamp == stamp)
        return CatalogResult::kOk;
    }
    // Missing, foreign or re-stamped: another diskette is in the drive.
    file.abandon();
    if (!retry_wrong_disk(rt)) return CatalogResult::kNotOurs;
  }
}

bool may_leave_after_catalog_save(Runtime& rt, CatalogResult saved) {
  if (saved == CatalogResult::kOk) return true;
  if (saved != CatalogResult::kNotOurs) return false;
  Console& con = rt.console();
  for (int r = 21; r <= 24; ++r) con.clear_row(r);
  con.put(21, 1, " *** WARNING ***", Role::kErrorSteady);
  con.print("  The changes to the catalog will be lost!");
  con.put(22, 1, " Do you still want to leave without saving them");
  const bool yes = con.yes_no();
  return yes && !con.esc();
}

CatalogResult save_catalog(Runtime& rt, Catalog& cat, float today) {
  Console& con = rt.console();
  for (;;) {
    if (cat.changed) con.progress(kWritingCatalog);
    RecordFile file(rt.files());
    Record old;
    const CatalogResult r =
        cat.is_new ? open_for_update(rt, file) : reopen_catalog(rt, file, cat.stamp, old);
    if (r != CatalogResult::kOk) return r;

    DosError e = file.write(1, cat.build_header(today).bytes());
    if (cat.changed) {
      // A new file gets its full set of blank records; otherwise the records
      // after the count stay as they are on disk.
      const int n = cat.is_new ? kCatalogNewCapacity : cat.count();
      const CatalogEntry blank;
      for (int i = 1; ok(e) && i <= n; ++i)
        e = file.write(i + 1, (i <= cat.count() ? cat.entry(i) : blank).rec().bytes());
    }
    if (ok(e)) e = file.close();
    if (!ok(e)) {
      file.abandon();  // the file on disk stays as it was
      if (is_not_ready(e)) {
        show_disk_message(rt, DiskMessage::kNotReady);
        con.esc_or_enter(Console::kTryAgain);
        continue;
      }
      if (retry_failed_write(rt, e)) continue;
      return is_full(e) ? CatalogResult::kFailed : CatalogResult::kCancelled;
    }
    if (cat.changed) {
      cat.changed = false;
      cat.last_updated = today;
      con.clear_row(22);
    }
    cat.is_new = false;
    return CatalogResult::kOk;
  }
}

bool create_catalog(Runtime& rt, Catalog& cat, float today) {
  cat = Catalog{};
  cat.stamp = 0;
  cat.format_code = 1;
  cat.version = CatalogVersion::kCat3;
  cat.changed = true;
  cat.is_new = true;
  return save_catalog(rt, cat, today) == CatalogResult::kOk;
}

}  // namespace qx

#include "quotes/quote_catalog.h"

#include <algorithm>
#include <string>

#include "common/abend.h"
#include "common/catalog_io.h"
#include "common/disk_retry.h"
#include "common/session_locks.h"

namespace qx::quotes {

namespace {

constexpr int kRecLen = kCatalogRecordLength;

bool header_usable(const Record& header) {
  const std::string sig = header.text(cat_header::kSignature, 4);
  return (sig == "CAT3" || sig == "CAT2") && header.int16(cat_header::kRecordLength) == kRecLen;
}

CatalogVersion version_of(const Record& header) {
  return header.text(cat_header::kSignature, 4) == "CAT2" ? CatalogVersion::kCat2
                                                          : CatalogVersion::kCat3;
}

enum class Step { kDone, kRetry, kGiveUp };

// A drive that is not ready: the prompt, then try again or give up.
Step not_ready(Runtime& rt, RecordFile& file) {
  file.abandon();
  return retry_not_ready(rt) ? Step::kRetry : Step::kGiveUp;
}

// Reads record n; a drive that is not ready asks, anything unexpected ends
// the program.
Step read_record(Runtime& rt, RecordFile& file, int n, std::string& bytes) {
  const DosError e = file.read(n, bytes);
  if (is_not_ready(e)) return not_ready(rt, file);
  if (!ok(e)) abnormal_end(e);
  return Step::kDone;
}

Step read_pass(Runtime& rt, QuoteCatalog& out) {
  Console& con = rt.console();
  con.progress(kReadingCatalog);
  RecordFile file(rt.files());
  const DosError e = file.open(catalog_path(rt.setup()), kRecLen);
  if (is_not_ready(e)) return not_ready(rt, file);
  if (!ok(e) && !opening_counts_as_missing(e)) abnormal_end(e);
  if (!ok(e) || file.length() == 0) {
    file.abandon();
    return retry_with_diskette_prompt(rt, kCatalogMissing) ? Step::kRetry : Step::kGiveUp;
  }
  std::string bytes;
  if (const Step s = read_record(rt, file, 1, bytes); s != Step::kDone) return s;
  const Record header(bytes, kRecLen);
  if (!header_usable(header)) {
    file.abandon();
    refuse_to_menu(rt, kCatalogWrongVersion);
    return Step::kGiveUp;
  }
  const int count = header.int16(cat_header::kCount);
  if (count < 1 || count > kCatalogMaxEntries) {
    file.abandon();
    refuse_to_menu(rt, kCatalogEmptyOrBig);
    return Step::kGiveUp;
  }
  QuoteCatalog q;
  q.version = version_of(header);
  q.ending_report_date = header.single(cat_header::kEndingReportDate);
  q.beginning_quote_date = header.single(cat_header::kBeginningQuoteDate);
  q.stamp = header.int16(cat_header::kStamp);
  for (int i = 1; i <= count; ++i) {
    if (const Step s = read_record(rt, file, i + 1, bytes); s != Step::kDone) return s;
    if (auto entry = quote_entry_for(Record(bytes, kRecLen), q.version, rt.today()))
      insert_quote(q.table, std::move(*entry));
  }
  file.abandon();  // read only
  out = std::move(q);
  return Step::kDone;
}

// The table entry that holds the prices of a catalog record.
const QuoteEntry* entry_for(const QuoteCatalog& q, const Record& rec) {
  const char type = static_cast<char>(rec.byte(cat_entry::kType));
  const std::string symbol = quote_symbol(rec, q.version);
  for (const QuoteEntry& e : q.table)
    if (e.type == type && e.symbol == symbol) return &e;
  return nullptr;
}

// Opening for the update and writing it: a missing, foreign or unwritable
// catalog means the wrong diskette is in the drive.
Step wrong_disk(Runtime& rt, RecordFile& file) {
  file.abandon();
  return retry_wrong_disk(rt) ? Step::kRetry : Step::kGiveUp;
}

Step update_pass(Runtime& rt, const QuoteCatalog& q) {
  RecordFile file(rt.files());
  DosError e = file.open(catalog_path(rt.setup()), kRecLen);
  if (is_not_ready(e)) return not_ready(rt, file);
  if (!ok(e) && !opening_counts_as_missing(e)) abnormal_end(e);
  if (!ok(e) || file.length() == 0) return wrong_disk(rt, file);
  std::string bytes;
  if (const Step s = read_record(rt, file, 1, bytes); s != Step::kDone) return s;
  Record header(bytes, kRecLen);
  if (!header_usable(header) || version_of(header) != q.version ||
      header.int16(cat_header::kStamp) != q.stamp)
    return wrong_disk(rt, file);

  // The ending date is 0 until every price is in place, so that an update
  // that stops halfway leaves no ending date behind. The file is replaced
  // whole when it is closed, so on disk it goes from the old state to the
  // new one at once.
  header.set_single(cat_header::kEndingReportDate, 0);
  e = file.write(1, header.bytes());
  const int count = std::clamp<int>(header.int16(cat_header::kCount), 0, kCatalogMaxEntries);
  int written = 0;
  for (int i = 1; ok(e) && i <= count; ++i) {
    if (const Step s = read_record(rt, file, i + 1, bytes); s != Step::kDone) return s;
    Record rec(bytes, kRecLen);
    const QuoteEntry* entry = entry_for(q, rec);
    if (!entry) continue;
    rec.set_single(cat_entry::kEndingPrice, entry->current);
    rec.set_single(cat_entry::kBuyTarget, entry->buy);
    rec.set_single(cat_entry::kSellTarget, entry->sell);
    rec.set_single(cat_entry::kBeginningPrice, entry->beginning);
    e = file.write(i + 1, rec.bytes());
    ++written;
  }
  if (ok(e) && written == 0) {
    // Nothing of ours in this catalog: leave it, its ending date included.
    file.abandon();
    return Step::kDone;
  }
  if (ok(e)) {
    header.set_single(cat_header::kEndingReportDate, q.ending_report_date);
    header.set_single(cat_header::kBeginningQuoteDate, q.beginning_quote_date);
    e = file.write(1, header.bytes());
  }
  if (ok(e)) e = file.close();
  if (ok(e)) return Step::kDone;
  if (is_not_ready(e)) return not_ready(rt, file);
  if (opening_counts_as_missing(e)) return wrong_disk(rt, file);
  abnormal_end(e);
}

}  // namespace

bool read_catalog_for_quotes(Runtime& rt, QuoteCatalog& out) {
  // The update compares the stamp read here: no other program may draw a new
  // one meanwhile.
  share_stamp_lock(rt, catalog_path(rt.setup()));
  for (;;) {
    const Step s = read_pass(rt, out);
    if (s == Step::kRetry) continue;
    return s == Step::kDone;
  }
}

bool update_catalog(Runtime& rt, const QuoteCatalog& q) {
  rt.console().progress(kUpdatingCatalog);
  for (;;) {
    const Step s = update_pass(rt, q);
    if (s == Step::kRetry) continue;
    return s == Step::kDone;
  }
}

}  // namespace qx::quotes

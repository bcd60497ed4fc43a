/*
 * Loads a portfolio file into memory and writes it back, with the header in record 1 and lot i in
 * record i + 1. Reading and writing are both loops in which one pass is one complete attempt: when
 * the user chooses to try again, the file is opened anew and nothing from the failed pass is
 * relied on. The reader clears the two change flags, the writer uses them to decide what must be
 * rewritten, and it clears them only after a successful close.
 */
#include "common/portfolio_io.h"

#include "common/abend.h"
#include "common/disk_errors.h"
#include "common/disk_retry.h"
#include "platform/files.h"

namespace qx {

namespace {

constexpr int kRecLen = kPortfolioRecordLength;

// The header of a brand-new file.
Record new_header(const Portfolio& p, float today) {
  using namespace por_header;
  Record h(kRecLen);
  h.set_text(kSignature, 4, "POR2");
  h.set_int16(kRecordLength, kRecLen);
  h.set_int16(kCapacity, static_cast<int16_t>(p.capacity));
  h.set_single(kLastUpdated, today);
  h.set_int16(kWord18, p.word18);
  h.set_int16(kWord20, p.word20);
  store_tax_rates(h, p.tax_rates);
  return h;
}

// kCreate accepts only a file of length 0; kWrite also accepts a filled one, but a file of length
// 0 only while no lots are in memory.
enum class Mode { kWrite, kCreate };

bool write_file(Runtime& rt, std::string_view path, Portfolio& p, float today, Mode mode) {
  Console& con = rt.console();
  const int n = p.count();
  for (;;) {
    // Saving just the header of a portfolio with unchanged lots goes without the progress message.
    if (n <= 0 || p.changed) con.progress(kWritingPortfolio);
    RecordFile file(rt.files());
    // An empty path is given an error class of its own making, so that it runs through the same
    // dialogue as a failed open.
    DosError e = path.empty() ? DosError::kPathNotFound : file.open(path, kRecLen);
    if (!ok(e)) {
      if (retry_failed_write(rt, e)) continue;
      return false;
    }

    const bool empty = file.length() == 0;
    // An empty file where lots were read, or an existing one where a new
    // portfolio is to be made: another diskette is in the drive.
    if ((empty && n > 0) || (!empty && mode == Mode::kCreate)) {
      file.abandon();
      if (retry_wrong_disk(rt)) continue;
      return false;
    }
    // Remembers that today's date went into the header; p.last_updated follows only once the close
    // has succeeded.
    bool dated = false;
    if (empty) {
      // A new file at full capacity, so that adding a lot never extends it.
      e = file.write(1, new_header(p, today).bytes());
      const std::string zeros(kRecLen, '\0');
      // With a capacity of 100 this fills records 2 to 101. The first failed write ends the loop
      // and leaves its error in e for the common check below.
      for (int r = 2; ok(e) && r <= p.capacity + 1; ++r) e = file.write(r, zeros);
      dated = true;
    } else {
      using namespace por_header;
      // The stored header is read and altered in place, so fields not set below, such as the
      // capacity, keep their values on disk.
      std::string bytes;
      e = file.read(1, bytes);
      if (is_not_ready(e)) {
        file.abandon();
        if (retry_not_ready(rt)) continue;
        return false;
      }
      if (!ok(e)) abnormal_end(e);
      Record h(bytes, kRecLen);
      if (p.changed) {
        h.set_single(kLastUpdated, today);
        dated = true;
      }
      h.set_int16(kCount, static_cast<int16_t>(n > 0 ? n : 0));
      h.set_int16(kTop, static_cast<int16_t>(p.top));
      h.set_int16(kSelected, static_cast<int16_t>(p.selected));
      h.set_int16(kWord18, p.word18);
      h.set_int16(kWord20, p.word20);
      if (p.tax_rates_changed) store_tax_rates(h, p.tax_rates);
      e = file.write(1, h.bytes());
      // Unchanged lots are not rewritten; the records after N stay as they are.
      if (p.changed)
        for (int i = 1; ok(e) && i <= n; ++i) e = file.write(i + 1, p.lot(i).rec.bytes());
    }
    // The close counts as part of the write: its failure leads to the same dialogue, with the
    // change flags still set for the next attempt.
    if (ok(e)) e = file.close();
    if (!ok(e)) {
      file.abandon();  // the file on disk stays as it was
      if (retry_failed_write(rt, e)) continue;
      return false;
    }
    if (dated) p.last_updated = today;
    p.changed = false;
    p.tax_rates_changed = false;
    return true;
  }
}

}  // namespace

PortfolioRead read_portfolio(Runtime& rt, std::string_view path, const Catalog& catalog,
                             Portfolio& p) {
  using namespace por_header;
  Console& con = rt.console();
  for (;;) {
    con.progress(kReadingPortfolio);
    // Lots taken in by an interrupted attempt must go before the next one inserts from position 1
    // again.
    p.clear();
    // A name that cannot be a file name (empty path) is as absent as a file
    // that is not there.
    if (path.empty()) {
      con.show_message(kPortfolioMissing);
      return PortfolioRead::kMissing;
    }
    RecordFile file(rt.files());
    DosError e = file.open(path, kRecLen);
    if (is_not_ready(e)) {
      file.abandon();
      if (retry_not_ready(rt)) continue;
      return PortfolioRead::kCancelled;
    }
    // Errors that mean "no such file" fall through to the missing message; what remains ends the
    // program run here.
    if (!ok(e) && !opening_counts_as_missing(e)) abnormal_end(e);
    if (!ok(e) || file.length() == 0) {
      file.abandon();
      con.show_message(kPortfolioMissing);
      return PortfolioRead::kMissing;
    }
    std::string bytes;
    e = file.read(1, bytes);
    if (is_not_ready(e)) {
      file.abandon();
      if (retry_not_ready(rt)) continue;
      return PortfolioRead::kCancelled;
    }
    if (!ok(e)) abnormal_end(e);
    const Record h(bytes, kRecLen);
    // Counts the file or the table cannot hold mean a damaged header.
    if (!portfolio_header_valid(h, p.capacity, file.records())) {
      file.abandon();
      refuse_to_menu(rt, kPortfolioDefective);
      return PortfolioRead::kDefective;
    }
    const int stored_capacity = h.int16(kCapacity);
    const int n = h.int16(kCount);
    // The capacity is only ever lowered: 200 in memory and 150 in the file give 150, which keeps
    // added lots within the records the file was created with.
    if (stored_capacity < p.capacity) p.capacity = stored_capacity;
    p.last_updated = h.single(kLastUpdated);
    p.top = h.int16(kTop);
    p.selected = h.int16(kSelected);
    p.word18 = h.int16(kWord18);
    p.word20 = h.int16(kWord20);
    p.tax_rates = read_tax_rates(h);
    p.changed = false;
    p.tax_rates_changed = false;
    if (n <= 0) {
      p.top = p.selected = 0;
      file.abandon();
      return PortfolioRead::kOk;
    }
    // The selected lot must exist and lie inside the window that begins at top. With a window of
    // 10 lines, top 5 allows selected 5 to 14; 15 sends both back to the first lot.
    if (p.selected <= 0 || p.selected > n || p.selected - p.top > kPortfolioWindowLines - 1 ||
        p.top < 1 || p.top > p.selected)
      p.top = p.selected = 1;

    // A continue inside the for loop would only go on to the next lot, so the wish to start over
    // is carried out of it in this flag.
    bool retry = false;
    for (int i = 1; i <= n; ++i) {
      e = file.read(i + 1, bytes);
      if (is_not_ready(e)) {
        file.abandon();
        if (!retry_not_ready(rt)) {
          p.clear();
          return PortfolioRead::kCancelled;
        }
        retry = true;
        break;
      }
      if (!ok(e)) abnormal_end(e);
      p.insert_at(i, lot_from_record(bytes));
    }
    if (retry) continue;
    file.abandon();
    // Joined only when every lot is in, so a cancelled or repeated attempt never gets this far.
    p.join_catalog(catalog);
    return PortfolioRead::kOk;
  }
}

bool write_portfolio(Runtime& rt, std::string_view path, Portfolio& p, float today) {
  return write_file(rt, path, p, today, Mode::kWrite);
}

bool create_portfolio(Runtime& rt, std::string_view path, Portfolio& p, float today) {
  // The lots in memory are dropped before the file is looked at, so a refused creation leaves p
  // empty as well, and still marked as changed.
  p.clear();
  p.top = p.selected = 0;
  p.word18 = kPortfolioWord18;
  p.word20 = kPortfolioWord20;
  p.changed = true;
  return write_file(rt, path, p, today, Mode::kCreate);
}

}  // namespace qx

// The catalog reader on any file: the load pass (checks, stamp, entries,
// repairs) in the catalog program's converting form and in the other
// programs' form, then every field accessor on what was loaded.
#include "common/catalog_io.h"
#include "fuzz/fuzz_world.h"

using namespace qx;

namespace {

void load(std::string_view bytes, const CatalogReadOptions& opt) {
  fuzz::World w(ProgramId::kCatalog);
  w.rt.setup().assign(fuzz::valid_setup(kSetupLengthCatalog));
  Catalog cat;
  // The stamp the file holds, so that the pass goes on to the entries.
  const Record header(bytes, kCatalogRecordLength);
  cat.stamp = header.int16(cat_header::kStamp);
  CatalogResult r = CatalogResult::kFailed;
  w.run([&] { r = load_catalog(w.rt, cat, opt); });
  if (r != CatalogResult::kOk) return;
  fuzz::check(cat.count() >= 0 && cat.count() <= kCatalogMaxEntries);
  fuzz::check(cat.count() <= cat.limit);
  fuzz::check(cat.entry_index >= 0 && cat.entry_index <= cat.count());
  for (int i = 1; i <= cat.count(); ++i) {
    const CatalogEntry& e = cat.entry(i);
    fuzz::check(e.rec().size() == kCatalogRecordLength);
    fuzz::check(cat.key(i).size() == 8 && e.symbol(cat.version).size() <= 7);
    volatile float sink = e.income_rate(cat.version) + e.adjustment_factor() + e.ending_price() +
                          e.buy_target() + e.sell_target() + e.beginning_price() + e.maturity() +
                          static_cast<float>(e.beta() + e.payment_interval() + e.payment_month());
    (void)sink;
    (void)e.exchange(cat.version);
    (void)e.name();
    (void)e.category();
    (void)cat.find_key(cat.key(i));
  }
  (void)cat.build_header(93088);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::write_file("CATALOG.POR", bytes);
  CatalogReadOptions convert;
  load(bytes, convert);
  CatalogReadOptions as_read;
  as_read.convert = false;
  as_read.ask_for_diskette = true;
  load(bytes, as_read);
  // Reading never writes: the file is as it was.
  fuzz::check(fuzz::read_file("CATALOG.POR") == bytes);
  return 0;
}

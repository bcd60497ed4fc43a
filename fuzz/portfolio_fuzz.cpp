// The portfolio reader on any file, joined to a small catalog, then the
// lot accessors, the order helpers and the quantity rules on what was read.
#include "common/portfolio_io.h"
#include "fuzz/fuzz_world.h"

using namespace qx;

// The input is written as the portfolio file and also kept in `bytes`, so the last check can prove
// that reading left the file unchanged.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::write_file("FUZZ.POR", bytes);
  fuzz::World w(ProgramId::kTrade);
  w.rt.setup().assign(fuzz::valid_setup(kSetupLengthCommon));

  Catalog catalog;
  // Each key is the type letter and the symbol blank-padded to 7. They match securities of the
  // seed corpus, so seeded lots find an entry; only the H entry gets a factor other than 0.
  for (const char* key : {"DT912345", "HIBM    ", "IVFINX  "}) {
    CatalogEntry e;
    e.rec().set_text(0, 8, key);
    e.set_adjustment_factor(key[0] == 'H' ? 2.0 : 0.0);
    catalog.append(e);
  }
  Portfolio p;
  // Stays kCancelled if the run ends before the assignment, and the checks on a half-read
  // portfolio are then skipped.
  PortfolioRead r = PortfolioRead::kCancelled;
  w.run([&] { r = read_portfolio(w.rt, "FUZZ.POR", catalog, p); });
  if (r == PortfolioRead::kOk) {
    fuzz::check(p.count() >= 0 && p.count() <= p.capacity && p.capacity <= kPortfolioCapacity);
    fuzz::check(p.count() == 0 || (p.top >= 1 && p.top <= p.selected && p.selected <= p.count()));
    for (int i = 1; i <= p.count(); ++i) {
      const Lot& l = p.lot(i);
      fuzz::check(l.rec.size() == kPortfolioRecordLength && l.rec.byte(7) >= 32);
      fuzz::check(l.catalog_index >= 0 && l.catalog_index <= catalog.count());
      // The volatile store keeps the compiler from dropping the sum and the accessor results in
      // it.
      volatile double sink = shown_quantity(l.base_units(), lot_factor(l, catalog)) + l.cost() +
                             l.units_sold() + l.proceeds() + l.purchase_date() + l.sale_date();
      (void)sink;
      (void)stored_quantity(l.cost(), lot_factor(l, catalog));
    }
    if (p.count() > 0 && !p.full()) {
      // Copied first, because insert changes the table that the lot is taken from.
      const Lot copy = p.lot(p.count());
      const int at = p.insert(copy);
      fuzz::check(at >= 1 && at <= p.count());
    }
  }
  fuzz::check(fuzz::read_file("FUZZ.POR") == bytes);
  return 0;
}

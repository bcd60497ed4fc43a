// The setup control file on any bytes: the setup check of a program (which
// reads, validates and writes the hand-over letter back, or starts the
// startup program), then every field accessor in each program's length.
#include "common/loader.h"
#include "datafiles/catalog.h"
#include "datafiles/portfolio.h"
#include "datafiles/portfolio_list.h"
#include "fuzz/fuzz_world.h"

using namespace qx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (ProgramId id : {ProgramId::kCatalog, ProgramId::kMenu, ProgramId::kQuotes}) {
    fuzz::write_file(kSetupFileName, bytes);
    fuzz::World w(id);
    w.run([&] { setup_check(w.rt); });
    const SetupRecord& s = w.rt.setup();
    fuzz::check(s.length() == program_info(id).setup_length);
    (void)s.valid();
    (void)s.data_dir_usable();
    fuzz::check(s.data_directory().size() <= 24);
    (void)catalog_path(s);
    (void)catalog_path(s, true);
    (void)portfolio_list_path(s);
    (void)portfolio_path(s.data_prefix(true), s.active_portfolio());
    (void)s.scheme();
    (void)s.type_mask();
    (void)s.data_drive();
    for (int slot = 1; slot <= 5; ++slot) (void)s.tagged(slot);
    if (id == ProgramId::kQuotes) {
      (void)s.import_field_order();
      (void)s.last_import_file();
    }
    SetupRecord copy = s;
    copy.store_data_directory(s.data_directory());
    fuzz::check(copy.data_directory() == s.data_directory());
  }
  return 0;
}

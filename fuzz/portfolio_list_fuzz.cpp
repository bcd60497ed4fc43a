// The portfolio list readers on any file: the master menu's second pass
// (checks, disk identity, entries) and the report programs' tagged names.
#include "common/portfolio_list_io.h"
#include "datafiles/portfolio.h"
#include "fuzz/fuzz_world.h"

using namespace qx;

// Two worlds run one after the other on the same file, each in its own block so that the first is
// gone before the second begins. Neither reader may change the file, which the last check compares
// with the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  fuzz::write_file("DIRECTRY.POR", bytes);
  {
    fuzz::World w(ProgramId::kMenu);
    w.rt.setup().assign(fuzz::valid_setup(kSetupLengthCommon));
    PortfolioList list;
    // The header pass is not run here, so the identity is taken from the input itself; a
    // comparison with the file then finds the two equal and the entries are reached.
    list.disk_identity = Record(bytes, kListRecordLength).int16(list_header::kDiskIdentity);
    ListResult r = ListResult::kGaveUp;
    w.run([&] { r = read_list_entries(w.rt, list); });
    if (r == ListResult::kOk) {
      fuzz::check(list.count >= 0 && list.count <= list.capacity);
      fuzz::check(list.capacity >= 1 && list.capacity <= kListTableSize);
      for (int i = 1; i <= list.count; ++i) {
        // Names and descriptions must come out at full blank-padded width, whatever the bytes
        // were.
        fuzz::check(list.name(i).size() == 8 && list.description(i).size() == 54);
        (void)portfolio_path("B:\\DATA\\", list.name(i));
        (void)list.tagged(i);
      }
    }
  }
  {
    fuzz::World w(ProgramId::kWorth);
    w.rt.setup().assign(fuzz::valid_setup(kSetupLengthCommon));
    std::vector<std::string> names;
    TaggedResult r = TaggedResult::kCancelled;
    // The limit of 11 names is passed in and checked again below; a kOk result must also bring at
    // least one name.
    w.run([&] { r = read_tagged_portfolios(w.rt, 11, names); });
    if (r == TaggedResult::kOk) {
      fuzz::check(!names.empty() && names.size() <= 11);
      for (const std::string& n : names) fuzz::check(n.size() <= 8);
    }
  }
  fuzz::check(fuzz::read_file("DIRECTRY.POR") == bytes);
  return 0;
}

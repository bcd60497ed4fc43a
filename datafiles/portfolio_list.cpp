/*
 * Moves the list's counters into a header record and checks such a record on reading, with one
 * check that adjusts the caller's limits and another that only returns a count.
 */
#include "datafiles/portfolio_list.h"

#include "datafiles/setup_record.h"

namespace qx {

PortfolioList::PortfolioList() : entries_(kListTableSize + 1, Record(kListRecordLength, ' ')) {}

Record PortfolioList::build_header() const {
  using namespace list_header;
  Record h(kListRecordLength);
  h.set_text(kSignature, 4, "DIR3");
  h.set_int16(kRecordLength, kListRecordLength);
  h.set_int16(kCapacity, static_cast<int16_t>(capacity));
  // A count of -1, the mark of a missing file, is stored as 0.
  h.set_int16(kCount, static_cast<int16_t>(count > 0 ? count : 0));
  h.set_int16(kDiskIdentity, is_new ? int16_t{0} : disk_identity);
  return h;
}

ListCheck check_list_header(const Record& header, int& capacity, int& count) {
  using namespace list_header;
  if (header.text(kSignature, 4) != "DIR3") return ListCheck::kBadSignature;
  const int c = header.int16(kCapacity);
  // Lowers only: from 31, a stored 20 gives 20, while a stored 100 leaves 31 and a count of 40
  // then fails.
  if (c > 0 && c < capacity) capacity = c;
  count = header.int16(kCount);
  if (c <= 0 || count < 0 || count > c || count > capacity) return ListCheck::kBadCounts;
  return ListCheck::kOk;
}

std::string portfolio_list_path(const SetupRecord& setup) {
  return setup.data_prefix() + std::string(kListFileName);
}

int report_list_count(const Record& header) {
  using namespace list_header;
  if (header.text(kSignature, 4) != "DIR3") return -1;
  const int c = header.int16(kCapacity);
  const int n = header.int16(kCount);
  // Unlike the check above, this refuses an empty list.
  if (c < 1 || c > 255 || n < 1 || n > c) return -1;
  return n;
}

}  // namespace qx

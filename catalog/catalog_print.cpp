/*
 * Supplies the content of the printed catalog: page headings, one line per security and a closing
 * count. Cells come from the same cell_text() and cell_column() as the register screen, so paper
 * and screen agree.
 */
#include "catalog/catalog_print.h"

#include "catalog/register_screen.h"
#include "common/dates.h"
#include "common/number_picture.h"

namespace qx::catalog {

NameField CatalogPrintout::name_of(int item) const {
  const CatalogEntry& e = entry(item);
  return {.name = e.name(), .symbol = e.symbol(CatalogVersion::kCat3), .in_catalog = true};
}

void CatalogPrintout::page_header(ReportChannel& ch) {
  // Counted before it is printed, so the first page is number 1.
  ++pages_;
  ch.write_at(3, kRegisterTitle);
  // Drops the first character of the formatted date and keeps up to ten after it.
  const std::string updated = format_date(cat_.last_updated, setup_).substr(1, 10);
  ch.write_at(35, std::string(kUpdatedLabel) + updated);
  ch.write_at(71, "PAGE" + format_picture("####", pages_));
  ch.end_line();
  ch.end_line();
  ch.write_at(37, kHeadingUpper);
  ch.end_line();
  ch.write_at(3, kHeadingNames);
  ch.write_at(37, kHeadingLower);
  ch.end_line();
}

void CatalogPrintout::item(ReportChannel& ch, int item, int /*row*/) {
  for (int c = 1; c <= kColumnCount; ++c) {
    const auto column = static_cast<Column>(c);
    ch.write_at(cell_column(column), cell_text(entry(item), column, setup_));
  }
  ch.end_line();
}

bool CatalogPrintout::closing(ReportPrinter& printer) {
  // Asks for room for two lines first; without it nothing is written and the caller gets false.
  if (!printer.closing_room(*this, 2)) return false;
  ReportChannel& ch = printer.channel();
  ch.write_at(3, "SECURITIES IN THE CATALOG:" + format_picture("####", cat_.count()) +
                     format_picture("/### full", cat_.limit));
  ch.end_line();
  return true;
}

}  // namespace qx::catalog

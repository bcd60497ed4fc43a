#pragma once
// The printed catalog (P on the register): every security, grouped by type,
// in the register's seven columns under a page header with the last-updated
// date and the page number, closed by the count of securities.
#include "common/report_output.h"
#include "datafiles/catalog.h"

namespace qx::catalog {

class CatalogPrintout : public DetailReport {
 public:
  CatalogPrintout(const Catalog& catalog, SetupRecord& setup) : cat_(catalog), setup_(setup) {}

  int size() const override { return cat_.count(); }
  char type_of(int item) const override { return entry(item).type_letter(); }
  NameField name_of(int item) const override;
  // Title, last-updated date and page number; the register's headings.
  void page_header(ReportChannel& ch) override;
  // The register line of the entry, cell by cell at the screen's columns.
  void item(ReportChannel& ch, int item, int row) override;
  // "SECURITIES IN THE CATALOG:" with the count and the limit, after an
  // empty line; on a page of its own when the last page is full.
  bool closing(ReportPrinter& printer) override;

 private:
  const CatalogEntry& entry(int item) const { return cat_.entry(item + 1); }

  const Catalog& cat_;
  SetupRecord& setup_;
  int pages_ = 0;  // page headers written
};

}  // namespace qx::catalog

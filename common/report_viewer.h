#pragma once
// The report viewer: a detail report on the screen, one security type at a
// time, with the selector bar on the item names, the group steps between
// types, and P to print the whole report.
#include "common/report_output.h"

namespace qx {

// Shows `report` until X or Esc. The selection starts on the first common
// stock or mutual fund (else on the first item) and survives printouts.
// `printer` must work on the channel the viewer writes through.
void view_detail_report(Runtime& rt, ReportPrinter& printer, DetailReport& report);

}  // namespace qx

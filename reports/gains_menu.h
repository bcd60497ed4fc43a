#pragma once
// The gain/loss report program: gathering of the tax lots, their figures,
// and the reports menu with its detail reports and summaries.
#include "common/runtime.h"
#include "reports/gains_reports.h"

namespace qx::reports {

// The whole program, from the setup check to the hand-over back to the
// master menu (or quit to DOS).
void run_gains(Runtime& rt);

// The reports menu on the gathered book, until X, Esc or Q (which never
// return).
[[noreturn]] void gains_menu(Runtime& rt, const GainsBook& book);

}  // namespace qx::reports

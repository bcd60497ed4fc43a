/*
 * Program entry, which passes run_gains to real_main and returns its result.
 */
#include "common/program.h"
#include "reports/gains_menu.h"

int main() { return qx::real_main(qx::ProgramId::kGains, qx::reports::run_gains); }

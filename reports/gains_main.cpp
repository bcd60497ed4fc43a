/*
 * Starts the gain/loss report program through the shared real_main entry.
 */
#include "common/program.h"
#include "reports/gains_menu.h"

int main(int argc, char** argv) {
  return qx::real_main(argc, argv, qx::ProgramId::kGains, qx::reports::run_gains);
}

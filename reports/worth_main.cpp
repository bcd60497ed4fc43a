/*
 * Passes the process arguments to the shared entry point with run_worth as the program body.
 */
#include "common/program.h"
#include "reports/worth_program.h"

int main(int argc, char** argv) {
  return qx::real_main(argc, argv, qx::ProgramId::kWorth, qx::reports::run_worth);
}

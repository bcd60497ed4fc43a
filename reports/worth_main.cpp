/*
 * Starts run_worth through real_main, whose result becomes the exit code.
 */
#include "common/program.h"
#include "reports/worth_program.h"

int main() { return qx::real_main(qx::ProgramId::kWorth, qx::reports::run_worth); }

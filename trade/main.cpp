/*
 * Starts the transaction program by passing its run function to the shared real_main.
 */
#include "common/program.h"
#include "trade/trade_program.h"

int main(int argc, char** argv) {
  return qx::real_main(argc, argv, qx::ProgramId::kTrade, qx::trade::run);
}

/*
 * Passes the trade program's id and run function to real_main and returns its result.
 */
#include "common/program.h"
#include "trade/trade_program.h"

int main() { return qx::real_main(qx::ProgramId::kTrade, qx::trade::run); }

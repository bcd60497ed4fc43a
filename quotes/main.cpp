/*
 * Hands the quote screen's run function to real_main and returns its result.
 */
#include "common/program.h"
#include "quotes/quote_screen.h"

int main() { return qx::real_main(qx::ProgramId::kQuotes, qx::quotes::run); }

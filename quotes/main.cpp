/*
 * Hands control to real_main with the quotes program's id and run function.
 */
#include "common/program.h"
#include "quotes/quote_screen.h"

int main(int argc, char** argv) {
  return qx::real_main(argc, argv, qx::ProgramId::kQuotes, qx::quotes::run);
}

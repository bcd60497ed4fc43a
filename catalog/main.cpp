/*
 * Starts the catalog program by handing its run function to real_main.
 */
#include "catalog/register_screen.h"
#include "common/program.h"

int main() { return qx::real_main(qx::ProgramId::kCatalog, qx::catalog::run); }

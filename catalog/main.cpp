/*
 * Hands the catalog program's run function and its program identity to real_main.
 */
#include "catalog/register_screen.h"
#include "common/program.h"

int main(int argc, char** argv) {
  return qx::real_main(argc, argv, qx::ProgramId::kCatalog, qx::catalog::run);
}

/*
 * Runs the menu through the shared program entry, returning its exit code.
 */
#include "common/program.h"
#include "menu/master_menu.h"

int main(int argc, char** argv) {
  return qx::real_main(argc, argv, qx::ProgramId::kMenu, qx::menu::run);
}

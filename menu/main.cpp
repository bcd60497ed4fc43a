/*
 * Runs the master menu through real_main and returns its result.
 */
#include "common/program.h"
#include "menu/master_menu.h"

int main() { return qx::real_main(qx::ProgramId::kMenu, qx::menu::run); }

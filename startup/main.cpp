/*
 * Runs qx::startup::run through real_main and returns its result.
 */
#include "common/program.h"
#include "startup/startup.h"

int main() { return qx::real_main(qx::ProgramId::kStartup, qx::startup::run); }

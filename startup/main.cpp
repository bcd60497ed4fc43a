/*
 * Passes the process arguments to the shared entry point with startup::run as the body.
 */
#include "common/program.h"
#include "startup/startup.h"

int main(int argc, char** argv) {
  return qx::real_main(argc, argv, qx::ProgramId::kStartup, qx::startup::run);
}

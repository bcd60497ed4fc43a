/*
 * Passes the process arguments to export_main and returns its exit status.
 */
#include "export/export_command.h"

int main(int argc, char** argv) { return qx::exporter::export_main(argc, argv); }

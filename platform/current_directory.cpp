/*
 * Gives the process's working directory, or "." when getcwd fails.
 */
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/settings.h"

namespace qx {

std::string current_directory() {
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) : std::string(".");
}

}  // namespace qx

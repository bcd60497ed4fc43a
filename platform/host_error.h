#pragma once
// Internal to the platform layer: the error class of a failed host call on a
// path, telling a missing file (53) from a missing directory on the way (76).
#include <cstdint>
#include <string>

#include "platform/dos_error.h"

namespace qx {

DosError host_error(int err, const std::string& host_path);
// Size of a regular file; kUnexpected for anything else (device, FIFO, dir).
DosError host_file_size(const std::string& host_path, int64_t& size);
// The directory part of a host path ("." when there is none).
std::string host_parent(const std::string& host_path);

}  // namespace qx

#pragma once
// Internal to the platform layer: the error class of a failed host call on a
// path, telling a missing file (53) from a missing directory on the way (76),
// whether a file may be changed, and the one way data and text files are
// opened.
#include <cstdint>
#include <string>

#include "platform/dos_error.h"

namespace qx {

DosError host_error(int err, const std::string& host_path);
// The directory part of a host path ("." when there is none).
std::string host_parent(const std::string& host_path);
// Whether the user may not change the file at `host_path` (no write
// permission for us, a read-only file system): a read-only file is neither
// replaced nor deleted, as DOS leaves it. errno tells why.
bool write_protected(const std::string& host_path);

// Opens an existing host file for reading, never blocking: kNone with `fd`
// (the caller closes it) and the file's `size` for a regular file; 53 when
// nothing is there (76 when its directory is gone); 70 for a file that may
// not be read and for anything that is no data file (a directory, FIFO,
// device or socket, a link to nothing, a loop of links), as DOS refuses to
// open a directory as a file.
DosError open_regular_file(const std::string& host_path, int& fd, int64_t& size);
// Reads the first buffer.size() bytes of the file open as `fd` into `buffer`,
// which ends as long as what the file held.
DosError read_from_start(int fd, std::string& buffer);

}  // namespace qx

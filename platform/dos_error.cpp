/*
 * Sorts host errno values into DOS error classes and remembers the latest one, so that a message
 * can also be given in the system's words. from_errno and not_a_regular_file write the record and
 * host_error_text reads it, so the text must be fetched before another failure on the same thread
 * replaces it.
 */
#include "platform/dos_error.h"

#include <cerrno>
#include <cstring>

namespace qx {

namespace {

// One per thread; 0 means that nothing is recorded.
thread_local int g_last_errno = 0;
// Recorded for a file that is not a regular one, which no errno tells.
constexpr int kNotRegularFile = -1;

}  // namespace

int last_host_errno() { return g_last_errno; }
void clear_last_host_errno() { g_last_errno = 0; }

DosError not_a_regular_file() {
  g_last_errno = kNotRegularFile;
  return DosError::kAccessDenied;
}

std::string host_error_text(DosError e) {
  int err = g_last_errno;
  if (err == kNotRegularFile) return "Not a regular file";
  // With nothing recorded, the class itself picks a representative errno.
  if (err == 0) {
    switch (e) {
      case DosError::kNone: return std::string();
      case DosError::kFileNotFound:
      case DosError::kPathNotFound: err = ENOENT; break;
      case DosError::kFileExists: err = EEXIST; break;
      case DosError::kDeviceIo: err = EIO; break;
      case DosError::kDiskFull: err = ENOSPC; break;
      case DosError::kTooManyFiles: err = EMFILE; break;
      case DosError::kAccessDenied: err = EACCES; break;
#ifdef ENOMEDIUM
      // Where the host lacks ENOMEDIUM, this class takes the default and reads as an I/O error.
      case DosError::kDiskNotReady: err = ENOMEDIUM; break;
#endif
      case DosError::kUnexpected: return "Not a regular file";
      default: err = EIO; break;  // the printer classes
    }
  }
  return std::strerror(err);
}

DosError from_errno(int err, bool is_directory) {
  // Success does not erase an earlier failure; clear_last_host_errno does that.
  if (err != 0) g_last_errno = err;
  switch (err) {
    case 0:
      return DosError::kNone;
    case ENOENT:
      return is_directory ? DosError::kPathNotFound : DosError::kFileNotFound;
    case ENOTDIR:
      return DosError::kPathNotFound;
    case EIO:
      return DosError::kDeviceIo;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // a file-size limit is no room for the data, like a full disk
      return DosError::kDiskFull;
    case EMFILE:
    case ENFILE:
      return DosError::kTooManyFiles;
    case EACCES:
    case EPERM:
    case EROFS:
      return DosError::kAccessDenied;
#ifdef ENOMEDIUM
    case ENOMEDIUM:
      return DosError::kDiskNotReady;
#endif
    default:
      return DosError::kUnexpected;
  }
}

}  // namespace qx

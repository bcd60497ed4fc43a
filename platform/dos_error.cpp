#include "platform/dos_error.h"

#include <cerrno>

namespace qx {

DosError from_errno(int err, bool is_directory) {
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

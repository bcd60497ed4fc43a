#pragma once
// Error classes of the file and device routines. The numbers are the ones the
// abnormal-end screen shows, so they keep the values users and manuals know.
#include <string>

namespace qx {

enum class DosError : int {
  kNone = 0,
  kPrinterTimeout = 24,
  kPrinterFault = 25,
  kOutOfPaper = 27,
  kFileNotFound = 53,
  kFileExists = 58,
  kDeviceIo = 57,
  kDiskFull = 61,
  kTooManyFiles = 67,
  kAccessDenied = 70,
  kDiskNotReady = 71,
  kPathNotFound = 76,
  // A host failure that belongs to none of the classes above; no routine
  // handles it, so it always ends in the abnormal-end screen.
  kUnexpected = 75,
};

inline int code(DosError e) { return static_cast<int>(e); }
inline bool ok(DosError e) { return e == DosError::kNone; }

// Maps a host errno to its error class. `is_directory` tells whether the
// missing object was a directory component (76) rather than the file (53).
DosError from_errno(int err, bool is_directory = false);

// What is there but is no data file (a directory, FIFO, device or socket, a
// link to nothing, a loop of links): access denied for the programs, as DOS
// refuses to open a directory as a file; "Not a regular file" for a command.
DosError not_a_regular_file();

// The errno behind the latest class from_errno gave on this thread (0 when
// none since the last clear), so that a command run from the shell can say
// why in the system's own words where the programs only know the class.
int last_host_errno();
void clear_last_host_errno();
// The system's text for a failure of class `e` just returned: that of the
// recorded errno, else of the errno that the class stands for ("Not a
// regular file" for kUnexpected, which no errno gives).
std::string host_error_text(DosError e);

}  // namespace qx

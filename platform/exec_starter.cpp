// Hand-over on the host: the running process becomes the next program.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/program_start.h"
#include "platform/terminal.h"

namespace qx {

DosError ExecStarter::start(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return DosError::kFileNotFound;
  // The program is found the way the presence test found it: by DOS name in
  // the program directory, so both agree about which file is meant.
  DriveMap here;
  here.program_dir = program_dir_;
  const Resolved r = resolve_dos_path(here, name);
  // An unreadable program directory is a program diskette not in its drive.
  if (!ok(r.error)) return DosError::kDiskNotReady;
  if (!r.exists) return DosError::kFileNotFound;
  struct stat st {};
  if (::stat(r.host_path.c_str(), &st) != 0)
    return errno == ENOENT ? DosError::kFileNotFound : from_errno(errno);
  if (!S_ISREG(st.st_mode)) return DosError::kFileNotFound;
  // Find what execv would refuse before the terminal is given up.
  if (::access(r.host_path.c_str(), X_OK) != 0) return from_errno(errno);

  // The screen stays as it is; the next program takes it over. If execv
  // fails after this, we are still running: the terminal comes back into
  // program mode by itself at its next present() or read_key().
  terminal_.prepare_exec();
  std::fflush(nullptr);
  char* const argv[] = {const_cast<char*>(name.c_str()), nullptr};
  handover_lock().pass_on();
  ::execv(r.host_path.c_str(), argv);
  const int err = errno;
  handover_lock().keep();
  return err == ENOENT ? DosError::kFileNotFound : from_errno(err);
}

}  // namespace qx

// Hand-over in tests: the request is recorded by the harness, which catches
// the exception and ends the run as the real start would.
#include "platform/program_start.h"

namespace qx {

DosError RecordingStarter::start(const std::string& name) {
  if (!ok(fail_with)) return fail_with;
  handover_lock().release();
  throw ProgramStarted{name};
}

}  // namespace qx

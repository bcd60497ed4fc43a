/*
 * Runs a program body and turns the ways it can end into a RunEnd. Exceptions serve as the normal
 * exits for quitting and for starting another program; unexpected ones become an AbnormalEnd,
 * shown once the handlers are done. The process entry builds the platform, runs the body on it and
 * derives the exit status from the recorded failure.
 */
#include "common/program.h"

#include <exception>
#include <new>
#include <string>

#include "common/abend.h"
#include "platform/headless_terminal.h"
#include "platform/ncurses_terminal.h"
#include "platform/settings.h"

namespace qx {

namespace {

// The trap's screen itself is not guarded by the trap: whatever goes wrong in
// there ends the run, but still through the top level, so the terminal is
// given back to the shell in order.
RunEnd run_trap(Runtime& rt, const AbnormalEnd& failure) {
  try {
    show_abnormal_end(rt, failure);
  } catch (const QuitToDos&) {
    return RunEnd::kQuit;
  } catch (const ScriptEnded&) {
    return RunEnd::kScriptEnded;
  } catch (...) {
    return RunEnd::kQuit;
  }
}

}  // namespace

RunEnd run_program(Runtime& rt, const std::function<void(Runtime&)>& body) {
  AbnormalEnd failure{0, 0, ""};
  try {
    rt.console().clear_screen();
    body(rt);
    return RunEnd::kQuit;
  } catch (const QuitToDos&) {
    return RunEnd::kQuit;
  } catch (const ProgramStarted& s) {
    rt.started_program = s.name;
    return RunEnd::kStarted;
  } catch (const ScriptEnded&) {
    return RunEnd::kScriptEnded;
  } catch (const AbnormalEnd& e) {
    failure = e;
  } catch (const std::bad_alloc& e) {
    // std::bad_alloc derives from std::exception, so its handler must stand first, or running out
    // of memory would get the internal-error code.
    failure = AbnormalEnd{kOutOfMemoryCode, 0, "", e.what()};
  } catch (const std::exception& e) {
    failure = AbnormalEnd{kInternalErrorCode, 0, "", e.what()};
  } catch (...) {
    failure = AbnormalEnd{kInternalErrorCode, 0, "", "exception of unknown type"};
  }
  // Recorded before the trap screen runs, so the exit status is 1 even when that screen is left by
  // an exception.
  rt.abnormal_end = failure;
  return run_trap(rt, failure);
}

int real_main(ProgramId id, const std::function<void(Runtime&)>& body) {
  const std::string program_dir = current_directory();
  PlatformSettings settings = load_settings(program_dir);
  VideoMemory video;
  std::unique_ptr<Terminal> terminal = make_ncurses_terminal(video);
  FileSystem files(settings.drives);
  ExecStarter starter(program_dir, *terminal);
  std::unique_ptr<PrinterDevice> printer = make_printer(settings.printer);
  SystemClock clock;
  Platform platform{video, *terminal, files, starter, *printer, clock};
  Runtime rt(platform, id);
  run_program(rt, body);
  // Reached after an abnormal end too, since run_program turns exceptions into return values.
  terminal->shutdown();
  return rt.abnormal_end ? 1 : 0;
}

}  // namespace qx

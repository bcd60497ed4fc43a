#include "common/program.h"

#include <new>
#include <string>

#include "common/abend.h"
#include "platform/headless_terminal.h"
#include "platform/ncurses_terminal.h"
#include "platform/settings.h"

namespace qx {

namespace {

// Error codes for failures that are not file errors.
constexpr int kOutOfMemory = 7;
constexpr int kInternalError = 51;

RunEnd run_guarded(Runtime& rt, const std::function<void(Runtime&)>& fn) {
  try {
    fn(rt);
    return RunEnd::kQuit;
  } catch (const QuitToDos&) {
    return RunEnd::kQuit;
  } catch (const ProgramStarted& s) {
    rt.started_program = s.name;
    return RunEnd::kStarted;
  } catch (const ScriptEnded&) {
    return RunEnd::kScriptEnded;
  }
}

}  // namespace

RunEnd run_program(Runtime& rt, const std::function<void(Runtime&)>& body) {
  AbnormalEnd failure{};
  bool failed = false;
  const RunEnd end = run_guarded(rt, [&](Runtime& r) {
    try {
      r.console().clear_screen();
      body(r);
    } catch (const AbnormalEnd& e) {
      failure = e;
      failed = true;
    } catch (const std::bad_alloc&) {
      failure = AbnormalEnd{kOutOfMemory, 0, ""};
      failed = true;
    } catch (const std::exception&) {
      failure = AbnormalEnd{kInternalError, 0, ""};
      failed = true;
    }
  });
  if (!failed) return end;
  rt.abnormal_end = failure;
  // The trap is removed while its screen shows: what goes wrong in there is
  // not caught again.
  return run_guarded(rt, [&](Runtime& r) { show_abnormal_end(r, failure); });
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
  terminal->shutdown();
  return rt.abnormal_end ? 1 : 0;
}

}  // namespace qx

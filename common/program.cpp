#include "common/program.h"

#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "common/abend.h"
#include "common/command_line.h"
#include "common/loader.h"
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
    failure = AbnormalEnd{kOutOfMemoryCode, 0, "", e.what()};
  } catch (const std::exception& e) {
    failure = AbnormalEnd{kInternalErrorCode, 0, "", e.what()};
  } catch (...) {
    failure = AbnormalEnd{kInternalErrorCode, 0, "", "exception of unknown type"};
  }
  rt.abnormal_end = failure;
  // The trap's screen waits for a key: no other session's hand-over waits
  // with it.
  unlock_setup_file(rt);
  return run_trap(rt, failure);
}

std::string program_usage(const ProgramInfo& info) {
  const std::string name(info.name);
  return "usage: " + name + " [--help | --version]\n" + name + " is " + std::string(info.role) +
         " of QX3. It runs in the program\n"
         "directory (the current directory), where it reads QXSETUP3.CTL and finds the\n"
         "other programs; the system is started with qx3 (see qx3(1)).\n";
}

int real_main(int argc, char** argv, ProgramId id, const std::function<void(Runtime&)>& body) {
  const ProgramInfo& info = program_info(id);
  if (const auto status = check_program_arguments({argv + 1, argv + argc}, info.name,
                                                  program_usage(info), std::cout, std::cerr))
    return *status;
  const std::string program_dir = current_directory();
  PlatformSettings settings = load_settings(program_dir);
  VideoMemory video;
  std::unique_ptr<Terminal> terminal = make_ncurses_terminal(video);
  FileSystem files(settings.drives);
  ExecStarter starter(program_dir, *terminal);
  // The lock that the program before passed on for the setup record.
  starter.handover_lock().inherit(kSetupFileName);
  std::unique_ptr<PrinterDevice> printer = make_printer(settings.printer);
  SystemClock clock;
  Platform platform{video, *terminal, files, starter, *printer, clock};
  Runtime rt(platform, id);
  run_program(rt, body);
  terminal->shutdown();
  return rt.abnormal_end ? 1 : 0;
}

}  // namespace qx

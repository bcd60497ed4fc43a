#pragma once
// The top of every program: screen start-up, the body, and the one place
// where quitting, hand-overs and unexpected errors end the run.
#include <functional>
#include <string>

#include "common/runtime.h"

namespace qx {

enum class RunEnd { kQuit, kStarted, kScriptEnded };

// Runs `body` on `rt`: the screen start-up (80 columns, trap, clear screen),
// then the body. Returns how the run ended; an abnormal end shows its screen
// and then ends like a quit. ProgramStarted and ScriptEnded (test backends)
// are returned as kStarted / kScriptEnded.
RunEnd run_program(Runtime& rt, const std::function<void(Runtime&)>& body);

// A real process: --help and --version answered first; then the platform over
// the terminal, the host files mapped by the settings of the program directory
// (the current directory), execv, the printer setting and the system clock.
// Returns the process exit status.
int real_main(int argc, char** argv, ProgramId id, const std::function<void(Runtime&)>& body);

// What --help shows for a program.
std::string program_usage(const ProgramInfo& info);

}  // namespace qx

// Preloaded into a program by the end-to-end tests: kills the program
// (SIGKILL) right after the n-th link, rename or unlink that gives or takes
// a watched name, so that a test can stop a change of several steps after
// each of its steps, without timing. Or stops the named program (SIGSTOP)
// as it starts, before its main, so that a test can act while the program
// before has handed over and this one has not yet begun, and then let it go
// on (SIGCONT).
//   QX_KILL_WATCH  file names, separated by ":" (a rename counts by its new name)
//   QX_KILL_AFTER  n, from 1
//   QX_STOP_AT_START  a program name, such as QXTRADE3
#include <dlfcn.h>
#include <errno.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

__attribute__((constructor)) void stop_at_start() {
  const char* name = std::getenv("QX_STOP_AT_START");
  if (name != nullptr && std::string_view(name) == program_invocation_short_name) ::raise(SIGSTOP);
}

int g_steps = 0;

bool watched(const char* path) {
  const char* names = std::getenv("QX_KILL_WATCH");
  if (names == nullptr || path == nullptr) return false;
  const char* slash = std::strrchr(path, '/');
  const std::string_view base = slash ? slash + 1 : path;
  for (std::string_view rest = names; !rest.empty();) {
    const size_t cut = rest.find(':');
    if (rest.substr(0, cut) == base) return true;
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  return false;
}

void stepped(bool watch) {
  const char* after = std::getenv("QX_KILL_AFTER");
  if (watch && after != nullptr && ++g_steps == std::atoi(after)) ::raise(SIGKILL);
}

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

int link(const char* from, const char* to) {
  static const auto real = next<int (*)(const char*, const char*)>("link");
  const int r = real(from, to);
  stepped(watched(to));
  return r;
}

int rename(const char* from, const char* to) {
  static const auto real = next<int (*)(const char*, const char*)>("rename");
  const int r = real(from, to);
  stepped(watched(to));
  return r;
}

int unlink(const char* path) {
  static const auto real = next<int (*)(const char*)>("unlink");
  const int r = real(path);
  stepped(watched(path));
  return r;
}

}  // extern "C"

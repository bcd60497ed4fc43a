#pragma once
// Runs a shell command line for a test and collects what it prints, for
// checking files with the tools their users read them with.
#include <cstdio>
#include <string>

namespace qx::test {

struct CommandResult {
  int status = -1;  // as pclose() gives it: 0 when the command succeeded
  std::string out;  // standard output and standard error
};

inline CommandResult run_command(const std::string& command) {
  CommandResult r;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  r.status = ::pclose(p);
  return r;
}

// `text` in single quotes for the shell.
inline std::string shell_quoted(const std::string& text) {
  std::string q = "'";
  for (const char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace qx::test

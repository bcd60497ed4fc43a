/*
 * Answers the two informational options of a command and turns other arguments into an error hint
 * with status 2. An empty optional means that nothing was answered and the caller carries on; a
 * value is the exit status to end with.
 */
#include "common/command_line.h"

#include <algorithm>

namespace qx {

std::string_view release() { return QX_VERSION; }

namespace {

bool is_help(std::string_view arg) { return arg == "--help" || arg == "-h"; }
bool is_version(std::string_view arg) { return arg == "--version"; }

}  // namespace

std::optional<int> answer_help_or_version(const std::vector<std::string>& args,
                                          std::string_view name, std::string_view usage,
                                          std::ostream& out) {
  // An option counts when it stands alone: "--help --version" gives nullopt here, although both
  // words are known.
  if (args.size() != 1) return std::nullopt;
  if (is_help(args[0])) {
    out << usage;
    return 0;
  }
  if (is_version(args[0])) {
    out << name << " (QX3) " << release() << "\n";
    return 0;
  }
  return std::nullopt;
}

std::optional<int> check_program_arguments(const std::vector<std::string>& args,
                                           std::string_view name, std::string_view usage,
                                           std::ostream& out, std::ostream& err) {
  if (args.empty()) return std::nullopt;
  if (const auto status = answer_help_or_version(args, name, usage, out)) return status;
  // Name the argument that is wrong: the first one not known, else the one
  // too many after --help or --version.
  const auto unknown = std::find_if(args.begin(), args.end(), [](const std::string& a) {
    return !is_help(a) && !is_version(a);
  });
  // With no unknown argument there are at least two, since a single known one was answered above;
  // so args[1] exists. For "--help -h" the hint names "-h".
  if (unknown != args.end())
    err << name << ": unknown argument '" << *unknown << "'\n";
  else
    err << name << ": one argument at most, not '" << args[1] << "'\n";
  err << "Try '" << name << " --help'.\n";
  return 2;
}

}  // namespace qx

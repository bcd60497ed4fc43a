#include "common/command_line.h"

namespace qx {

std::string_view release() { return QX_VERSION; }

std::optional<int> answer_help_or_version(const std::vector<std::string>& args,
                                          std::string_view name, std::string_view usage,
                                          std::ostream& out) {
  if (args.size() != 1) return std::nullopt;
  if (args[0] == "--help" || args[0] == "-h") {
    out << usage;
    return 0;
  }
  if (args[0] == "--version") {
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
  err << name << ": unknown argument '" << args[0] << "'\n"
      << "Try '" << name << " --help'.\n";
  return 2;
}

}  // namespace qx

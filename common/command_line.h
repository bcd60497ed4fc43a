#pragma once
// --help and --version, answered alike by every program of the system and by
// qxexport, before anything touches the terminal or a file.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// The release, as the screen titles show it: "3.00".
std::string_view release();

// "--help" (or "-h") alone writes `usage`, "--version" alone the line
// "NAME (QX3) 3.00", to `out`; both give the exit status 0. Anything else:
// nullopt, for the command to handle.
std::optional<int> answer_help_or_version(const std::vector<std::string>& args,
                                          std::string_view name, std::string_view usage,
                                          std::ostream& out);

// The programs take no arguments: none gives nullopt (run), --help and
// --version their answer, anything else a hint on `err` and the status 2.
std::optional<int> check_program_arguments(const std::vector<std::string>& args,
                                           std::string_view name, std::string_view usage,
                                           std::ostream& out, std::ostream& err);

}  // namespace qx

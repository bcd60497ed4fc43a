// The platform settings file: drive letters and the printer.
#include "platform/settings.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ascii_case.h"

namespace qx {

namespace {

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // Lines are cut at the newline alone, so a file with CRLF endings still has the carriage return
  // here.
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool starts_with_ignoring_case(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && equals_ignoring_case(s.substr(0, prefix.size()), prefix);
}

// Host paths in the settings may be given relative to the program directory,
// or to the home directory with "~/", as in any other Linux settings file.
std::string host_path_in(const std::string& program_dir, std::string_view value) {
  // front() needs a non-empty value; the callers check that before they call.
  if (value.front() == '/') return std::string(value);
  if (value == "~" || value.starts_with("~/")) {
    const char* home = std::getenv("HOME");
    // With HOME=/home/u, "~/x" becomes "/home/u/x" and "~" alone "/home/u". If HOME is unset or
    // not absolute, the "~" is kept as an ordinary name under the program directory.
    if (home != nullptr && home[0] == '/') return std::string(home) + std::string(value.substr(1));
  }
  return program_dir + "/" + std::string(value);
}

constexpr std::string_view kDefaultSpooler = "lp";

// 1 to 3600 from its digits; 0 for anything else.
int whole_seconds(std::string_view value) {
  // At most four digits keeps n at 9999 or below, so it cannot overflow; "0030" is 30, but "00030"
  // is refused.
  if (value.empty() || value.size() > 4) return 0;
  int n = 0;
  for (const char c : value) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= 3600 ? n : 0;
}

}  // namespace

// Defaults go in first and accepted lines overwrite them, so the last valid line for a name wins.
PlatformSettings parse_settings(std::string_view text, const std::string& program_dir) {
  PlatformSettings s;
  s.drives.program_dir = program_dir;
  s.drives.current_root = "/";
  s.printer.kind = PrinterSetting::Kind::kSpooler;
  s.printer.target = std::string(kDefaultSpooler);
  // Kept apart from s.printer, because each PRINTER line assigns that whole struct and would lose
  // a timeout set on an earlier line.
  std::chrono::milliseconds stall_limit = kDefaultPrinterStallLimit;

  while (!text.empty()) {
    const size_t nl = text.find('\n');
    const std::string_view line = trim(text.substr(0, nl));
    // A last line without a newline takes all the rest; npos + 1 would wrap to 0 and the loop
    // would never end.
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    if (line.empty() || line.front() == '#') continue;
    const size_t eq = line.find('=');
    // Only the first "=" splits the line, so a path or command may contain more of them.
    if (eq == std::string_view::npos) continue;
    const std::string_view name = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));

    if (name.size() == 1) {
      const char letter = ascii_upper(name[0]);
      // C: is the current drive, the host file system itself.
      if (letter < 'A' || letter > 'Z' || letter == 'C' || value.empty()) continue;
      s.drives.drives[letter] = host_path_in(program_dir, value);
    } else if (equals_ignoring_case(name, "PRINTER")) {
      if (equals_ignoring_case(value, "spool")) {
        s.printer = {PrinterSetting::Kind::kSpooler, std::string(kDefaultSpooler)};
      } else if (starts_with_ignoring_case(value, "spool:")) {
        // 6 is the length of "spool:". "spool:lpr -P x" leaves "lpr -P x", and nothing after the
        // colon means the default command.
        const std::string_view command = trim(value.substr(6));
        s.printer = {PrinterSetting::Kind::kSpooler,
                     std::string(command.empty() ? kDefaultSpooler : command)};
      } else if (starts_with_ignoring_case(value, "file:")) {
        const std::string_view path = trim(value.substr(5));
        // Without a path the line is ignored and the printer chosen so far stays.
        if (!path.empty())
          s.printer = {PrinterSetting::Kind::kFile, host_path_in(program_dir, path)};
      } else if (starts_with_ignoring_case(value, "pdf:")) {
        const std::string_view dir = trim(value.substr(4));
        if (!dir.empty()) s.printer = {PrinterSetting::Kind::kPdf, host_path_in(program_dir, dir)};
      }
    } else if (equals_ignoring_case(name, "PRINTER_TIMEOUT")) {
      if (const int seconds = whole_seconds(value); seconds > 0)
        stall_limit = std::chrono::seconds(seconds);
    }
  }
  s.printer.stall_limit = stall_limit;
  return s;
}

PlatformSettings load_settings(const std::string& program_dir) {
  // The drive letters are not known until the file is read, so this map holds just the program
  // directory.
  DriveMap here;
  here.program_dir = program_dir;
  const Resolved r = resolve_dos_path(here, kSettingsFileName);
  std::string text;
  // An unreadable file counts as none: the defaults still work.
  if (ok(r.error) && r.exists && !ok(read_host_file(r.host_path, text))) text.clear();
  return parse_settings(text, program_dir);
}

}  // namespace qx

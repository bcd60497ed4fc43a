/*
 * Runs headless Chromium through the shell and turns what it leaves behind into values that tests
 * can compare. Chromium::run collects the output, the log and the net log in files of its
 * temporary directory and returns their text. console_messages and page_requests then filter those
 * logs line by line, while read_png measures a screenshot that the caller had written to a path of
 * its own.
 */
#include "tests/browser/chromium.h"

#include <png.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <sstream>

#include "tests/support/run_command.h"

namespace qx::test::browser {

Chromium::Chromium() = default;

Run Chromium::run(const std::string& html_path, const std::string& mode,
                  const std::vector<std::string>& flags) {
  // The counter numbers the profile and the outputs, so a second run on the same object gets
  // profile2 and net2.json and sees no state of the first.
  const std::string n = std::to_string(++runs_);
  const std::string profile = tmp_ / ("profile" + n);
  const std::string netlog = tmp_ / ("net" + n + ".json");
  const std::string dom = tmp_ / ("dom" + n + ".html");
  const std::string log = tmp_ / ("log" + n + ".txt");
  std::string cmd =
      "timeout 120 chromium --headless --disable-gpu --disable-quic --no-first-run "
      "--disable-background-networking --disable-component-update --disable-sync";
  // The browser's sandbox refuses to run as root.
  if (::geteuid() == 0) cmd += " --no-sandbox";
  cmd += " --user-data-dir=" + shell_quoted(profile) + " --enable-logging=stderr" +
         " --log-net-log=" + shell_quoted(netlog);
  // Flags and mode go into the command unquoted, so a caller must quote any path inside them. The
  // page path is quoted here but must be absolute to form a file URL.
  for (const std::string& f : flags) cmd += " " + f;
  cmd += " " + mode + " " + shell_quoted("file://" + html_path) + " >" + shell_quoted(dom) + " 2>" +
         shell_quoted(log);
  Run r;
  // Grouped, so that the runner's own redirection leaves these alone.
  r.status = run_command("{ " + cmd + "; }").status;
  r.dom = read_host_file_or_empty(dom);
  r.log = read_host_file_or_empty(log);
  r.netlog = read_host_file_or_empty(netlog);
  return r;
}

// Only the line holding the marker is kept; further lines of a message that spans several are
// dropped.
std::vector<std::string> console_messages(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.find(":CONSOLE") != std::string::npos) out.push_back(line);
  return out;
}

// A line needs both a quoted initiator and a URL to count. Repeated requests stay in the list, in
// log order.
std::vector<std::string> page_requests(const std::string& netlog) {
  // One event a line; a request's start names its initiator and its URL.
  static const std::regex initiator(R"re("initiator":"([^"]*)")re");
  static const std::regex url(R"re("url":"([^"]*)")re");
  std::vector<std::string> out;
  std::istringstream in(netlog);
  for (std::string line; std::getline(in, line);) {
    std::smatch who, where;
    if (std::regex_search(line, who, initiator) && who[1] != "not an origin" &&
        std::regex_search(line, where, url))
      out.push_back(where[1]);
  }
  return out;
}

Picture read_png(const std::string& path) {
  Picture pic;
  png_image image;
  // libpng requires a zeroed structure with the version set before reading begins.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
  // Set between the two read calls, this makes libpng convert any PNG to three bytes per pixel,
  // which the buffer size and the loop below rely on.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return pic;
  // Set only after both read steps succeed, so a failed read leaves it false and the sizes 0.
  pic.read = true;
  pic.width = image.width;
  pic.height = image.height;
  std::memcpy(pic.background, pixels.data(), 3);
  // Steps one pixel at a time: a 2 by 1 picture has 6 bytes, so i is 0, then 3.
  for (size_t i = 0; i + 2 < pixels.size(); i += 3)
    if (std::memcmp(&pixels[i], pic.background, 3) != 0) ++pic.different;
  return pic;
}

}  // namespace qx::test::browser

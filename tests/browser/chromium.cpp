#include "tests/browser/chromium.h"

#include <png.h>
#include <unistd.h>

#include <cstring>
#include <regex>

#include "tests/support/run_command.h"

namespace qx::test::browser {

Chromium::Chromium() = default;

Run Chromium::run(const std::string& html_path, const std::string& mode,
                  const std::vector<std::string>& flags) {
  const std::string n = std::to_string(++runs_);
  const std::string profile = tmp_ / ("profile" + n);
  const std::string netlog = tmp_ / ("net" + n + ".json");
  const std::string dom = tmp_ / ("dom" + n + ".html");
  const std::string log = tmp_ / ("log" + n + ".txt");
  std::string cmd = "timeout 120 chromium --headless --disable-gpu --disable-quic --no-first-run "
                    "--disable-background-networking --disable-component-update --disable-sync";
  // The browser's sandbox refuses to run as root.
  if (::geteuid() == 0) cmd += " --no-sandbox";
  cmd += " --user-data-dir=" + shell_quoted(profile) + " --enable-logging=stderr" +
         " --log-net-log=" + shell_quoted(netlog);
  for (const std::string& f : flags) cmd += " " + f;
  cmd += " " + mode + " " + shell_quoted("file://" + html_path) + " >" + shell_quoted(dom) +
         " 2>" + shell_quoted(log);
  Run r;
  // Grouped, so that the runner's own redirection leaves these alone.
  r.status = run_command("{ " + cmd + "; }").status;
  r.dom = read_host_file_or_empty(dom);
  r.log = read_host_file_or_empty(log);
  r.netlog = read_host_file_or_empty(netlog);
  return r;
}

std::vector<std::string> console_messages(const std::string& log) {
  std::vector<std::string> out;
  size_t p = 0;
  while (p < log.size()) {
    size_t e = log.find('\n', p);
    if (e == std::string::npos) e = log.size();
    const std::string line = log.substr(p, e - p);
    if (line.find(":CONSOLE") != std::string::npos) out.push_back(line);
    p = e + 1;
  }
  return out;
}

std::vector<std::string> page_requests(const std::string& netlog) {
  // One event a line; a request's start names its initiator and its URL.
  static const std::regex initiator(R"re("initiator":"([^"]*)")re");
  static const std::regex url(R"re("url":"([^"]*)")re");
  std::vector<std::string> out;
  size_t p = 0;
  while (p < netlog.size()) {
    size_t e = netlog.find('\n', p);
    if (e == std::string::npos) e = netlog.size();
    const std::string line = netlog.substr(p, e - p);
    std::smatch who, where;
    if (std::regex_search(line, who, initiator) && who[1] != "not an origin" &&
        std::regex_search(line, where, url))
      out.push_back(where[1]);
    p = e + 1;
  }
  return out;
}

Picture read_png(const std::string& path) {
  Picture pic;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return pic;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return pic;
  pic.read = true;
  pic.width = image.width;
  pic.height = image.height;
  std::memcpy(pic.background, pixels.data(), 3);
  for (size_t i = 0; i + 2 < pixels.size(); i += 3)
    if (std::memcmp(&pixels[i], pic.background, 3) != 0) ++pic.different;
  return pic;
}

// --- the DOM ---------------------------------------------------------------------------

std::string inner_text(const std::string& html) {
  std::string text;
  bool in_tag = false;
  for (const char c : html) {
    if (c == '<') in_tag = true;
    if (!in_tag) text += c;
    if (c == '>') in_tag = false;
  }
  static const std::pair<const char*, const char*> kRefs[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&nbsp;", " "},
      {"&amp;", "&"}};
  for (const auto& [ref, ch] : kRefs) {
    size_t at = 0;
    while ((at = text.find(ref, at)) != std::string::npos) {
      text.replace(at, std::strlen(ref), ch);
      at += std::strlen(ch);
    }
  }
  std::string out;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n' || c == '\t' || c == '\r';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string element_by_id(const std::string& dom, const std::string& id) {
  const size_t at = dom.find("id=\"" + id + "\"");
  if (at == std::string::npos) return "";
  const size_t start = dom.rfind('<', at);
  size_t name_end = start + 1;
  while (name_end < dom.size() && std::isalnum(static_cast<unsigned char>(dom[name_end])))
    ++name_end;
  const std::string close = "</" + dom.substr(start + 1, name_end - start - 1) + ">";
  const size_t end = dom.find(close, at);
  return end == std::string::npos ? "" : dom.substr(start, end + close.size() - start);
}

namespace {

// The contents of each <tag ...>...</tag> in `html`, in order.
std::vector<std::string> elements(const std::string& html, const std::regex& open,
                                  const std::string& close) {
  std::vector<std::string> out;
  auto it = std::sregex_iterator(html.begin(), html.end(), open);
  for (; it != std::sregex_iterator(); ++it) {
    const size_t from = static_cast<size_t>(it->position() + it->length());
    const size_t to = html.find(close, from);
    if (to == std::string::npos) break;
    out.push_back(html.substr(from, to - from));
  }
  return out;
}

}  // namespace

std::vector<std::vector<std::string>> table_rows(const std::string& table) {
  static const std::regex row("<tr[^>]*>");
  static const std::regex cell("<t[hd][^>]*>");
  std::vector<std::vector<std::string>> rows;
  for (const std::string& r : elements(table, row, "</tr>")) {
    std::vector<std::string> cells;
    auto it = std::sregex_iterator(r.begin(), r.end(), cell);
    for (; it != std::sregex_iterator(); ++it) {
      const size_t from = static_cast<size_t>(it->position() + it->length());
      const size_t th = r.find("</th>", from), td = r.find("</td>", from);
      cells.push_back(inner_text(r.substr(from, std::min(th, td) - from)));
    }
    rows.push_back(std::move(cells));
  }
  return rows;
}

std::vector<std::pair<std::string, std::string>> description_pairs(const std::string& dl) {
  static const std::regex dt("<dt[^>]*>");
  static const std::regex dd("<dd[^>]*>");
  const auto names = elements(dl, dt, "</dt>");
  const auto values = elements(dl, dd, "</dd>");
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t i = 0; i < names.size() && i < values.size(); ++i)
    out.emplace_back(inner_text(names[i]), inner_text(values[i]));
  return out;
}

}  // namespace qx::test::browser

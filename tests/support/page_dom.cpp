/*
 * Cuts elements out of HTML text by searching for tags, and reduces them to plain text for
 * comparison. element_by_id isolates one element, table_rows and description_pairs split such
 * markup into cells or pairs, and inner_text cleans each piece. No tree is built: a piece ends at
 * the first matching closing tag, so the markup must not nest elements of the same name.
 */
#include "tests/support/page_dom.h"

#include <cctype>
#include <cstring>
#include <regex>

namespace qx::test::html {

std::string inner_text(const std::string& html) {
  std::string text;
  bool in_tag = false;
  for (const char c : html) {
    if (c == '<') in_tag = true;
    if (!in_tag) text += c;
    if (c == '>') in_tag = false;
  }
  // Tags are already gone, so a decoded "<" is not taken for one. "&amp;" comes last so that
  // "&amp;lt;" ends as "&lt;" and is not decoded twice.
  static const std::pair<const char*, const char*> kRefs[] = {{"&lt;", "<"},    {"&gt;", ">"},
                                                              {"&quot;", "\""}, {"&#39;", "'"},
                                                              {"&nbsp;", " "},  {"&amp;", "&"}};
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
    // Drops leading blanks and folds runs, line breaks included, into one space.
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string element_by_id(const std::string& dom, const std::string& id) {
  const size_t at = dom.find("id=\"" + id + "\"");
  if (at == std::string::npos) return "";
  // The id may follow other attributes, so the tag's start is sought backwards; its name then
  // gives the closing tag.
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
    // If no closing tag follows here, none follows a later opening tag either.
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
      // The nearer closing tag ends the cell. A missing one is npos, the largest value, so min
      // picks the other; with both missing the cell runs to the end of the row.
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
  // Pairs go by position, and a surplus name or value is dropped: three names and two values give
  // two pairs.
  for (size_t i = 0; i < names.size() && i < values.size(); ++i)
    out.emplace_back(inner_text(names[i]), inner_text(values[i]));
  return out;
}

}  // namespace qx::test::html

/*
 * Turns values into text for an HTML page: strings have their markup characters escaped, and
 * numbers go through fixed pictures of format_picture, with the leading blanks cut off.
 * text_length counts the characters of UTF-8 text, not its bytes.
 */
#include "export/page_text.h"

#include "common/number_picture.h"
#include "export/export_format.h"

namespace qx::exporter {

namespace {

std::string through(std::string_view picture, double value) {
  const std::string s = format_picture(picture, value);
  // A result of nothing but blanks becomes an empty string, so a figure that the picture leaves
  // blank stays blank.
  const size_t first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first);
}

}  // namespace

std::string html_escape(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string html_text(std::string_view cp437) { return html_escape(utf8_text(cp437)); }

std::string money_figure(double amount) { return through("###################,.##", amount); }
std::string hundredths_figure(double value) { return through("###################.##", value); }
std::string tenths_figure(double value) { return through("###################.#", value); }
std::string shares_figure(double value) { return through("################,.###", value); }
std::string price_figure(double value) { return through("###################.###", value); }

// Values of decimals outside 0 to 2 fall to the nearest case: -1 gives the picture without
// decimals, 3 the one with two.
std::string scale_figure(double value, int decimals) {
  if (decimals <= 0) return through("##################,#", value);
  return through(decimals == 1 ? "##################,.#" : "##################,.##", value);
}

size_t text_length(std::string_view utf8) {
  size_t n = 0;
  // Continuation bytes (10xxxxxx) are skipped: "é" is C3 A9 and counts as 1.
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

}  // namespace qx::exporter

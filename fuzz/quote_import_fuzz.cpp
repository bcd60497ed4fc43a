// The quote import on any file: the first line of the input is the field
// order (as a damaged setup file could hold it), the rest is the ASCII file,
// read through the text file reader as the import reads it. Every record
// must come out bounded, every line must be used up, and the item rules
// must stay inside the record from any position.
#include <algorithm>

#include "fuzz/fuzz_world.h"
#include "platform/files.h"
#include "quotes/quote_parse.h"

using namespace qx;
using namespace qx::quotes;

namespace {

void check_quote(const ParsedQuote& q) {
  fuzz::check(q.ticker.size() <= kTickerWidth);
  for (const char c : q.ticker)
    fuzz::check(c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'));
  fuzz::check(q.price == kInvalidPrice || q.price >= 0);
}

void check_rules(std::string_view line) {
  const std::string_view rec = line.substr(0, std::min(line.size(), kRecordWidth));
  for (size_t start = 0; start <= rec.size() + 1; ++start) {
    size_t p = start;
    const std::string t = read_ticker(rec, p);
    fuzz::check(p >= start && p <= std::max(start, rec.size()) && t.size() <= kTickerWidth);
    p = start;
    const double v = read_number(rec, p);
    fuzz::check(p >= start && p <= std::max(start, rec.size()) && (v == kInvalidPrice || v >= 0));
    p = start;
    skip_item(rec, p);
    fuzz::check(p >= start && p <= std::max(start, rec.size()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t nl = in.find('\n');
  const std::string_view spec = in.substr(0, std::min(nl, in.size()));
  const std::string_view text =
      nl == std::string_view::npos ? std::string_view() : in.substr(nl + 1);
  (void)spec_valid(spec);
  (void)check_file_name(spec);
  (void)file_name_message(check_file_name(spec));

  fuzz::write_file("QUOTES.TXT", text);
  fuzz::World w(ProgramId::kQuotes);
  TextFile file(w.files);
  if (!ok(file.open("QUOTES.TXT"))) return 0;
  size_t lines = 0;
  const LineSource source = [&](std::string& line) {
    if (file.eof()) return false;
    fuzz::check(ok(file.read_line(line, kRecordWidth)));
    fuzz::check(line.size() <= kRecordWidth);
    ++lines;
    check_rules(line);
    return true;
  };
  size_t records = 0;
  while (const auto q = read_quote_record(spec, source)) {
    check_quote(*q);
    ++records;
    fuzz::check(records <= lines);  // each record takes at least one line
  }
  fuzz::check(file.eof());
  file.close();
  return 0;
}

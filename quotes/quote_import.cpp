/*
 * Runs the import dialogue of the quote screen and moves prices from a text file into the screen's
 * quote table. The user reuses the stored field order and file name or types both; the file is
 * opened, and its records go one by one through read_quote_record and find_symbol into new_quote.
 * Esc before the reading starts abandons the command. Typed settings reach the setup record once
 * the file has been opened, and the date of the quotes is asked for when at least one price was
 * taken over.
 */
#include "quotes/quote_import.h"

#include <string>

#include "common/abend.h"
#include "common/disk_retry.h"
#include "common/help_viewer.h"
#include "platform/files.h"
#include "quotes/quote_parse.h"
#include "quotes/quote_screen.h"

namespace qx::quotes {

namespace {

// The input field covers 15 columns, 65 to 79, and the letters start one column in: 13 letters
// fill columns 66 to 78 and leave a blank at either end.
constexpr int kSpecRow = 19, kSpecField = 65, kSpecFirst = 66;
constexpr std::string_view kProgress = "Importing current volume/prices, one moment please ...";

// Control characters at the end go as well as blanks. The cast keeps bytes from 0x80 up, which can
// be negative as plain char, from counting as blanks.
std::string trim_right(std::string s) {
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.pop_back();
  return s;
}

class Import {
 public:
  explicit Import(QuoteScreen& s) : s_(s), rt_(s.runtime()), con_(rt_.console()) {}
  Redraw run();

 private:
  // kFailed means that a message was shown and another name may be tried; kCancelled means that
  // the user gave up, which ends the import.
  enum class Open { kOk, kFailed, kCancelled };

  bool enter_spec(std::string& spec);
  void paint_spec_rows();
  bool enter_file_name(std::string& name, TextFile& file);
  Open open(std::string_view name, TextFile& file);
  bool read_records(std::string_view spec, TextFile& file);
  void report_failure();

  // The order of these members matters: con_ is initialized from rt_, so rt_ has to stand before
  // it.
  QuoteScreen& s_;
  Runtime& rt_;
  Console& con_;
};

Redraw Import::run() {
  s_.hide_bar();
  s_.clear_prompt_rows();
  SetupRecord& setup = rt_.setup();
  TextFile file(rt_.files());
  std::string spec, name;
  bool reuse = false;
  // A blank or control character at position 145 skips the offer to reuse, and both settings are
  // typed.
  if (static_cast<unsigned char>(setup.at(145)) > ' ') {
    const std::string stored = trim_right(setup.last_import_file());
    con_.prompt(19, 1, {" You last imported current quotes from ", stored, "."});
    con_.prompt(20, 1, " Do you want to use this same file");
    const bool yes = con_.yes_no();
    // Esc is tested apart from the answer: it ends the import, while a plain no goes on to typing
    // new settings.
    if (con_.esc()) return Redraw::kLegend;
    s_.clear_prompt_rows();
    spec = trim_right(setup.import_field_order());
    // Settings that no longer pass the checks are asked for again.
    if (yes && spec_valid(spec) && check_file_name(stored) == FileNameFault::kNone) {
      name = stored;
      // A stored file that does not open ends the command here, whereas enter_file_name lets the
      // user correct a typed name.
      if (open(name, file) != Open::kOk) return Redraw::kLegend;
      reuse = true;
    }
  }
  if (!reuse) {
    if (!enter_spec(spec)) return Redraw::kLegend;
    if (!enter_file_name(name, file)) return Redraw::kLegend;
    // The file is open by now, so a name that failed to open does not replace the stored one.
    // Reused settings are unchanged and are not written again.
    setup.set_import_field_order(spec);
    setup.set(144, ' ');
    setup.set_last_import_file(name);
  }
  if (read_records(spec, file))
    s_.date_new_quotes();
  else
    report_failure();
  return Redraw::kLegend;
}

void Import::paint_spec_rows() {
  s_.clear_prompt_rows();
  con_.prompt(19, 1, " Specify the order in which data items a"
                     "ppear on the ASCII file:               ");
  con_.prompt(20, 1, " For example type TSRRRC <Enter> to indi"
                     "cate ticker-volume-open-high-low-close.");
  struct Item {
    std::string_view key, text;
  };
  auto items = [this](int row, std::string_view lead, std::initializer_list<Item> list) {
    con_.prompt(row, 1, lead);
    for (const Item& i : list) {
      con_.print(i.key, Role::kHighlight);
      con_.print(i.text);
    }
  };
  items(21, " ",
        {{"C", "=Current closing price or NAV   "},
         {"G", "=Go to next ASCII record     "},
         {"T", "=Ticker symbol"}});
  items(22, " ",
        {{"R", "=Reject high/low/ask/bid/open   "},
         {"S", "=Skip any other data item    "},
         {"H", "=Help screens "}});
  items(23,
        "   (not used in this program)   "
        "    (such as volume, etc.)      ",
        {{"Esc", " to cancel  "}});
}

// Builds the field order key by key, and returns true on Enter once T and C are present, false on
// Esc. Wrong letters, a second C or T and a fourteenth letter are refused as they are typed, so
// the result also passes spec_valid.
bool Import::enter_spec(std::string& spec) {
  for (;;) {
    paint_spec_rows();
    spec.clear();
    con_.put(kSpecRow, kSpecField, std::string(15, ' '), Role::kInput);
    bool restart = false;
    while (!restart) {
      // The column follows from the letters typed so far: after "TS" the next one goes to column
      // 68.
      const int col = kSpecFirst + static_cast<int>(spec.size());
      con_.show_cursor_at(kSpecRow, col);
      con_.next_read();
      if (con_.esc()) return false;
      uint8_t c = con_.key().first;
      if (c == kBackspaceCode) {
        if (spec.empty()) {
          con_.show_message(InputBlock::kBlockMessage);
        } else {
          spec.pop_back();
          // col was worked out before the letter was removed, so that letter stands at col - 1.
          con_.put(kSpecRow, col - 1, " ", Role::kInput);
        }
        continue;
      }
      if (c == kEnterCode) {
        if (spec.find('T') == std::string::npos) {
          con_.show_message("Must include the ticker symbol");
        } else if (spec.find('C') == std::string::npos) {
          con_.show_message("Must include the close or NAV");
        } else {
          con_.clear_row(kSpecRow);
          return true;
        }
        continue;
      }
      // Folding to upper case comes before the tests below, so h opens the help just as H does.
      if (c >= 'a' && c <= 'z') c = static_cast<uint8_t>(c - 32);
      if (c == 'H') {
        // After the help the field order is typed again from the start.
        if (show_help(rt_, "QXUPDAT3.HLP")) s_.paint_body();
        restart = true;
        continue;
      }
      const char letter = static_cast<char>(c);
      // C and T may occur once; G, R and S may repeat, as the three R in TSRRRC.
      if (c != 0 && std::string_view("CTGRS").find(letter) != std::string_view::npos &&
          !((letter == 'C' || letter == 'T') && spec.find(letter) != std::string::npos)) {
        if (spec.size() >= kMaxSpecLetters) {
          con_.show_message(InputBlock::kBlockMessage);
        } else {
          con_.put(kSpecRow, col, std::string(1, letter), Role::kInput);
          spec += letter;
        }
        continue;
      }
      con_.show_message(kBadSpecItem);
    }
  }
}

// Asks until a name passes check_file_name and the file opens. On true, name is trimmed and file
// is open, ready for read_records; false means that the user gave up.
bool Import::enter_file_name(std::string& name, TextFile& file) {
  s_.clear_prompt_rows();
  con_.prompt(20, 1, " Include the extension, if one exists.  "
                     "Unless that file is in the default di-");
  con_.prompt(21, 1, " rectory, the full path name must also b"
                     "e included. A directory name or a file");
  con_.prompt(22, 1, " name can have up to 8 letters or digits"
                     " only.  Otherwise DOS syntax rules are");
  con_.prompt(23, 1, " to be followed.  Some examples:  C:\\DJE"
                     "Z\\ONLINE.DOW  B:STOCKDAT.ASC  TEMPFILE");
  con_.prompt(19, 1, " Enter the name of the ASCII input file:");
  InputBlock& block = rt_.input();
  block.start_entry(36);
  for (;;) {
    if (block.esc()) return false;
    name = trim_right(block.text());
    const FileNameFault fault = check_file_name(name);
    if (fault == FileNameFault::kNone) {
      con_.clear_row(20);
      con_.clear_row(21);
      const Open o = open(name, file);
      if (o == Open::kCancelled) return false;
      if (o == Open::kOk) return true;
    } else {
      con_.show_message(file_name_message(fault));
    }
    block.resume_entry();
  }
}

Import::Open Import::open(std::string_view name, TextFile& file) {
  // A name with a drive letter gives the user time to insert the diskette before the first
  // attempt.
  if (name.size() >= 2 && name[1] == ':') {
    con_.prompt(23, 2,
                "Insert diskette with ASCII file in drive " + std::string(name.substr(0, 1)) + ".");
    con_.continue_or_cancel();
    con_.clear_row(24);
    if (con_.esc()) return Open::kCancelled;
  }
  for (;;) {
    const DosError e = file.open(name);
    switch (e) {
      case DosError::kNone:
        return Open::kOk;
      case DosError::kFileNotFound:
        con_.show_message("File not found in specified directory.");
        return Open::kFailed;
      // A file that may not be read or is no file at all (a directory, a
      // device) is the path or file access error of DOS.
      case DosError::kAccessDenied:
      case DosError::kUnexpected:
      case DosError::kPathNotFound:
        con_.show_message("Invalid disk drive / can't find sub-dir.");
        return Open::kFailed;
      case DosError::kDeviceIo:
      case DosError::kDiskNotReady: {
        // A retry repeats the open with the same name. Giving up counts as cancelled, not failed,
        // so no other name is asked for.
        const bool again = retry_not_ready(rt_);
        con_.clear_row(24);
        if (!again) return Open::kCancelled;
        continue;
      }
      default:
        abnormal_end(e);
    }
  }
}

bool Import::read_records(std::string_view spec, TextFile& file) {
  con_.progress(kProgress);
  // Disk errors are dealt with inside this source, so the parsing code sees lines or the end and
  // nothing else.
  const LineSource source = [&](std::string& line) {
    for (;;) {
      if (file.eof()) return false;
      // Only the first characters of a line are examined and kept, so a
      // file of any size or line length needs no more memory than that.
      const DosError e = file.read_line(line, kLineWidth);
      if (ok(e)) return true;
      if (!is_not_ready(e)) abnormal_end(e);
      // Esc keeps what was imported so far.
      const bool again = retry_not_ready(rt_);
      con_.clear_row(24);
      if (!again) return false;
      con_.progress(kProgress);
    }
  };
  std::vector<QuoteEntry>& table = s_.table();
  bool imported = false;
  while (const auto q = read_quote_record(spec, source)) {
    // kInvalidPrice is -1, so the test for a price below zero also drops unreadable ones. The
    // record is passed over and reading goes on with the next.
    if (q->ticker.empty() || q->price < 0 || q->price > kMaxQuote) continue;
    std::string symbol = q->ticker;
    // The symbol is looked up at its full width of 7: "ABC" gets four blanks.
    symbol.resize(kTickerWidth, ' ');
    const int i = find_symbol(table, symbol);
    if (i < 0) continue;
    // When a ticker occurs twice in the file, the later price replaces the earlier one.
    table[static_cast<size_t>(i)].new_quote = static_cast<float>(q->price);
    imported = true;
    s_.repaint_prices(i);
  }
  file.close();
  if (imported) s_.set_pending();
  con_.clear_row(22);
  return imported;
}

void Import::report_failure() {
  s_.clear_prompt_rows();
  con_.show_message(kImportFailure);
  con_.prompt(19, 1, " No data was imported!!  Either the ASCII file is defective, or");
  con_.prompt(20, 1, " your specification of the order in which the data items appear");
  con_.prompt(21, 1, " on that file was incorrect.  Press the Enter or Esc key now...");
  // Without this wait the legend, which the caller repaints on the same rows, would wipe out the
  // explanation at once.
  con_.wait_enter_or_esc();
}

}  // namespace

Redraw import_quotes(QuoteScreen& screen) { return Import(screen).run(); }

}  // namespace qx::quotes

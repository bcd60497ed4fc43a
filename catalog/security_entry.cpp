#include "catalog/security_entry.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "catalog/type_choice.h"
#include "common/dates.h"
#include "common/number_picture.h"
#include "common/numeric_entry.h"

namespace qx::catalog {

namespace {

constexpr std::string_view kNotApplicable = "This data item does not apply here.";
constexpr std::string_view kCatalogFull = "Cannot add new entry; catalog is full!";
constexpr std::string_view kNoRoomForSymbol = "Cannot change symbol; catalog is full!";
constexpr std::string_view kImproperSymbol = "Improper characters in symbol";
constexpr std::string_view kSymbolExists = "Symbol already exists in catalog";

bool one_of(char type, std::string_view letters) {
  return letters.find(type) != std::string_view::npos;
}

bool symbol_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '%';
}

// Catalog keys order by their bytes as unsigned values.
bool key_less(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

// The entry routines of the seven data items, working on the edit record.
class ItemEntry {
 public:
  explicit ItemEntry(RegisterScreen& reg)
      : reg_(reg), con_(reg.console()), rt_(reg.runtime()), edit_(reg.edit()) {}

  // Runs the routine of column `c`; true when it stored a value. The Esc flag
  // is left as the last key read left it.
  bool enter(Column c) {
    switch (c) {
      case kSymbolColumn: return symbol();
      case kExchangeColumn: return text_item(" Enter 2 letters to represent the exchange:", 2, true,
                                             &CatalogEntry::set_exchange);
      case kNameColumn: return text_item(" Enter name of security:", cat_entry::kNameWidth, false,
                                         &CatalogEntry::set_name);
      case kMaturityColumn: return maturity_or_category();
      case kRankColumn: return text_item(" Enter the S & P (or other) quality rank:",
                                         cat_entry::kRankWidth, true, &CatalogEntry::set_rank);
      case kBetaColumn: return beta();
      case kIncomeColumn: return income();
    }
    return false;
  }

  // The same for a security being added: its cell on `row` is shown in the
  // input colors meanwhile, then with the value it now holds.
  bool enter_on_row(Column c, int row) {
    reg_.draw_cell(edit_, row, c, Role::kInput);
    const bool stored = enter(c);
    reg_.draw_cell(edit_, row, c);
    return stored;
  }

 private:
  using Setter = void (CatalogEntry::*)(std::string_view);

  // A text field: the typed text padded with blanks; "ZZ" typed at its start
  // blanks a field where `zz_clears`.
  bool text_item(std::string_view prompt, int width, bool zz_clears, Setter set) {
    reg_.clear_prompt_area();
    con_.prompt(19, 1, prompt);
    InputBlock& in = rt_.input();
    if (in.start_entry(width) <= 0) return false;
    std::string value = in.left(width);
    if (zz_clears && value.starts_with("ZZ")) value.assign(static_cast<size_t>(width), ' ');
    (edit_.*set)(value);
    return true;
  }

  bool symbol() {
    const int width = edit_.symbol_width(CatalogVersion::kCat3);
    InputBlock& in = rt_.input();
    // All of it: the uniqueness test reads 7 characters whatever the width.
    in.clear_buffer();
    reg_.clear_prompt_area();
    con_.prompt(19, 1, " Enter the ticker symbol (or other identifier):");
    for (int length = in.start_entry(width); length > 0; length = in.resume_entry()) {
      const std::string typed = in.text();
      if (!std::all_of(typed.begin(), typed.end(), symbol_character)) {
        con_.show_message(kImproperSymbol);
      } else if (symbol_taken(in.left(7))) {
        con_.show_message(kSymbolExists);
      } else {
        edit_.set_symbol(in.left(width));
        return true;
      }
    }
    return false;
  }

  // Symbols are unique over the whole catalog, whatever the type.
  bool symbol_taken(const std::string& seven) const {
    const Catalog& cat = reg_.catalog();
    for (int i = 1; i <= cat.count(); ++i)
      if (cat.key(i).substr(1, 7) == seven) return true;
    return false;
  }

  bool maturity_or_category() {
    if (edit_.has_category())
      return text_item(" Enter the industry or other category:", cat_entry::kCategoryWidth, true,
                       &CatalogEntry::set_category);
    for (;;) {
      reg_.clear_prompt_area();
      con_.prompt(19, 1,
                  " At this point you can enter an optional"
                  " maturity date.  If the two digits for");
      con_.prompt(20, 1,
                  " the year are less than 60, the year wil"
                  "l be assumed to be in the 21st century.");
      con_.prompt(21, 1, {" (Press the ", "Enter",
                          " key by itself if you don't want to enter the maturity date.)"});
      const DateResult date = date_entry(rt_);
      if (!date.entered()) {
        con_.clear_row(24);
        return false;
      }
      if (date.serial <= rt_.today()) {
        con_.prompt(24, 1, " *** WARNING ***", Role::kErrorSteady);
        con_.print(" Unexpected date value.  Is this OK");
        con_.beep();
        const bool yes = con_.yes_no();
        if (!yes && !con_.esc()) continue;  // from the explanation again
      }
      edit_.set_maturity(date.serial);
      con_.clear_row(24);
      return true;
    }
  }

  bool beta() {
    reg_.clear_prompt_area();
    con_.prompt(19, 1, " Enter the Beta (0 to 2.55):");
    const NumericResult<float> r = numeric_entry_single(rt_, 0.0f, 2.55f, true);
    if (!r.entered()) return false;
    edit_.set_beta(static_cast<int>(std::lround(r.value * 100.0)));
    return true;
  }

  bool income() {
    reg_.clear_prompt_area();
    float maximum = 29.999f;
    if (edit_.type_letter() >= 'G') {
      maximum = 999.999f;
      con_.prompt(19, 1, " Enter the annual dividend per share" +
                             format_picture(" (0 to####.###):", 999.999));
    } else {
      con_.prompt(19, 1, " Enter the annual interest rate percentage (0 to 29.999):");
    }
    const NumericResult<float> r = numeric_entry_single(rt_, 0.0f, maximum, true);
    if (!r.entered()) return false;
    edit_.set_income_rate(r.value);
    return true;
  }

  RegisterScreen& reg_;
  Console& con_;
  Runtime& rt_;
  CatalogEntry& edit_;
};

// Puts `e` into the table in catalog-key order, selects it and shows its
// type. Returns its place.
int insert_entry(RegisterScreen& reg, const CatalogEntry& e) {
  Catalog& cat = reg.catalog();
  const std::string key = e.key(cat.version);
  int at = cat.count() + 1;
  while (at > 1 && key_less(key, cat.key(at - 1))) --at;
  cat.insert(at, e);
  reg.select(at, false);
  return at;
}

// Takes entry `item` out of the table. The selection goes to the first entry
// of its type that remains, else of the type after it, else of the last type.
void remove_entry(RegisterScreen& reg, int item) {
  reg.clear_prompt_area();
  Catalog& cat = reg.catalog();
  const auto type = static_cast<unsigned char>(cat.entry(item).type_letter());
  cat.remove(item);
  const int n = cat.count();
  int next = 0;
  for (int i = 1; i <= n && next == 0; ++i)
    if (static_cast<unsigned char>(cat.entry(i).type_letter()) >= type) next = i;
  if (next == 0 && n > 0) {
    next = n;
    while (next > 1 && cat.entry(next - 1).type_letter() == cat.entry(n).type_letter()) --next;
  }
  reg.select(next, true);
}

// A Yes/No question at row 24, column 2; row 24 is blank again afterwards.
// True for Yes and for Esc.
bool yes_or_esc(Console& con, std::string_view question) {
  con.prompt(24, 2, question);
  const bool yes = con.yes_no();
  const bool esc = con.esc();
  con.clear_row(24);
  return yes || esc;
}

}  // namespace

bool asked_on_add(char type, Column c) {
  switch (c) {
    case kSymbolColumn:
    case kNameColumn: return true;
    case kExchangeColumn: return one_of(type, "FGHJKL");
    case kMaturityColumn: return !one_of(type, "BMN");
    case kRankColumn: return one_of(type, "EFGH");
    case kBetaColumn: return type >= 'D' && type <= 'N';
    case kIncomeColumn: return one_of(type, "ACDEFGHIN");
  }
  return false;
}

bool changeable(char type, Column c) {
  switch (c) {
    case kSymbolColumn:
    case kNameColumn:
    case kBetaColumn: return true;
    case kExchangeColumn: return one_of(type, "FGHJKL");
    case kMaturityColumn: return one_of(type, "ACDEFHIJKL");
    case kRankColumn: return one_of(type, "EFGHI");
    case kIncomeColumn: return one_of(type, "ACDEFGHIN");
  }
  return false;
}

TypeDefaults type_defaults(char type) {
  if (one_of(type, "ABC")) return {0, 3, 17};
  if (type == 'D') return {50, 1, 204};
  if (type == 'E') return {50, 2, 102};
  if (type == 'F') return {75, 3, 102};
  if (type == 'G') return {75, 3, 51};
  if (one_of(type, "HI")) return {100, 3, 51};
  if (type == 'N') return {100, 3, 0};
  return {150, 3, 0};  // J, K, L, M
}

Redraw add_security(RegisterScreen& reg) {
  Console& con = reg.console();
  Catalog& cat = reg.catalog();
  if (!cat.can_add()) {
    con.show_message(kCatalogFull);
    return Redraw::kNothing;
  }
  reg.selector().hide_bar();
  CatalogEntry& edit = reg.edit();
  edit = CatalogEntry{};
  const int type = choose_security_type(reg);
  if (type == 0) return Redraw::kLegend;
  const char letter = static_cast<char>('@' + type);
  edit.set_type_letter(letter);

  ItemEntry items(reg);
  // A security without a symbol could never be bought, quoted or found, so
  // Enter alone ends the add as Esc does.
  if (!items.enter(kSymbolColumn)) return Redraw::kLegend;
  const TypeDefaults d = type_defaults(letter);
  edit.set_beta(d.beta);
  edit.set_class_code(d.class_code);
  edit.set_income_schedule(d.income_schedule);
  const int item = insert_entry(reg, edit);
  const int row = reg.selector().row_of(item);

  while (!items.enter_on_row(kNameColumn, row)) {
    if (!yes_or_esc(con, "Continue data entry")) {
      remove_entry(reg, item);
      return Redraw::kLegend;
    }
  }
  for (Column c : {kExchangeColumn, kMaturityColumn, kRankColumn, kBetaColumn, kIncomeColumn}) {
    if (!asked_on_add(letter, c)) continue;
    const bool stored = items.enter_on_row(c, row);
    if (stored && c == kMaturityColumn && (letter == 'E' || letter == 'F')) {
      // Bonds pay twice a year, in the month of maturity and six months off it.
      int month = to_calendar(edit.maturity()).month;
      if (month > 6) month -= 6;
      edit.set_income_schedule(96 + month);
    }
    if (con.esc()) {
      if (!yes_or_esc(con, "Do you want to keep this record")) {
        remove_entry(reg, item);
        return Redraw::kLegend;
      }
      break;
    }
  }
  cat.entry(item) = edit;
  // Items left out with Esc were drawn blank while the name was: the line now
  // shows what the entry holds (the type's beta, no income).
  reg.draw_item(item, row);
  cat.changed = true;
  cat.entry_index = 0;
  reg.save();
  return Redraw::kLegend;
}

Redraw change_item(RegisterScreen& reg) {
  Console& con = reg.console();
  Catalog& cat = reg.catalog();
  ListSelector& sel = reg.selector();
  if (cat.count() == 0) {
    con.show_message(kNoSecurities);
    return Redraw::kNothing;
  }
  const auto column = static_cast<Column>(sel.column());
  CatalogEntry& edit = reg.edit();
  edit = cat.entry(sel.selected());
  if (!changeable(edit.type_letter(), column)) {
    con.show_message(kNotApplicable);
    return Redraw::kNothing;
  }
  if (column == kSymbolColumn && !cat.can_add()) {
    con.show_message(kNoRoomForSymbol);
    return Redraw::kNothing;
  }
  ItemEntry items(reg);
  if (!items.enter(column)) return Redraw::kLegend;
  if (column == kSymbolColumn) {
    // The old entry stays: lots in the portfolios still refer to it.
    insert_entry(reg, edit);
    cat.entry_index = 0;
    cat.changed = true;
    reg.save();
    return Redraw::kLegend;
  }
  cat.entry(sel.selected()) = edit;
  cat.changed = true;
  reg.draw_item(sel.selected(), sel.row_of(sel.selected()));
  return Redraw::kLegend;
}

Redraw delete_security(RegisterScreen& reg) {
  Console& con = reg.console();
  Catalog& cat = reg.catalog();
  if (cat.count() == 0) {
    con.show_message(kNoSecurities);
    return Redraw::kNothing;
  }
  const int item = reg.selector().selected();
  reg.clear_prompt_area();
  con.beep();
  if (cat.entry(item).type_letter() != 'N') {
    con.prompt(19, 1, " ***WARNING***", Role::kError);
    con.print(" This function does not check for the presence of open positions");
    con.prompt(20, 1, " still existing in the selected security"
                      ".   If any open positions still exist,");
    con.prompt(21, 1, " reports will be missing some data such "
                      "as the security name and price quotes.");
  }
  con.prompt(24, 1, " Delete security data from the catalog");
  if (!con.yes_no() || con.esc()) return Redraw::kLegend;
  remove_entry(reg, item);
  cat.entry_index = 0;
  cat.changed = true;
  reg.save();
  return Redraw::kLegend;
}

}  // namespace qx::catalog

/*
 * Turns typed text into a checked number in two layers: a parser that works on text alone, and a
 * loop that drives the input block around it. The entry functions pick a variant, the variant
 * selects its Rules, and entry_loop repeats parsing, checks and message until a value passes or
 * the user leaves. The parser chooses a form by the character that ends the first digit run: end
 * of text, space, slash or period. The typed text stays in the runtime's input block between
 * rounds, so a correction continues on it.
 */
#include "common/numeric_entry.h"

#include <charconv>
#include <cmath>

#include "common/runtime.h"

namespace qx {

namespace {

struct Rules {
  bool sign;       // a leading "+" or "-"
  bool fractions;  // mixed numbers and simple fractions
  bool trailing;   // spaces after the number
};

constexpr Rules rules_of(NumericVariant v) {
  switch (v) {
    case NumericVariant::kSingle: return {false, true, true};
    case NumericVariant::kDouble: return {true, true, true};
    case NumericVariant::kShort: return {true, false, false};
  }
  // Reached only by a value outside the enumeration, which then gets the rules of the single
  // variant.
  return {false, true, true};
}

// A plain range test does not depend on the locale and accepts negative char values, unlike
// std::isdigit.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Returns i itself when no digit stands there; the parser compares the two to detect an empty run.
size_t digit_run_end(std::string_view s, size_t i) {
  while (i < s.size() && is_digit(s[i])) ++i;
  return i;
}

size_t skip_spaces(std::string_view s, size_t i) {
  while (i < s.size() && s[i] == ' ') ++i;
  return i;
}

// The value of unsigned digits with an optional decimal part, in T.
template <class T>
T value_of(std::string_view digits) {
  T v = 0;
  // from_chars takes ".5" as well as "0.5" but no leading "+", so callers pass the digits without
  // their sign.
  std::from_chars(digits.data(), digits.data() + digits.size(), v);
  return v;
}

template <class T>
ParsedNumber<T> fault(NumericFault f) {
  return {f, 0};
}

template <class T>
ParsedNumber<T> with_sign(T magnitude, bool negative) {
  if (magnitude == 0) return {NumericFault::kNone, 0};  // never a negative zero
  return {NumericFault::kNone, negative ? -magnitude : magnitude};
}

// Example: "12 3/8" has its first run end at 2 on a space, so whole is 12 and the numerator starts
// at 3; the slash is at 4, the denominator ends at 6, the end of the text, and 12 + 0.375 gives
// 12.375.
template <class T>
ParsedNumber<T> parse(std::string_view s, Rules r) {
  const size_t n = s.size();
  if (n == 0) return fault<T>(NumericFault::kImproperNumber);
  size_t i = 0;
  bool negative = false;
  if (r.sign && (s[0] == '+' || s[0] == '-')) {
    if (n == 1) return fault<T>(NumericFault::kImproperNumber);
    negative = s[0] == '-';
    i = 1;
  }
  const size_t start = i;
  const size_t run_end = digit_run_end(s, i);
  size_t frac_numerator = std::string_view::npos;  // where a fraction's numerator starts
  T whole = 0;

  // Once this has returned, a non-empty run ends before n, so the reads of s[run_end] in the next
  // tests stay inside the text.
  if (run_end > start && run_end == n) return with_sign(value_of<T>(s.substr(start)), negative);
  if (run_end > start && s[run_end] == ' ') {
    // Without fractions even a bare trailing space is refused: "12 " is a fault in the short
    // variant and 12 in the others.
    if (!r.fractions) return fault<T>(NumericFault::kImproperNumber);
    // Mixed number: the whole part, spaces, then a fraction or nothing.
    whole = value_of<T>(s.substr(start, run_end - start));
    const size_t k = skip_spaces(s, run_end);
    if (k == n) return with_sign(whole, negative);
    const size_t num_end = digit_run_end(s, k);
    // "12 5" fails here as a number. "12 /8" passes with an empty numerator and is refused below
    // as a fraction.
    if (num_end == n || s[num_end] != '/') return fault<T>(NumericFault::kImproperNumber);
    frac_numerator = k;
  } else if (run_end > start && s[run_end] == '/') {
    if (!r.fractions) return fault<T>(NumericFault::kImproperNumber);
    frac_numerator = start;
  }

  // The integer digits may be missing but the decimals may not: ".5" is 0.5, while "5." and "."
  // are faults.
  if (frac_numerator == std::string_view::npos) {
    // Decimal form: digits (possibly none), a period that is not last, digits.
    if (run_end == n || s[run_end] != '.' || run_end + 1 == n)
      return fault<T>(NumericFault::kImproperNumber);
    const size_t dec_end = digit_run_end(s, run_end + 1);
    if (dec_end == run_end + 1) return fault<T>(NumericFault::kImproperNumber);
    const size_t rest = r.trailing ? skip_spaces(s, dec_end) : dec_end;
    if (rest != n) return fault<T>(NumericFault::kImproperNumber);
    return with_sign(value_of<T>(s.substr(start, dec_end - start)), negative);
  }

  // Fraction: numerator "/" denominator, optional spaces, and it must be proper.
  const size_t slash = digit_run_end(s, frac_numerator);
  if (slash == frac_numerator || slash + 1 == n) return fault<T>(NumericFault::kImproperFraction);
  const size_t den_end = digit_run_end(s, slash + 1);
  if (den_end == slash + 1) return fault<T>(NumericFault::kImproperFraction);
  // Trailing spaces need no look at r.trailing, because both variants that accept fractions accept
  // them too.
  if (skip_spaces(s, den_end) != n) return fault<T>(NumericFault::kImproperFraction);
  const float numerator = value_of<float>(s.substr(frac_numerator, slash - frac_numerator));
  const float denominator = value_of<float>(s.substr(slash + 1, den_end - slash - 1));
  // Zero on either side and values of 1 or more are refused: 0/8, 8/8, and 12 9/8, which is not
  // carried over to 13 1/8.
  if (numerator <= 0 || denominator <= 0 || numerator >= denominator)
    return fault<T>(NumericFault::kImproperFraction);
  // The whole part is narrowed to float as well, so a mixed number has single precision even when
  // T is double.
  const float value = static_cast<float>(whole) + numerator / denominator;
  return with_sign(static_cast<T>(value), negative);
}

template <class T>
NumericResult<T> entry_loop(Runtime& rt, NumericVariant variant, T minimum, T maximum,
                            bool decimals, EntryStart start, int max_length = 0) {
  // Indexed by the value of NumericVariant, so the order must match the enumeration: single,
  // double, short.
  constexpr int kMaxLen[] = {9, 9, 6};
  InputBlock& block = rt.input();
  Console& con = rt.console();
  int length =
      block.entry(start, max_length > 0 ? max_length : kMaxLen[static_cast<int>(variant)]);
  for (;;) {
    // A fresh result each round keeps value at 0 when the entry is abandoned after a refused
    // number.
    NumericResult<T> result;
    result.length = length;
    result.esc = block.esc();
    if (length <= 0) return result;
    const std::string text = block.text();
    const ParsedNumber<T> p = parse<T>(text, rules_of(variant));
    // Faults come before the limits because a faulty parse carries the value 0, which could lie
    // within the range and be accepted.
    if (p.fault == NumericFault::kImproperNumber) {
      con.show_message(improper_number_message(variant));
    } else if (p.fault == NumericFault::kImproperFraction) {
      // Comparing with floor also works below zero: -2.5 has floor -3 and is refused, -2 equals
      // its floor and passes.
      con.show_message(improper_fraction_message(variant));
    } else if (!decimals && p.value != std::floor(p.value)) {
      con.show_message(whole_number_message(variant));
    } else if (p.value < minimum || p.value > maximum) {
      con.show_message(out_of_range_message(variant));
    } else {
      result.value = p.value;
      return result;
    }
    // The new length replaces the old one, so Esc or an emptied block during a correction ends the
    // loop at the top.
    length = block.resume_entry();
  }
}

}  // namespace

ParsedNumber<float> parse_single(std::string_view text) {
  return parse<float>(text, rules_of(NumericVariant::kSingle));
}
ParsedNumber<double> parse_double(std::string_view text) {
  return parse<double>(text, rules_of(NumericVariant::kDouble));
}
ParsedNumber<float> parse_short(std::string_view text) {
  return parse<float>(text, rules_of(NumericVariant::kShort));
}

std::string_view improper_number_message(NumericVariant v) {
  return v == NumericVariant::kShort ? "Improper numeric entry" : "Improper numeric entry.";
}
// The variant is ignored because the short one, which words its messages differently, refuses
// every fraction as an improper number.
std::string_view improper_fraction_message(NumericVariant) { return "Improper fraction entry."; }
std::string_view whole_number_message(NumericVariant v) {
  return v == NumericVariant::kShort ? "Whole number only" : "Whole number only.";
}
std::string_view out_of_range_message(NumericVariant v) {
  return v == NumericVariant::kShort ? "Too big or too small" : "Too big or too small.";
}

NumericResult<float> numeric_entry_single(Runtime& rt, float minimum, float maximum,
                                          bool decimals, EntryStart start) {
  return entry_loop<float>(rt, NumericVariant::kSingle, minimum, maximum, decimals, start);
}
NumericResult<double> numeric_entry_double(Runtime& rt, double minimum, double maximum,
                                           bool decimals, EntryStart start, int max_length) {
  return entry_loop<double>(rt, NumericVariant::kDouble, minimum, maximum, decimals, start,
                            max_length);
}
NumericResult<float> numeric_entry_short(Runtime& rt, float minimum, float maximum,
                                         bool decimals, EntryStart start) {
  return entry_loop<float>(rt, NumericVariant::kShort, minimum, maximum, decimals, start);
}

}  // namespace qx

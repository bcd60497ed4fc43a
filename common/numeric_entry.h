#pragma once
// Numbers typed into the input block: whole numbers, decimals, and the
// fractions and mixed numbers that prices are quoted in (3/8, 12 3/8). Three
// variants serve the programs:
//   single  catalog and quote programs: no sign, fractions, single precision
//   double  transaction program: sign, fractions, double precision
//   short   master menu: sign, no fractions, messages without a final period
// The parser is separate from the screen loop so that the forms can be
// checked without a screen.
#include <string_view>

#include "common/input_block.h"

namespace qx {

class Runtime;

enum class NumericVariant { kSingle, kDouble, kShort };

enum class NumericFault { kNone, kImproperNumber, kImproperFraction };

template <class T>
struct ParsedNumber {
  NumericFault fault = NumericFault::kNone;
  T value = 0;
};

// Parses the typed text. The single and short variants give a float, the
// double variant a double; a fraction is always worked out in single
// precision. In the double variant a sign in front of a fraction or a mixed
// number applies to the whole value: -12 3/8 is -12.375 and -1/2 is -0.5.
ParsedNumber<float> parse_single(std::string_view text);
ParsedNumber<double> parse_double(std::string_view text);
ParsedNumber<float> parse_short(std::string_view text);

template <class T>
struct NumericResult {
  T value = 0;         // 0 when nothing was entered
  int length = 0;      // as the input block returns it: 0 Enter alone, -1 Esc
  bool esc = false;
  bool entered() const { return length > 0 && !esc; }
};

// Reads a number in [minimum, maximum] (a whole number unless `decimals`) at
// the cursor that the caller's prompt left. Faults are shown on the message
// line and editing goes on on the same text until the number is acceptable,
// or the entry is abandoned with Esc or Enter on an empty block.
// kResume continues on the text of the previous entry.
NumericResult<float> numeric_entry_single(Runtime& rt, float minimum, float maximum,
                                          bool decimals, EntryStart start = EntryStart::kNew);
// `max_length` widens the block of the double variant (0: its 9 characters)
// for an amount whose sign must fit beside nine characters, as -999999.99.
NumericResult<double> numeric_entry_double(Runtime& rt, double minimum, double maximum,
                                           bool decimals, EntryStart start = EntryStart::kNew,
                                           int max_length = 0);
NumericResult<float> numeric_entry_short(Runtime& rt, float minimum, float maximum,
                                         bool decimals, EntryStart start = EntryStart::kNew);

// The message of each fault in a variant.
std::string_view improper_number_message(NumericVariant v);
std::string_view improper_fraction_message(NumericVariant v);
std::string_view whole_number_message(NumericVariant v);
std::string_view out_of_range_message(NumericVariant v);

}  // namespace qx

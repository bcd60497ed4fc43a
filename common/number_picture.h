#pragma once
// Number pictures: the format strings every figure on a report or a list
// goes through. "#" is a digit position and "." the decimal point; a ","
// left of the point puts a comma between every three integer digits and
// counts as one more position; anything else is printed as it stands. The
// value is rounded to the decimals of the field and right-aligned; a minus
// sign takes a position of its own, and a value that does not fit is
// printed in full behind a "%". A value that is not a number (NaN, infinity)
// leaves its field blank.
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace qx {

// Formats `values` through `picture`, one value per numeric field, left to
// right. Literal text is copied; output stops at the first field left
// without a value, and a picture runs again from its start while values
// remain (so "##/## full" takes two values, "####" one).
std::string format_picture(std::string_view picture, std::span<const double> values);
std::string format_picture(std::string_view picture, std::initializer_list<double> values);
std::string format_picture(std::string_view picture, double value);

// The rightmost `width` characters of a picture: a narrower field of the
// same kind ("###########,.##" -> "#####,.##" for 9).
constexpr std::string_view picture_right(std::string_view picture, size_t width) {
  return width >= picture.size() ? picture : picture.substr(picture.size() - width);
}

}  // namespace qx

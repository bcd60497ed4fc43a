#pragma once
// The three commands that change the catalog (add, change, delete) and the
// entry routine of each data item that they share: prompt in the prompt area,
// read, check, store into the edit record. Enter alone or Esc leaves an item
// as it was.
#include "catalog/register_screen.h"

namespace qx::catalog {

// Which items are asked when a security of type letter `type` is added, and
// which C accepts for it.
bool asked_on_add(char type, Column c);
bool changeable(char type, Column c);

// The defaults a new security gets from its type.
struct TypeDefaults {
  int beta;  // x 100
  int class_code;
  int income_schedule;
};
TypeDefaults type_defaults(char type);

// Each returns kLegend, or kNothing when it refused with a message.
Redraw add_security(RegisterScreen& reg);
Redraw change_item(RegisterScreen& reg);
Redraw delete_security(RegisterScreen& reg);

}  // namespace qx::catalog

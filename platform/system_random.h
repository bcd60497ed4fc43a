#pragma once
// Random values from the system's random source, for the catalog stamps and
// the list's disk identity: two programs started in the same instant, in two
// sessions, must not draw the same value, as generators seeded from the
// clock would.
#include <cstdint>

namespace qx {

uint16_t system_random16();

}  // namespace qx

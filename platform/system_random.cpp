#include "platform/system_random.h"

#include <sys/random.h>

#include <cerrno>
#include <random>

namespace qx {

uint16_t system_random16() {
  uint16_t v = 0;
  ssize_t n;
  do {
    n = ::getrandom(&v, sizeof v, 0);
  } while (n < 0 && errno == EINTR);
  if (n == static_cast<ssize_t>(sizeof v)) return v;
  // A kernel without getrandom: the library's device-backed source.
  std::random_device device;
  return static_cast<uint16_t>(device());
}

}  // namespace qx

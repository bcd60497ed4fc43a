/*
 * Answers both clock questions from the host's clock in local time, taking a new reading for each
 * call.
 */
#include "platform/clock.h"

#include <sys/time.h>
#include <time.h>

namespace qx {

namespace {

struct Now {
  struct tm local {};
  long usec = 0;
};

Now now() {
  Now n;
  timeval tv{};
  ::gettimeofday(&tv, nullptr);
  const time_t secs = tv.tv_sec;
  ::localtime_r(&secs, &n.local);
  n.usec = static_cast<long>(tv.tv_usec);
  return n;
}

}  // namespace

CivilDate SystemClock::today() const {
  const Now n = now();
  // tm_year counts from 1900 and tm_mon from 0, so 93 and 2 mean March 1993.
  return CivilDate{n.local.tm_year + 1900, n.local.tm_mon + 1, n.local.tm_mday};
}

double SystemClock::time_of_day() const {
  const Now n = now();
  return n.local.tm_hour * 3600.0 + n.local.tm_min * 60.0 + n.local.tm_sec +
         static_cast<double>(n.usec) / 1e6;
}

}  // namespace qx

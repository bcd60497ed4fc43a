#pragma once
// Today's date and the time of day.
#include <cstdint>

namespace qx {

struct CivilDate {
  int year = 0, month = 0, day = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual CivilDate today() const = 0;
  // Seconds since midnight, with a fraction (the error log's time).
  virtual double time_of_day() const = 0;
};

class SystemClock : public Clock {
 public:
  CivilDate today() const override;
  double time_of_day() const override;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(CivilDate d, double seconds = 36000.0) : date_(d), seconds_(seconds) {}
  CivilDate today() const override { return date_; }
  double time_of_day() const override { return seconds_; }
  void set(CivilDate d) { date_ = d; }
  void set_time(double s) { seconds_ = s; }

 private:
  CivilDate date_;
  double seconds_;
};

}  // namespace qx

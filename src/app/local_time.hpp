// A wall-clock moment in the local time zone, as backups are named and dated by it.
#pragma once

#include <compare>
#include <string>

namespace tavlo {

struct LocalTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  auto operator<=>(const LocalTime&) const = default;

  /** The local time now, from the system clock. */
  static LocalTime now();
  /** Days since 1970-01-01 of this moment's calendar day. */
  long day_number() const;
  /** "2026-03-05 07:08:09". */
  std::string text() const;
};

}  // namespace tavlo

/*
 * Splits the system clock into local calendar fields and turns those fields into a day count or a
 * text.
 */
#include "app/local_time.hpp"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace tavlo {

LocalTime LocalTime::now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0, so 126 and 2 become 2026 and 3.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

long LocalTime::day_number() const {
  using namespace std::chrono;
  // Only the date enters, so 1970-01-02 gives 1 at whatever hour.
  const sys_days days{year_month_day{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}}};
  return static_cast<long>(days.time_since_epoch().count());
}

std::string LocalTime::text() const {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buffer;
}

}  // namespace tavlo

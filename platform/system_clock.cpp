#include "platform/system_clock.h"

#include <cerrno>
#include <ctime>

namespace zorvanto::platform {

int64_t SystemClock::wall_ms() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  // Floor division keeps instants before the epoch below zero.
  int64_t ms = static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
  return ms;
}

LocalDateTime SystemClock::local_now() {
  time_t now = time(nullptr);
  tm local{};
  // localtime_r re-reads the time zone only when asked; tzset picks up a changed zone.
  tzset();
  localtime_r(&now, &local);
  LocalDateTime out;
  out.year = local.tm_year + 1900;
  out.month = static_cast<uint32_t>(local.tm_mon + 1);
  out.day = static_cast<uint32_t>(local.tm_mday);
  out.hour = static_cast<uint32_t>(local.tm_hour);
  out.minute = static_cast<uint32_t>(local.tm_min);
  out.second = static_cast<uint32_t>(local.tm_sec);
  out.weekday = static_cast<uint32_t>(local.tm_wday);
  return out;
}

void SystemClock::sleep_ms(uint64_t ms) {
  timespec left{static_cast<time_t>(ms / 1000), static_cast<long>((ms % 1000) * 1000000)};
  while (nanosleep(&left, &left) == -1 && errno == EINTR) {
  }
}

}  // namespace zorvanto::platform

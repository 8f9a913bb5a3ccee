#pragma once

#include "platform/clock.h"

namespace zorvanto::platform {

// The system real-time clock (it goes on while the machine sleeps) and local time zone.
class SystemClock final : public Clock {
 public:
  int64_t wall_ms() override;
  LocalDateTime local_now() override;
  void sleep_ms(uint64_t ms) override;
};

}  // namespace zorvanto::platform

#include "start_clock.h"

#include <gtest/gtest.h>

namespace lirrow {
namespace {

TEST(StartClock, ReadsTheStartTimeAfterTheCommandName) {
  struct Case {
    const char* stat;
    std::optional<long long> ticks;
  };
  const Case cases[] = {
      {"4242 (lirrow) S 1 4242 4242 0 -1 4194560 920 0 0 0 3 1 0 0 20 0 4 0 1234567 123456789 2000", 1234567},
      // A name with spaces and parentheses does not shift the fields.
      {"7 (a) b (c) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 98765 0 0", 98765},
      {"7 (x) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 0", 0},
      // Too few fields, no name, or no number where the start time belongs.
      {"7 (x) R 1 7 7", std::nullopt},
      {"no name here", std::nullopt},
      {"7 (x) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 12ab", std::nullopt},
      {"7 (x) R 1 7 7 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 -5", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(start_ticks_from_stat(c.stat), c.ticks) << c.stat;
}

TEST(StartClock, ThisProcessHasBeenRunningForAMoment) {
  auto age = process_age_ms();
  ASSERT_TRUE(age.has_value());
  // Clock ticks are 10 ms: a fresh process may read a little below zero.
  EXPECT_GT(*age, -20.0);
  EXPECT_LT(*age, 24.0 * 3600 * 1000);
}

}  // namespace
}  // namespace lirrow

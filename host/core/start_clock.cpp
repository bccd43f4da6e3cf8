/*
 * Works out how long the process has run by taking its start tick, read from /proc, from the time
 * since boot, and writes that age to the debug log for each step.
 */
#include "start_clock.h"

#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <glib.h>

namespace lirrow {

std::optional<long long> start_ticks_from_stat(const std::string& stat) {
  auto name_end = stat.rfind(')');
  if (name_end == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(name_end + 1));
  std::string field;
  // Fields 3 (state) to 22 (starttime) follow the name.
  for (int number = 3; number <= 22; ++number) {
    // Each pass overwrites the field, so the loop ends holding the 22nd.
    if (!(fields >> field)) return std::nullopt;
  }
  char* end = nullptr;
  long long ticks = std::strtoll(field.c_str(), &end, 10);
  if (end == field.c_str() || *end != '\0' || ticks < 0) return std::nullopt;
  return ticks;
}

std::optional<double> process_age_ms() {
  std::ifstream file("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto ticks = start_ticks_from_stat(stat);
  long per_second = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (!ticks || per_second <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
  // At 100 ticks a second, a start tick of 5000 is 50000 ms; with 50.25 s since boot the age is
  // 250 ms.
  return now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - static_cast<double>(*ticks) * 1000.0 / per_second;
}

void log_start_step(const char* step) {
  // Checked first so that a start without debug output doesn't read /proc.
  if (g_log_writer_default_would_drop(G_LOG_LEVEL_DEBUG, G_LOG_DOMAIN)) return;
  if (auto age = process_age_ms()) g_debug("start: %s at %.0f ms", step, *age);
}

}  // namespace lirrow

// G_MESSAGES_DEBUG=lirrow prints when each step of the start ended, in
// milliseconds since the process started, to measure the start without a tracer.
#include "shell.h"
#include "start_clock.h"

namespace lirrow {

void log_start_step(const char* step) {
  if (g_log_writer_default_would_drop(G_LOG_LEVEL_DEBUG, G_LOG_DOMAIN)) return;
  if (auto age = process_age_ms()) g_debug("start: %s at %.0f ms", step, *age);
}

}  // namespace lirrow

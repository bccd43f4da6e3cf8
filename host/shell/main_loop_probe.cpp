// For benchmarks (LIRROW_MAIN_LOOP_PROBE=1): a 1 ms timer on the main loop
// whose worst gap tells the longest time the window could not repaint or take
// input. `main_loop_stall` gives that gap in milliseconds and starts anew.
#include <glib.h>

#include "shell.h"

namespace lirrow {
namespace {

struct Probe {
  gint64 last = 0;
  gint64 worst = 0;
};

gboolean tick(gpointer data) {
  auto& probe = *static_cast<Probe*>(data);
  gint64 now = g_get_monotonic_time();
  if (probe.last && now - probe.last > probe.worst) probe.worst = now - probe.last;
  probe.last = now;
  return G_SOURCE_CONTINUE;
}

}  // namespace

void register_main_loop_probe(Shell& shell) {
  if (!g_getenv("LIRROW_MAIN_LOOP_PROBE")) return;
  static Probe probe;
  g_timeout_add(1, tick, &probe);
  shell.commands.add_sync("main_loop_stall", {}, [](const Json&) {
    double worst_ms = static_cast<double>(probe.worst) / 1000.0;
    probe.worst = 0;
    probe.last = g_get_monotonic_time();
    return Reply::json(worst_ms);
  });
}

}  // namespace lirrow

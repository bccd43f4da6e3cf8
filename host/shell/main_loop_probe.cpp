// For benchmarks (LIRROW_MAIN_LOOP_PROBE=1): a 1 ms timer on the main loop
// whose worst gap tells the longest time the window could not repaint or take
// input. On a machine busy with other work, a gap also holds the time the
// main thread waited for a processor; so each gap's main-thread CPU time is
// kept too, and the largest of those is the longest time the program itself
// kept the main loop busy. `main_loop_stall` gives both in milliseconds,
// {gap, busy}, and starts anew.
#include <algorithm>
#include <ctime>

#include <glib.h>

#include "shell.h"

namespace lirrow {
namespace {

struct Probe {
  gint64 last = 0;
  gint64 last_cpu = 0;
  gint64 worst = 0;
  gint64 worst_busy = 0;
};

// The calling thread's CPU time in microseconds.
gint64 thread_cpu_time() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<gint64>(now.tv_sec) * G_USEC_PER_SEC + now.tv_nsec / 1000;
}

void start_anew(Probe& probe) {
  probe.worst = probe.worst_busy = 0;
  probe.last = g_get_monotonic_time();
  probe.last_cpu = thread_cpu_time();
}

gboolean tick(gpointer data) {
  auto& probe = *static_cast<Probe*>(data);
  gint64 now = g_get_monotonic_time();
  gint64 cpu = thread_cpu_time();
  if (probe.last) {
    probe.worst = std::max(probe.worst, now - probe.last);
    probe.worst_busy = std::max(probe.worst_busy, cpu - probe.last_cpu);
  }
  probe.last = now;
  probe.last_cpu = cpu;
  return G_SOURCE_CONTINUE;
}

double milliseconds(gint64 microseconds) { return static_cast<double>(microseconds) / 1000.0; }

}  // namespace

void register_main_loop_probe(Shell& shell) {
  if (!g_getenv("LIRROW_MAIN_LOOP_PROBE")) return;
  static Probe probe;
  g_timeout_add(1, tick, &probe);
  shell.commands.add_sync(kMainLoopStallCommand, {}, [](const Json&) {
    Json worst = {{"gap", milliseconds(probe.worst)}, {"busy", milliseconds(probe.worst_busy)}};
    start_anew(probe);
    return Reply::json(worst);
  });
}

}  // namespace lirrow

// Worker threads for the commands that touch files: the main loop, which draws
// the window and takes its input, never waits on the file system.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>

#include <glib.h>

#include "shell.h"

namespace lirrow {
namespace {

// PDF reads side by side, up to this many at once.
constexpr int kFileWorkers = 4;

struct Job {
  std::function<MainLoopStep()> work;
};

gboolean run_step(gpointer data) {
  (*static_cast<MainLoopStep*>(data))();
  return G_SOURCE_REMOVE;
}

void run_job(gpointer data, gpointer) {
  auto* job = static_cast<Job*>(data);
  auto* step = new MainLoopStep(job->work());
  delete job;
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_step, step,
                             [](gpointer p) { delete static_cast<MainLoopStep*>(p); });
}

// Recognition gives way to everything else on the machine: the window, the
// web process and other programs. The niceness is the thread's own (Linux).
void run_low_priority_job(gpointer data, gpointer user) {
  static thread_local bool lowered = false;
  if (!lowered) {
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
    lowered = true;
  }
  run_job(data, user);
}

GThreadPool* pool_for(Lane lane) {
  // The store's commands one at a time, in the order they came: each works on
  // what the one before left.
  static GThreadPool* store = g_thread_pool_new(run_job, nullptr, 1, FALSE, nullptr);
  static GThreadPool* files = g_thread_pool_new(run_job, nullptr, kFileWorkers, FALSE, nullptr);
  static GThreadPool* speech = g_thread_pool_new(run_job, nullptr, 1, FALSE, nullptr);
  if (lane == Lane::Speech) return speech;
  static GThreadPool* recognition = g_thread_pool_new(run_low_priority_job, nullptr, 1, FALSE, nullptr);
  if (lane == Lane::Recognition) return recognition;
  return lane == Lane::Store ? store : files;
}

}  // namespace

void run_off_loop(Lane lane, std::function<MainLoopStep()> work) {
  g_thread_pool_push(pool_for(lane), new Job{std::move(work)}, nullptr);
}

}  // namespace lirrow

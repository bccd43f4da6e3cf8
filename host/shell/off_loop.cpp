// Worker threads for the commands that touch files: the main loop, which draws
// the window and takes its input, never waits on the file system.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <glib.h>

#include "shell.h"

namespace lirrow {
namespace {

// PDF reads side by side, up to this many at once.
constexpr int kFileWorkers = 4;

struct Job {
  std::function<MainLoopStep()> work;
  // The store's writes are done even when the program ends: they hold what the page last said.
  bool done_when_ending;
};

// The jobs handed to the lanes and not yet through, and whether the program ends.
// Never destroyed: a worker still running when the process exits must find them.
struct LaneWork {
  std::mutex lock;
  std::condition_variable through;
  int unfinished = 0;
  std::atomic<bool> ending{false};
};

LaneWork& lane_work() {
  static auto* work = new LaneWork;
  return *work;
}

void finished_one() {
  LaneWork& lanes = lane_work();
  std::lock_guard<std::mutex> hold(lanes.lock);
  if (--lanes.unfinished == 0) lanes.through.notify_all();
}

gboolean run_step(gpointer data) {
  (*static_cast<MainLoopStep*>(data))();
  return G_SOURCE_REMOVE;
}

void run_job(gpointer data, gpointer) {
  auto* job = static_cast<Job*>(data);
  if (lane_work().ending && !job->done_when_ending) {
    // Left as it is: its closure holds the page's request, which only the main
    // thread may let go, and the main loop has ended.
    finished_one();
    return;
  }
  auto* step = new MainLoopStep(job->work());
  delete job;
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_step, step,
                             [](gpointer p) { delete static_cast<MainLoopStep*>(p); });
  finished_one();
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
  {
    LaneWork& lanes = lane_work();
    std::lock_guard<std::mutex> hold(lanes.lock);
    ++lanes.unfinished;
  }
  g_thread_pool_push(pool_for(lane), new Job{std::move(work), lane == Lane::Store}, nullptr);
}

bool off_loop_ending() { return lane_work().ending; }

bool end_off_loop_work(std::chrono::milliseconds bound) {
  LaneWork& lanes = lane_work();
  lanes.ending = true;
  std::unique_lock<std::mutex> hold(lanes.lock);
  return lanes.through.wait_for(hold, bound, [&lanes] { return lanes.unfinished == 0; });
}

}  // namespace lirrow

// When a page's drawing is given up. The bound judges the work a page costs,
// not the wall clock alone: on a loaded machine a light page can take many
// times its usual time, so a page whose operators stay few is given more time
// while it keeps progressing, up to a cap. A page past the work budget is
// costly by itself (a page built to take minutes grows its operator list, and
// the memory it holds, without end) and is held to the bound.

// Every page is given this long, progressing or not; a costly one no longer.
export const RENDER_BOUND_MS = 10000;
// After the bound, a light page goes on while it progressed within this long:
// the worker's longest step on one (an image's decoding) shows no progress.
export const RENDER_STALL_MS = 20000;
// No drawing goes on past this, progressing or not.
export const RENDER_CAP_MS = 60000;
// Operators a page may have received and still count as light.
export const RENDER_WORK_BUDGET = 200000;

/**
 * The moment (same clock as the arguments) at which a drawing started at
 * `startedAt` is given up, when its last progress was seen at
 * `lastProgressAt` (null: none yet) with `work` operators received by then.
 */
export function renderDeadline({ startedAt, lastProgressAt = null, work = 0 }) {
  const bound = startedAt + RENDER_BOUND_MS;
  if (lastProgressAt === null || work > RENDER_WORK_BUDGET) return bound;
  return Math.min(Math.max(bound, lastProgressAt + RENDER_STALL_MS), startedAt + RENDER_CAP_MS);
}

/**
 * Watches one drawing: `progress(work)` notes that it moved, with `work`
 * operators received so far; `onOverdue` is called once when its deadline
 * passes without it having ended (`stop()`).
 */
export function watchRender({
  onOverdue,
  now = () => performance.now(),
  schedule = (fn, ms) => setTimeout(fn, ms),
  unschedule = (timer) => clearTimeout(timer),
}) {
  const startedAt = now();
  let lastProgressAt = null;
  let work = 0;
  let timer = null;
  let ended = false;
  const stop = () => {
    ended = true;
    if (timer !== null) unschedule(timer);
    timer = null;
  };
  // Gives up when the deadline has passed; progress moves the deadline on
  // (the timer, when it fires, looks again) or, past the work budget, back.
  const check = () => {
    timer = null;
    const wait = renderDeadline({ startedAt, lastProgressAt, work }) - now();
    if (wait > 0) {
      timer = schedule(check, wait);
      return;
    }
    stop();
    onOverdue();
  };
  timer = schedule(check, RENDER_BOUND_MS);
  return {
    progress(workSoFar) {
      if (ended) return;
      lastProgressAt = now();
      work = workSoFar;
      if (renderDeadline({ startedAt, lastProgressAt, work }) <= lastProgressAt) check();
    },
    stop,
  };
}

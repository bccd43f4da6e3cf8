// When a page's drawing is given up: the deadline from the progress seen, and
// a watch driven by a clock of its own, so that the outcome does not hang on
// how loaded the machine running the test is.
import { test, describe } from 'node:test';
import assert from 'node:assert/strict';
import {
  RENDER_BOUND_MS,
  RENDER_CAP_MS,
  RENDER_STALL_MS,
  RENDER_WORK_BUDGET,
  renderDeadline,
  watchRender,
} from '../../../ui/surface/render-watch.js';

describe('deadline from the progress seen', () => {
  const startedAt = 5000;
  const light = RENDER_WORK_BUDGET;
  const costly = RENDER_WORK_BUDGET + 1;
  // name, last progress (ms after the start), operators received, deadline (ms after the start)
  const cases = [
    ['no progress: the bound', undefined, 0, RENDER_BOUND_MS],
    ['light, progress at the start: one stall on', 0, 10, RENDER_STALL_MS],
    ['light, progress late: one stall after it', 30000, light, 30000 + RENDER_STALL_MS],
    ['light, progress near the cap: the cap', 55000, 10, RENDER_CAP_MS],
    ['light, progress past the cap: the cap', 90000, 10, RENDER_CAP_MS],
    ['costly, progress early: the bound', 1000, costly, RENDER_BOUND_MS],
    ['costly, progress past the bound: still the bound', 9000, costly, RENDER_BOUND_MS],
  ];
  for (const [name, progressAfter, work, deadlineAfter] of cases) {
    const lastProgressAt = progressAfter === undefined ? undefined : startedAt + progressAfter;
    test(name, () => assert.equal(renderDeadline({ startedAt, lastProgressAt, work }), startedAt + deadlineAfter));
  }
});

// A clock and timers that move only when the test says so.
function fakeTime() {
  let time = 0;
  const timers = new Map();
  let nextId = 1;
  return {
    now: () => time,
    schedule(fn, ms) {
      timers.set(nextId, { at: time + ms, fn });
      return nextId++;
    },
    unschedule: (id) => timers.delete(id),
    pending: () => timers.size,
    // Moves the clock on by `ms`, firing the timers that come due on the way, in order.
    advance(ms) {
      const end = time + ms;
      for (;;) {
        const due = [...timers].filter(([, t]) => t.at <= end).sort((a, b) => a[1].at - b[1].at)[0];
        if (!due) break;
        timers.delete(due[0]);
        time = due[1].at;
        due[1].fn();
      }
      time = end;
    },
  };
}

// Runs a drawing that reports progress every `step` ms (never when `step` is
// null) for `lasting` ms, its operators growing by `perStep` each time, then
// ends unless given up.
function runDrawing({ step, lasting, perStep = 10 }) {
  const clock = fakeTime();
  let overdueAt = null;
  let work = 0;
  const watch = watchRender({ ...clock, onOverdue: () => (overdueAt = clock.now()) });
  for (let t = 0; t < lasting && overdueAt === null;) {
    const move = Math.min(step ?? lasting, lasting - t);
    clock.advance(move);
    t += move;
    work += perStep;
    if (step !== null && overdueAt === null) watch.progress(work);
  }
  if (overdueAt === null) watch.stop();
  return { overdueAt, timersLeft: clock.pending() };
}

describe('a drawing under watch', () => {
  test('a quick drawing ends and leaves no timer behind', () => {
    assert.deepEqual(runDrawing({ step: 100, lasting: 650 }), { overdueAt: null, timersLeft: 0 });
  });

  test('a light page slowed many times over, still moving every few seconds, is drawn', () => {
    assert.deepEqual(runDrawing({ step: 9000, lasting: 55000 }), { overdueAt: null, timersLeft: 0 });
  });

  test('a light page that stops moving is given up one stall after its last progress', () => {
    const clock = fakeTime();
    let overdueAt = null;
    const watch = watchRender({ ...clock, onOverdue: () => (overdueAt = clock.now()) });
    clock.advance(8000);
    watch.progress(10);
    clock.advance(60000);
    assert.equal(overdueAt, 8000 + RENDER_STALL_MS);
    assert.equal(clock.pending(), 0);
  });

  test('a page that crosses the budget past the bound is given up at once', () => {
    assert.equal(runDrawing({ step: 50, lasting: 120000, perStep: 1000 }).overdueAt, RENDER_BOUND_MS + 50);
  });

  test('a drawing without any progress is given up at the bound', () => {
    assert.equal(runDrawing({ step: null, lasting: 120000 }).overdueAt, RENDER_BOUND_MS);
  });

  test('a light page that keeps moving without end is given up at the cap', () => {
    assert.equal(runDrawing({ step: 50, lasting: 120000, perStep: 0 }).overdueAt, RENDER_CAP_MS);
  });

  test('a page whose operators grow past the budget, however it moves, is given up at the bound', () => {
    assert.equal(runDrawing({ step: 50, lasting: 120000, perStep: 10000 }).overdueAt, RENDER_BOUND_MS);
  });

  test('a drawing is given up once only', () => {
    const clock = fakeTime();
    let calls = 0;
    watchRender({ ...clock, onOverdue: () => (calls += 1) });
    clock.advance(200000);
    assert.equal(calls, 1);
  });
});

// The page overview on a 1,000-page book, timed in the live reader.
//   node bench/overview.mjs [--turns N] [--runs N]
// Makes a 1,000-page text book in a temporary folder and prints: the time
// from O to the frame in which the grid stands with its first row drawn
// (goal ≤ 300 ms), opened at page 1 the first time, opened again (pictures
// kept) and opened at page 500; the frames while the grid is scrolled from
// end to end at a steady pace (their rate and the longest wait) and the
// cells built meanwhile; the web process's RSS before, at the peak and 2 s
// after it was then paged through a screen at a time, every screen drawn
// (goal: growth ≤ 150 MiB); and a turn's key → first frame,
// cached and not, before the overview was ever opened and after it was
// closed (goal: no dearer after).
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  JUMP_IN_PAGE,
  MiB,
  busyness,
  makeTextBook,
  median,
  PRESS_TO_FRAME,
  sampleRss,
  startOnBook,
  settle,
  statusBytes,
  webProcessPids,
} from './lib.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const TURNS = option('--turns', 10);
const RUNS = option('--runs', 3);
const PAGES = 1000;
// Layout pixels the grid moves each frame while it is scrolled end to end.
const SCROLL_STEP = 60;

const ms = (v) => `${v.toFixed(0)} ms`.padStart(7);
const mib = (bytes) => `${(bytes / MiB).toFixed(0)} MiB`;

// Presses O on the focused element (the shortcuts listen on the document); resolves in the first frame in which the grid's
// first visible row has all its pictures: the time from the press, and the row's size.
const OPEN_TIME = `
  const press = () => (document.activeElement ?? document.body).dispatchEvent(new KeyboardEvent('keydown', { key: 'o', code: 'KeyO', bubbles: true, cancelable: true }));
  const scroller = document.getElementById('overviewScroller');
  const firstRow = () => {
    const cells = [...document.querySelectorAll('#overviewGrid .ov-cell')];
    const top = scroller.getBoundingClientRect().top;
    const visible = cells.filter((cell) => cell.getBoundingClientRect().bottom > top + 10);
    if (!visible.length) return null;
    const rowTop = Math.min(...visible.map((cell) => cell.getBoundingClientRect().top));
    return visible.filter((cell) => Math.abs(cell.getBoundingClientRect().top - rowTop) < 1);
  };
  const t0 = performance.now();
  press();
  for (;;) {
    const t = await new Promise((done) => requestAnimationFrame(done));
    const row = firstRow();
    if (row && row.every((cell) => cell.querySelector('canvas.ov-picture'))) return { ms: t - t0, cells: row.length };
    if (t - t0 > 10000) throw new Error('the first row was not drawn in 10 s');
  }`;

const CLOSE = `
  (document.activeElement ?? document.body).dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', bubbles: true, cancelable: true }));
  await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));
  return document.getElementById('overview').classList.contains('closed');`;

// Scrolls the open grid from top to bottom by args.step each frame: the frame
// gaps, and the cells built at most at once.
const SCROLL_THROUGH = `
  const scroller = document.getElementById('overviewScroller');
  scroller.scrollTop = 0;
  await new Promise((done) => setTimeout(done, 300));
  const gaps = [];
  let cells = 0;
  let last = await new Promise((done) => requestAnimationFrame(done));
  while (scroller.scrollTop + scroller.clientHeight < scroller.scrollHeight - 1) {
    scroller.scrollTop += args.step;
    const t = await new Promise((done) => requestAnimationFrame(done));
    gaps.push(t - last);
    last = t;
    cells = Math.max(cells, document.querySelectorAll('#overviewGrid .ov-cell').length);
  }
  return { gaps, cells, height: scroller.scrollHeight };`;

// Pages through the open grid from top to bottom, a screen at a time, each
// screen resting until its pictures are drawn: every page of the book drawn
// once. Resolves with the number of screens.
const PAGE_THROUGH = `
  const scroller = document.getElementById('overviewScroller');
  const frame = () => new Promise((done) => requestAnimationFrame(done));
  const inView = () => [...document.querySelectorAll('#overviewGrid .ov-page')].filter((slot) => {
    const box = slot.getBoundingClientRect();
    return box.bottom > 0 && box.top < innerHeight;
  });
  scroller.scrollTop = 0;
  let screens = 0;
  for (;;) {
    // The scroll's rows are built in the next frame.
    await frame();
    await frame();
    const t0 = performance.now();
    for (;;) {
      const slots = inView();
      if (slots.length && slots.every((slot) => slot.querySelector('canvas'))) break;
      if (performance.now() - t0 > 5000) throw new Error('a screen was not drawn in 5 s');
      await new Promise((done) => setTimeout(done, 10));
    }
    screens++;
    if (scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1) return screens;
    scroller.scrollTop += scroller.clientHeight;
  }`;

async function turnTimes(reader) {
  const result = {};
  for (const cached of [true, false]) {
    const times = [];
    for (let i = 0; i < TURNS; i++) {
      await settle(reader);
      times.push(await reader.run(PRESS_TO_FRAME, { key: i % 2 === 0 ? 'ArrowRight' : 'ArrowLeft', cached }));
    }
    result[cached ? 'cached' : 'fresh'] = times;
  }
  await settle(reader);
  return result;
}

async function openTimes(reader, runs) {
  const times = [];
  let cells = 0;
  for (let i = 0; i < runs; i++) {
    const opened = await reader.run(OPEN_TIME);
    times.push(opened.ms);
    cells = opened.cells;
    if (!(await reader.run(CLOSE))) throw new Error('Escape did not close the overview');
    await sleep(300);
  }
  return { times, cells };
}

const webRss = (hostPid) => webProcessPids(hostPid).reduce((sum, pid) => sum + (statusBytes(pid, 'VmRSS') ?? 0), 0);

const dir = await mkdtemp(join(tmpdir(), 'lirrow-bench-overview-'));
try {
  const book = join(dir, 'book-1000.pdf');
  await makeTextBook(book, { pages: PAGES });
  const { reader, hostPid } = await startOnBook(book, PAGES);
  try {
    const size = await reader.run('return [innerWidth, innerHeight, devicePixelRatio];');
    console.log(`${PAGES}-page book; window ${size[0]} × ${size[1]} at device pixel ratio ${size[2]}; ${busyness()}`);

    const before = await turnTimes(reader);

    const cold = await openTimes(reader, 1);
    const kept = await openTimes(reader, RUNS);
    console.log(`O → grid with its first row drawn (${cold.cells} pictures in the row; goal ≤ 300 ms):`);
    console.log(`  first opening, at page 1            ${ms(cold.times[0])}`);
    console.log(`  opened again, pictures kept (median of ${RUNS}) ${ms(median(kept.times))}`);

    // Scrolled end to end: how smoothly it goes, and the memory it costs once every page was drawn.
    await sleep(1000);
    const rssBefore = webRss(hostPid);
    const sampler = sampleRss(webProcessPids(hostPid));
    await reader.run(`
      (document.activeElement ?? document.body).dispatchEvent(new KeyboardEvent('keydown', { key: 'o', code: 'KeyO', bubbles: true, cancelable: true }));
      await new Promise((done) => setTimeout(done, 500));`);
    const scroll = await reader.run(SCROLL_THROUGH, { step: SCROLL_STEP });
    const gaps = [...scroll.gaps].sort((a, b) => a - b);
    const seconds = scroll.gaps.reduce((a, b) => a + b, 0) / 1000;
    console.log(
      `scrolled end to end (${scroll.height} px, ${SCROLL_STEP} px a frame): ${(scroll.gaps.length / seconds).toFixed(0)} frames/s, ` +
        `median frame ${ms(median(gaps))}, 95th ${ms(gaps[Math.floor(gaps.length * 0.95)])}, longest ${ms(gaps.at(-1))}; ` +
        `at most ${scroll.cells} cells built at once`,
    );
    const t0 = performance.now();
    const screens = await reader.run(PAGE_THROUGH);
    const paged = performance.now() - t0;
    await sleep(2000);
    const { peaks } = sampler.stop();
    const peak = [...peaks.values()].reduce((a, b) => a + b, 0);
    const rssAfter = webRss(hostPid);
    console.log(
      `paged end to end, each screen drawn before the next: ${screens} screens in ${(paged / 1000).toFixed(1)} s`,
    );
    console.log(
      `web process RSS: ${mib(rssBefore)} before, peak ${mib(peak)}, ${mib(rssAfter)} 2 s after ` +
        `(growth ${mib(rssAfter - rssBefore)}, peak growth ${mib(peak - rssBefore)}; goal ≤ 150 MiB)`,
    );
    if (!(await reader.run(CLOSE))) throw new Error('Escape did not close the overview');
    await sleep(500);

    const after = await turnTimes(reader);
    for (const kind of ['cached', 'fresh']) {
      console.log(
        `a turn, ${kind === 'cached' ? 'target cached' : 'not cached  '}: key → first frame median ${ms(median(before[kind]))} before the overview, ` +
          `${ms(median(after[kind]))} after closing it (worst ${ms(Math.max(...before[kind]))} / ${ms(Math.max(...after[kind]))})`,
      );
    }

    await reader.run(`${JUMP_IN_PAGE} await jumpInPage(500);`);
    await settle(reader);
    const far = await openTimes(reader, 1);
    console.log(`  first opening at page 500           ${ms(far.times[0])}`);
  } finally {
    await reader.quit();
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}

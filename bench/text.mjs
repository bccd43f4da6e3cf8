// The page's text, timed in the live reader.
//   node bench/text.mjs [--runs N] [--rounds N] [--base PATH] [--count-only] [--pages N]
// Makes a 1,000-page text book (or of N pages) in a temporary folder. First, round by round,
// a fresh program on the book (its text not read yet) counts a rare word:
// the time from the query typed to the first match marked on screen and to
// the full count, and the web process's peak RSS meanwhile above what it held
// before, beside `pdftotext` + `grep -c` on the same file (the floor), timed
// in the same round; with `--base PATH` another build (a copy of build/lirrow
// kept in a folder `…/build/`) takes its turn in each round, and the two are
// printed side by side (medians, with the lowest and highest). Then, unless
// `--count-only`: find's time
// from the query typed to the first match marked on screen (a match 12 pages
// on; typed as the field opens, and a second after it opened, when the pages
// ahead have been read) and to the full count, beside the floor; the web
// process's memory before and after searching the whole
// book and 5 s later; the text layer's own time
// on page 1 and after a cached turn (it is
// built after the frame that shows the page), and key → first frame of a
// cached turn with the text layer in place.
import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import {
  JUMP_IN_PAGE,
  MiB,
  makeTextBook,
  median,
  sampleRss,
  startOnBook,
  statusBytes,
  webProcessPids,
} from './lib.mjs';

const exec = promisify(execFile);
const runsArg = process.argv.indexOf('--runs');
const RUNS = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 3;
const option = (name) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : undefined;
};
const ROUNDS = Number(option('--rounds') ?? 5);
const BASE = option('--base');
const COUNT_ONLY = process.argv.includes('--count-only');
const PAGES = Number(option('--pages') ?? 1000);
const LINES = 44;
const WORD = 'zephyrine';
// The rare word's pages: the first within the next 20 pages of page 5, where the search starts.
const WORD_PAGES = [17, 240, 511, 777, 998].filter((page) => page <= PAGES);

const ms = (v) => `${v.toFixed(0)} ms`.padStart(8);

async function floor(path, runs = RUNS) {
  const times = [];
  let count;
  for (let i = 0; i < runs; i++) {
    const t0 = performance.now();
    const { stdout } = await exec('sh', ['-c', `pdftotext '${path}' - | grep -c -i '${WORD}'`]);
    times.push(performance.now() - t0);
    count = Number(stdout.trim());
  }
  return { ms: median(times), count };
}

// Types the query into the find field in one go and watches for the first
// mark in a drawn frame and for the full count on the field. With
// `args.atOpen` the field opens and the query is typed in the same moment, so
// none of the text ahead has been read yet; otherwise the field has been open
// on the page for a second, as when a reader opens it and starts typing.
const FIND = `${JUMP_IN_PAGE}
  const input = document.getElementById('findInput');
  const status = document.getElementById('findStatus');
  const isOpen = () => !document.getElementById('findBox').classList.contains('closed');
  if (isOpen()) document.getElementById('btnFindClose').click();
  input.value = '';
  await jumpInPage(args.from);
  await new Promise((done) => setTimeout(done, 500));
  if (!args.atOpen) {
    document.getElementById('btnFind').click();
    await new Promise((done) => setTimeout(done, 1000));
  }
  const t0 = performance.now();
  if (args.atOpen) document.getElementById('btnFind').click();
  input.value = args.word;
  input.dispatchEvent(new Event('input'));
  let first = null;
  let full = null;
  while ((full === null || first === null) && !(args.firstOnly && first !== null) && performance.now() - t0 < 120000) {
    await new Promise((done) => requestAnimationFrame(done));
    if (first === null && document.querySelector('#pageHost .highlight.selected')) first = performance.now() - t0;
    // "Searching…" until every page is counted, then "k of N".
    if (/\\d/.test(status.textContent)) full = performance.now() - t0;
  }
  return { first, full, status: status.textContent, page: document.getElementById('pageIndicator').textContent };`;

// The text layer's time: from the settle of a view to its layers on the page.
const LAYER_TIME = `
  const host = document.getElementById('pageHost');
  const start = performance.now();
  const built = new Promise((done) => {
    const observer = new MutationObserver(() => {
      if (host.querySelector('.page-text')) { observer.disconnect(); done(performance.now()); }
    });
    observer.observe(host, { childList: true });
  });
  const frame = new Promise((done) => {
    const observer = new MutationObserver(() => { observer.disconnect(); requestAnimationFrame(() => done(performance.now())); });
    observer.observe(host, { childList: true });
  });
  window.dispatchEvent(new KeyboardEvent('keydown', { key: args.key, bubbles: true, cancelable: true }));
  const framed = await frame;
  const layered = await built;
  return { frame: framed - start, layer: layered - start };`;

// Opens `path`, already open, anew by a second launch; resolves once its view is mounted.
async function openAnew(reader, path) {
  await reader.run("window.__shownBefore = document.querySelector('#pageHost canvas.page-layer.base');");
  await reader.launchAgain([path]);
  await reader.driver.wait(
    () =>
      reader.run(
        "const shown = document.querySelector('#pageHost canvas.page-layer.base'); return !!shown && shown !== window.__shownBefore;",
      ),
    30000,
  );
}

async function settle(reader) {
  await reader.driver.wait(
    () =>
      reader.run(
        "return document.querySelectorAll('#pageHost .page-layer').length === 1 && !!document.querySelector('#pageHost .page-text');",
      ),
    10000,
  );
  await sleep(400);
}

const webRss = (hostPid) => webProcessPids(hostPid).reduce((sum, pid) => sum + (statusBytes(pid, 'VmRSS') ?? 0), 0);

// A fresh program on `book` counts the word once: { first, full, status, peak } (peak: RSS above the start, bytes).
async function freshCount(book, binary) {
  const { reader, hostPid } = await startOnBook(book, PAGES, { binary, settled: settle });
  try {
    const pids = webProcessPids(hostPid);
    const before = pids.reduce((sum, pid) => sum + (statusBytes(pid, 'VmRSS') ?? 0), 0);
    const sampling = sampleRss(pids);
    const found = await reader.run(FIND, { word: WORD, from: 5, atOpen: true });
    const { peaks } = sampling.stop();
    return { ...found, peak: [...peaks.values()].reduce((sum, peak) => sum + peak, 0) - before };
  } finally {
    await reader.quit();
  }
}

const spread = (values, unit = (v) => v.toFixed(0)) =>
  `${unit(median(values))} (${unit(Math.min(...values))}–${unit(Math.max(...values))})`;

async function countRounds(book) {
  const builds = [...(BASE ? [['base', BASE]] : []), ['this', undefined]];
  const results = new Map(builds.map(([name]) => [name, []]));
  const floors = [];
  for (let round = 0; round < ROUNDS; round++) {
    floors.push((await floor(book, 1)).ms);
    for (const [name, binary] of round % 2 ? [...builds].reverse() : builds)
      results.get(name).push(await freshCount(book, binary));
  }
  console.log(`fresh count, ${ROUNDS} rounds (median, lowest–highest); floor ${spread(floors)} ms`);
  for (const [name, runs] of results) {
    const ratios = runs.map((run, i) => run.full / floors[i]);
    console.log(
      `  ${name.padEnd(5)} first match ${spread(runs.map((r) => r.first))} ms, full count ${spread(runs.map((r) => r.full))} ms, ` +
        `${spread(ratios, (v) => `${v.toFixed(2)}×`)} the floor (target ≤ 2×), ` +
        `peak RSS +${spread(runs.map((r) => r.peak / MiB))} MiB ("${runs[0].status}")`,
    );
  }
}

const dir = await mkdtemp(join(tmpdir(), 'lirrow-bench-text-'));
try {
  const book = join(dir, `book-${PAGES}.pdf`);
  await makeTextBook(book, { pages: PAGES, lines: LINES, word: WORD, wordPages: WORD_PAGES });
  await countRounds(book);
  if (COUNT_ONLY) process.exit(0);
  const reference = await floor(book);
  console.log(`${PAGES}-page book; "${WORD}" on ${WORD_PAGES.length} pages; ${RUNS} runs each`);
  console.log(`floor: pdftotext + grep -c      ${ms(reference.ms)}   (${reference.count} lines)`);

  const { reader, hostPid } = await startOnBook(book, PAGES, { settled: settle });
  try {
    const firstLayer = await reader.run(`
      const entries = performance.getEntriesByName('first-page');
      return entries.length ? entries[0].startTime : null;`);
    const before = webRss(hostPid);

    const finds = [];
    for (let i = 0; i < RUNS; i++) {
      finds.push(await reader.run(FIND, { word: WORD, from: 5, atOpen: true }));
    }
    const after = webRss(hostPid);
    // And a moment later: what the web process gives back once the search is over.
    await sleep(5000);
    const settled = webRss(hostPid);
    // The first search extracts the book's text; later ones find it kept.
    const fresh = finds[0];
    console.log(
      `find, fresh text, typed as the field opens: first match on screen ${ms(fresh.first)} (${fresh.page}), full count ${ms(fresh.full)} ("${fresh.status}")`,
    );
    console.log(
      `   full count / floor: ${(fresh.full / reference.ms).toFixed(2)}× (target ≤ 2×); first match target ≤ 300 ms`,
    );
    const again = finds.slice(1);
    if (again.length) {
      console.log(
        `find, text kept (median of ${again.length}): first match ${ms(median(again.map((f) => f.first)))}, full count ${ms(median(again.map((f) => f.full)))}`,
      );
    }
    console.log(
      `web process RSS: ${(before / MiB).toFixed(0)} MiB before, ${(after / MiB).toFixed(0)} MiB after searching the whole book ` +
        `(+${((after - before) / MiB).toFixed(0)} MiB), ${(settled / MiB).toFixed(0)} MiB 5 s later (+${((settled - before) / MiB).toFixed(0)} MiB; target ≤ 100)`,
    );

    await reader.run(`${JUMP_IN_PAGE} document.getElementById('btnFindClose').click(); await jumpInPage(1);`);
    await settle(reader);
    const turns = [];
    for (let i = 0; i < 10; i++) {
      await settle(reader);
      turns.push(await reader.run(LAYER_TIME, { key: i % 2 === 0 ? 'ArrowRight' : 'ArrowLeft' }));
    }
    console.log(`page 1: first-page mark at ${ms(firstLayer)} after navigation start`);

    // Fresh text again, on the book opened anew each time.
    const firsts = { atOpen: [], afterOpen: [] };
    for (let i = 0; i < RUNS; i++) {
      for (const atOpen of [true, false]) {
        await openAnew(reader, book);
        await settle(reader);
        const found = await reader.run(FIND, { word: WORD, from: 5, atOpen, firstOnly: true });
        firsts[atOpen ? 'atOpen' : 'afterOpen'].push(found.first);
      }
    }
    console.log(
      `find, fresh text (median of ${RUNS}, the book opened anew): first match on screen ` +
        `${ms(median(firsts.atOpen))} typed as the field opens, ${ms(median(firsts.afterOpen))} typed a second after (target ≤ 300 ms)`,
    );
    console.log(
      `cached turn: key → first frame ${ms(median(turns.map((t) => t.frame)))} (median of 10), ` +
        `text layer on the page ${ms(median(turns.map((t) => t.layer)))} after the key (built once the turn has ended)`,
    );
  } finally {
    await reader.quit();
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}

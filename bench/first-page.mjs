// How long the reader takes to show page 1 of a document, next to the
// yard-stick page (bench/yardstick/: PDF.js and page 1 fitted, nothing else)
// in the same shell; then the web process's memory while paging through
// 100 pages. README.md says how the two are made comparable.
// Run: node bench/first-page.mjs [--runs N]   (after scripts/build.sh)
import { mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { setTimeout as sleep } from 'node:timers/promises';
import { basename, join } from 'node:path';
import { parseArgs } from 'node:util';
import { PDFDocument } from 'pdf-lib';
import { ROOT, startReader, waitFor } from '../tests/e2e/harness.mjs';
import { makeFixtures } from '../tests/fixtures/make-fixtures.mjs';
import { makeScanPdf } from '../tests/fixtures/scan.mjs';
import { captureProgramWindow, darkPixels, watchScreen } from '../tests/e2e/screen.mjs';
import {
  busyness,
  catToNull,
  findHostPid,
  JUMP_IN_PAGE,
  median,
  mib,
  otherReaders,
  processStartMs,
  resetHighWaterMark,
  SAMPLE_MS,
  sampleRss,
  statusBytes,
  table,
  treeCpuMs,
  webProcessPids,
} from './lib.mjs';

// --runs N: fewer runs for a quick look (default 5). --base PATH: another build
// of the program (e.g. a copy of build/lirrow before a change), timed in the
// same turns as a third kind of run.
// --only NAME (text.pdf, scan-40.pdf, scan-150.pdf): that file alone, and no paging.
// --paging-only: the paging alone (with --base, each build's in turn).
const OPTIONS = parseArgs({
  options: {
    runs: { type: 'string', default: '5' },
    base: { type: 'string' },
    only: { type: 'string' },
    'paging-only': { type: 'boolean', default: false },
  },
}).values;
const RUNS = Number(OPTIONS.runs);
const KINDS = OPTIONS.base ? ['lirrow', 'yardstick', 'base'] : ['lirrow', 'yardstick'];
// Scans of about 40 and 150 MiB: pages of 1.46 MiB each (A4 at 300 dpi).
const SCANS = [
  ['scan-40.pdf', 27],
  ['scan-150.pdf', 102],
];
// Lirrow / yard-stick on screen: as fast as the bare page on text, a quarter of
// its time on the large scan, which the yard-stick reads whole.
const RATIO_TARGETS = { 'text.pdf': 1.0, 'scan-150.pdf': 0.25 };
const PAGED_PAGES = 100;
const BOOK_ROUNDS = 6; // text.pdf and images.pdf pages, six times over: 120 pages
const PAGE_PAUSE_MS = 100; // between page turns, like a held arrow key
const REST_MS = 10 * 1000; // after the last turn, before the memory is read again
const TITLES = { lirrow: 'Lirrow', yardstick: 'First-page yard-stick', base: 'Lirrow' };
const FIRST_PAGE_TIMEOUT_MS = 60 * 1000;
const SCREEN_SETTLE_MS = 1500;
const SCRIPT_TIMEOUT_MS = 5 * 60 * 1000;
// The yard-stick becomes the start page through GLib's resource overlay, so
// both kinds of run are the same program started the same way.
const YARDSTICK_START = {
  // GLib serves these resources from the files instead: the yard-stick takes the
  // interface's place, and its module comes from bench/yardstick/.
  G_RESOURCE_OVERLAYS: [
    `/com/quenby/app/ui/index.html=${join(ROOT, 'bench/yardstick/index.html')}`,
    `/com/quenby/app/ui/bench/yardstick=${join(ROOT, 'bench/yardstick')}`,
  ].join(':'),
};

// ---- in the page -------------------------------------------------------------

// Waits for the `first-page` mark (ui/render.js and the yard-stick both set it
// in the frame that first shows a page) and reports it from the page's own
// clock: its startTime counts from the navigation start, performance.timeOrigin.
const FIRST_PAGE = `const end = performance.now() + args.timeout;
  for (;;) {
    const [mark] = performance.getEntriesByName("first-page", "mark");
    if (mark) {
      const canvas = document.querySelector("#pageHost canvas.page-layer.base, body > canvas");
      const box = canvas?.getBoundingClientRect();
      return {
        ms: mark.startTime,
        rect: box && { x: box.x * devicePixelRatio, y: box.y * devicePixelRatio,
                       w: box.width * devicePixelRatio, h: box.height * devicePixelRatio },
        timeOrigin: performance.timeOrigin,
        title: document.title,
        bitmap: canvas ? canvas.width + "×" + canvas.height : "none",
        // The steps on the way (the yard-stick has no interface to make ready).
        steps: Object.fromEntries(["modules-loaded", "interface-ready", "document-parsed"]
          .map((name) => [name, performance.getEntriesByName(name, "mark")[0]?.startTime ?? null])),
      };
    }
    if (window.__yardstickError) throw "yard-stick: " + window.__yardstickError;
    if (performance.now() > end) {
      const toast = document.getElementById("toast")?.textContent;
      throw "no first-page mark after " + args.timeout + " ms" + (toast ? "; toast: " + toast : "");
    }
    await new Promise((wake) => setTimeout(wake, 20));
  }`;

// Each page through the jump box, as a reader asks for it.
const PAGE_THROUGH = `${JUMP_IN_PAGE}
  for (let n = 1; n <= args.pages; n++) {
    await jumpInPage(n);
    await new Promise((wake) => setTimeout(wake, args.pause));
  }
  return document.getElementById("pageIndicator").textContent;`;

// ---- runs --------------------------------------------------------------------

/**
 * One fresh program with its own data folder and `path` as its launch
 * argument, showing the interface or, in its place, the yard-stick.
 */
async function firstPageRun(kind, path) {
  let screen;
  const reader = await startReader({
    args: [path],
    env: kind === 'yardstick' ? YARDSTICK_START : {},
    ...(kind === 'base' && { binary: OPTIONS.base }),
    beforeLaunch: async (env) => {
      screen = await watchScreen(env);
    },
  });
  try {
    await reader.driver.manage().setTimeouts({ script: FIRST_PAGE_TIMEOUT_MS + 10000 });
    const hostPid = await findHostPid(reader.env.XDG_DATA_HOME);
    const processStart = processStartMs(hostPid);
    const result = await reader.run(FIRST_PAGE, { timeout: FIRST_PAGE_TIMEOUT_MS });
    // Less shaken by a busy machine than the clock: the work done to get there.
    const cpuToPage = treeCpuMs(hostPid);
    if (result.title !== TITLES[kind]) throw new Error(`expected the ${kind} page, got "${result.title}"`);
    // Let the screen settle on the page (a busy machine may take longer to
    // show it), then find when it first showed it.
    await sleep(SCREEN_SETTLE_MS);
    await waitFor(async () => darkPixels(await captureProgramWindow(reader.env), result.rect) > 0, {
      timeout: FIRST_PAGE_TIMEOUT_MS,
      interval: 250,
      message: `the ${kind} page's ink on the screen`,
    });
    const shown = await screen.pageShownAt(result.rect);
    if (shown.finalInk === 0) throw new Error(`the ${kind} page has no ink on the screen`);
    const webRss = webProcessPids(hostPid).reduce((sum, pid) => sum + (statusBytes(pid, 'VmRSS') ?? 0), 0);
    return {
      webRss,
      treeRss: webRss + (statusBytes(hostPid, 'VmRSS') ?? 0),
      ...result,
      cpuToPage,
      startToNavigation: result.timeOrigin - processStart,
      startToMapped: shown.mappedMs - processStart,
      startToScreen: shown.pageMs - processStart,
      otherReaders: otherReaders(hostPid),
    };
  } finally {
    screen?.stop();
    await reader.quit();
  }
}

/** RUNS of each kind, taking turns so that a busy moment hits both alike. */
async function measureFile(path) {
  const runs = Object.fromEntries(KINDS.map((kind) => [kind, []]));
  for (let i = 0; i < RUNS; i++) {
    for (const kind of KINDS) runs[kind].push(await firstPageRun(kind, path));
  }
  return runs;
}

/** A book of 20 × BOOK_ROUNDS pages: text.pdf's and images.pdf's pages in turn. */
async function makeBook(fixtures, path) {
  const sources = await Promise.all(
    ['text.pdf', 'images.pdf'].map(async (name) => PDFDocument.load(await readFile(join(fixtures, name)))),
  );
  const book = await PDFDocument.create();
  for (let round = 0; round < BOOK_ROUNDS; round++) {
    for (const source of sources) {
      for (const page of await book.copyPages(source, source.getPageIndices())) book.addPage(page);
    }
  }
  await writeFile(path, await book.save());
  return book.getPageCount();
}

async function measurePaging(path, binary) {
  const reader = await startReader({ args: [path], ...(binary && { binary }) });
  try {
    await reader.driver.manage().setTimeouts({ script: SCRIPT_TIMEOUT_MS });
    await reader.run(FIRST_PAGE, { timeout: FIRST_PAGE_TIMEOUT_MS });
    const hostPid = await findHostPid(reader.env.XDG_DATA_HOME);
    const webPids = webProcessPids(hostPid);
    const hostAtFirstPage = statusBytes(hostPid, 'VmRSS');
    const webAtFirstPage = new Map(webPids.map((pid) => [pid, statusBytes(pid, 'VmRSS')]));
    const hwmReset = webPids.map(resetHighWaterMark).every(Boolean);
    const sampler = sampleRss([hostPid, ...webPids]);
    const start = performance.now();
    const indicator = await reader.run(PAGE_THROUGH, { pages: PAGED_PAGES, pause: PAGE_PAUSE_MS });
    const seconds = (performance.now() - start) / 1000;
    const { peaks } = sampler.stop();
    // A range-read document that has read much is parsed again at a settled
    // page (open/file-refresh.js), and the old worker ends 2 s later.
    await sleep(REST_MS);
    const refreshes = await reader.run("return performance.getEntriesByName('document-refreshed').length;");
    const webAfterRest = new Map(webPids.map((pid) => [pid, statusBytes(pid, 'VmRSS')]));
    return {
      indicator,
      refreshes,
      seconds,
      hwmReset,
      host: {
        pid: hostPid,
        atFirstPage: hostAtFirstPage,
        peak: peaks.get(hostPid),
        hwm: statusBytes(hostPid, 'VmHWM'),
      },
      web: webPids.map((pid) => ({
        pid,
        atFirstPage: webAtFirstPage.get(pid),
        peak: peaks.get(pid),
        hwm: statusBytes(pid, 'VmHWM'),
        afterRest: webAfterRest.get(pid),
      })),
    };
  } finally {
    await reader.quit();
  }
}

// ---- report ------------------------------------------------------------------

const ms = (value) => value.toFixed(0);

const medianOf = (runs, value) => median(runs.map(value));
const startToPaint = (run) => run.startToNavigation + run.ms;
const startToScreen = (run) => run.startToScreen;
const pair = (runs, value) => [runs.lirrow, runs.yardstick].map((list) => medianOf(list, value));

function printFirstPage(results) {
  const rows = [
    [
      'file',
      'size',
      'on screen L / Y',
      'ratio',
      'target',
      'paint mark L / Y',
      'ratio',
      'CPU to page L / Y',
      'start→window L / Y',
      'start→nav L / Y',
      'web process RSS L / Y',
      'host + web RSS L / Y',
    ],
  ];
  for (const { name, size, runs } of results) {
    const [lirrowScreen, yardstickScreen] = pair(runs, startToScreen);
    const [lirrowPaint, yardstickPaint] = pair(runs, startToPaint);
    const ratio = lirrowScreen / yardstickScreen;
    rows.push([
      name,
      mib(size),
      `${ms(lirrowScreen)} / ${ms(yardstickScreen)}`,
      `${ratio.toFixed(2)}×`,
      name in RATIO_TARGETS ? `≤ ${RATIO_TARGETS[name]}×: ${ratio <= RATIO_TARGETS[name] ? 'met' : 'MISSED'}` : '—',
      `${ms(lirrowPaint)} / ${ms(yardstickPaint)}`,
      `${(lirrowPaint / yardstickPaint).toFixed(2)}×`,
      pair(runs, (run) => run.cpuToPage)
        .map(ms)
        .join(' / '),
      pair(runs, (run) => run.startToMapped)
        .map(ms)
        .join(' / '),
      pair(runs, (run) => run.startToNavigation)
        .map(ms)
        .join(' / '),
      pair(runs, (run) => run.webRss)
        .map(mib)
        .join(' / '),
      pair(runs, (run) => run.treeRss)
        .map(mib)
        .join(' / '),
    ]);
  }
  console.log(table(rows));
  console.log(`Medians of ${RUNS} runs in ms from the process start (/proc, good to about ±20 ms), each a fresh`);
  console.log('program with its own data folder and the file as its launch argument. L = Lirrow, Y = the yard-stick.');
  console.log("on screen: the first moment from which the X display showed the page's ink in the program's window");
  console.log('(build/tests/screen-watch, read on every damage report); the target is judged on it.');
  console.log("paint mark: the page's own first-page mark, the frame in which the page put page 1 up.");
  console.log('CPU to page: CPU time (user + system) of the host and its WebKit processes at the paint mark.');
  console.log("start→window: the window mapped; start→nav: the page's navigation start. RSS: with page 1 on screen,");
  console.log('1.5 s after it showed (the web process, and it with the host; the network process is left out).');
  console.log('');
  const runRows = [['file', 'Lirrow runs (on screen / paint ms)', 'yard-stick runs (on screen / paint ms)']];
  for (const { name, runs } of results) {
    runRows.push([
      name,
      ...[runs.lirrow, runs.yardstick].map((list) =>
        list.map((run) => `${ms(startToScreen(run))}/${ms(startToPaint(run))}`).join(' '),
      ),
    ]);
  }
  console.log(table(runRows));
  const stepRows = [['file', 'build', 'modules loaded', 'interface ready', 'document parsed', 'page painted']];
  for (const { name, runs } of results) {
    for (const kind of KINDS) {
      const at = (step) => ms(medianOf(runs[kind], (run) => run.steps[step] ?? NaN));
      stepRows.push([
        name,
        kind,
        at('modules-loaded'),
        at('interface-ready'),
        at('document-parsed'),
        ms(medianOf(runs[kind], (run) => run.ms)),
      ]);
    }
  }
  console.log('Steps, ms from the navigation start (medians):');
  console.log(table(stepRows));
  if (OPTIONS.base) printAgainstBase(results);
  const others = Math.max(
    ...results.flatMap(({ runs }) =>
      Object.values(runs)
        .flat()
        .map((run) => run.otherReaders),
    ),
  );
  console.log(`Most other readers running on this machine during a run: ${others}.`);
}

function printAgainstBase(results) {
  const rows = [
    [
      'file',
      'on screen L / base',
      'ratio',
      'paint mark L / base',
      'CPU to page L / base',
      'ratio',
      'start→window L / base',
      'host + web RSS L / base',
    ],
  ];
  for (const { name, runs } of results) {
    const both = (value) => [runs.lirrow, runs.base].map((list) => medianOf(list, value));
    const [screen, baseScreen] = both(startToScreen);
    rows.push([
      name,
      `${ms(screen)} / ${ms(baseScreen)}`,
      `${(screen / baseScreen).toFixed(2)}×`,
      both(startToPaint).map(ms).join(' / '),
      both((run) => run.cpuToPage)
        .map(ms)
        .join(' / '),
      `${(medianOf(runs.lirrow, (run) => run.cpuToPage) / medianOf(runs.base, (run) => run.cpuToPage)).toFixed(2)}×`,
      both((run) => run.startToMapped)
        .map(ms)
        .join(' / '),
      both((run) => run.treeRss)
        .map(mib)
        .join(' / '),
    ]);
  }
  console.log(`This build (L) against ${OPTIONS.base} (base), medians in ms from the process start:`);
  console.log(table(rows));
}

function printPaging(paging, what) {
  const rows = [
    [
      'process',
      'RSS at page 1',
      'peak RSS while paging',
      'growth at the peak',
      'VmHWM after',
      `RSS ${REST_MS / 1000} s after the last turn`,
    ],
  ];
  for (const web of paging.web) {
    rows.push([
      `web process ${web.pid}`,
      mib(web.atFirstPage),
      mib(web.peak),
      mib(web.peak - web.atFirstPage),
      mib(web.hwm),
      mib(web.afterRest),
    ]);
  }
  const { host } = paging;
  rows.push([
    `host ${host.pid} (information)`,
    mib(host.atFirstPage),
    mib(host.peak),
    mib(host.peak - host.atFirstPage),
    `${mib(host.hwm)} (since start)`,
    '—',
  ]);
  console.log(table(rows));
  console.log(
    `Paged 1 → ${PAGED_PAGES} of ${what} through the jump box, ` +
      `${PAGE_PAUSE_MS} ms between turns: ${paging.seconds.toFixed(1)} s, indicator "${paging.indicator}"; ` +
      `parsed again ${paging.refreshes} times (by ${REST_MS / 1000} s after the last turn).`,
  );
  console.log(
    `RSS sampled every ${SAMPLE_MS} ms; the web process's VmHWM was ` +
      `${paging.hwmReset ? 'reset at page 1' : 'not reset (refused): it is the peak since start'}.`,
  );
  if (paging.web.length === 0) console.log('NOTE: no WebKitWebProcess child of the host was found.');
}

// ---- run ---------------------------------------------------------------------

async function main() {
  const folder = await mkdtemp(join(tmpdir(), 'lirrow-bench-'));
  try {
    const fixtures = await makeFixtures();
    const scans = [];
    for (const [name, pages] of SCANS) {
      if (OPTIONS.only && OPTIONS.only !== name) continue;
      const path = join(folder, name);
      await makeScanPdf(path, pages);
      scans.push(path);
    }
    const book = join(folder, 'book.pdf');
    const bookPages = await makeBook(fixtures, book);
    const files = [join(fixtures, 'text.pdf'), ...scans].filter(
      (path) => !OPTIONS.only || basename(path) === OPTIONS.only,
    );
    for (const path of [...files, book]) await catToNull(path); // into the page cache

    console.log(`before: ${busyness()}`);
    // One untimed run of each kind first, so the program and its libraries are cached.
    if (!OPTIONS['paging-only']) for (const kind of KINDS) await firstPageRun(kind, files[0]);

    const results = [];
    for (const path of OPTIONS['paging-only'] ? [] : files) {
      const runs = await measureFile(path);
      results.push({ name: basename(path), size: (await stat(path)).size, runs });
      console.log(`measured ${basename(path)}; ${busyness()}`);
    }
    // The book, and the 150 MiB scan (102 pages), each paged through, by
    // this build and then the base.
    const pagings = [];
    if (!OPTIONS.only) {
      const bigScan = scans.find((path) => basename(path) === 'scan-150.pdf');
      const pagedFiles = [
        [book, `a ${bookPages}-page book (text.pdf and images.pdf pages in turn)`],
        [bigScan, `the ${SCANS.at(-1)[1]}-page 150 MiB scan`],
      ];
      const builds = OPTIONS.base ? [['this build'], [`base ${OPTIONS.base}`, OPTIONS.base]] : [['this build']];
      for (const [path, what] of pagedFiles) {
        for (const [build, binary] of builds) {
          pagings.push([await measurePaging(path, binary), OPTIONS.base ? `${what}, ${build}` : what]);
        }
      }
    }

    console.log('');
    if (results.length > 0) printFirstPage(results);
    for (const [paging, what] of pagings) {
      console.log('');
      printPaging(paging, what);
    }
    console.log('');
    console.log(`after: ${busyness()}`);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

await main();

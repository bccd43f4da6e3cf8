// Where the time to page 1 goes: the page's own steps of the first open
// (ui/base/first-steps.js, and the interface's marks) and the moment the X
// display showed the page, each from the process start, for this build and,
// with --base, another, in turns.
//   node bench/open-timeline.mjs [--runs N] [--base PATH] [--files a.pdf,b.pdf]
// Without --files: the text fixture and scans of about 40 and 150 MiB.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader, waitFor } from '../tests/e2e/harness.mjs';
import { makeFixtures } from '../tests/fixtures/make-fixtures.mjs';
import { makeScanPdf } from '../tests/fixtures/scan.mjs';
import { captureProgramWindow, darkPixels, watchScreen } from '../tests/e2e/screen.mjs';
import { catToNull, findHostPid, median, processStartMs, table } from './lib.mjs';

const OPTIONS = parseArgs({
  options: { runs: { type: 'string', default: '5' }, base: { type: 'string' }, files: { type: 'string' } },
}).values;
const RUNS = Number(OPTIONS.runs);
const BUILDS = OPTIONS.base ? [['this build'], ['base', OPTIONS.base]] : [['this build']];
const SCANS = [
  ['scan-40.pdf', 27],
  ['scan-150.pdf', 102],
];
const WAIT_MS = 60 * 1000;
const SCREEN_SETTLE_MS = 1500;
// After page 1: the text layer comes a frame or two later.
const TEXT_LAYER_WAIT_MS = 3000;

// In the order they happen on the way to page 1.
const STEPS = [
  ['modules-loaded', "the interface's modules evaluated"],
  ['document-requested', 'the launch document asked for'],
  ['file-looked-up', 'its size and version known'],
  ['first-bytes', 'the first bytes read'],
  ['parse-asked', "PDF.js's getDocument called"],
  ['worker-loaded', "PDF.js's worker script ran (its ready message)"],
  ['interface-ready', 'the interface labelled and shown'],
  ['document-parsed', 'PDF.js parsed the document'],
  ['page-loaded', 'page 1 loaded (getPage)'],
  ['page-operators', "page 1's first operators drawn"],
  ['page-painted', "page 1's canvas painted"],
  ['first-page', 'the frame that mounts page 1'],
  ['on-screen', 'the X display shows page 1'],
  ['text-layer', "page 1's text layer built"],
];

// The first mark of each step, in ms from the navigation start, once page 1's
// frame has come and its text layer was given its time.
const MARKS = `const end = performance.now() + args.timeout;
  const first = (name) => performance.getEntriesByName(name, "mark")[0]?.startTime ?? null;
  while (first("first-page") === null) {
    if (performance.now() > end) throw "no first-page mark after " + args.timeout + " ms";
    await new Promise((wake) => setTimeout(wake, 20));
  }
  const textBy = performance.now() + args.textWait;
  while (first("text-layer") === null && performance.now() < textBy) await new Promise((wake) => setTimeout(wake, 20));
  const canvas = document.querySelector("#pageHost canvas.page-layer.base");
  const box = canvas.getBoundingClientRect();
  return {
    timeOrigin: performance.timeOrigin,
    marks: Object.fromEntries(args.names.map((name) => [name, first(name)])),
    rect: { x: box.x * devicePixelRatio, y: box.y * devicePixelRatio,
            w: box.width * devicePixelRatio, h: box.height * devicePixelRatio },
  };`;

/** One launch of `binary` (the build's own when undefined) with `path`: each step's time from the process start. */
async function timeline(binary, path) {
  let screen;
  const reader = await startReader({
    args: [path],
    ...(binary && { binary }),
    beforeLaunch: async (env) => {
      screen = await watchScreen(env);
    },
  });
  try {
    await reader.driver.manage().setTimeouts({ script: WAIT_MS + TEXT_LAYER_WAIT_MS + 10000 });
    const start = processStartMs(await findHostPid(reader.env.XDG_DATA_HOME));
    const names = STEPS.map(([name]) => name).filter((name) => name !== 'on-screen');
    const { timeOrigin, marks, rect } = await reader.run(MARKS, {
      timeout: WAIT_MS,
      textWait: TEXT_LAYER_WAIT_MS,
      names,
    });
    await sleep(SCREEN_SETTLE_MS);
    await waitFor(async () => darkPixels(await captureProgramWindow(reader.env), rect) > 0, {
      timeout: WAIT_MS,
      interval: 250,
      message: "the page's ink on the screen",
    });
    const shown = await screen.pageShownAt(rect);
    const steps = Object.fromEntries(
      Object.entries(marks).map(([name, at]) => [name, at === null ? null : timeOrigin - start + at]),
    );
    return { ...steps, 'on-screen': shown.pageMs - start, navigation: timeOrigin - start };
  } finally {
    screen?.stop();
    await reader.quit();
  }
}

async function filesToTime(folder) {
  if (OPTIONS.files) return OPTIONS.files.split(',');
  const fixtures = await makeFixtures();
  const scans = [];
  for (const [name, pages] of SCANS) {
    const path = join(folder, name);
    await makeScanPdf(path, pages);
    scans.push(path);
  }
  return [join(fixtures, 'text.pdf'), ...scans];
}

const spread = (values) => {
  const known = values.filter((value) => value !== null);
  if (known.length === 0) return '—';
  return `${median(known).toFixed(0)} (${Math.min(...known).toFixed(0)}–${Math.max(...known).toFixed(0)})`;
};

function printFile(name, runs) {
  const rows = [['step', ...BUILDS.map(([label]) => label)]];
  for (const [step, what] of [['navigation', 'the page starts loading'], ...STEPS]) {
    rows.push([`${step}: ${what}`, ...BUILDS.map(([label]) => spread(runs[label].map((run) => run[step])))]);
  }
  console.log(`${name}: ms from the process start, median (min–max) of ${RUNS} runs`);
  console.log(table(rows));
  console.log('');
}

async function main() {
  const folder = await mkdtemp(join(tmpdir(), 'lirrow-timeline-'));
  try {
    const files = await filesToTime(folder);
    for (const path of files) await catToNull(path);
    // One untimed launch of each build first, so the programs and their libraries are cached.
    for (const [, binary] of BUILDS) await timeline(binary, files[0]);
    for (const path of files) {
      const runs = Object.fromEntries(BUILDS.map(([label]) => [label, []]));
      for (let i = 0; i < RUNS; i++) {
        for (const [label, binary] of BUILDS) runs[label].push(await timeline(binary, path));
      }
      printFile(basename(path), runs);
    }
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

await main();

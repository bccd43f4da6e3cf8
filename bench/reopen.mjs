// How long the reader takes to show the book last read again: each file is
// opened once in a data folder of its own, read to page 3 and closed as a
// user closes the window; every timed run then starts the program on that
// file with a fresh copy of that folder, and the X display is watched for the
// page. With --base, another build (e.g. a copy of build/lirrow before a
// change) gets its own folder made the same way and runs in the same turns.
// Run: node bench/reopen.mjs [--runs N] [--base PATH]   (after scripts/build.sh)
import { execFile } from 'node:child_process';
import { cp, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { parseArgs, promisify } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { BINARY, ROOT, runningPrograms, startReader, waitFor } from '../tests/e2e/harness.mjs';
import { makeFixtures } from '../tests/fixtures/make-fixtures.mjs';
import { watchScreen } from '../tests/e2e/screen.mjs';
import { programWindows } from '../tests/e2e/x11.mjs';
import { busyness, findHostPid, JUMP_IN_PAGE, median, processStartMs, table } from './lib.mjs';

const OPTIONS = parseArgs({ options: { runs: { type: 'string', default: '5' }, base: { type: 'string' } } }).values;
const RUNS = Number(OPTIONS.runs);
const BUILDS = { lirrow: BINARY, ...(OPTIONS.base && { base: OPTIONS.base }) };
const FILES = ['text.pdf', 'images.pdf'];
const SETTLE_MS = 1500;
const exec = promisify(execFile);

const pageAt = (n) =>
  `for (;;) {
     if (document.getElementById("pageIndicator").textContent.startsWith(${JSON.stringify(`${n} /`)})) {
       const canvas = document.querySelector("#pageHost canvas.page-layer.base");
       const box = canvas.getBoundingClientRect();
       return { x: box.x * devicePixelRatio, y: box.y * devicePixelRatio,
                w: box.width * devicePixelRatio, h: box.height * devicePixelRatio };
     }
     await new Promise((wake) => setTimeout(wake, 20));
   }`;

// Until the view is at rest as a reader leaves it: the page number faded,
// no toast, nothing moving.
const AT_REST = `for (;;) {
    const away = (id, name) => document.getElementById(id).classList.contains(name);
    if (away("pageIndicator", "fade-out") && away("toast", "fade-out") &&
        document.getAnimations().every((a) => a.playState !== "running")) return;
    await new Promise((wake) => setTimeout(wake, 50));
  }`;

/** A data folder in which `binary` read `path` to page 3, and closed its window. */
async function readFolder(binary, path) {
  const home = await mkdtemp(join(tmpdir(), 'lirrow-reopen-'));
  const reader = await startReader({ home, args: [path], binary });
  try {
    await reader.run(pageAt(1));
    await reader.run(`${JUMP_IN_PAGE} await jumpInPage(3);`);
    await reader.run(pageAt(3));
    await reader.run(AT_REST);
    await sleep(SETTLE_MS);
    const [id] = await programWindows(reader.env);
    await exec(join(ROOT, 'build/tests/close-window'), [String(id)], { env: reader.env });
    await waitFor(async () => (await runningPrograms()).length === 0, {
      timeout: 10000,
      message: 'the program to end',
    });
  } finally {
    await reader.quit();
  }
  return home;
}

/** One launch on a copy of `folder`: ms from the process start to the window and to page 3 on screen. */
async function reopenRun(binary, folder, path) {
  const home = await mkdtemp(join(tmpdir(), 'lirrow-reopen-'));
  await cp(folder, home, { recursive: true });
  let screen;
  const reader = await startReader({
    home,
    args: [path],
    binary,
    beforeLaunch: async (env) => {
      screen = await watchScreen(env);
    },
  });
  try {
    const processStart = processStartMs(await findHostPid(reader.env.XDG_DATA_HOME));
    const page = await reader.run(pageAt(3));
    await sleep(SETTLE_MS);
    // The page's lower half: the toast telling where the book resumed comes
    // near the window's top, and would count as the page changing.
    const shown = await screen.pageShownAt({ ...page, y: page.y + page.h / 2, h: page.h / 2 });
    if (shown.finalInk === 0) throw new Error('page 3 has no ink on the screen');
    return { window: shown.mappedMs - processStart, page: shown.pageMs - processStart };
  } finally {
    screen?.stop();
    await reader.quit();
    await rm(home, { recursive: true, force: true });
  }
}

const spread = (values) =>
  `${median(values).toFixed(0)} (${Math.min(...values).toFixed(0)}–${Math.max(...values).toFixed(0)})`;

const fixtures = await makeFixtures();
const rows = [['file', ...Object.keys(BUILDS).flatMap((name) => [`${name}: page 3`, `${name}: window`])]];
for (const name of FILES) {
  const path = join(fixtures, name);
  const folders = {};
  for (const [build, binary] of Object.entries(BUILDS)) folders[build] = await readFolder(binary, path);
  const runs = Object.fromEntries(Object.keys(BUILDS).map((build) => [build, []]));
  for (let i = 0; i < RUNS; i++) {
    for (const [build, binary] of Object.entries(BUILDS))
      runs[build].push(await reopenRun(binary, folders[build], path));
  }
  rows.push([
    name,
    ...Object.keys(BUILDS).flatMap((build) => [
      spread(runs[build].map((run) => run.page)),
      spread(runs[build].map((run) => run.window)),
    ]),
  ]);
  for (const folder of Object.values(folders)) await rm(folder, { recursive: true, force: true });
}
console.log(table(rows));
console.log(`Medians (least–most) of ${RUNS} runs, ms from the process start (/proc), of a reopen: the file was`);
console.log('read to page 3 and the window closed, and each run starts on a fresh copy of that data folder.');
console.log(
  "page 3: the first moment from which the X display showed the ink of page 3's lower half in the program's window",
);
console.log('(build/tests/screen-watch); window: when the window mapped. Under WebDriver, as the tests run.');
console.log(busyness());

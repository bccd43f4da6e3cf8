// Page turning and scanned-spread detection, timed in the live reader.
//   node bench/navigation.mjs [--turns N] [--binary PATH]   (PATH: another build, e.g. one before a change)
// Prints: the time from a key press to the first animation frame of the turn
// (target cached, and not cached), and the frame rate of a cached turn's
// animation, for the slide and the curl; the mean and
// worst time to draw one curl frame at the window's size; and the time to
// detect a scanned spread in a 20-page scan.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from '../tests/e2e/harness.mjs';
import { JUMP_IN_PAGE, median, PRESS_TO_FRAME, settle, TURN_FRAMES } from './lib.mjs';
import { makeFixtures, scannedSpreadsPdf } from '../tests/fixtures/make-fixtures.mjs';
import { makeScanPdf } from '../tests/fixtures/scan.mjs';

const turnsArg = process.argv.indexOf('--turns');
const TURNS = turnsArg > 0 ? Number(process.argv[turnsArg + 1]) : 10;
const binaryArg = process.argv.indexOf('--binary');
const BINARY_OPTION = binaryArg > 0 ? { binary: process.argv[binaryArg + 1] } : {};
const CURL_FRAMES = 200;
const SCAN_PAGES = 20;

const stats = (values) => ({
  mean: values.reduce((a, b) => a + b, 0) / values.length,
  median: median(values),
  worst: Math.max(...values),
});
const ms = (v) => `${v.toFixed(1)} ms`;
const line = (label, { mean, median, worst }, goal = '') =>
  console.log(
    `${label.padEnd(44)} mean ${ms(mean).padStart(9)}  median ${ms(median).padStart(9)}  worst ${ms(worst).padStart(9)}  ${goal}`,
  );

// Clicks the turn style button until it names `style` ("slide" or "curl"), as a user chooses it.
const CHOOSE_TURN_STYLE = `
  const button = document.getElementById('btnTurnStyle');
  const label = { slide: 'Turn · Slide', curl: 'Turn · Curl' }[args.style];
  for (let clicks = 0; button.textContent !== label; clicks++) {
    if (clicks === 2) throw 'the turn style button never read ' + label;
    button.click();
  }
  // Its toast goes before the turns are timed.
  const toast = document.getElementById('toast');
  while (getComputedStyle(toast).opacity !== '0') await new Promise((done) => setTimeout(done, 50));`;

async function timeTurns(reader, style, label = style) {
  await reader.run(CHOOSE_TURN_STYLE, { style });
  const results = {};
  for (const cached of [true, false]) {
    const times = [];
    for (let i = 0; i < TURNS; i++) {
      await settle(reader);
      const key = i % 2 === 0 ? 'ArrowRight' : 'ArrowLeft';
      times.push(await reader.run(PRESS_TO_FRAME, { key, cached }));
    }
    results[cached] = stats(times);
  }
  const animations = [];
  for (let i = 0; i < TURNS; i++) {
    await settle(reader);
    animations.push(await reader.run(TURN_FRAMES, { key: i % 2 === 0 ? 'ArrowRight' : 'ArrowLeft' }));
  }
  await settle(reader);
  line(`${label}: key press → first frame, cached`, results[true], '(goal ≤ 16 ms)');
  line(`${label}: key press → first frame, not cached`, results[false]);
  const rates = animations.map((a) => a.fps);
  const waits = stats(animations.map((a) => a.longest));
  console.log(
    `${`${label}: a cached turn's animation`.padEnd(44)} ${stats(rates).median.toFixed(0)} frames/s median, ` +
      `${Math.min(...rates).toFixed(0)} lowest; longest wait for a frame: median ${ms(waits.median)}, worst ${ms(waits.worst)}`,
  );
}

const CURL_FRAME_TIMES = `
  const page = document.querySelector('#pageHost canvas.page-layer.base');
  const overlay = document.createElement('canvas');
  overlay.width = page.width;
  overlay.height = page.height;
  const ctx = overlay.getContext('2d');
  const moving = document.createElement('canvas');
  moving.width = page.width;
  moving.height = page.height;
  moving.getContext('2d').drawImage(page, 0, 0);
  const times = [];
  for (let i = 0; i < args.frames; i++) {
    const t0 = performance.now();
    lirrowTest.curlFrame(ctx, moving, overlay.width, overlay.height, i / (args.frames - 1));
    ctx.getImageData(0, 0, 1, 1); // wait for the drawing to be done
    times.push(performance.now() - t0);
  }
  return { times, size: [overlay.width, overlay.height] };`;

// A page far from the ones rendered ahead (its bytes too are read only now),
// asked for through the jump box: from Enter to the frame after it is mounted.
const FAR_PAGE_TIME = `${JUMP_IN_PAGE}
  const t0 = performance.now();
  await jumpInPage(args.page);
  await new Promise((done) => requestAnimationFrame(done));
  return performance.now() - t0;`;

const DETECT_TIME = `
  const t0 = performance.now();
  const verdict = await lirrowTest.detectPreSpread();
  return { ms: performance.now() - t0, verdict };`;

const fixtures = await makeFixtures();
const dir = await mkdtemp(join(tmpdir(), 'lirrow-bench-nav-'));
try {
  const scan = join(dir, 'scan-20.pdf');
  await writeFile(scan, await scannedSpreadsPdf(SCAN_PAGES));
  const bigScan = join(dir, 'scan-150.pdf');
  await makeScanPdf(bigScan, 102);
  const reader = await startReader({ args: [join(fixtures, 'text.pdf')], ...BINARY_OPTION });
  try {
    await reader.driver.wait(
      () => reader.run("return document.getElementById('pageIndicator').textContent === '1 / 12';"),
      15000,
    );
    const size = await reader.run('return [innerWidth, innerHeight, devicePixelRatio];');
    console.log(`window ${size[0]} × ${size[1]} at device pixel ratio ${size[2]}; ${TURNS} turns each`);
    await timeTurns(reader, 'slide');
    await timeTurns(reader, 'curl');

    const curl = await reader.run(CURL_FRAME_TIMES, { frames: CURL_FRAMES });
    line(`one curl frame (${curl.size.join(' × ')} bitmap), ${CURL_FRAMES} frames`, stats(curl.times), '(goal < 8 ms)');

    await reader.launchAgain([bigScan]);
    await reader.driver.wait(
      () => reader.run("return document.getElementById('docTitle').textContent === 'scan-150.pdf';"),
      30000,
    );
    await timeTurns(reader, 'slide', '150 MiB scan, slide');
    const far = [];
    for (const page of [40, 80, 20, 100, 60]) far.push(await reader.run(FAR_PAGE_TIME, { page }));
    line('150 MiB scan: a far page shown (5 pages)', stats(far), '(goal < 300 ms)');

    await reader.launchAgain([scan]);
    await reader.driver.wait(
      () => reader.run("return document.getElementById('docTitle').textContent === 'scan-20.pdf';"),
      15000,
    );
    await sleep(2000);
    const runs = [];
    let verdict;
    for (let i = 0; i < 5; i++) {
      const result = await reader.run(DETECT_TIME);
      runs.push(result.ms);
      verdict = result.verdict;
    }
    line(`scanned-spread detection, ${SCAN_PAGES}-page scan (5 runs)`, stats(runs), `(verdict: ${verdict})`);
  } finally {
    await reader.quit();
  }
} finally {
  await rm(dir, { recursive: true, force: true });
}

// What the benchmarks share: finding the program's processes in /proc,
// sampling their memory, and printing the results.
import { spawn } from 'node:child_process';
import { closeSync, openSync, readFileSync, writeFileSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { cpus, loadavg } from 'node:os';
import { setTimeout as sleep } from 'node:timers/promises';

export const MiB = 1024 * 1024;

// ---- processes -------------------------------------------------------------

export { findHostPid, statusBytes, webProcessPids } from '../tests/e2e/processes.mjs';
import { startReader } from '../tests/e2e/harness.mjs';
import { allPids, findHostPid, parentOf, procArgs, readProc, statusBytes } from '../tests/e2e/processes.mjs';

export const otherReaders = (hostPid) =>
  allPids().filter((pid) => pid !== hostPid && procArgs(pid)[0]?.endsWith('build/lirrow')).length;

// Clock ticks per second of /proc times (USER_HZ; 100 on every Linux port Node runs on).
const CLOCK_TICKS = 100;

/**
 * When `pid` started, in Date.now() milliseconds. /proc gives it in clock
 * ticks since boot, and /proc/uptime says how long ago boot was, both to
 * 10 ms: the result is good to about ±20 ms.
 */
export function processStartMs(pid) {
  const stat = readProc(pid, 'stat')?.toString('latin1');
  if (!stat) throw new Error(`process ${pid} is gone`);
  // "pid (name) state ppid …": starttime is field 22, the 20th after the name.
  const startTicks = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]);
  const now = Date.now();
  const uptimeMs = Number(readFileSync('/proc/uptime', 'latin1').split(' ')[0]) * 1000;
  return now - uptimeMs + (startTicks * 1000) / CLOCK_TICKS;
}

/** CPU time (user and system) `pid` has used so far, in ms; 0 once it is gone. */
export function cpuMs(pid) {
  const stat = readProc(pid, 'stat')?.toString('latin1');
  if (!stat) return 0;
  // utime and stime are fields 14 and 15, the 12th and 13th after the name.
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / CLOCK_TICKS;
}

/** CPU time used so far by `hostPid` and its children (the web and network processes), in ms. */
export const treeCpuMs = (hostPid) =>
  [hostPid, ...allPids().filter((pid) => parentOf(pid) === hostPid)].reduce((sum, pid) => sum + cpuMs(pid), 0);

// ---- memory ----------------------------------------------------------------

/** How often sampleRss reads /proc. */
export const SAMPLE_MS = 20;

/** Samples VmRSS of `pids` every SAMPLE_MS until stopped; resolves peaks by pid. */
export function sampleRss(pids) {
  const peaks = new Map(pids.map((pid) => [pid, 0]));
  const values = new Map(pids.map((pid) => [pid, []]));
  const take = () => {
    for (const pid of pids) {
      const rss = statusBytes(pid, 'VmRSS');
      if (rss === null) continue;
      values.get(pid).push(rss);
      peaks.set(pid, Math.max(peaks.get(pid), rss));
    }
  };
  take();
  const timer = setInterval(take, SAMPLE_MS);
  return {
    stop() {
      clearInterval(timer);
      take();
      return { peaks, values };
    },
  };
}

/** Resets the peak-RSS mark (VmHWM) of `pid` to its current RSS; false if the kernel refuses. */
export function resetHighWaterMark(pid) {
  try {
    writeFileSync(`/proc/${pid}/clear_refs`, '5');
    return true;
  } catch {
    return false;
  }
}

// ---- files ------------------------------------------------------------------

/** Seconds `cat path > /dev/null` takes, process start included; also warms the page cache. */
export function catToNull(path) {
  const devNull = openSync('/dev/null', 'w');
  const start = performance.now();
  const child = spawn('cat', [path], { stdio: ['ignore', devNull, 'inherit'] });
  closeSync(devNull);
  return new Promise((done, fail) => {
    child.on('error', fail);
    child.on('exit', (code) =>
      code === 0 ? done((performance.now() - start) / 1000) : fail(new Error(`cat exited with ${code}`)),
    );
  });
}

/** Words of the text books' lines, in a fixed pseudo-random order. */
const BOOK_WORDS = (
  'the reader turns a page and finds the line where the story waits for the light of a calm ' +
  'evening while every chapter opens another door to a quiet room full of books and letters'
).split(' ');

/**
 * Writes a book of `pages` A4 pages of text to `path`: "Page N" at the top,
 * then `lines` lines of twelve words; on the pages of `wordPages`, line 20
 * holds `word`. The same book on every run.
 */
export async function makeTextBook(path, { pages, lines = 44, word = null, wordPages = [] }) {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.TimesRoman);
  let seed = 7;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  for (let n = 1; n <= pages; n++) {
    const page = doc.addPage([595, 842]);
    page.drawText(`Page ${n}`, { x: 60, y: 800, size: 12, font });
    for (let l = 0; l < lines; l++) {
      const words = Array.from({ length: 12 }, () => BOOK_WORDS[Math.floor(next() * BOOK_WORDS.length)]);
      if (l === 20 && wordPages.includes(n)) words[5] = word;
      page.drawText(words.join(' '), { x: 60, y: 770 - l * 16, size: 11, font });
    }
  }
  await writeFile(path, await doc.save());
}

// ---- report ----------------------------------------------------------------

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
export const mib = (bytes) => `${(bytes / MiB).toFixed(1)} MiB`;
export const busyness = () =>
  `load average ${loadavg()
    .map((v) => v.toFixed(2))
    .join(' ')} on ${cpus().length} CPUs`;

/** Rows of cells as aligned columns, the first row being the heading. */
export function table(rows) {
  const widths = rows[0].map((_, column) => Math.max(...rows.map((row) => String(row[column]).length)));
  return rows
    .map((row) =>
      row
        .map((cell, column) => String(cell).padEnd(widths[column]))
        .join('  ')
        .trimEnd(),
    )
    .join('\n');
}

// ---- in the page -------------------------------------------------------------

/**
 * Page-script lines defining `jumpInPage(n)`: goes to page n through the jump
 * box as a user does (Ctrl+G, the number, Enter), the keys dispatched in the
 * page; resolves once the view holding page n is mounted.
 */
export const JUMP_IN_PAGE = `
  const jumpInPage = (n) => {
    const host = document.getElementById('pageHost');
    const indicator = document.getElementById('pageIndicator');
    const shows = () => indicator.textContent.split(' / ')[0].split('-').includes(String(n));
    const mounted = new Promise((done) => {
      const observer = new MutationObserver(() => {
        if (!shows()) return;
        observer.disconnect();
        done();
      });
      observer.observe(host, { childList: true });
    });
    const key = (target, init) => target.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }));
    key(document.body, { key: 'g', code: 'KeyG', ctrlKey: true });
    const input = document.getElementById('jumpInput');
    if (document.activeElement !== input) throw new Error('Ctrl+G did not open the jump box');
    input.value = String(n);
    input.dispatchEvent(new Event('input'));
    key(input, { key: 'Enter', code: 'Enter' });
    return mounted;
  };`;

// ---- turns -----------------------------------------------------------------

// One turn forward, pressed as a key event on the window; resolves with the
// time from the press to the first display frame after the turn's first
// layer (the sliding picture or the curl overlay) entered the page host.
export const PRESS_TO_FRAME = `
  const host = document.getElementById('pageHost');
  if (!args.cached) lirrowTest.forgetRenderedPages();
  const frame = new Promise((done) => {
    const observer = new MutationObserver(() => {
      observer.disconnect();
      requestAnimationFrame(done);
    });
    observer.observe(host, { childList: true });
  });
  const pressed = performance.now();
  window.dispatchEvent(new KeyboardEvent('keydown', { key: args.key, bubbles: true, cancelable: true }));
  return (await frame) - pressed;`;

// The frames drawn while a cached turn animates, from the key press until one
// picture is left: their rate, and the longest wait for the next frame.
export const TURN_FRAMES = `
  const host = document.getElementById('pageHost');
  const moving = () => host.querySelectorAll('.page-layer').length > 1 || !!host.querySelector('.curl-layer');
  const times = [];
  window.dispatchEvent(new KeyboardEvent('keydown', { key: args.key, bubbles: true, cancelable: true }));
  await new Promise((done) => {
    const tick = (t) => {
      times.push(t);
      if (times.length < 3 || moving()) requestAnimationFrame(tick);
      else done();
    };
    requestAnimationFrame(tick);
  });
  const gaps = times.slice(1).map((t, i) => t - times[i]);
  return { fps: (1000 * gaps.length) / (times.at(-1) - times[0]), longest: Math.max(...gaps) };`;

// Waits until one page picture stands in the page host, no turn under way,
// and its neighbours have had time to render ahead.
export async function settle(reader) {
  for (;;) {
    const busy = await reader.run(
      "return document.querySelectorAll('#pageHost .page-layer').length !== 1 || !!document.querySelector('#pageHost .curl-layer');",
    );
    if (!busy) break;
    await sleep(50);
  }
  await sleep(400); // the neighbours render ahead
}

/**
 * Starts the program (`binary`, else this build) on a `pages`-page `book` and
 * waits until its page 1 has settled (`settled`, else `settle`).
 * Returns `{ reader, hostPid }`; the caller quits the reader.
 */
export async function startOnBook(book, pages, { binary, settled = settle } = {}) {
  const reader = await startReader({ args: [book], ...(binary && { binary }) });
  try {
    await reader.driver.wait(
      () => reader.run(`return document.getElementById('pageIndicator').textContent === '1 / ${pages}';`),
      30000,
    );
    await settled(reader);
    return { reader, hostPid: await findHostPid(reader.env.XDG_DATA_HOME) };
  } catch (error) {
    await reader.quit();
    throw error;
  }
}

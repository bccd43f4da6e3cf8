// How long the host's main loop (which repaints the window and takes its
// input) stalls while the page saves a 4 MiB store, and while another program
// holds the store folder's lock. The host runs a 1 ms timer on its main loop
// (LIRROW_MAIN_LOOP_PROBE=1); the figures are that timer's worst gap, and the
// most main-thread CPU time spent within one gap: on a machine loaded by other
// work the gap also holds waits for a processor, the busy time does not.
// Run: node bench/main-loop-stall.mjs [binary]   (after scripts/build.sh; another
// build of the program may be named, to compare two)
import { spawn } from 'node:child_process';
import { mkdir, mkdtemp, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { startReader } from '../tests/e2e/harness.mjs';
import { MiB, table } from './lib.mjs';

const TARGET_MS = 20;
const SAVES = 5;
const STORE_BYTES = 4 * MiB;
const LOCK_HELD_MS = 3000;

// A store text of about `bytes` of progress entries, as a long reading life leaves one.
function grownStore(bytes) {
  const doc = { migrated: true, progress: {}, recents: [], settings: {} };
  let i = 0;
  const entry = () => ({ page: 1 + (i % 400), zoom: 1.25, ts: 1700000000000 + i, bookmarks: [2, 17, 40] });
  while (JSON.stringify(doc).length < bytes) {
    for (let n = 0; n < 1000; n++, i++) doc.progress[`Collected Essays, volume ${i}.pdf|${100000 + i}`] = entry();
  }
  return JSON.stringify(doc);
}

// Once the interface has read the grown store (it shows itself then), writes it once.
const FIRST_SAVE = `
  while (document.documentElement.classList.contains('dressing')) await new Promise((r) => setTimeout(r, 50));
  await lirrowTest.flushStore();`;

// Saves the store once; gives the main loop's worst gap meanwhile and the save's time.
const SAVE = `
  await window.__shell.invoke('main_loop_stall');
  const start = performance.now();
  await lirrowTest.flushStore();
  const ms = performance.now() - start;
  return { stall: await window.__shell.invoke('main_loop_stall'), ms };`;

// The worst gap over as long as a save takes, with nothing to do: what the
// machine's load alone costs the timer.
const IDLE = `
  await window.__shell.invoke('main_loop_stall');
  await new Promise((resolve) => setTimeout(resolve, args.ms));
  return { stall: await window.__shell.invoke('main_loop_stall'), ms: args.ms };`;

async function saves(reader, rounds) {
  const results = [];
  for (let round = 0; round < rounds; round++) results.push(await reader.run(SAVE));
  return results;
}

// Another program holding the folder's lock for `ms`, as a second instance writing does.
function holdLock(folder, ms) {
  const child = spawn('flock', ['-x', folder, 'sleep', String(ms / 1000)], { stdio: 'ignore' });
  return new Promise((resolve) => setTimeout(() => resolve(child), 200));
}

const binary = process.argv[2];
const home = await mkdtemp(join(tmpdir(), 'lirrow-bench-stall-'));
await mkdir(join(home, 'data/com.quenby.app'), { recursive: true });
await writeFile(join(home, 'data/com.quenby.app/data.json'), grownStore(STORE_BYTES));
const reader = await startReader({ home, env: { LIRROW_MAIN_LOOP_PROBE: '1' }, ...(binary ? { binary } : {}) });
try {
  await reader.run(FIRST_SAVE);
  const { size: bytes } = await stat(reader.storePath);
  const idle = [];
  for (let round = 0; round < SAVES; round++) idle.push(await reader.run(IDLE, { ms: 700 }));
  const plain = await saves(reader, SAVES);
  const holder = await holdLock(dirname(reader.storePath), LOCK_HELD_MS);
  const locked = await saves(reader, 1);
  await new Promise((resolve) => holder.on('exit', resolve));
  // A build from before the probe kept CPU time gives the gap alone.
  const worst = (results, key) =>
    Math.max(...results.map((r) => (typeof r.stall === 'number' ? (key === 'gap' ? r.stall : NaN) : r.stall[key])));
  const judged = (results) =>
    ['gap', 'busy']
      .filter((key) => !Number.isNaN(worst(results, key)))
      .map((key) => `${key} ${worst(results, key) < TARGET_MS ? 'met' : 'MISSED'}`)
      .join(', ');
  const ms = (value) => (Number.isNaN(value) ? '-' : value.toFixed(1));
  const rows = [
    ['case', 'worst main-loop gap (ms)', 'worst main-thread busy (ms)', 'save took (ms)', `target < ${TARGET_MS} ms`],
    [`nothing to do (worst of ${SAVES})`, ms(worst(idle, 'gap')), ms(worst(idle, 'busy')), '-', ''],
    [
      `save of a ${(bytes / MiB).toFixed(1)} MiB store (worst of ${SAVES})`,
      ms(worst(plain, 'gap')),
      ms(worst(plain, 'busy')),
      Math.max(...plain.map((r) => r.ms)).toFixed(0),
      judged(plain),
    ],
    [
      `save while another program holds the lock (${LOCK_HELD_MS} ms)`,
      ms(worst(locked, 'gap')),
      ms(worst(locked, 'busy')),
      locked[0].ms.toFixed(0),
      judged(locked),
    ],
  ];
  console.log(table(rows));
} finally {
  await reader.quit();
  await rm(home, { recursive: true, force: true });
}

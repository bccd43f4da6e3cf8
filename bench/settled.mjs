// What the reader costs once page 1 has settled: CPU over 20 s of idling (and
// which threads woke), and the memory (PSS) of the whole process tree, for a
// text page and for a scan's page; and the scan's page when it is the second
// document of the run, after another scan.
// Run: node bench/settled.mjs [--seconds S]   (after scripts/build.sh)
import { copyFile, mkdtemp, readdir, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { basename, join } from 'node:path';
import { parseArgs } from 'node:util';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from '../tests/e2e/harness.mjs';
import { makeFixtures } from '../tests/fixtures/make-fixtures.mjs';
import { makeScanPdf } from '../tests/fixtures/scan.mjs';
import { busyness, cpuMs, findHostPid, MiB, table } from './lib.mjs';
import { allPids, parentOf, procArgs, readProc } from '../tests/e2e/processes.mjs';

const OPTIONS = parseArgs({ options: { seconds: { type: 'string', default: '20' }, base: { type: 'string' } } }).values;
const IDLE_SECONDS = Number(OPTIONS.seconds);
// The page indicator fades 1.2 s after a show, over 0.4 s; then nothing on
// the screen moves.
const SETTLE_MS = 3000;

const WAIT_FOR_PAGE = `const end = performance.now() + 60000;
  while (!performance.getEntriesByName("first-page", "mark").length) {
    if (performance.now() > end) throw "no first page";
    await new Promise((wake) => setTimeout(wake, 50));
  }`;

const treePids = (hostPid) => [hostPid, ...allPids().filter((pid) => parentOf(pid) === hostPid)];
const processName = (pid) => basename(procArgs(pid)[0] ?? String(pid));

/** Every thread of `pids`: "process/thread" → { cpu ms, context switches }. */
async function threadCounts(pids) {
  const counts = new Map();
  for (const pid of pids) {
    let tids = [];
    try {
      tids = await readdir(`/proc/${pid}/task`);
    } catch {
      continue;
    }
    for (const tid of tids) {
      const comm = readProc(`${pid}/task/${tid}`, 'comm')?.toString('utf8').trim() ?? tid;
      const status = readProc(`${pid}/task/${tid}`, 'status')?.toString('latin1') ?? '';
      const switches =
        Number(status.match(/^voluntary_ctxt_switches:\s*(\d+)/m)?.[1] ?? 0) +
        Number(status.match(/^nonvoluntary_ctxt_switches:\s*(\d+)/m)?.[1] ?? 0);
      const key = `${processName(pid)}/${comm}#${tid}`;
      counts.set(key, { cpu: cpuMs(`${pid}/task/${tid}`), switches });
    }
  }
  return counts;
}

const pssBytes = (pid) => {
  const match = readProc(pid, 'smaps_rollup')
    ?.toString('latin1')
    .match(/^Pss:\s*(\d+) kB/m);
  return match ? Number(match[1]) * 1024 : 0;
};

// The second document's title in the top bar.
const WAIT_FOR_TITLE = `const end = performance.now() + 60000;
  while (document.getElementById("docTitle").textContent !== args.title) {
    if (performance.now() > end) throw "no " + args.title;
    await new Promise((wake) => setTimeout(wake, 50));
  }`;

/** Measures with `path` on screen; after `shownFirst`, if given. */
async function measure(path, binary, shownFirst) {
  const reader = await startReader({ args: [shownFirst ?? path], ...(binary && { binary }) });
  try {
    await reader.driver.manage().setTimeouts({ script: 70000 });
    await reader.run(WAIT_FOR_PAGE);
    if (shownFirst) {
      await sleep(SETTLE_MS);
      await reader.launchAgain([path]);
      await reader.run(WAIT_FOR_TITLE, { title: basename(path) });
    }
    await sleep(SETTLE_MS);
    const hostPid = await findHostPid(reader.env.XDG_DATA_HOME);
    const pids = treePids(hostPid);
    const pss = Object.fromEntries(pids.map((pid) => [processName(pid), pssBytes(pid)]));
    // Nobody talks to the program meanwhile: no WebDriver call until the end.
    const before = await threadCounts(pids);
    const cpuBefore = pids.reduce((sum, pid) => sum + cpuMs(pid), 0);
    await sleep(IDLE_SECONDS * 1000);
    const cpu = pids.reduce((sum, pid) => sum + cpuMs(pid), 0) - cpuBefore;
    const after = await threadCounts(pids);
    const woke = [...after]
      .map(([thread, { cpu: ms, switches }]) => ({
        thread,
        ms: ms - (before.get(thread)?.cpu ?? 0),
        wakes: switches - (before.get(thread)?.switches ?? 0),
      }))
      .filter(({ ms, wakes }) => ms > 0 || wakes > 0)
      .sort((a, b) => b.wakes - a.wakes);
    return { cpu, pss, woke };
  } finally {
    await reader.quit();
  }
}

async function main() {
  const folder = await mkdtemp(join(tmpdir(), 'lirrow-settled-'));
  try {
    const fixtures = await makeFixtures();
    const scan = join(folder, 'scan-150.pdf');
    await makeScanPdf(scan, 102);
    const otherScan = join(folder, 'other-scan-150.pdf');
    await copyFile(scan, otherScan);
    console.log(`before: ${busyness()}`);
    const rows = [['file', 'build', 'CPU while idle', 'PSS of the tree', 'per process']];
    const cases = [[join(fixtures, 'text.pdf')], [scan], [scan, otherScan]];
    for (const [path, shownFirst] of cases) {
      for (const [build, binary] of [['this', undefined], ...(OPTIONS.base ? [['base', OPTIONS.base]] : [])]) {
        const { cpu, pss, woke } = await measure(path, binary, shownFirst);
        const total = Object.values(pss).reduce((a, b) => a + b, 0);
        const name = shownFirst ? `${basename(path)}, after ${basename(shownFirst)}` : basename(path);
        rows.push([
          name,
          build,
          `${cpu} ms in ${IDLE_SECONDS} s`,
          `${(total / MiB).toFixed(0)} MiB`,
          Object.entries(pss)
            .map(([name, bytes]) => `${name} ${(bytes / MiB).toFixed(0)}`)
            .join(', '),
        ]);
        console.log(`${name} (${build}): threads that woke while idle (wake-ups, CPU ms):`);
        for (const { thread, wakes, ms } of woke)
          console.log(`  ${thread.padEnd(48)} ${String(wakes).padStart(6)} ${ms}`);
      }
    }
    console.log(table(rows));
    console.log(
      `CPU: user + system time of the host and its children over ${IDLE_SECONDS} s, ${SETTLE_MS / 1000} s after page 1 showed,`,
    );
    console.log(
      'with no WebDriver call meanwhile (clock ticks of 10 ms). PSS: /proc/<pid>/smaps_rollup at the start of that wait.',
    );
    console.log(`after: ${busyness()}`);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

await main();

// What a page that holds what it asked for costs the host: many file-URL
// fetches whose bodies it never reads, and many read_pdf_chunk replies of the
// full chunk length on a small file. Prints how long command replies take
// meanwhile and what the host's and the web process's memory does.
// Run: node bench/held-streams.mjs
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from '../tests/e2e/harness.mjs';
import { dragFilesOnto } from '../tests/e2e/reader-helpers.mjs';
import { makeFixtures } from '../tests/fixtures/make-fixtures.mjs';
import { makeLargePdf } from '../tests/fixtures/large.mjs';
import { busyness, findHostPid, median, MiB, mib, otherReaders, sampleRss, table, webProcessPids } from './lib.mjs';

const HELD_FETCHES = 100;
const FETCHED_FILE_BYTES = 60 * MiB;
const HELD_CHUNKS = 40;
const CHUNK_LEN = 32 * MiB;
// Command replies are timed this long, one every PROBE_GAP_MS, from the moment the fetches start.
const PROBE_MS = 15000;
const PROBE_GAP_MS = 100;
const SCRIPT_TIMEOUT_MS = 5 * 60 * 1000;

// In the page: starts `args.fetches` fetches of the file URL and keeps their
// responses unread, while timing a pdf_file_size call every args.gapMs.
const HOLD_FETCHES = `window.__held = [];
  const statuses = {};
  const fetches = Array.from({ length: args.fetches }, () =>
    fetch(window.__shell.fileUrl(args.path)).then((response) => {
      window.__held.push(response);
      statuses[response.status] = (statuses[response.status] ?? 0) + 1;
    }, () => { statuses.failed = (statuses.failed ?? 0) + 1; }));
  const replies = [];
  const end = performance.now() + args.probeMs;
  while (performance.now() < end) {
    const start = performance.now();
    await window.__shell.invoke("pdf_file_size", { path: args.path });
    replies.push(performance.now() - start);
    await new Promise((done) => setTimeout(done, args.gapMs));
  }
  await Promise.all(fetches);
  return { statuses, replies };`;

// In the page: asks for `args.count` chunks of `args.len` bytes of a small
// file, all at once, and keeps every reply.
const HOLD_CHUNKS = `window.__chunks = await Promise.all(Array.from({ length: args.count }, () =>
    window.__shell.invoke("read_pdf_chunk", { path: args.path, offset: 0, len: args.len })));
  return window.__chunks.reduce((sum, chunk) => sum + chunk.byteLength, 0);`;

async function measure(reader, pids, body, args) {
  const hostPid = pids[0];
  await sleep(1000);
  const idle = sampleRss(pids);
  await sleep(500);
  const before = idle.stop().values;
  const during = sampleRss(pids);
  const result = await reader.run(body, args);
  // What the host keeps after the page has its answers counts too.
  await sleep(2000);
  const { peaks, values } = during.stop();
  const after = (pid) => values.get(pid).at(-1);
  const rows = pids.map((pid) => [
    pid === hostPid ? `host ${pid}` : `web process ${pid}`,
    mib(median(before.get(pid))),
    mib(peaks.get(pid)),
    mib(after(pid)),
  ]);
  return { result, memory: table([['process', 'RSS before', 'peak', '2 s after'], ...rows]) };
}

function printReplies(replies) {
  const sorted = [...replies].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  console.log(
    table([
      ['pdf_file_size replies', 'count', 'median ms', 'p95 ms', 'max ms', 'first ms'],
      [
        'while the fetches are held',
        replies.length,
        at(0.5).toFixed(0),
        at(0.95).toFixed(0),
        sorted.at(-1).toFixed(0),
        replies[0].toFixed(0),
      ],
    ]),
  );
}

const dir = await mkdtemp(join(tmpdir(), 'lirrow-held-'));
const reader = await startReader();
try {
  const fetched = join(dir, 'fetched.pdf');
  makeLargePdf(fetched, FETCHED_FILE_BYTES);
  const small = join(await makeFixtures(), 'text.pdf');
  await reader.showBlankPage();
  // The host serves only files the user handed the program.
  await dragFilesOnto(reader, [fetched, small]);
  await reader.driver.manage().setTimeouts({ script: SCRIPT_TIMEOUT_MS });
  const hostPid = await findHostPid(reader.env.XDG_DATA_HOME);
  const pids = [hostPid, ...webProcessPids(hostPid)];
  console.log(`host pid ${hostPid}; other readers running on this machine: ${otherReaders(hostPid)}; ${busyness()}`);

  console.log(`\n== ${HELD_FETCHES} fetches of a ${mib(FETCHED_FILE_BYTES)} PDF's file URL, bodies never read`);
  const fetches = await measure(reader, pids, HOLD_FETCHES, {
    path: fetched,
    fetches: HELD_FETCHES,
    probeMs: PROBE_MS,
    gapMs: PROBE_GAP_MS,
  });
  console.log(`statuses: ${JSON.stringify(fetches.result.statuses)}`);
  printReplies(fetches.result.replies);
  console.log(fetches.memory);
  await reader.run('window.__held = null;');

  console.log(
    `\n== ${HELD_CHUNKS} read_pdf_chunk replies of up to ${mib(CHUNK_LEN)} on a small file, asked at once and all kept`,
  );
  const chunks = await measure(reader, pids, HOLD_CHUNKS, { path: small, count: HELD_CHUNKS, len: CHUNK_LEN });
  console.log(`bytes the page holds: ${chunks.result}`);
  console.log(chunks.memory);
} finally {
  await reader.quit();
  await rm(dir, { recursive: true, force: true });
}

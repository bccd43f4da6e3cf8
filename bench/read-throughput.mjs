// How fast the page gets a large PDF's bytes from the host, next to a plain
// `cat` of the same cached file, and what the host's memory does meanwhile.
// Run: node bench/read-throughput.mjs
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from '../tests/e2e/harness.mjs';
import { dragFilesOnto } from '../tests/e2e/reader-helpers.mjs';
import { makeLargePdf } from '../tests/fixtures/large.mjs';
import {
  busyness,
  catToNull,
  findHostPid,
  median,
  MiB,
  mib,
  otherReaders,
  resetHighWaterMark,
  SAMPLE_MS,
  sampleRss,
  statusBytes,
  table,
  webProcessPids,
} from './lib.mjs';

const FILE_BYTES = 256 * MiB;
const CHUNK_BYTES = 16 * MiB;
const RUNS = 3;
const FLOOR_RATIO_TARGET = 4;
const HOST_GROWTH_TARGET = 100 * MiB;
const SCRIPT_TIMEOUT_MS = 5 * 60 * 1000;

// ---- the three ways to read the file ---------------------------------------

// In-page timing with performance.now(), so WebDriver's round trip is not
// counted. The page answers with a short summary, never the bytes. Failures
// are thrown as text: WebKit's error stacks leave out the message.
const SUMMARY = `const summary = (bytes, ms) => ({
  ms,
  length: bytes.byteLength,
  head: String.fromCharCode(...bytes.subarray(0, 5)),
  tail: String.fromCharCode(...bytes.subarray(-6)),
});`;

const FETCH_WHOLE = `${SUMMARY}
  const start = performance.now();
  const response = await fetch(window.__shell.fileUrl(args.path));
  if (!response.ok) throw "fetch: " + response.status;
  const body = await response.arrayBuffer();
  return summary(new Uint8Array(body), performance.now() - start);`;

// With args.direct the page posts the bridge's own request for the command
// and takes the body as bytes, for when invoke() cannot hand bytes back.
const READ_CHUNK = `const readChunk = args.direct
  ? async (offset, len) => {
      const response = await fetch("lirrow://app/.ipc/read_pdf_chunk", {
        method: "POST",
        headers: { "Content-Type": "application/json" },
        body: JSON.stringify({ path: args.path, offset, len }),
      });
      if (!response.ok) throw "read_pdf_chunk: " + response.status + " " + (await response.text());
      return response.arrayBuffer();
    }
  : (offset, len) => window.__shell.invoke("read_pdf_chunk", { path: args.path, offset, len });`;

const PROBE_INVOKE = `try {
    const bytes = await window.__shell.invoke("read_pdf_chunk", { path: args.path, offset: 0, len: 1024 });
    return bytes instanceof ArrayBuffer ? null : "it resolved to " + Object.prototype.toString.call(bytes);
  } catch (error) {
    return "it rejected: " + String(error);
  }`;

// The same loop as the reader's chunked read: one buffer of the file size,
// filled chunk by chunk; a short chunk is followed by a call for the rest.
const CHUNKED = `${SUMMARY}
  ${READ_CHUNK}
  const start = performance.now();
  const buffer = new Uint8Array(args.size);
  let offset = 0;
  while (offset < args.size) {
    const len = Math.min(args.chunk, args.size - offset);
    let chunk;
    try {
      chunk = new Uint8Array(await readChunk(offset, len));
    } catch (error) {
      throw "read_pdf_chunk at " + offset + ": " + String(error);
    }
    if (chunk.byteLength === 0) throw "read_pdf_chunk: empty read at " + offset;
    buffer.set(chunk.subarray(0, len), offset);
    offset += Math.min(chunk.byteLength, len);
  }
  return summary(buffer, performance.now() - start);`;

async function readInPage(reader, body, path, size, direct = false) {
  const result = await reader.run(body, { path, size, chunk: CHUNK_BYTES, direct });
  if (result.length !== size || result.head !== '%PDF-' || result.tail !== '%%EOF\n') {
    throw new Error(`the page got the wrong bytes: ${JSON.stringify(result)}`);
  }
  return result.ms / 1000;
}

// ---- report ----------------------------------------------------------------

function printThroughput(size, times, direct) {
  const floor = median(times.floor);
  const rows = [['path', 'median s', 'MiB/s', '× floor', `target ≤ ${FLOOR_RATIO_TARGET}× floor`, 'runs (s)']];
  for (const [name, label] of [
    ['fetch', '(a) fetch(fileUrl).arrayBuffer()'],
    ['chunked', `(b) read_pdf_chunk × ${CHUNK_BYTES / MiB} MiB${direct ? ' (direct POST, see NOTE)' : ''}`],
    ['floor', '(c) cat file > /dev/null'],
  ]) {
    const seconds = median(times[name]);
    const ratio = seconds / floor;
    const verdict = name === 'floor' ? '-' : ratio <= FLOOR_RATIO_TARGET ? 'met' : 'MISSED';
    rows.push([
      label,
      seconds.toFixed(3),
      (size / MiB / seconds).toFixed(0),
      ratio.toFixed(2),
      verdict,
      times[name].map((s) => s.toFixed(3)).join(' '),
    ]);
  }
  console.log(table(rows));
  console.log('(a) and (b) are timed inside the page with performance.now(): no WebDriver overhead.');
  console.log('(c) is timed from Node around spawning cat, process start included.');
}

function printMemory(memory) {
  const limit = memory.hostIdle + HOST_GROWTH_TARGET;
  const rows = [['process', 'RSS', 'note']];
  rows.push(['host idle before the reads', mib(memory.hostIdle), 'median of 1 s of samples']);
  rows.push([
    'host peak during (b)',
    mib(memory.hostPeakChunked),
    `+${mib(memory.hostPeakChunked - memory.hostIdle)}; target < idle + ${mib(HOST_GROWTH_TARGET)} ` +
      `= ${mib(limit)}: ${memory.hostPeakChunked < limit ? 'met' : 'MISSED'}`,
  ]);
  rows.push([
    'host VmHWM after (b)',
    mib(memory.hostHwm),
    memory.hwmReset ? 'peak mark reset just before (b)' : 'peak since start (reset refused)',
  ]);
  rows.push(['host peak during (a)', mib(memory.hostPeakFetch), 'for information']);
  for (const [pid, peak] of memory.webPeakChunked) {
    rows.push([`web process ${pid} peak during (b)`, mib(peak), 'for information']);
  }
  for (const [pid, peak] of memory.webPeakFetch) {
    rows.push([`web process ${pid} peak during (a)`, mib(peak), 'for information']);
  }
  console.log(table(rows));
  console.log(`RSS sampled from /proc/<pid>/status every ${SAMPLE_MS} ms.`);
}

// ---- run -------------------------------------------------------------------

async function measure(reader, path, size) {
  const hostPid = await findHostPid(reader.env.XDG_DATA_HOME);
  const webPids = webProcessPids(hostPid);
  console.log(`host pid ${hostPid}, web process pid(s) ${webPids.join(', ') || 'none found'}`);
  console.log(`other readers running on this machine: ${otherReaders(hostPid)}; ${busyness()}`);
  await reader.driver.manage().setTimeouts({ script: SCRIPT_TIMEOUT_MS });
  const invokeFault = await reader.run(PROBE_INVOKE, { path });
  if (invokeFault) {
    console.log(`NOTE: window.__shell.invoke("read_pdf_chunk") gives no bytes here (${invokeFault});`);
    console.log('      (b) posts the same request to lirrow://app/.ipc/read_pdf_chunk itself.');
  }

  await sleep(1000);
  const idle = sampleRss([hostPid]);
  await sleep(1000);
  const hostIdle = median(idle.stop().values.get(hostPid));

  // (b) before (a): whatever the host keeps after serving the file URL must
  // not count as growth during the chunked reads.
  const times = { fetch: [], chunked: [], floor: [] };
  const hwmReset = resetHighWaterMark(hostPid);
  const duringChunked = sampleRss([hostPid, ...webPids]);
  for (let i = 0; i < RUNS; i++) times.chunked.push(await readInPage(reader, CHUNKED, path, size, !!invokeFault));
  const chunkedPeaks = duringChunked.stop().peaks;
  const hostHwm = statusBytes(hostPid, 'VmHWM');

  const duringFetch = sampleRss([hostPid, ...webPids]);
  for (let i = 0; i < RUNS; i++) times.fetch.push(await readInPage(reader, FETCH_WHOLE, path, size));
  const fetchPeaks = duringFetch.stop().peaks;

  for (let i = 0; i < RUNS; i++) times.floor.push(await catToNull(path));

  const webOnly = (peaks) => [...peaks].filter(([pid]) => pid !== hostPid);
  return {
    times,
    direct: !!invokeFault,
    memory: {
      hostIdle,
      hostPeakChunked: chunkedPeaks.get(hostPid),
      hostHwm,
      hwmReset,
      hostPeakFetch: fetchPeaks.get(hostPid),
      webPeakChunked: webOnly(chunkedPeaks),
      webPeakFetch: webOnly(fetchPeaks),
    },
  };
}

async function main() {
  const folder = await mkdtemp(join(tmpdir(), 'lirrow-bench-'));
  let reader;
  try {
    const path = join(folder, 'large.pdf');
    const size = makeLargePdf(path, FILE_BYTES);
    await catToNull(path); // warms the page cache
    console.log(`file: ${mib(size)} (${size} bytes), page cache warmed; ${RUNS} runs each, median`);
    reader = await startReader();
    // Only the benchmark's calls from here on; the host serves only files the
    // user handed the program.
    await reader.showBlankPage();
    await dragFilesOnto(reader, [path]);
    const { times, direct, memory } = await measure(reader, path, size);
    console.log('');
    printThroughput(size, times, direct);
    console.log('');
    printMemory(memory);
    console.log('');
    console.log(`after the runs: ${busyness()}`);
  } finally {
    await reader?.quit();
    await rm(folder, { recursive: true, force: true });
  }
}

await main();

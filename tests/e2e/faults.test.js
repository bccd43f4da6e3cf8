// Faults the host must survive while it keeps answering the page: a file
// swapped for a FIFO while the page reads it, a FIFO where the earlier
// release's store should be, and a page that holds many file-URL streams.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { closeSync, constants, openSync } from 'node:fs';
import { mkdir, mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { once } from 'node:events';
import { join } from 'node:path';
import { startReader, waitFor } from './harness.mjs';
import { makeTestFiles } from './files.mjs';
import { dragFilesOnto } from './reader-helpers.mjs';
import { makeSparseFile } from '../fixtures/large.mjs';

// The host runs this many file-URL streams at once.
const MAX_FILE_STREAMS = 1;
const HELD_STREAMS = 12;
// Large enough that the host is still reading the first stream when the last
// request comes; a sparse file takes no room on the disk.
const HELD_FILE_BYTES = 512 * 1024 * 1024;

// Page code: `answered(promise)` resolves with the promise's outcome, or with
// "stuck" once `args.stuckMs` have passed without one.
const PAGE_DEADLINE = `const answered = (promise) => Promise.race([
  promise.then((value) => ({ value }), (error) => ({ error: String(error) })),
  new Promise((done) => setTimeout(done, args.stuckMs, "stuck")),
]);`;

// Renames hard links of `regular` and `fifo` over each of `targets` in turn, as
// fast as it can, until killed: each target always names one of the two.
function startSwapper(regular, fifo, targets, staged) {
  const code = `const fs = require("node:fs");
    const [regular, fifo, staged, ...targets] = process.argv.slice(1);
    for (let toFifo = false; ; toFifo = !toFifo) {
      for (const target of targets) {
        try { fs.rmSync(staged, { force: true }); fs.linkSync(toFifo ? fifo : regular, staged); fs.renameSync(staged, target); } catch {}
      }
    }`;
  return spawn(process.execPath, ['-e', code, regular, fifo, staged, ...targets], { stdio: 'ignore' });
}

// Opens and closes writers of the FIFO, which releases a reader blocked in open().
function releaseReaders(fifo) {
  for (let i = 0; i < 20; i++) {
    try {
      closeSync(openSync(fifo, constants.O_WRONLY | constants.O_NONBLOCK));
    } catch {}
  }
}

// A host blocked in open() of the FIFO answers nothing, not even the test
// driver, until a writer comes. After `ms` the watchdog starts releasing it, so
// that the test can end and report; `fired` tells whether that was needed.
function fifoWatchdog(fifo, ms) {
  const watchdog = { fired: false };
  let timer = setTimeout(function release() {
    watchdog.fired = true;
    releaseReaders(fifo);
    timer = setTimeout(release, 100);
  }, ms);
  watchdog.stop = () => {
    clearTimeout(timer);
    releaseReaders(fifo);
  };
  return watchdog;
}

async function mkfifo(path) {
  const child = spawn('mkfifo', [path], { stdio: 'ignore' });
  const [code] = await once(child, 'exit');
  assert.equal(code, 0, `mkfifo ${path}`);
}

test('faults the host survives', async (t) => {
  const files = await makeTestFiles();
  const reader = await startReader();
  t.after(async () => {
    await reader.quit();
    await files.remove();
  });
  await reader.showBlankPage();

  await t.test(
    'a path swapped between a PDF and a FIFO while the page reads it leaves the host answering',
    async () => {
      const fifo = join(files.dir, 'fifo');
      await mkfifo(fifo);
      const content = await readFile(files.text);
      // One path passes the PDF test by its name, the other by its signature, which is read.
      const targets = [join(files.dir, 'swapped.pdf'), join(files.dir, 'swapped')];
      // Handed to the program before anything stands at the swapped paths: the
      // host serves them as the first regular file found there, the PDF.
      await dragFilesOnto(reader, [files.text, ...targets]);
      const swapper = startSwapper(files.text, fifo, targets, join(files.dir, 'staged'));
      const timing = { stuckMs: 5000, runMs: 6000 };
      const watchdog = fifoWatchdog(fifo, timing.runMs + 3 * timing.stuckMs);
      let tally;
      try {
        tally = await reader.run(
          `${PAGE_DEADLINE}
         const tally = { read: 0, refused: 0, stuck: 0, wrong: [] };
         const note = (outcome, good) => {
           if (outcome === "stuck") tally.stuck += 1;
           else if (outcome.error !== undefined) tally.refused += 1;
           else if (good(outcome.value)) tally.read += 1;
           else tally.wrong.push(outcome);
         };
         const head = (buffer) => Array.from(new Uint8Array(buffer)).join(",");
         const end = Date.now() + args.runMs;
         while (Date.now() < end && tally.stuck === 0) {
           for (const path of args.targets) {
             note(await answered(window.__shell.invoke("read_pdf_chunk", { path, offset: 0, len: 64 })),
               (bytes) => head(bytes) === args.head);
             note(await answered(window.__shell.invoke("pdf_file_size", { path })), (size) => size === args.size);
             note(await answered(fetch(window.__shell.fileUrl(path)).then(async (response) => {
               if (!response.ok) throw response.status;
               return (await response.arrayBuffer()).byteLength;
             })), (length) => length === args.size);
           }
         }
         return tally;`,
          {
            ...timing,
            targets,
            size: content.length,
            head: Array.from(content.subarray(0, 64)).join(','),
          },
        );
      } finally {
        swapper.kill();
        await once(swapper, 'exit');
        watchdog.stop();
      }
      t.diagnostic(`answers while swapping: ${JSON.stringify(tally)}`);
      assert.equal(watchdog.fired, false, 'the host waited in open() for a writer of the FIFO');
      assert.equal(tally.stuck, 0, 'a call was left unanswered');
      assert.deepEqual(tally.wrong, []);
      assert.ok(tally.read > 0 && tally.refused > 0, 'the swap should let some reads through and refuse others');
      assert.deepEqual(await reader.invoke('pdf_file_size', { path: files.text }), { value: content.length });
    },
  );

  await t.test('file streams past the bound are refused with 503, and commands are answered meanwhile', async () => {
    const big = join(files.dir, 'held.pdf');
    makeSparseFile(big, HELD_FILE_BYTES);
    await dragFilesOnto(reader, [big]);
    const outcome = await reader.run(
      `const held = new AbortController();
       window.__held = held;
       const statuses = await Promise.all(Array.from({ length: args.count }, async () => {
         const response = await fetch(window.__shell.fileUrl(args.path), { signal: held.signal });
         // The body stays unread.
         return response.ok ? response.status : \`\${response.status} \${(await response.json()).error}\`;
       }));
       const reply = await window.__shell.invoke("pdf_file_size", { path: args.path });
       return { statuses, reply };`,
      { path: big, count: HELD_STREAMS },
    );
    const refused = Array(HELD_STREAMS - MAX_FILE_STREAMS).fill('503 too many file streams');
    assert.deepEqual(outcome.statuses.toSorted(), [...Array(MAX_FILE_STREAMS).fill(200), ...refused]);
    assert.equal(outcome.reply, HELD_FILE_BYTES);
    // The bound is on streams running at once: once the held one is let go,
    // the file URL serves again.
    await reader.run('window.__held.abort();');
    await waitFor(
      () =>
        reader.run('return fetch(window.__shell.fileUrl(args.path)).then((r) => r.status === 200);', {
          path: files.text,
        }),
      { timeout: 30000, message: 'the file URL did not serve again' },
    );
  });
});

test("a FIFO at the earlier release's store path does not hold up the start", async (t) => {
  const appData = await mkdtemp(join(tmpdir(), 'lirrow-appdata-'));
  const legacy = join(appData, 'Quenby', 'data.json');
  await mkdir(join(appData, 'Quenby'));
  await mkfifo(legacy);
  // Should the program wait for a writer after all, the watchdog lets it go
  // on, so that the test ends and says so.
  const watchdog = fifoWatchdog(legacy, 20000);
  t.after(async () => {
    watchdog.stop();
    await rm(appData, { recursive: true, force: true });
  });
  const reader = await startReader({ env: { APPDATA: appData } });
  try {
    assert.deepEqual(await reader.invoke('take_launch_pdf'), { value: null });
    assert.equal(watchdog.fired, false, 'the start waited in open() for a writer of the FIFO');
  } finally {
    await reader.quit();
  }
});

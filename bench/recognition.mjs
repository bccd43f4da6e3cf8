// Text recognition of scanned books, in the live reader.
//   node bench/recognition.mjs [--pages N] [--turns N]
// Prints: the time from the page showing to its recognised words standing in
// its text layer (goal: within 3 s); the frame rate of slide turns while the
// book is read through in the background (goal: at least 50 frames a second);
// and for a book of N scanned pages (default 300) the time to read it all
// through in the background and the host's peak memory.
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from '../tests/e2e/harness.mjs';
import { findHostPid, median, mib, statusBytes, TURN_FRAMES, webProcessPids } from './lib.mjs';
import { ENGLISH_PAGES, scannedBookPdf } from '../tests/fixtures/scanned-book.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const PAGES = option('--pages', 300);
const TURNS = option('--turns', 10);

// Each page its own picture: the running head and page number differ.
const bookPages = (count) =>
  Array.from({ length: count }, (_, i) => [`Page ${i + 1}`, '', ...ENGLISH_PAGES[i % ENGLISH_PAGES.length]]);

const WORD_SHOWN = `
  const start = performance.now();
  for (;;) {
    const spans = [...document.querySelectorAll('#pageHost .page-text[data-page="1"] .textLayer span')];
    if (spans.some((s) => s.textContent.trim() === args.word)) return performance.now() - start;
    await new Promise((done) => setTimeout(done, 20));
  }`;

const PAGE_SHOWN = `return !!document.querySelector('#pageHost canvas.page-layer.base') && document.getElementById('pageIndicator').textContent.startsWith('1 /');`;

const progress = (reader) => reader.run("return document.getElementById('readProgress').textContent;");

async function until(check, ms, what) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const value = await check();
    if (value) return value;
    await sleep(50);
  }
  throw new Error(`timed out: ${what}`);
}

async function withFreshReader(book, work) {
  const home = await mkdtemp(join(tmpdir(), 'lirrow-bench-recognition-'));
  const reader = await startReader({ args: [book], home });
  try {
    return await work(reader, home);
  } finally {
    await reader.quit();
    await rm(home, { recursive: true, force: true });
  }
}

const dir = await mkdtemp(join(tmpdir(), 'lirrow-bench-scans-'));
try {
  const small = join(dir, 'scanned-book.pdf');
  await writeFile(small, await scannedBookPdf(ENGLISH_PAGES));
  const shown = [];
  for (let run = 0; run < 3; run++) {
    shown.push(
      await withFreshReader(small, async (reader) => {
        await until(() => reader.run(PAGE_SHOWN), 15000, 'page 1 shown');
        return reader.run(WORD_SHOWN, { word: 'lighthouse' });
      }),
    );
  }
  console.log(
    `words findable after the page shows: median ${median(shown).toFixed(0)} ms of ${shown.map((v) => v.toFixed(0)).join(', ')} (goal ≤ 3000 ms)`,
  );

  console.log(`making a book of ${PAGES} scanned pages…`);
  const large = join(dir, 'scanned-large.pdf');
  await writeFile(large, await scannedBookPdf(bookPages(PAGES)));
  await withFreshReader(large, async (reader, home) => {
    const started = Date.now();
    const host = await findHostPid(join(home, 'data'));
    await until(() => reader.run(PAGE_SHOWN), 15000, 'page 1 shown');
    await until(async () => (await progress(reader)) !== '', 30000, 'the read-through to start');
    const frames = [];
    for (let turn = 0; turn < TURNS; turn++) {
      frames.push(await reader.run(TURN_FRAMES, { key: 'ArrowRight' }));
      await sleep(1500);
    }
    const fps = frames.map((f) => f.fps);
    console.log(
      `slide turns during background recognition: median ${median(fps).toFixed(1)} fps, worst ${Math.min(...fps).toFixed(1)} fps, longest frame ${Math.max(...frames.map((f) => f.longest)).toFixed(1)} ms (goal ≥ 50 fps)`,
    );
    let last = '';
    await until(
      async () => {
        const now = await progress(reader);
        if (now !== last && now) process.stdout.write(`\r  ${now}   `);
        last = now;
        return now === '';
      },
      PAGES * 20000,
      'the book read through',
    );
    const web = webProcessPids(host)[0];
    console.log(
      `\n${PAGES} scanned pages read through in ${((Date.now() - started) / 1000).toFixed(1)} s; host peak memory ${mib(statusBytes(host, 'VmHWM'))}; web process peak ${mib(statusBytes(web, 'VmHWM'))}`,
    );
  });
} finally {
  await rm(dir, { recursive: true, force: true });
}

// Reading aloud, timed.
//   node bench/speech.mjs [--pages N]
// Prints: the text preparation of a page (reading order, running heads,
// sentences) in Node on PDF.js's items, per page, for the two-column book and
// for dense pages of 44 lines; then, in the live reader with the speech
// service on a null sink (tests/e2e/speech-service.mjs), the time from the A
// key to the first speech event (the first sentence's mark) and from each
// mark event to its mark drawn on the page (the frame after it is in place),
// also when the page turned for it. Goals: ≤ 20 ms a page, ≤ 300 ms, ≤ 150 ms.
import { readFileSync } from 'node:fs';
import { PDFDocument, StandardFonts } from 'pdf-lib';
import { getDocument } from 'pdfjs-dist/legacy/build/pdf.mjs';
import { setTimeout as sleep } from 'node:timers/promises';
import { startReader } from '../tests/e2e/harness.mjs';
import { pressKeys } from '../tests/e2e/input.mjs';
import { startSpeechService } from '../tests/e2e/speech-service.mjs';
import { makeFixtures } from '../tests/fixtures/make-fixtures.mjs';
import { readingSentences } from '../ui/speech/reading-plan.js';
import { median } from './lib.mjs';

const pagesArg = process.argv.indexOf('--pages');
const DENSE_PAGES = pagesArg > 0 ? Number(process.argv[pagesArg + 1]) : 40;
const WORDS = 'the river runs to the sea and every boat that sails on it carries a quiet story of the town'.split(' ');

async function denseBook() {
  const doc = await PDFDocument.create();
  const font = await doc.embedFont(StandardFonts.TimesRoman);
  let seed = 11;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2147483648) / 2147483648;
  for (let n = 1; n <= DENSE_PAGES; n++) {
    const page = doc.addPage([595, 842]);
    page.drawText('A DENSE BOOK', { x: 250, y: 805, size: 9, font });
    page.drawText(String(n), { x: 295, y: 40, size: 9, font });
    for (let l = 0; l < 44; l++) {
      const words = Array.from({ length: 12 }, () => WORDS[Math.floor(next() * WORDS.length)]);
      if (l % 3 === 2) words[11] += '.';
      page.drawText(words.join(' '), { x: 60, y: 770 - l * 16, size: 11, font });
    }
  }
  return doc.save();
}

async function pagesOf(bytes) {
  const doc = await getDocument({ data: new Uint8Array(bytes), disableNormalization: true, verbosity: 0 }).promise;
  const pages = [];
  for (let n = 1; n <= doc.numPages; n++) {
    const page = await doc.getPage(n);
    const { items } = await page.getTextContent({ disableNormalization: true });
    pages.push({ n, width: page.view[2], height: page.view[3], items });
  }
  return pages;
}

// Each page prepared as the reader prepares it: with two pages before and three after.
function preparationMs(pages) {
  const times = [];
  for (let round = 0; round < 3; round++) {
    for (const page of pages) {
      const window = pages.filter((p) => p.n >= page.n - 2 && p.n <= page.n + 3);
      const start = performance.now();
      readingSentences(window, { first: page.n, last: page.n });
      if (round > 0) times.push(performance.now() - start);
    }
  }
  return { median: median(times), max: Math.max(...times) };
}

const dir = await makeFixtures();
const book = `${dir}/spoken-book.pdf`;
for (const [name, bytes] of [
  ['two-column book', readFileSync(book)],
  [`dense pages (${DENSE_PAGES})`, await denseBook()],
]) {
  const { median: mid, max } = preparationMs(await pagesOf(bytes));
  console.log(`text preparation, ${name}: median ${mid.toFixed(2)} ms a page, max ${max.toFixed(2)} ms (goal ≤ 20 ms)`);
}

const service = await startSpeechService();
const reader = await startReader({ args: [book], env: service.env });
try {
  await sleep(1500);
  await reader.run(`
    window.__bench = { key: null, events: [], paints: [] };
    addEventListener('keydown', (e) => { if (e.key === 'a' && window.__bench.key === null) window.__bench.key = performance.now(); }, true);
    window.__shell.listen('speech', ({ payload }) => {
      if (payload.kind === 'mark') window.__bench.events.push({ mark: payload.mark, at: performance.now() });
    });
    new MutationObserver((records) => {
      const added = records.some((r) => [...r.addedNodes].some((n) => n.dataset?.layer === 'speech' && n.children.length));
      if (added) requestAnimationFrame(() => window.__bench.paints.push(performance.now()));
    }).observe(document.getElementById('pageHost'), { childList: true, subtree: true });`);
  await pressKeys(reader, ['a']);
  const until = Date.now() + 90000;
  for (;;) {
    const log = await reader.run('return lirrowTest.speechLog();');
    if (log.some((entry) => entry.kind === 'sentence' && entry.page === 3) || Date.now() > until) break;
    await sleep(500);
  }
  const { key, events, paints } = await reader.run('return window.__bench;');
  const log = await reader.run('return lirrowTest.speechLog();');
  const first = log.find((entry) => entry.kind === 'sentence');
  console.log(
    `A → first speech event: ${(events[0].at - key).toFixed(0)} ms (goal ≤ 300 ms); first sentence marked ${(first.at - key).toFixed(0)} ms after the key`,
  );
  const delays = events.map((event) => {
    const paint = paints.find((at) => at >= event.at);
    return paint === undefined ? null : paint - event.at;
  });
  const turned = log.filter((entry) => entry.kind === 'page').length;
  const drawn = delays.filter((d) => d !== null);
  console.log(
    `mark event → mark drawn: median ${median(drawn).toFixed(0)} ms, max ${Math.max(...drawn).toFixed(0)} ms over ${drawn.length} marks (goal ≤ 150 ms); ${turned} mark(s) reached another page`,
  );
  const afterTurn = log.findIndex((entry) => entry.kind === 'page');
  if (afterTurn >= 0) {
    const pageEvent = events.find((event) => event.at >= log[afterTurn].at - 5);
    const paint = pageEvent && paints.find((at) => at > pageEvent.at + 1);
    if (paint)
      console.log(`page reached mid-sentence → mark drawn on the turned page: ${(paint - pageEvent.at).toFixed(0)} ms`);
  }
} finally {
  await reader.quit();
  await service.stop();
}

// Reading a scanned book through: the shown pages' words are recognised
// first (the text layer asks for them), then at idle the pages that follow
// and then the rest of the book, one at a time, when a shown page was a scan. Nothing is drawn for it
// while a view leaves or a turn runs; a small sign tells how many pages are
// read while a book with pages to recognise is read through, none when done.
import { el } from '../base/dom.js';
import { on } from '../base/events.js';
import { pageCount, reader } from '../base/reader.js';
import { t } from '../language/i18n.js';
import { awaitingRecognition, pageSearchTextOf } from '../document/page-text.js';
import {
  canRecognize,
  holdRecognition,
  onPageRecognized,
  recognitionFailed,
  recognizePage,
} from '../document/recognition.js';
import { visiblePages } from '../surface/spread.js';
import { textLayersAfterSettle } from './text-layer.js';

// The quiet after a view settles before the background goes on.
const IDLE_MS = 1200;
// Pages after the shown ones read before the rest.
const NEXT_PAGES = 10;

const through = { run: 0, doc: null, timer: null, done: new Set(), anyScanned: false };

/** The order pages are read in from page `from`: the next few, then the rest from there on, wrapping. */
function readingOrder(from, total) {
  const order = [];
  for (let i = 0; i < total; i += 1) order.push(((from - 1 + i) % total) + 1);
  return order;
}

function showProgress() {
  const sign = el('readProgress');
  const total = pageCount();
  const reading = through.anyScanned && through.doc === reader.pdfDoc && through.done.size < total;
  sign.classList.toggle('closed', !reading);
  sign.textContent = reading ? t('readingPages', { done: through.done.size, total }) : '';
}

/** Whether pages of the document on screen are still to be read. */
export const stillReading = () =>
  through.anyScanned && through.doc === reader.pdfDoc && through.done.size < pageCount();

async function readPage(doc, n) {
  await pageSearchTextOf(doc, n);
  if (awaitingRecognition(doc, n)) {
    through.anyScanned = true;
    showProgress();
    await recognizePage(doc, n);
  }
  if (!awaitingRecognition(doc, n) || recognitionFailed(doc, n)) through.done.add(n);
}

async function readOn(run) {
  const doc = reader.pdfDoc;
  if (!doc || doc !== through.doc || !canRecognize(doc)) return;
  const shown = visiblePages();
  const after = Math.max(...shown) + 1;
  const order = [...shown, ...readingOrder(after > pageCount() ? 1 : after, pageCount())];
  const next = order.slice(0, shown.length + NEXT_PAGES);
  for (const [at, n] of [...next, ...order].entries()) {
    if (run !== through.run || reader.pdfDoc !== doc) return;
    // A book whose shown pages have text of their own is read no further:
    // its other pages' text is extracted when find asks for it, as ever.
    if (at === shown.length && !through.anyScanned) return;
    if (through.done.has(n)) continue;
    await readPage(doc, n).catch(() => through.done.add(n));
    showProgress();
  }
}

function scheduleReading() {
  clearTimeout(through.timer);
  const run = ++through.run;
  through.timer = setTimeout(() => readOn(run).catch((error) => console.warn('read-through failed', error)), IDLE_MS);
}

/** Starts reading the document on screen through (it came from a file whose pages can be recognised). */
export function startReadThrough() {
  through.doc = reader.pdfDoc;
  through.done = new Set();
  through.anyScanned = false;
  showProgress();
  // The shown pages' layers were built before recognition could be asked for.
  textLayersAfterSettle();
  scheduleReading();
}

export function bindReadThrough() {
  on('view-leaving', () => {
    through.run += 1;
    clearTimeout(through.timer);
    holdRecognition(true);
  });
  on('view-settled', () => {
    holdRecognition(false);
    if (through.doc === reader.pdfDoc) scheduleReading();
  });
  on('document-closed', () => {
    through.run += 1;
    through.doc = null;
    showProgress();
  });
  onPageRecognized((doc, n) => {
    if (doc !== reader.pdfDoc) return;
    through.anyScanned = true;
    through.done.add(n);
    showProgress();
    if (visiblePages().includes(n)) textLayersAfterSettle();
  });
}

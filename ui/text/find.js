// Find in the document: the find field searches every page from the current
// one onward, page by page in the background, shows the page of the first
// match and marks the matches on screen. Enter/F3 and Shift+Enter/Shift+F3
// step through them, wrapping at the ends.
import { el } from '../base/dom.js';
import { showToast } from '../base/messages.js';
import { pageCount, reader } from '../base/reader.js';
import { t } from '../language/i18n.js';
import { focusReader } from '../surface/show.js';
import { visiblePages } from '../surface/spread.js';
import { matchOrdinal, matchTotal, searchOrder, stepMatch } from './find-order.js';
import { clearHighlights, highlightShown } from './highlight.js';
import { jumpToPage } from './history.js';
import { anyTextKnown, pageSearchTextOf } from '../document/page-text.js';
import { endTextHelpers } from '../document/text-helpers.js';
import { readPageTexts } from '../document/text-reading.js';
import { chooseRecognitionLocales, onPageRecognized, onRecognitionMissing } from '../document/recognition.js';
import { RECOGNITION_LOCALES } from '../document/recognition-languages.js';
import { LOCALE_NAMES } from '../language/locales.js';
import { startReadThrough, stillReading } from './read-through.js';
import { findMatches, normaliseQuery } from '../document/search-text.js';
import { onTextLayersBuilt, textLayersBuilt } from './text-layer.js';

// The rest of a long book is read on other processors too once the first
// match is shown, or after this many pages without one: their start would
// slow the pages nearest the reader.
const PAGES_BEFORE_HELP = 16;
// The count on the field is brought up to date this often while a search runs.
const STATUS_EVERY_PAGES = 25;
// While the field is open, the text of this many pages from the reader's page
// on is read ahead, a few at a time so that a turn never waits long for the
// worker: a word typed then finds the pages nearby already read.
const READ_AHEAD_PAGES = 20;
const READ_AHEAD_AT_ONCE = 2;

const find = {
  run: 0,
  doc: null,
  query: '',
  options: { matchCase: false, wholeWords: false },
  counts: [],
  current: null,
  readAhead: 0,
};

let typingTimer = null;

export const findOpen = () => !el('findBox').classList.contains('closed');

const setStatus = (text) => {
  el('findStatus').textContent = text;
};

function countStatus() {
  const total = matchTotal(find.counts);
  if (total === 0) {
    if (stillReading()) return t('findNoMatches');
    return anyTextKnown(find.doc) ? t('findNoMatches') : t('findNoText');
  }
  const ordinal = find.current && matchOrdinal(find.counts, find.current);
  if (total === null || ordinal === null) return t('findSearching');
  return t('findCount', { current: ordinal, total });
}

// While scanned pages are still being recognised, the count says more may come.
function showStatus() {
  if (!find.query) return setStatus('');
  const status = countStatus();
  return setStatus(stillReading() ? `${status} · ${t('findStillReading')}` : status);
}

// A page's recognised words came: its count is taken again, and the first
// match shown when there was none.
async function recountRecognized(doc, n) {
  if (!findOpen() || !find.query || doc !== find.doc || reader.pdfDoc !== doc) return;
  const run = find.run;
  await countPage(doc, n);
  if (run !== find.run) return;
  if (visiblePages().includes(n)) markShown();
  if (!find.current && find.counts[n - 1] > 0) {
    find.current = { page: n, index: 0 };
    await showCurrent();
  }
  showStatus();
}

const matchesOf = (layer) => (find.query ? findMatches(layer.searchText.text, find.query, find.options) : []);

function markShown() {
  if (!findOpen() || !find.query || reader.pdfDoc !== find.doc) {
    clearHighlights();
    return;
  }
  const current = highlightShown(matchesOf, find.query.length, find.current);
  // Zone zoom's band clips the page: nothing in it may scroll.
  if (!reader.partZoom) current?.scrollIntoView?.({ block: 'nearest', inline: 'nearest' });
}

async function showCurrent() {
  if (!find.current) return;
  if (visiblePages().includes(find.current.page)) markShown();
  else {
    // A show gives the reader the keys; typing in the field goes on there.
    const typing = document.activeElement === el('findInput');
    await jumpToPage(find.current.page);
    if (typing && findOpen()) el('findInput').focus({ preventScroll: true });
    // The search goes on once the match is marked: until then the page's
    // text layer has the main thread (and the worker) to itself.
    await textLayersBuilt();
  }
  showStatus();
}

async function countPage(doc, n) {
  const text = await pageSearchTextOf(doc, n);
  find.counts[n - 1] = findMatches(text, find.query, find.options).length;
}

async function search(run) {
  const doc = reader.pdfDoc;
  find.doc = doc;
  find.query = normaliseQuery(el('findInput').value);
  find.options = { matchCase: el('findCase').checked, wholeWords: el('findWords').checked };
  find.counts = new Array(pageCount());
  find.current = null;
  markShown();
  showStatus();
  if (!doc || !find.query) return;
  const reading = readPageTexts(doc, searchOrder(reader.currentPage, pageCount()));
  try {
    let visited = 0;
    for await (const { key: n, value: text } of reading) {
      if (run !== find.run || reader.pdfDoc !== doc) return;
      find.counts[n - 1] ??= findMatches(text, find.query, find.options).length;
      if (!find.current && find.counts[n - 1] > 0) {
        find.current = { page: n, index: 0 };
        // The pages after it are read once the match is marked: until then
        // its page's drawing and text layer have the worker and the thread.
        const shown = showCurrent();
        reading.holdUntil(shown);
        await shown;
        if (run !== find.run || reader.pdfDoc !== doc) return;
      }
      visited += 1;
      if (find.current || visited === PAGES_BEFORE_HELP) reading.help();
      if (visited % STATUS_EVERY_PAGES === 0) showStatus();
    }
  } finally {
    reading.stop();
  }
  showStatus();
}

async function readAhead() {
  const run = ++find.readAhead;
  const doc = reader.pdfDoc;
  if (!doc || !findOpen()) return;
  const last = Math.min(pageCount(), reader.currentPage + READ_AHEAD_PAGES - 1);
  const pages = Array.from({ length: last - reader.currentPage + 1 }, (_, i) => reader.currentPage + i);
  const stillWanted = () => run === find.readAhead && findOpen() && reader.pdfDoc === doc;
  const reading = async () => {
    while (pages.length && stillWanted()) await pageSearchTextOf(doc, pages.shift()).catch(() => {});
  };
  await Promise.all(Array.from({ length: READ_AHEAD_AT_ONCE }, reading));
}

function restart() {
  const run = ++find.run;
  clearTimeout(typingTimer);
  // In the next task: the events of one edit (a paste, an input method) make one search.
  typingTimer = setTimeout(() => search(run).catch((error) => console.warn('find failed', error)), 0);
}

/** Goes to the next match (+1) or the one before (−1), wrapping with a notice. */
export async function stepFind(direction) {
  if (!findOpen()) return openFind();
  const { run, doc } = find;
  if (!find.query || doc !== reader.pdfDoc) return undefined;
  const from = find.current ?? { page: reader.currentPage, index: direction > 0 ? -1 : 0 };
  let next = stepMatch(find.counts, from, direction);
  while (next?.unknown) {
    await countPage(doc, next.unknown);
    if (run !== find.run) return undefined;
    next = stepMatch(find.counts, from, direction);
  }
  if (!next) return showStatus();
  if (next.wrapped) showToast(t(direction > 0 ? 'findWrappedToStart' : 'findWrappedToEnd'));
  find.current = { page: next.page, index: next.index };
  return showCurrent();
}

// The recognition language menu: the book's own language first, then each
// language by its own name.
function fillRecognitionMenu() {
  const menu = el('recognitionLang');
  const chosen = menu.value;
  menu.replaceChildren(
    new Option(t('recognitionBookLanguage'), ''),
    ...RECOGNITION_LOCALES.map((id) => new Option(LOCALE_NAMES[id], id)),
  );
  menu.value = chosen;
  menu.setAttribute('aria-label', t('recognitionLanguage'));
}

/** Opens the find field with its text selected. */
export function openFind() {
  if (!reader.pdfDoc) return;
  const box = el('findBox');
  const wasOpen = findOpen();
  box.classList.remove('closed');
  el('btnFind').setAttribute('aria-pressed', 'true');
  fillRecognitionMenu();
  const input = el('findInput');
  input.focus();
  input.select();
  if (!wasOpen && input.value) restart();
  readAhead();
}

/** Closes the find field and takes the marks away. */
export function closeFind() {
  if (!findOpen()) return;
  find.run += 1;
  find.readAhead += 1;
  clearTimeout(typingTimer);
  if (find.doc) endTextHelpers(find.doc);
  el('findBox').classList.add('closed');
  el('btnFind').setAttribute('aria-pressed', 'false');
  clearHighlights();
  focusReader();
}

export function bindFind() {
  el('findInput').addEventListener('input', restart);
  el('findCase').addEventListener('change', restart);
  el('findWords').addEventListener('change', restart);
  el('btnFind').addEventListener('click', () => (findOpen() ? closeFind() : openFind()));
  el('btnFindNext').addEventListener('click', () => stepFind(1));
  el('btnFindPrev').addEventListener('click', () => stepFind(-1));
  el('btnFindClose').addEventListener('click', closeFind);
  el('recognitionLang').addEventListener('change', (event) => {
    chooseRecognitionLocales(event.target.value ? [event.target.value] : [], reader.pdfDoc);
    startReadThrough();
  });
  onTextLayersBuilt(() => {
    markShown();
    if (findOpen()) readAhead();
  });
  onPageRecognized((doc, n) => {
    recountRecognized(doc, n).catch((error) => console.warn('find failed', error));
  });
  onRecognitionMissing((packages) => showToast(t('recognitionMissing', { packages: packages.join(', ') }), 8000));
}

// The text of a document's pages: fetched from PDF.js page by page, and kept
// per document only as search text (one compact string a page). The last
// few pages' text content is kept a little longer, so that the text layer of
// a page that find has just read and shows needs no second extraction.
// A page with no text of its own (a scan), or only stray signs, has the
// words recognised on it instead, once they come (recognition.js); until
// then its own text stands, and its recognition is asked for.
import { useDocument } from './doc-lifetime.js';
import { canRecognize, onPageRecognized, recognizePage, recognizedContentOf } from './recognition.js';
import { readsAsText } from './recognized-text.js';
import { pageSearchText, pageSearchTextOnly } from './search-text.js';

// What PDF.js's own viewer asks for: the strings as the page has them
// (copying spells out ligatures itself, search unfolds compatibility forms).
const TEXT_OPTIONS = Object.freeze({ disableNormalization: true });
// Recent text contents kept per document, and their items at most in all
// (a page built to hurt may hold hundreds of thousands).
const RECENT_PAGES = 16;
const RECENT_ITEMS = 50000;

// document → page number → search text
const searchTexts = new WeakMap();
// document → page number → text content, oldest first
const recentContents = new WeakMap();

function mapOf(store, doc) {
  let map = store.get(doc);
  if (!map) {
    map = new Map();
    store.set(doc, map);
  }
  return map;
}

function keepRecent(doc, n, extracted) {
  const recent = mapOf(recentContents, doc);
  recent.delete(n);
  recent.set(n, extracted);
  let items = 0;
  for (const content of recent.values()) items += content.items.length;
  for (const [old, content] of recent) {
    if (recent.size <= RECENT_PAGES && items <= RECENT_ITEMS) break;
    recent.delete(old);
    items -= content.items.length;
  }
}

// Pages whose own text does not read as text, per document.
const textless = new WeakMap();

/**
 * The content that stands for page n: its own, or the recognised words
 * where its own does not read as text and they have come; else their
 * recognition is asked for (before the pages waiting with `first`).
 */
function standingContent(doc, n, own, { first = false } = {}) {
  if (!canRecognize(doc)) return own;
  const pages = mapOf(textless, doc);
  if (!pages.has(n)) pages.set(n, !readsAsText(pageSearchTextOnly(own.items)));
  if (!pages.get(n)) return own;
  const recognized = recognizedContentOf(doc, n);
  if (recognized) return recognized.items.length > 0 ? recognized : own;
  recognizePage(doc, n, { first }).catch(() => {});
  return own;
}

onPageRecognized((doc, n) => {
  const recognized = recognizedContentOf(doc, n);
  if (!recognized || !mapOf(textless, doc).get(n) || recognized.items.length === 0) return;
  mapOf(searchTexts, doc).set(n, pageSearchTextOnly(recognized.items));
  recentContents.get(doc)?.delete(n);
});

/** Whether page n of `doc` stands waiting for its words to be recognised. */
export function awaitingRecognition(doc, n) {
  return canRecognize(doc) && mapOf(textless, doc).get(n) === true && !recognizedContentOf(doc, n);
}

/** Keeps the search text of page n from its text items; returns it with its map to the items. */
export function rememberPageText(doc, n, items) {
  const searchText = pageSearchText(items);
  mapOf(searchTexts, doc).set(n, searchText.text);
  return searchText;
}

/** Page n's text content (PDF.js `{ items, styles }`), with the page object of `doc`. */
export function pageTextContent(doc, n) {
  return useDocument(doc, async (live) => {
    const page = await live.getPage(n);
    const content = recentContents.get(doc)?.get(n) ?? (await page.getTextContent(TEXT_OPTIONS));
    return { page, content: standingContent(doc, n, content, { first: true }) };
  });
}

// document → page number → extraction under way
const extracting = new WeakMap();

async function readContent(pdf, n) {
  const page = await pdf.getPage(n);
  try {
    return await page.getTextContent(TEXT_OPTIONS);
  } finally {
    page.cleanup();
  }
}

// document → how many pages companions read for it
const readByCompanions = new WeakMap();

/** How many of `doc`'s pages companions have read. */
export const pagesReadByCompanions = (doc) => readByCompanions.get(doc) ?? 0;

async function extract(doc, n, companion) {
  // A companion that has ended (find closed) leaves the page to the document.
  let content = companion ? await readContent(companion, n).catch(() => null) : null;
  if (content) readByCompanions.set(doc, (readByCompanions.get(doc) ?? 0) + 1);
  else {
    content = await useDocument(doc, (live) => readContent(live, n));
    // Only the document's own content serves its text layer: a companion's
    // names fonts its own worker loaded.
    keepRecent(doc, n, content);
  }
  const text = pageSearchTextOnly(standingContent(doc, n, content).items);
  mapOf(searchTexts, doc).set(n, text);
  return text;
}

/**
 * Page n's search text, from memory or extracted now (once, however many ask
 * meanwhile), by `doc` or by `companion`, another parse of its file
 * (pdf-loader.js `openCompanion`). The page's resources are released
 * afterwards unless it is being drawn.
 */
export function pageSearchTextOf(doc, n, companion = null) {
  const known = mapOf(searchTexts, doc).get(n);
  if (known !== undefined) return Promise.resolve(known);
  const running = mapOf(extracting, doc);
  if (!running.has(n))
    running.set(
      n,
      extract(doc, n, companion).finally(() => running.delete(n)),
    );
  return running.get(n);
}

/** Page n's search text if it is known already, else undefined. */
export const knownSearchText = (doc, n) => searchTexts.get(doc)?.get(n);

/** Whether any page searched so far holds text. */
export function anyTextKnown(doc) {
  for (const text of mapOf(searchTexts, doc).values()) if (text.length > 0) return true;
  return false;
}

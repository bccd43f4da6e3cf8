// Text recognition of a document's scanned pages, on the host. A page is
// drawn at about 300 dpi, its grey picture handed to the host in pieces, and
// the words that come back become the page's text content
// (recognized-text.js). Pages go one at a time, those shown first; the host
// keeps every result by content (the book by its file's bytes, a page by its
// picture), so a book opened again asks only for the words it has. Work on
// this side (drawing, sending) waits while recognition is held: a turn runs.
import { recognizePage as hostRecognize, recognitionBook, recognizedPage } from '../base/bridge.js';
import { getLocale } from '../language/i18n.js';
import { useDocument } from './doc-lifetime.js';
import { imageLimitFor } from './image-limit.js';
import { raiseImageLimit } from './pdf-loader.js';
import { recognitionLanguages } from './recognition-languages.js';
import { recognizedContent } from './recognized-text.js';

// Recognition reads best near 300 dpi; pages are drawn there, up to this many pixels.
const RECOGNITION_SCALE = 300 / 72;
const MAX_PIXELS = 12e6;
// The picture reaches the host in pieces this large: WebKit copies each
// request's body on the host's main loop.
const PIECE_BYTES = 256 * 1024;

// document → { path, book: Promise<{book, known: Set}>, contents: Map, failed: Set, queue, running }
const states = new WeakMap();
const listeners = new Set();
let held = false;
// A hold ends by itself after this long: a view that left and never settled
// (a show given up) must not stop the reading for good.
const HOLD_LIMIT_MS = 3000;
let holdTimer = null;
// Work waiting for the hold to end.
let waiting = [];
let chosenLocales = [];
// Packages found missing, told once each.
const missingTold = new Set();
const missingListeners = new Set();
let recognitionsRun = 0;

/** Recognition of `doc`'s pages reads the file at `path` (its book key is the file's content). */
export function recognizeFrom(doc, path) {
  if (!doc || !path || states.has(doc)) return;
  states.set(doc, {
    path,
    book: null,
    contents: new Map(),
    failed: new Set(),
    queue: [],
    running: false,
    lang: null,
    reading: 0,
  });
}

const stateOf = (doc) => states.get(doc) ?? null;

/** Whether `doc`'s pages can be recognised (it came from a file). */
export const canRecognize = (doc) => stateOf(doc) !== null;

/** Calls `listener(doc, n)` each time a page's words come. */
export function onPageRecognized(listener) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Calls `listener(packages)` once for packages the host lacks. */
export function onRecognitionMissing(listener) {
  missingListeners.add(listener);
}

/** Holds the page-side work (a turn is running) or lets it go on. */
export function holdRecognition(hold) {
  held = hold;
  clearTimeout(holdTimer);
  if (hold) {
    holdTimer = setTimeout(() => holdRecognition(false), HOLD_LIMIT_MS);
    return;
  }
  for (const go of waiting) go();
  waiting = [];
}

const notHeld = () => (held ? new Promise((go) => waiting.push(go)) : Promise.resolve());

/**
 * The reader's choice of languages (locale ids); empty follows the book.
 * The pages of `doc` read so far are read again in them.
 */
export function chooseRecognitionLocales(locales, doc) {
  chosenLocales = [...locales];
  const state = stateOf(doc);
  if (!state) return;
  state.reading += 1;
  state.contents.clear();
  state.failed.clear();
  for (const job of state.queue.splice(0)) job.done();
  // What the host keeps for the book is the last reading, maybe in another language.
  state.book = bookOf(state).then(({ book }) => ({ book, known: new Set() }));
}

/** The recognised text content of page n, when its words have come. */
export const recognizedContentOf = (doc, n) => stateOf(doc)?.contents.get(n) ?? null;

/** Whether page n was tried and gave nothing (missing data, a failure). */
export const recognitionFailed = (doc, n) => stateOf(doc)?.failed.has(n) ?? false;

/** How many recognitions the host ran (not taken from its cache) since the interface started. */
export const recognitionsRunSoFar = () => recognitionsRun;

async function languagesOf(doc, state) {
  if (state.lang === null) {
    const meta = await doc.getMetadata().catch(() => null);
    state.lang = meta?.info?.Language ?? '';
  }
  return recognitionLanguages({ chosen: chosenLocales, bookTag: state.lang || null, locale: getLocale() });
}

function bookOf(state) {
  if (!state.book)
    state.book = recognitionBook(state.path).then(({ book, pages }) => ({ book, known: new Set(pages) }));
  return state.book;
}

function toGrey(data) {
  const grey = new Uint8Array(data.length / 4);
  for (let i = 0, j = 0; j < grey.length; i += 4, j += 1)
    grey[j] = (data[i] * 77 + data[i + 1] * 150 + data[i + 2] * 29) >> 8;
  return grey;
}

// The scale page n is drawn at for recognition: the same each time, so that
// words kept in that picture's pixels fit the page again later.
function recognitionScale(page) {
  const base = page.getViewport({ scale: 1 });
  return Math.min(RECOGNITION_SCALE, Math.sqrt(MAX_PIXELS / (base.width * base.height)));
}

async function drawForRecognition(doc, n) {
  return useDocument(doc, async (live) => {
    const page = await live.getPage(n);
    const scale = recognitionScale(page);
    const viewport = page.getViewport({ scale });
    raiseImageLimit(live, imageLimitFor(viewport));
    const canvas = document.createElement('canvas');
    canvas.width = Math.floor(viewport.width);
    canvas.height = Math.floor(viewport.height);
    const ctx = canvas.getContext('2d', { willReadFrequently: true });
    ctx.fillStyle = '#fff';
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    try {
      await page.render({ canvasContext: ctx, viewport }).promise;
      const grey = toGrey(ctx.getImageData(0, 0, canvas.width, canvas.height).data);
      return { grey, width: canvas.width, height: canvas.height, viewport };
    } finally {
      canvas.width = 0;
      // The page's images decoded this large go at once (unless a drawing
      // still uses them): a book read through would keep every page's.
      page.cleanup();
    }
  });
}

async function sendPicture(book, n, languages, picture) {
  const { grey, width, height } = picture;
  for (let at = 0; ; at += PIECE_BYTES) {
    await notHeld();
    const piece = grey.subarray(at, at + PIECE_BYTES);
    const reply = await hostRecognize({ book, page: n, languages, width, height, at, size: grey.length }, piece);
    if (!reply?.more) return reply;
  }
}

function tellMissing(packages) {
  const fresh = packages.filter((name) => !missingTold.has(name));
  if (fresh.length === 0) return;
  for (const name of fresh) missingTold.add(name);
  for (const listener of missingListeners) listener(fresh);
}

async function contentFromWords(doc, n, words) {
  const page = await useDocument(doc, (live) => live.getPage(n));
  const viewport = page.getViewport({ scale: recognitionScale(page) });
  return recognizedContent(words, (x, y) => viewport.convertToPdfPoint(x, y));
}

async function recognizeNow(doc, state, n) {
  // A reading in other languages began meanwhile: this one's words are dropped.
  const reading = state.reading;
  const { book, known } = await bookOf(state);
  let words = known.has(n) ? await recognizedPage(book, n) : null;
  if (!words) {
    await notHeld();
    const languages = await languagesOf(doc, state);
    const picture = await drawForRecognition(doc, n);
    const reply = await sendPicture(book, n, languages, picture);
    if (reply?.missing) {
      tellMissing(reply.missing);
      state.failed.add(n);
      return;
    }
    if (!reply?.cached) recognitionsRun += 1;
    words = reply?.words ?? [];
  }
  const content = await contentFromWords(doc, n, words);
  if (reading !== state.reading) return;
  state.contents.set(n, content);
  for (const listener of listeners) listener(doc, n);
}

async function runQueue(doc, state) {
  if (state.running) return;
  state.running = true;
  try {
    while (state.queue.length) {
      const job = state.queue.shift();
      if (state.contents.has(job.n) || state.failed.has(job.n)) {
        job.done();
        continue;
      }
      try {
        await recognizeNow(doc, state, job.n);
      } catch (error) {
        console.warn('recognition failed', job.n, error);
        state.failed.add(job.n);
      }
      job.done();
    }
  } finally {
    state.running = false;
  }
}

/**
 * Recognises page n of `doc` unless its words are known; `first` puts it
 * before the pages waiting. Resolves once it is done (or given up).
 */
export function recognizePage(doc, n, { first = false } = {}) {
  const state = stateOf(doc);
  if (!state || state.contents.has(n) || state.failed.has(n)) return Promise.resolve();
  const queued = state.queue.find((job) => job.n === n);
  if (queued) {
    if (first) {
      state.queue.splice(state.queue.indexOf(queued), 1);
      state.queue.unshift(queued);
    }
    return queued.promise;
  }
  let done;
  const promise = new Promise((resolve) => (done = resolve));
  const job = { n, done, promise };
  if (first) state.queue.unshift(job);
  else state.queue.push(job);
  runQueue(doc, state);
  return promise;
}

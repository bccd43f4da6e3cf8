// PDF.js, loaded from the built-in assets. Each document has a worker of its
// own, so that a document that keeps its worker busy (a page built to take
// minutes) neither delays the next one nor outlives it: destroying the
// document ends its worker. A spare worker is started ahead, the first as
// soon as this module loads, so a document never waits for one to start.
import './stream-iteration.js';
import { markFirst } from '../base/first-steps.js';
import {
  getDocument,
  GlobalWorkerOptions,
  PDFDataRangeTransport,
  PDFWorker,
  PermissionFlag,
} from '../vendor/pdfjs/pdf.min.mjs';
import { createImageLimit, IMAGE_LEFT_OUT_MESSAGE } from './image-limit.js';
import { installUnhintedFontFaces } from './font-hinting.js';
import { installSourceRectClipping } from './canvas-source-rect.js';

export { PDFDataRangeTransport };

// Embedded TrueType fonts draw from their outlines (font-hinting.js), and
// soft masks composite as the canvas standard says (canvas-source-rect.js).
installUnhintedFontFaces();
installSourceRectClipping();

// PDF.js's worker (pdf-worker.js): streams iterable, a native JPEG decoder.
GlobalWorkerOptions.workerSrc = new URL('./pdf-worker.js', import.meta.url).href;

/** 70 megapixels: a 600 dpi scan of an A3 page (69.6) still shows; decoding takes about 1.3 GB. */
const MAX_IMAGE_PIXELS = 70_000_000;

// Absolute, because the worker resolves them against its own address: the image
// decoders' JavaScript fallbacks are imported there.
const vendorUrl = (folder) => new URL(`../vendor/pdfjs/${folder}/`, import.meta.url).href;

export const PDF_OPTIONS = Object.freeze({
  cMapUrl: vendorUrl('cmaps'),
  cMapPacked: true,
  standardFontDataUrl: vendorUrl('standard_fonts'),
  wasmUrl: vendorUrl('wasm'),
  // A document's code never runs: PostScript functions are interpreted, not compiled.
  isEvalSupported: false,
  // The loaded fonts keep their glyph widths: the text layer places characters by them.
  fontExtraProperties: true,
  // Larger images are left out of the page: decoding one would take gigabytes.
  maxImageSize: MAX_IMAGE_PIXELS,
});

// Starting the next spare waits until the document that took the last one is
// likely on screen, so the two do not compete for the processor.
const SPARE_WORKER_DELAY_MS = 2000;
// A document's worker gets this long to end its work cleanly; then it is ended.
const WORKER_END_GRACE_MS = 1000;

// The web workers under PDF.js workers made on a port (the one started at
// load): PDF.js leaves ending those to whoever started them.
const portWorkers = new WeakMap();

function startWorker() {
  const early = globalThis.lirrowEarlyWorker;
  globalThis.lirrowEarlyWorker = null;
  if (!early) return new PDFWorker({ name: 'lirrow' });
  const worker = new PDFWorker({ name: 'lirrow', port: early });
  portWorkers.set(worker, early);
  return worker;
}

function endWorker(worker) {
  worker.destroy();
  portWorkers.get(worker)?.terminate();
}

let spare = startWorker();
// Each open document's PDF.js document (`{ pdf }`), and its worker.
const loaded = new WeakMap();
const workers = new WeakMap();

// The document handed out stays the same object for as long as it is open;
// what it forwards to is its current PDF.js document, which `adoptDocument`
// can replace with a fresh parse of the same file.
function heldDocument(pdf) {
  const held = { pdf };
  const doc = new Proxy(Object.create(Object.getPrototypeOf(pdf)), {
    get(_, key) {
      const value = Reflect.get(held.pdf, key, held.pdf);
      return typeof value === 'function' ? value.bind(held.pdf) : value;
    },
  });
  loaded.set(doc, held);
  return doc;
}

function takeWorker() {
  const worker = spare ?? startWorker();
  spare = null;
  setTimeout(() => {
    spare ??= startWorker();
  }, SPARE_WORKER_DELAY_MS);
  return worker;
}

// A document read range by range fetches only what its pages need, when they
// need it: nothing in the background, so memory follows the pages read.
export const RANGE_CHUNK_SIZE = 64 * 1024;
const RANGE_OPTIONS = Object.freeze({ rangeChunkSize: RANGE_CHUNK_SIZE, disableAutoFetch: true, disableStream: true });

const inputOf = (source) =>
  source instanceof PDFDataRangeTransport
    ? { range: source, length: source.length, ...RANGE_OPTIONS }
    : { data: source };

// Documents that were opened with a password.
const protectedDocs = new WeakSet();

/** Whether `doc` needed a password to open: nothing of it may be kept in the clear. */
export const isPasswordProtected = (doc) => protectedDocs.has(doc);

// The password each protected document opened with, in memory only, for as
// long as the document lives: printing hands it to the host, which cuts the
// pages to print with it.
const passwords = new WeakMap();

/** The password `doc` opened with, or undefined. */
export const documentPassword = (doc) => passwords.get(doc);

/** Whether the document's permissions let it be printed. */
export async function printAllowed(doc) {
  const flags = await doc.getPermissions();
  return flags === null || flags.includes(PermissionFlag.PRINT);
}

/** The failure of an open whose password the user declined to give. */
function passwordCancelled() {
  const error = new Error('password not given');
  error.name = 'PasswordCancelled';
  return error;
}

/**
 * Parses a document from its bytes (the buffer is handed to the document's
 * worker) or from a range transport. Aborting `signal` ends the document:
 * its loading and every later request fail. A document that needs a password
 * calls `onPassword(reason)` (PDF.js's reason), which resolves to the password
 * or to null to give up; without it, the open fails with PDF.js's PasswordException.
 */
export async function openPdfDocument(source, { signal, onPassword } = {}) {
  const worker = takeWorker();
  const leftOut = watchLeftOutImages(worker);
  markFirst('parse-asked');
  const task = getDocument({ ...inputOf(source), ...PDF_OPTIONS, worker });
  if (signal?.aborted) task.destroy();
  else signal?.addEventListener('abort', () => task.destroy(), { once: true });
  let asked = false;
  let cancelled = false;
  let given = null;
  if (onPassword) {
    task.onPassword = (updatePassword, reason) => {
      asked = true;
      onPassword(reason).then(
        (password) => {
          if (password === null) {
            cancelled = true;
            task.destroy();
          } else {
            given = password;
            updatePassword(password);
          }
        },
        (error) => updatePassword(error),
      );
    };
  }
  try {
    const doc = heldDocument(await task.promise);
    workers.set(doc, worker);
    leftOutImages.set(doc, leftOut);
    if (asked) protectedDocs.add(doc);
    if (given !== null) passwords.set(doc, given);
    return doc;
  } catch (error) {
    endWorker(worker);
    throw cancelled ? passwordCancelled() : error;
  }
}

const imageLimits = new WeakMap();

// Per document: whether its worker left an image out, and who is told of it (once).
const leftOutImages = new WeakMap();

function watchLeftOutImages(worker) {
  const entry = { happened: false, told: false, notify: null };
  worker.port?.addEventListener?.('message', ({ data }) => {
    if (!data || typeof data !== 'object' || !(IMAGE_LEFT_OUT_MESSAGE in data)) return;
    entry.happened = true;
    tellLeftOut(entry);
  });
  return entry;
}

function tellLeftOut(entry) {
  if (!entry.happened || entry.told || !entry.notify) return;
  entry.told = true;
  entry.notify();
}

/**
 * Calls `notify()` once, now or later, when `doc`'s worker leaves out an
 * image of one of its pages, too large to decode (over MAX_IMAGE_PIXELS).
 */
export function onImageLeftOut(doc, notify) {
  const entry = leftOutImages.get(doc);
  if (!entry) return;
  entry.notify = notify;
  tellLeftOut(entry);
}

/**
 * Lets `doc`'s worker decode JPEG images up to `limit` pixels on their longest
 * side (image-limit.js); the limit only grows. Returns the limit in force.
 */
export function raiseImageLimit(doc, limit) {
  let entry = imageLimits.get(doc);
  if (!entry) {
    const worker = workers.get(doc);
    // Without a worker of its own nothing decodes smaller.
    if (!worker) return Infinity;
    entry = createImageLimit((message) => worker.port?.postMessage(message));
    imageLimits.set(doc, entry);
  }
  return entry.raise(limit);
}

// Per document: other parses of its file, each in a worker of its own (find
// reads the text of a long book across them), ended with the document at the latest.
const companions = new WeakMap();

/**
 * Parses `source`, the same version of `doc`'s file, in a worker of its own
 * (with the password `doc` opened with): `{ pdf, end }`. It serves what
 * reads only (text); `end()` ends it, and ending `doc` ends it too.
 */
export async function openCompanion(doc, source) {
  const worker = new PDFWorker({ name: 'lirrow-companion' });
  const task = getDocument({ ...inputOf(source), ...PDF_OPTIONS, worker, password: passwords.get(doc) });
  let set = companions.get(doc);
  if (!set) companions.set(doc, (set = new Set()));
  const entry = {
    end() {
      set.delete(entry);
      Promise.resolve(task.destroy())
        .catch(() => {})
        .finally(() => worker.destroy());
    },
  };
  set.add(entry);
  try {
    return { pdf: await task.promise, end: entry.end };
  } catch (error) {
    entry.end();
    throw error;
  }
}

/** How many companions of `doc` run. */
export const companionsOf = (doc) => companions.get(doc)?.size ?? 0;

/**
 * Releases a document and ends its worker; a worker busy with work that does
 * not end (a page built to take minutes) is ended after a short grace, and
 * the document's pending work then never finishes.
 */
export function destroyPdfDocument(doc) {
  const held = loaded.get(doc);
  const worker = workers.get(doc);
  loaded.delete(doc);
  workers.delete(doc);
  for (const companion of companions.get(doc) ?? []) companion.end();
  if (held) destroyLoaded(held.pdf, worker);
}

function destroyLoaded(pdf, worker) {
  const released = Promise.resolve(pdf.loadingTask?.destroy()).catch(() => {});
  const grace = new Promise((wake) => setTimeout(wake, WORKER_END_GRACE_MS));
  Promise.race([released, grace]).then(() => worker && endWorker(worker));
}

// Work that began on a replaced PDF.js document and is not counted by
// doc-lifetime.js (the links and notes of a text layer being built) gets this
// long to finish before it is destroyed: while pages are turned quickly, the
// old worker's memory would otherwise stand beside the new one's.
const REPLACED_GRACE_MS = 2000;

/**
 * `doc` goes on with `fresh`'s PDF.js document and worker, a parse of the
 * same version of its file; `fresh` is used up. Its own PDF.js document and
 * worker end a little later, once work begun on them has had time to finish.
 */
export function adoptDocument(doc, fresh) {
  const held = loaded.get(doc);
  const old = { pdf: held.pdf, worker: workers.get(doc) };
  held.pdf = loaded.get(fresh).pdf;
  workers.set(doc, workers.get(fresh));
  loaded.delete(fresh);
  workers.delete(fresh);
  const leftOut = leftOutImages.get(fresh);
  const before = leftOutImages.get(doc);
  if (leftOut && before) Object.assign(leftOut, { told: before.told || leftOut.told, notify: before.notify });
  if (leftOut) leftOutImages.set(doc, leftOut);
  // The new worker hears the image limit at the next drawing.
  imageLimits.delete(doc);
  setTimeout(() => destroyLoaded(old.pdf, old.worker), REPLACED_GRACE_MS);
}

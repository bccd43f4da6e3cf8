// A second reader of the current document for reading its text in bulk
// (find): its own PDF.js instance and worker on the same version of the
// file. A search then neither queues in front of the pages being drawn nor
// leaves the pages, fonts and heap of a thousand pages in the worker that
// draws: the second reader ends a moment after its last use, and its worker
// with it. Until it is open (its worker's code is cold; the drawing worker's
// is warm), and for a document opened from bytes or with a password, or one
// whose second reader fails to open, the document's own instance reads.
import { sourceOf } from './doc-source.js';
import { pdfSourceOf } from './file-source.js';
import { destroyPdfDocument, isPasswordProtected, openPdfDocument } from './pdf.js';
import { useDocument } from './doc-lifetime.js';

// The second reader ends this long after its last use (or its opening, unused).
const IDLE_END_MS = 3000;

// document → { second (once open), opening, users, idleTimer }
const readers = new WeakMap();

function openSecond(doc) {
  const source = sourceOf(doc);
  if (!source || isPasswordProtected(doc)) return Promise.resolve(null);
  const lost = new AbortController();
  return pdfSourceOf(source.path, source.info, (error) => lost.abort(error))
    .then((bytes) => openPdfDocument(bytes, { signal: lost.signal }))
    .then((second) => {
      if (second.numPages === doc.numPages) return second;
      destroyPdfDocument(second);
      return null;
    })
    .catch((error) => {
      console.warn('second reader not opened', error);
      return null;
    });
}

function end(doc, entry) {
  if (readers.get(doc) !== entry) return;
  readers.delete(doc);
  entry.opening.then((second) => second && destroyPdfDocument(second));
}

function idleLater(doc, entry) {
  clearTimeout(entry.idleTimer);
  entry.idleTimer = setTimeout(() => end(doc, entry), IDLE_END_MS);
}

function entryOf(doc) {
  let entry = readers.get(doc);
  if (!entry) {
    entry = { second: null, users: 0, idleTimer: null };
    entry.opening = openSecond(doc).then((second) => {
      entry.second = second;
      return second;
    });
    readers.set(doc, entry);
    idleLater(doc, entry);
  }
  return entry;
}

/** Starts opening the second reader of `doc` ahead of its use (a find field opened). */
export function prepareTextReader(doc) {
  if (doc) entryOf(doc);
}

/**
 * Runs `work(reader)` with the second reader of `doc`, or with `doc` itself
 * while the second one is opening or where there is none, keeping both alive
 * meanwhile. Work that fails on the second reader (its file read failed, say)
 * runs again on `doc`.
 */
export function useTextReader(doc, work) {
  return useDocument(doc, async () => {
    const entry = entryOf(doc);
    entry.users += 1;
    clearTimeout(entry.idleTimer);
    try {
      if (entry.second) {
        try {
          return await work(entry.second);
        } catch (error) {
          console.warn('second reader failed', error);
        }
      }
      return await work(doc);
    } finally {
      entry.users -= 1;
      if (entry.users === 0) idleLater(doc, entry);
    }
  });
}

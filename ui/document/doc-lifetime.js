// A replaced document keeps its library resources until the last piece of work
// still running for it (a render, the follow-up steps of its open, a thumbnail)
// has finished; then it is destroyed. Work that is still running a moment after
// the document was replaced (a page that takes minutes to draw) is not waited
// for: the document and its worker are destroyed anyway.
import { destroyPdfDocument } from './pdf-loader.js';

const RETIRED_WORK_GRACE_MS = 1500;

const users = new WeakMap();
const retired = new WeakSet();
const destroyed = new WeakSet();
// Per document: who waits for no work to run for it.
const waiting = new WeakMap();

function destroy(doc) {
  if (destroyed.has(doc)) return;
  destroyed.add(doc);
  destroyPdfDocument(doc);
}

function releaseIfIdle(doc) {
  if (retired.has(doc) && !users.get(doc)) destroy(doc);
}

/** Runs `work(doc)` while keeping the document alive. */
export async function useDocument(doc, work) {
  users.set(doc, (users.get(doc) ?? 0) + 1);
  try {
    return await work(doc);
  } finally {
    users.set(doc, users.get(doc) - 1);
    releaseIfIdle(doc);
    if (!users.get(doc)) wakeWaiting(doc);
  }
}

function wakeWaiting(doc) {
  const wake = waiting.get(doc);
  waiting.delete(doc);
  wake?.forEach((resolve) => resolve());
}

/** Resolves once no work runs for the document (at once when none does). */
export function whenUnused(doc) {
  if (!users.get(doc)) return Promise.resolve();
  return new Promise((resolve) => waiting.set(doc, [...(waiting.get(doc) ?? []), resolve]));
}

/** The document is no longer current: destroy it once nothing runs for it, or after a grace. */
export function retireDocument(doc) {
  if (!doc || retired.has(doc)) return;
  retired.add(doc);
  releaseIfIdle(doc);
  setTimeout(() => destroy(doc), RETIRED_WORK_GRACE_MS);
}
